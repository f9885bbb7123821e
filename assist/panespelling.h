#pragma once

// Spell checking of a pane: a red wavy underline under each misspelt word of
// the text fields on screen, and the context menu that mends one.
//
// The underlines are drawn over the text after each repaint, for the
// paragraphs in the repainted area only; the document, its undo history and
// its change signals never see them. A paragraph's misspelt words are kept
// while its text stays the same and it is not left alone (SetLeftAlone), and
// the checker caches its answer per word.

#include "analysis/side.h"
#include "spell/spellchecker.h"
#include "spell/words.h"
#include "window/paneedit.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <span>

class QMenu;
class QPainter;
class TranslationSession;

class PaneSpelling : public QObject, private OverlayProvider
{
    Q_OBJECT
public:
    // Checks the pane of `side` in `session` with `checker`; a child of the
    // pane's widget.
    PaneSpelling(TranslationSession &session, Side side, std::unique_ptr<SpellChecker> checker);
    ~PaneSpelling() override;

    // Spell checking of the pane of `side` in `session` in the language of
    // this process's locale, with a dictionary of `folder`; none, and nothing
    // changes, without one.
    static PaneSpelling *ForLocale(TranslationSession &session, Side side,
                                   const QString &folder = QString::fromLatin1(SystemDictionaryFolder));

    // How a misspelt word is underlined: the spell-check underline, in red;
    // it is drawn as a wave, its colour taken from here.
    static QTextCharFormat UnderlineFormat();

    SpellChecker &Checker() { return *m_checker; }

    // The lines (block numbers) that are not checked while `leftAlone` says
    // so; asked at each paint. Call Recheck() when its answers change.
    void SetLeftAlone(std::function<bool(int line)> leftAlone);
    // Paints the underlines anew, asking SetLeftAlone's function again.
    void Recheck();

    // The misspelt words that are underlined in `area` of the viewport (all
    // of it when null), each selected, top to bottom.
    QList<QTextCursor> UnderlinedWords(QRect area = QRect());

    // The tile that the wave under a line of `descent` is drawn from on a
    // device of `devicePixelRatio`: whole device pixels, never cutting it.
    static QPixmap WaveTile(qreal descent, qreal devicePixelRatio);

private:
    struct Paragraph {
        bool checked = false;
        QString text;
        QList<WordSpan> words;
        bool leftAlone = false;
        // Where the underlines go, from the paragraph's top left, for the
        // layout of this many lines of this width.
        QList<QRectF> stripes;
        int lines = -1;
        qreal width = -1;
    };
    // Whether there is something to check, the cache fit for it.
    bool Checks();
    void PaintOverlay(QPainter &painter, const QRect &area, std::span<const ShownBlock> shown) override;
    const QList<QRectF> &Stripes(const QTextBlock &block, Paragraph &paragraph, qreal waveHeight);
    const QPixmap &Wave(qreal descent, qreal devicePixelRatio);
    // A paragraph and its misspelt words, from the last look while its text is the same.
    Paragraph &Checked(const QTextBlock &block);
    QTextCursor Select(const QTextBlock &block, const WordSpan &word) const;
    // The misspelt word at a document position, selected; null when none.
    QTextCursor MisspeltWordAt(int position);
    // The suggestions for the misspelt word at `position` and Ignore All.
    void AddSuggestions(QMenu &menu, int position);
    void Replace(QTextCursor word, const QString &was, const QString &with);

    TranslationSession &m_session;
    Side m_side;
    PaneEdit *m_edit;
    std::unique_ptr<SpellChecker> m_checker;
    // Paragraphs by number; emptied when it grows large or a word is ignored.
    QHash<int, Paragraph> m_paragraphs;
    int m_ignoreGeneration = 0;
    std::function<bool(int line)> m_leftAlone;
    QPixmap m_wave;
    qreal m_waveDescent = -1;
};
