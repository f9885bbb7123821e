/*
 * Underlines the misspelt words of the visible paragraphs and offers replacements for one in the
 * context menu. Paints and update requests lead to Refresh, which compares a key of what is on
 * screen with the last one and, when they differ, rebuilds the underlines through Underline. Menu
 * events pass through eventFilter to ShowMenu, whose actions end in Replace or in a new Refresh.
 * Underlines and menu ask the same checker, but the menu checks its paragraph afresh instead of
 * reading the stored underlines.
 */
#include "window/panespelling.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Marks the extra selections that are underlines of misspelt words.
constexpr int UnderlineProperty = QTextFormat::UserProperty + 0x5e11;

// Longer paragraphs are not checked: a text field is a sentence or a few,
// and going through a megabyte of one line at each keystroke would not do.
constexpr int LongestCheckedParagraph = 20000;

constexpr int MostSuggestions = 6;

} // namespace

PaneSpelling::PaneSpelling(QPlainTextEdit *edit, std::unique_ptr<SpellChecker> checker)
    : QObject(edit), m_edit(edit), m_checker(std::move(checker))
{
    // The count is part of the key: typing in a paragraph can leave the first and last visible
    // blocks as they were, and only the count then tells that the text is new.
    connect(m_edit->document(), &QTextDocument::contentsChange, this, [this] { ++m_changes; });
    // After a scroll or an edit, before the repaint it asks for; the new
    // underlines join the area that is repainted anyway.
    connect(m_edit, &QPlainTextEdit::updateRequest, this, &PaneSpelling::Refresh);
    // Relayouts (a new text, a resize) repaint without asking.
    m_edit->viewport()->installEventFilter(this);
    m_edit->installEventFilter(this);
    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_edit, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &PaneSpelling::ShowMenuAtCaret);
    // Asks for a first paint, so that text already in the widget gets its underlines.
    m_edit->viewport()->update();
}

PaneSpelling::~PaneSpelling() = default;

PaneSpelling *PaneSpelling::ForLocale(QPlainTextEdit *edit, const QString &folder)
{
    std::unique_ptr<SpellChecker> checker = SpellChecker::ForLocale(folder);
    if (!checker)
        return nullptr;
    return new PaneSpelling(edit, std::move(checker));
}

QTextCharFormat PaneSpelling::UnderlineFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xFF, 0x00, 0x00));
    format.setProperty(UnderlineProperty, true);
    return format;
}

bool PaneSpelling::IsUnderline(const QTextEdit::ExtraSelection &selection)
{
    return selection.format.boolProperty(UnderlineProperty);
}

// A paint goes on to the widget after Refresh, while a menu event stops here once ShowMenu has
// opened a menu.
bool PaneSpelling::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_edit->viewport()) {
        Refresh();
    } else if (event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // From the mouse on the text, or from the keyboard at the caret.
        if (watched == m_edit->viewport())
            return ShowMenu(menuEvent, m_edit->cursorForPosition(menuEvent->pos()).position());
        if (watched == m_edit && menuEvent->reason() != QContextMenuEvent::Mouse)
            return ShowMenu(menuEvent, m_edit->textCursor().position());
    }
    return QObject::eventFilter(watched, event);
}

void PaneSpelling::Refresh()
{
    // Setting the extra selections can ask for an update, which would call back in here; the flag
    // turns that call away.
    if (m_refreshing || !m_edit->isVisible() || !m_checker->Usable())
        return;
    const QScopedValueRollback<bool> once(m_refreshing, true);
    const QWidget *viewport = m_edit->viewport();
    const QTextBlock first = m_edit->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = m_edit->cursorForPosition(QPoint(viewport->width() - 1, viewport->height() - 1)).block();
    const Key key{first.blockNumber(), last.blockNumber(), m_changes, m_checker->IgnoreGeneration(), viewport->width()};
    if (key == m_key)
        return;
    // Stored paragraphs are reused when their text is the same, but their words were judged with
    // the former ignored words, so they must go.
    if (key.ignored != m_key.ignored)
        m_paragraphs.clear();
    m_key = key;

    // setExtraSelections replaces the whole list, so the selections of others are carried over
    // first.
    QList<QTextEdit::ExtraSelection> selections;
    for (const QTextEdit::ExtraSelection &selection : m_edit->extraSelections()) {
        if (!IsUnderline(selection))
            selections.append(selection);
    }
    QHash<int, ParagraphUnderlines> paragraphs;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= key.last; block = block.next()) {
        if (!block.isVisible())
            continue;
        ParagraphUnderlines underlines = Underline(block.blockNumber(), block);
        selections.append(underlines.selections);
        paragraphs.insert(block.blockNumber(), std::move(underlines));
    }
    // Only now, since Underline looks up the former paragraphs during the loop. Those no longer
    // visible are dropped here.
    m_paragraphs = std::move(paragraphs);
    m_edit->setExtraSelections(selections);
}

