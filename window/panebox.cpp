#include "window/panebox.h"
#include "window/accessibletext.h"
#include "window/paneedit.h"

#include "analysis/analysis.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The property of a pane's widget that names its box.
constexpr const char *BoxProperty = "vekPaneBox";

// Where two texts differ: all but the first `head` and the last `tail`
// characters of each.
struct Difference {
    qsizetype head;
    qsizetype tail;
};

Difference DifferenceOf(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    const qsizetype head =
        std::mismatch(before.cbegin(), before.cbegin() + shorter, after.cbegin()).first - before.cbegin();
    const qsizetype tail =
        std::mismatch(before.crbegin(), before.crbegin() + (shorter - head), after.crbegin()).first
        - before.crbegin();
    return {head, tail};
}

// Puts `after` in place of the document's text `before`, replacing only the
// stretch that differs. Offsets in the texts are document positions.
void Replace(QTextDocument *document, const QString &before, const QString &after, Difference d)
{
    QTextCursor cursor(document);
    cursor.setPosition(int(d.head));
    cursor.setPosition(int(before.size() - d.tail), QTextCursor::KeepAnchor);
    cursor.insertText(after.sliced(d.head, after.size() - d.tail - d.head));
}

// `text` with each of `edits` (in the order of the text, none overlapping)
// made.
QString Edited(const QString &text, const std::vector<TextEdit> &edits)
{
    qsizetype size = text.size();
    for (const TextEdit &edit : edits)
        size += edit.text.size() - edit.length;
    QString edited;
    edited.reserve(size);
    qsizetype from = 0;
    for (const TextEdit &edit : edits) {
        edited.append(QStringView(text).sliced(from, edit.start - from)).append(edit.text);
        from = edit.start + edit.length;
    }
    return edited.append(QStringView(text).sliced(from));
}

// Qt's record of an edit, and of each line that an edit removes or inserts,
// in the document's history, counted as characters: each holds about 64
// bytes beyond what the document itself needs (measured against the same
// edits with the history off).
constexpr qsizetype RecordCost = 32;

// How many records Qt's history keeps for `edits` of `text`.
qsizetype RecordsOf(const QString &text, const std::vector<TextEdit> &edits)
{
    qsizetype records = qsizetype(edits.size());
    for (const TextEdit &edit : edits)
        records += QStringView(text).sliced(edit.start, edit.length).count(LineSeparator) + edit.text.count(LineSeparator);
    return records;
}

// The text of `document` as a pane's Text() holds it: every line end one CR.
QString PaneTextOf(const QTextDocument *document)
{
    // toRawText keeps no-break spaces; toPlainText would turn them into spaces.
    QString text = document->toRawText();
    std::replace_if(text.begin(), text.end(),
                    [](QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; },
                    LineSeparator);
    return text;
}

