/*
 * Finds misspelt words in the paragraphs a pane shows, draws a wave under them and offers
 * replacements in the pane's context menu. Painting, the list of underlined words and the menu all
 * go through one cache of paragraphs keyed by block number, which is refreshed whenever a
 * paragraph's text or its left-alone answer differs from what was kept. Painting first makes the
 * cache fit for use, then takes each paragraph's words, works out their stripes from the text
 * layout and tiles a pixmap over them. A chosen suggestion is applied through the session as an
 * edit, and the cache notices the new text at the next look.
 */
#include "assist/panespelling.h"
#include "assist/panemenu.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Longer paragraphs are not checked: a text field is a sentence or a few,
// and going through a megabyte of one line at each repaint would not do.
constexpr int LongestCheckedParagraph = 20000;

// Paragraphs whose misspelt words are kept; a few screens full.
constexpr qsizetype KeptParagraphs = 2000;

constexpr int MostSuggestions = 6;

} // namespace

PaneSpelling::PaneSpelling(TranslationSession &session, Side side, std::unique_ptr<SpellChecker> checker)
    : QObject(session.Box(side)->Widget()), m_session(session), m_side(side),
      m_edit(qobject_cast<PaneEdit *>(session.Box(side)->Widget())), m_checker(std::move(checker))
{
    m_edit->AddOverlay(this, this);
    PaneMenu::For(session, side)->AddSection(PaneMenu::SpellingSection,
                                      [self = QPointer<PaneSpelling>(this)](QMenu &menu, int position) {
                                          // The menu keeps this function in its list, so the
                                          // guarded pointer makes it do nothing once the spelling
                                          // object is gone.
                                          if (self)
                                              self->AddSuggestions(menu, position);
                                      });
    m_edit->viewport()->update();
}

PaneSpelling::~PaneSpelling() = default;

PaneSpelling *PaneSpelling::ForLocale(TranslationSession &session, Side side, const QString &folder)
{
    std::unique_ptr<SpellChecker> checker = SpellChecker::ForLocale(folder);
    if (!checker)
        return nullptr;
    return new PaneSpelling(session, side, std::move(checker));
}

QTextCharFormat PaneSpelling::UnderlineFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xFF, 0x00, 0x00));
    return format;
}

void PaneSpelling::SetLeftAlone(std::function<bool(int line)> leftAlone)
{
    m_leftAlone = std::move(leftAlone);
    Recheck();
}

void PaneSpelling::Recheck()
{
    // No cache needs emptying here, because Checked() asks the left-alone function again and
    // compares its answer with the one kept.
    m_edit->UpdateOverlays();
}

QList<QTextCursor> PaneSpelling::UnderlinedWords(QRect area)
{
    QList<QTextCursor> words;
    area = area.isNull() ? m_edit->viewport()->rect() : area.intersected(m_edit->viewport()->rect());
    if (!Checks() || area.isEmpty())
        return words;
    for (const ShownBlock &shown : m_edit->ShownBlocks(area)) {
        for (const WordSpan &word : Checked(shown.block).words)
            words.append(Select(shown.block, word));
    }
    return words;
}

bool PaneSpelling::Checks()
{
    // The dictionary loads when there is something to check.
    if (m_edit->document()->isEmpty() || !m_edit->viewport()->isVisible() || !m_checker->Usable())
        return false;
    // Ignoring a word leaves the paragraphs' texts as they were, so the comparison in Checked()
    // would not notice it; a changed generation drops all the kept results instead.
    if (m_checker->IgnoreGeneration() != m_ignoreGeneration) {
        m_paragraphs.clear();
        m_ignoreGeneration = m_checker->IgnoreGeneration();
    }
    // Trimmed here, before a pass begins, because Checked() hands out references into the hash
    // that clearing would leave dangling. A single pass may go over the limit until the next one.
    if (m_paragraphs.size() > KeptParagraphs)
        m_paragraphs.clear();
    return true;
}