PaneSpelling::ParagraphUnderlines PaneSpelling::Underline(int number, const QTextBlock &block)
{
    // length() counts the block's separator, so 19999 characters is the longest text checked; a
    // longer one counts as empty.
    const QString text = block.length() > LongestCheckedParagraph ? QString() : block.text();
    const int position = block.position();
    // The underlines of an unchanged paragraph stay as they were: their
    // cursors moved with the edits before them.
    if (const auto old = m_paragraphs.constFind(number); old != m_paragraphs.cend() && old->text == text) {
        // Equal text is not enough, as another paragraph may now have this number. A word at
        // offset 4 of length 3 in a paragraph at 100 must still be selected from 104 to 107.
        bool inPlace = true;
        for (qsizetype i = 0; i < old->words.size() && inPlace; ++i) {
            const QTextCursor &cursor = old->selections[i].cursor;
            inPlace = cursor.selectionStart() == position + old->words[i].start
                      && cursor.selectionEnd() - cursor.selectionStart() == old->words[i].length;
        }
        if (inPlace)
            return *old;
    }

    ParagraphUnderlines underlines{text, m_checker->MisspeltWords(text), {}};
    const QTextCharFormat format = UnderlineFormat();
    for (const WordSpan &word : std::as_const(underlines.words)) {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(position + int(word.start));
        cursor.setPosition(position + int(word.start + word.length), QTextCursor::KeepAnchor);
        underlines.selections.append({cursor, format});
    }
    return underlines;
}

QTextCursor PaneSpelling::MisspeltWordAt(int position)
{
    const QTextBlock block = m_edit->document()->findBlock(position);
    if (!block.isValid() || block.length() > LongestCheckedParagraph)
        return {};
    const int inBlock = position - block.position();
    for (const WordSpan &word : m_checker->MisspeltWords(block.text())) {
        // Both ends count, so a caret just behind the last letter finds the word: at offset 4 with
        // length 3, offsets 4 to 7 match.
        if (inBlock >= word.start && inBlock <= word.start + word.length) {
            QTextCursor cursor(m_edit->document());
            cursor.setPosition(block.position() + int(word.start));
            cursor.setPosition(block.position() + int(word.start + word.length), QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return {};
}

bool PaneSpelling::ShowMenu(QContextMenuEvent *event, int position)
{
    const QTextCursor word = MisspeltWordAt(position);
    if (word.isNull())
        return false;   // Qt's own menu
    const QString was = word.selectedText();
    // A keyboard event's position is relative to the widget and is mapped to the viewport, as the
    // mouse's already is.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->pos()
                          : m_edit->viewport()->mapFrom(m_edit, event->pos());
    QMenu *menu = m_edit->createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *before = menu->actions().value(0);
    for (const QString &suggestion : m_checker->Suggestions(was, MostSuggestions)) {
        // A single & would mark a shortcut letter, so "R&D" is shown from "R&&D"; the text
        // inserted is the plain suggestion.
        auto *action = new QAction(QString(suggestion).replace(u'&', QStringLiteral("&&")), menu);
        connect(action, &QAction::triggered, this, [this, word, was, suggestion] { Replace(word, was, suggestion); });
        menu->insertAction(before, action);
    }
    auto *ignore = new QAction(QStringLiteral("Ignore All"), menu);
    // Ignoring a word edits no text, so Refresh is called directly.
    connect(ignore, &QAction::triggered, this, [this, was] {
        m_checker->IgnoreAll(was);
        Refresh();
    });
    menu->insertAction(before, ignore);
    if (before)
        menu->insertSeparator(before);
    // popup returns at once, so the menu deletes itself on closing and its actions hold copies of
    // what they need.
    menu->popup(event->globalPos());
    event->accept();
    return true;
}

// Sends the widget a keyboard menu event, which eventFilter handles like one from the system; with
// no misspelt word at the caret, Qt's own menu opens.
void PaneSpelling::ShowMenuAtCaret()
{
    const QPoint at = m_edit->viewport()->mapTo(m_edit, m_edit->cursorRect().center());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, m_edit->mapToGlobal(at));
    QCoreApplication::sendEvent(m_edit, &event);
}

void PaneSpelling::Replace(QTextCursor word, const QString &was, const QString &with)
{
    // The text may have changed while the menu was open.
    if (word.selectedText() != was)
        return;
    // One edit block makes removing the old word and inserting the new one a single undo step.
    word.beginEditBlock();
    word.insertText(with);
    word.endEditBlock();
}