// Whether `text` holds more than `count` line ends; looks no further than the
// one past them.
bool HasMoreLineEnds(QStringView text, qsizetype count)
{
    qsizetype from = 0;
    for (qsizetype found = 0; found <= count; ++found) {
        from = text.indexOf(LineSeparator, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

// While it lives, the vertical scroll bar of a pane whose text fits its view
// stands shown when the text an edit is about to leave will not fit it.
// Qt shows the bar only after such an edit, and the text, narrower by the
// bar's width, is then laid out anew: Qt's relayout gives every line of the
// document a layout object of its own (over 350 bytes a line, about 100 MiB
// for 16 MB of short lines) that the document keeps as long as the line,
// though all that a line far out of view needs is its count of rows, which
// its block keeps. Shown before the edit, the bar narrows the text while it
// is still the short one; the new lines get their layout when they are
// shown or asked for, as lines do after any edit. Once the bar is in place
// the policy goes back to Qt's: the bar stays while the text does not fit.
// A later change of the pane's width lays out every line as before.
class ScrollBarAhead
{
public:
    // `longer(rows)`: whether the text after the edit has more than `rows` lines.
    ScrollBarAhead(QPlainTextEdit *edit, const std::function<bool(qsizetype)> &longer)
    {
        if (!edit->isVisible() || edit->verticalScrollBar()->isVisible()
            || edit->verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
            return;
        // Every line takes a row at least.
        const int spacing = std::max(1, edit->fontMetrics().lineSpacing());
        if (!longer(edit->viewport()->height() / spacing + 1))
            return;
        m_edit = edit;
        m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    ~ScrollBarAhead()
    {
        if (m_edit)
            m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    ScrollBarAhead(const ScrollBarAhead &) = delete;
    ScrollBarAhead &operator=(const ScrollBarAhead &) = delete;

private:
    QPlainTextEdit *m_edit = nullptr;
};

// The end of a whole-text replacement in the undo history; nothing to do.
class StepEnd : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

// A whole-text replacement that the history holds as the text the document
// does not hold: before it is undone the old text, after it the new one,
// swapped with the document's own at each undo and redo. Qt's record of a
// replacement costs about as much as the texts themselves, for every line
// removed and inserted. Qt runs undo items with its own history off, so
// their edits are not recorded again.
class WholeText : public QAbstractUndoItem
{
public:
    WholeText(QPlainTextEdit *edit, QString other) : m_edit(edit), m_other(std::move(other)) {}
    void undo() override { Swap(); }
    void redo() override { Swap(); }

private:
    void Swap()
    {
        QTextDocument *document = m_edit->document();
        QString current = PaneTextOf(document);
        const ScrollBarAhead ahead(m_edit, [this](qsizetype rows) { return HasMoreLineEnds(m_other, rows - 1); });
        Replace(document, current, m_other, DifferenceOf(current, m_other));
        m_other = std::move(current);
    }

    QPlainTextEdit *m_edit;
    QString m_other;
};

// A pane's editor, made once the panes' accessible interface is installed,
// so that a screen reader never gets Qt's for it.
PaneEdit *NewPaneEdit()
{
    InstallAccessibleText();
    return new PaneEdit;
}

} // namespace

PaneBox::PaneBox(const QString &name, QWidget *parent)
    : PaneBox(NewPaneEdit(), name, parent)
{
}

PaneBox::PaneBox(QPlainTextEdit *edit, const QString &name, QWidget *parent)
    : QObject(parent), TwipsGeometry(edit), m_edit(edit)
{
    // Parented only now, so that the parent deletes this object, and with it
    // every connection, before the widget.
    m_edit->setParent(parent);
    m_edit->setObjectName(name);
    setObjectName(name);
    m_edit->setProperty(BoxProperty, QVariant::fromValue<QObject *>(this));

    // Qt's editor redoes with Ctrl+Shift+Z only on this desktop; Ctrl+Y, as
    // most editors have it, too. On the widget, so that it redoes in the
    // pane with the focus.
    auto *redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), m_edit, nullptr, nullptr, Qt::WidgetShortcut);
    connect(redo, &QShortcut::activated, m_edit, &QPlainTextEdit::redo);

    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_edit->setPalette(palette);
    // Lines wrap at word boundaries only. Qt's default, which also breaks a
    // word wider than the pane anywhere, lays out such a word in time that
    // grows with the square of its length: a 1 MB line without spaces froze
    // the window for over a minute.
    m_edit->setWordWrapMode(QTextOption::WordWrap);

    QTextDocument *document = m_edit->document();
    connect(document, &QTextDocument::contentsChange, this, [this](int, int removed, int) {
        m_removedChars += removed;
        ForgetText();
    });
    // An edit can move the selection's far end without moving the caret.
    connect(document, &QTextDocument::contentsChanged, this, &PaneBox::CheckSelection);
    // Qt reports one change of the selection by both signals: CheckSelection
    // passes on only the first that sees it.
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, &PaneBox::CheckSelection);
    connect(m_edit, &QPlainTextEdit::selectionChanged, this, &PaneBox::CheckSelection);
}

PaneBox *PaneBox::Of(const QWidget *widget)
{
    return widget ? qobject_cast<PaneBox *>(widget->property(BoxProperty).value<QObject *>()) : nullptr;
}

QString PaneBox::Text() const
{
    if (!m_textKnown) {
        m_text = PaneTextOf(m_edit->document());
        m_textKnown = true;
    }
    return m_text;
}

PaneLine PaneBox::CaretLine() const
{
    // The block of the caret holds the character in front of it, or begins
    // right after it; with line separators inside, it holds several lines.
    const QTextBlock block = m_edit->document()->findBlock(int(SelStart()));
    QString text = block.text();
    text.replace(QChar::LineSeparator, QChar(13));
    if (block.position() == 0)
        return {text, 0};
    return {QChar(13) + text, block.position() - 1};
}

qsizetype PaneBox::CaretLineNumber() const
{
    return m_edit->textCursor().blockNumber();
}

void PaneBox::Focus()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void PaneBox::CenterCaret()
{
    m_edit->centerCursor();
}

PaneLine PaneBox::LineAt(qsizetype offset) const
{
    // A pane holds no line separators: a block is a line.
    const QTextBlock block = m_edit->document()->findBlock(int(std::clamp<qsizetype>(offset, 0, End())));
    return {block.text(), block.position()};
}

void PaneBox::SetText(const QString &text)
{
    {
        const QScopedValueRollback<bool> quiet(m_settingText, true);
        ResetDocument(WithPaneLineEnds(text));
        m_edit->setTextCursor(QTextCursor(m_edit->document()));
    }
    ForgetText();
    CheckSelection();
}

void PaneBox::ReplaceText(const QString &text, qsizetype caret)
{
    const QString after = WithPaneLineEnds(text);
    const Difference difference = DifferenceOf(Text(), after);
    const qsizetype changed = Text().size() - difference.tail - difference.head;
    Apply({{difference.head, changed, after.sliced(difference.head, after.size() - difference.tail - difference.head)}},
          caret);
}

void PaneBox::Apply(const std::vector<TextEdit> &edits, qsizetype caret)
{
    const QString before = Text();
    // The edits that change something, their texts as the pane holds them;
    // what they remove, and the caret in the text they make.
    std::vector<TextEdit> changes;
    changes.reserve(edits.size());
    qsizetype removing = 0;
    std::optional<qsizetype> placed;
    // How far the text after the last edit so far has moved, as given and as
    // applied.
    qsizetype givenShift = 0;
    qsizetype appliedShift = 0;
    for (const TextEdit &edit : edits) {
        const qsizetype start = std::clamp<qsizetype>(edit.start, 0, before.size());
        const qsizetype length = std::clamp<qsizetype>(edit.length, 0, before.size() - start);
        QString text = WithPaneLineEnds(edit.text);
        const qsizetype givenStart = start + givenShift;
        if (!placed && caret < givenStart)
            placed = caret - givenShift + appliedShift;
        else if (!placed && caret <= givenStart + edit.text.size())
            placed = start + appliedShift + WithPaneLineEnds(edit.text.first(caret - givenStart)).size();
        givenShift += edit.text.size() - length;
        appliedShift += text.size() - length;
        if (QStringView(before).sliced(start, length) == text)
            continue;
        removing += length;
        changes.push_back({start, length, std::move(text)});
    }
    if (!placed)
        placed = caret - givenShift + appliedShift;

    // Past the budget the history lets go of what it held before.
    const qsizetype records = RecordsOf(before, changes);
    const bool whole = !changes.empty() && m_removedChars + removing + records * RecordCost > HistoryBudget;
    {
        const QScopedValueRollback<bool> quiet(m_settingText, true);
        QTextDocument *document = m_edit->document();
        if (whole) {
            ResetDocument(Edited(before, changes));
            document->appendUndoItem(new WholeText(m_edit, before));
        } else if (!changes.empty()) {
            const ScrollBarAhead ahead(m_edit, [&](qsizetype rows) {
                qsizetype lines = document->blockCount();
                for (const TextEdit &edit : changes)
                    lines += edit.text.count(LineSeparator)
                             - QStringView(before).sliced(edit.start, edit.length).count(LineSeparator);
                return lines > rows;
            });
            // Qt reports the edits of a block as one change from the first
            // to the last: the history holds what they remove.
            const qsizetype removedBefore = m_removedChars;
            QTextCursor cursor(document);
            // Taken back, the step leaves the caret where it began: at the first edit.
            cursor.setPosition(int(changes.front().start));
            cursor.beginEditBlock();
            // From the last back, so that the places of the others stay.
            for (auto edit = changes.rbegin(); edit != changes.rend(); ++edit) {
                cursor.setPosition(int(edit->start));
                cursor.setPosition(int(edit->start + edit->length), QTextCursor::KeepAnchor);
                cursor.insertText(edit->text);
            }
            // Qt merges an insertion with the typing next to it into one undo
            // step; the last piece of this edit is no insertion, so it stays
            // a step of its own.
            document->appendUndoItem(new StepEnd);
            cursor.endEditBlock();
            m_removedChars = removedBefore + removing + records * RecordCost;
        }
        PlaceCaret(*placed);
    }
    // Read again when asked for: a copy of the new text kept here would hold
    // as much again as the document.
    ForgetText();
    CheckSelection();
    m_edit->ensureCursorVisible();
}

void PaneBox::PlaceCaret(qsizetype caret)
{
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(int(std::clamp<qsizetype>(caret, 0, End())));
    m_edit->setTextCursor(cursor);
}

// setPlainText empties the history and the document's store of removed text.
void PaneBox::ResetDocument(const QString &text)
{
    const ScrollBarAhead ahead(m_edit, [&text](qsizetype rows) { return HasMoreLineEnds(text, rows - 1); });
    m_edit->setPlainText(text);
    m_removedChars = 0;
}

qsizetype PaneBox::SelStart() const
{
    return m_edit->textCursor().selectionStart();
}

qsizetype PaneBox::SelLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void PaneBox::SetSelStart(qsizetype offset)
{
    const qsizetype position = std::clamp<qsizetype>(offset, 0, End());
    Select(position, position);
}

void PaneBox::ShowSelection(qsizetype anchor, qsizetype caret)
{
    const bool shown = static_cast<PaneEdit *>(m_edit)->Shows(int(caret));
    Select(std::clamp<qsizetype>(anchor, 0, End()), std::clamp<qsizetype>(caret, 0, End()));
    if (!shown)
        m_edit->centerCursor();
}

void PaneBox::Find(const QString &text)
{
    if (text.isEmpty())
        return;
    // Searched in Text(), so that the match is exact: no-break spaces stay.
    const qsizetype found = Text().indexOf(text, SelStart(), Qt::CaseSensitive);
    if (found < 0)
        return;
    Select(found, found + text.size());
    m_edit->ensureCursorVisible();
}

void PaneBox::ForgetText()
{
    m_textKnown = false;
    m_text = QString();
}

void PaneBox::CheckSelection()
{
    if (m_settingText)
        return;
    const QTextCursor cursor = m_edit->textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype length = cursor.selectionEnd() - start;
    if (start == m_reportedStart && length == m_reportedLength)
        return;
    // Recorded before the signal: a handler that moves the selection again
    // gets its own report, and Qt's second signal for this change none.
    m_reportedStart = start;
    m_reportedLength = length;
    emit SelChange();
}

void PaneBox::Select(qsizetype anchor, qsizetype position)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    CheckSelection();
}

qsizetype PaneBox::End() const
{
    // The document counts the paragraph separator after its last block.
    return m_edit->document()->characterCount() - 1;
}