void PaneSpelling::PaintOverlay(QPainter &painter, const QRect &area, std::span<const ShownBlock> shown)
{
    if (area.isEmpty() || !Checks())
        return;
    for (const ShownBlock &line : shown) {
        Paragraph &paragraph = Checked(line.block);
        // A layout without lines has no first line to take the descent from.
        if (paragraph.words.isEmpty() || line.block.layout()->lineCount() == 0)
            continue;
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QPixmap &wave = Wave(line.block.layout()->lineAt(0).descent(), ratio);
        // The pixmap's height is in device pixels and the stripes are in logical ones: 10 at a
        // ratio of 2 gives stripes 5 high. They are kept relative to the paragraph, so scrolling
        // only changes the translation.
        for (const QRectF &stripe : Stripes(line.block, paragraph, wave.height() / ratio))
            painter.drawTiledPixmap(stripe.translated(line.place.topLeft()), wave);
    }
}

const QList<QRectF> &PaneSpelling::Stripes(const QTextBlock &block, Paragraph &paragraph, qreal waveHeight)
{
    const QTextLayout *layout = block.layout();
    const int lines = layout->lineCount();
    const qreal width = lines > 0 ? layout->lineAt(0).width() : 0;
    // A fresh paragraph has -1 lines, which no layout matches, so new text always gets its stripes
    // worked out anew.
    if (paragraph.lines == lines && paragraph.width == width)
        return paragraph.stripes;
    paragraph.stripes.clear();
    paragraph.lines = lines;
    paragraph.width = width;
    const QPointF origin = layout->position();
    for (const WordSpan &word : std::as_const(paragraph.words)) {
        const int start = int(word.start);
        const int end = int(word.start + word.length);
        // A word can wrap onto the next line: each of its lines is underlined.
        for (int i = layout->lineForTextPosition(start).lineNumber(); i >= 0 && i < lines; ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.textStart() >= end)
                break;
            // Clipped to this line: for a word from 8 to 14 with the text wrapped at 10, the first
            // line gets 8 to 10 and the second 10 to 14.
            const qreal x1 = line.cursorToX(std::max(start, line.textStart()));
            const qreal x2 = line.cursorToX(std::min(end, line.textStart() + line.textLength()));
            // In right-to-left text the word's end lies left of its start, so the smaller x is the
            // edge and the width is made positive.
            paragraph.stripes.append(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y() + line.ascent() + 1,
                                            std::abs(x2 - x1), waveHeight));
        }
    }
    return paragraph.stripes;
}

const QPixmap &PaneSpelling::Wave(qreal descent, qreal devicePixelRatio)
{
    // Only the last tile is kept, so the returned reference shows another wave after a call with a
    // different descent or ratio.
    if (m_wave.isNull() || m_waveDescent != descent || m_wave.devicePixelRatio() != devicePixelRatio) {
        m_wave = WaveTile(descent, devicePixelRatio);
        m_waveDescent = descent;
    }
    return m_wave;
}

QPixmap PaneSpelling::WaveTile(qreal descent, qreal devicePixelRatio)
{
    // A wave of height 2 * amplitude, in the line's descent.
    const qreal amplitude = std::clamp((descent - 1) / 2, 1.0, 2.0);
    const qreal halfPeriod = std::max(2.0, amplitude * 1.6);
    const int width = int(std::ceil(halfPeriod * 2)) * 8;
    const int height = int(std::ceil(amplitude * 2)) + 1;
    // Whole device pixels, rounded up so that nothing of the wave is cut; the
    // periods fill the tile's width, so that the tiles join.
    const auto devicePixels = [devicePixelRatio](int logical) {
        // The small subtraction absorbs floating-point noise: a product of 50.0000001 stays 50
        // instead of becoming 51.
        return int(std::ceil(logical * devicePixelRatio - 1e-6));
    };
    QPixmap tile(devicePixels(width), devicePixels(height));
    tile.setDevicePixelRatio(devicePixelRatio);
    tile.fill(Qt::transparent);
    QPainterPath path(QPointF(0, amplitude));
    // Taken from the rounded tile, not from halfPeriod: 40 logical pixels at a ratio of 1.33
    // become 54 device pixels, so a period is about 5.08 instead of 5.
    const qreal period = tile.width() / devicePixelRatio / 8;
    for (int i = 0; i < 8; ++i) {
        const qreal x = i * period;
        // A quadratic curve goes only halfway to its control point, so the wave runs from a
        // quarter of the amplitude to 1.75 times it, inside the tile.
        path.quadTo(x + period / 4, -amplitude / 2, x + period / 2, amplitude);
        path.quadTo(x + period * 3 / 4, amplitude * 2.5, x + period, amplitude);
    }
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(UnderlineFormat().underlineColor(), 1));
    // Makes room for the pen's width: with amplitude 2 the curve lies between 1 and 4 after the
    // shift, and its stroke between 0.5 and 4.5 of a tile 5 high.
    painter.translate(0, 0.5);
    painter.drawPath(path);
    return tile;
}

// The reference points into the hash, and looking up another paragraph may move the entries, so
// finish with it before the next call.
PaneSpelling::Paragraph &PaneSpelling::Checked(const QTextBlock &block)
{
    Paragraph &paragraph = m_paragraphs[block.blockNumber()];
    const QString text = block.length() > LongestCheckedParagraph ? QString() : block.text();
    const bool leftAlone = m_leftAlone && m_leftAlone(block.blockNumber());
    // Block numbers shift when lines are inserted or removed above, so an entry may belong to
    // another paragraph; comparing the text catches that as well as an edit.
    if (!paragraph.checked || paragraph.text != text || paragraph.leftAlone != leftAlone) {
        paragraph = Paragraph{true, text, {}, leftAlone, {}, -1, -1};
        if (!leftAlone)
            paragraph.words = m_checker->MisspeltWords(text);
    }
    return paragraph;
}

QTextCursor PaneSpelling::Select(const QTextBlock &block, const WordSpan &word) const
{
    QTextCursor cursor(block);
    // Word offsets count from the paragraph's start: in a block at 100, a word at 8 of length 6
    // selects 108 to 114.
    cursor.setPosition(block.position() + int(word.start));
    cursor.setPosition(block.position() + int(word.start + word.length), QTextCursor::KeepAnchor);
    return cursor;
}

QTextCursor PaneSpelling::MisspeltWordAt(int position)
{
    const QTextBlock block = m_edit->document()->findBlock(position);
    if (!block.isValid())
        return {};
    const int inBlock = position - block.position();
    for (const WordSpan &word : Checked(block).words) {
        // Both ends count, so a caret right behind the last letter still finds the word.
        if (inBlock >= word.start && inBlock <= word.start + word.length)
            return Select(block, word);
    }
    return {};
}

void PaneSpelling::AddSuggestions(QMenu &menu, int position)
{
    const QTextCursor word = MisspeltWordAt(position);
    if (word.isNull())
        return;
    const QString was = word.selectedText();
    for (const QString &spelled : m_checker->Suggestions(was, MostSuggestions)) {
        // What goes into the text, its accelerator kept.
        const QString suggestion = WithAccelerator(was, spelled);
        // A single & in an action's text marks a shortcut letter, so it is doubled for display,
        // while the captured suggestion keeps it single for the text.
        QAction *action = menu.addAction(QString(suggestion).replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, [this, word, was, suggestion] { Replace(word, was, suggestion); });
    }
    QAction *ignore = menu.addAction(QStringLiteral("Ignore All"));
    connect(ignore, &QAction::triggered, this, [this, was] {
        m_checker->IgnoreAll(was);
        // The repaint goes through Checks(), which compares the ignore generation before any kept
        // paragraph is used.
        m_edit->viewport()->update();
    });
}

void PaneSpelling::Replace(QTextCursor word, const QString &was, const QString &with)
{
    // The text may have changed while the menu was open.
    if (word.selectedText() != was)
        return;
    const qsizetype start = word.selectionStart();
    // Start, length and new text: a word selected from 108 to 114 becomes an edit at 108 of length
    // 6.
    const std::vector<TextEdit> edits{{start, word.selectionEnd() - start, with}};
    // The caret moves with the text, as it does when the word is typed over.
    m_session.Apply(m_side, edits, OffsetAfter(edits, m_session.Box(m_side)->SelStart()));
}
