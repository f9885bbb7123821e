#pragma once

// The rich-text box of a pane, over QPlainTextEdit.
//
// Text() holds every line end as one CR and is kept until the document
// changes, so reading it after a caret move copies nothing. Offsets in Text()
// and SelStart() agree one to one. SelChange is emitted exactly once for each
// real change of (selection start, selection length), synchronously inside the
// call that caused it, and never when nothing changed.

#include "analysis/textedit.h"
#include "window/twips.h"

#include <QObject>
#include <QString>

#include <vector>

class QPlainTextEdit;
class QWidget;

// A stretch of a pane's Text() and the offset in Text() where it starts.
struct PaneLine {
    QString text;
    qsizetype start;
};

class PaneBox : public QObject, public TwipsGeometry
{
    Q_OBJECT
public:
    // The pane's widget is a child of `parent`, named `name`.
    PaneBox(const QString &name, QWidget *parent);

    QPlainTextEdit *Widget() const { return m_edit; }
    // The box of a pane's widget; null for a widget that is no pane's.
    static PaneBox *Of(const QWidget *widget);

    QString Text() const;
    // CR LF, LF, CR and the line and paragraph separators each become one line
    // end; the caret goes to offset 0. The undo history is emptied.
    void SetText(const QString &text);
    // The same text as SetText, as one edit that Ctrl+Z takes back, after the
    // history before it; then the caret goes to `caret` (clamped to the text)
    // and is scrolled into view. Only the stretch between the part both texts
    // begin with and the part both end with is replaced, so that the history
    // holds no more of the old text than what changed. The document keeps
    // every removed character for its history: once a replacement would take
    // them past HistoryBudget, the history before it is let go and it is kept
    // as its two texts, one undo step, so that memory stays bounded in a long
    // session and over a run of large loads.
    void ReplaceText(const QString &text, qsizetype caret = 0);
    static constexpr qsizetype HistoryBudget = qsizetype(1) << 21;

    // The one way a command changes part of the text: each edit's stretch of
    // Text() (offsets before any edit; in the order of the text, none
    // overlapping another) becomes its text, with every line end in it made
    // one CR as SetText makes them. All of them are one step that Ctrl+Z
    // takes back, which typing after it does not join; edits that would put
    // back the text they replace are left out, and with none left the
    // history gets no step. Then the caret goes to `caret`, an offset in the
    // text the edits make as they are given (it moves with the line ends
    // made one CR), clamped to the text, and is scrolled into view. The
    // history keeps the budget of ReplaceText.
    void Apply(const std::vector<TextEdit> &edits, qsizetype caret);

    // The stretch of Text() around the caret from the CR in front of its line
    // (none on the first line) to the CR that ends it, not included: the
    // caret's line, or a few lines where line separators stand inside one
    // paragraph. The line analysis finds the same fields in it as in the whole
    // text. Costs the length of the line, also right after an edit.
    PaneLine CaretLine() const;
    // The number of the line that the caret itself stands in (the moving
    // end of a selection).
    qsizetype CaretLineNumber() const;
    // The pane takes the keyboard focus.
    void Focus();
    // The caret's line scrolled to the middle of the pane.
    void CenterCaret();

    // The line of Text() around `offset` (clamped to the text): from the CR
    // in front of it to the next CR, neither included. Costs its length.
    PaneLine LineAt(qsizetype offset) const;

    qsizetype SelStart() const;
    qsizetype SelLength() const;
    // Moves the caret, nothing selected; beyond the end puts it at the end.
    void SetSelStart(qsizetype offset);
    // Selects from `anchor` to `caret` (SelStart is the smaller). A caret
    // outside the visible part is scrolled to the middle of the pane;
    // otherwise the view stays.
    void ShowSelection(qsizetype anchor, qsizetype caret);

    // Searches forward from the start of the selection (the caret when nothing
    // is selected), case-sensitive, without wrapping. A match becomes the
    // selection and is scrolled into view; an empty text or no match leaves
    // the selection as it was.
    void Find(const QString &text);

signals:
    void SelChange();

private:
    PaneBox(QPlainTextEdit *edit, const QString &name, QWidget *parent);
    void ForgetText();
    void ResetDocument(const QString &text);
    void PlaceCaret(qsizetype caret);
    void CheckSelection();
    void Select(qsizetype anchor, qsizetype position);
    qsizetype End() const;

    QPlainTextEdit *m_edit;
    // Text() as last read; valid while m_textKnown.
    mutable QString m_text;
    mutable bool m_textKnown = false;
    // The selection last reported by SelChange.
    qsizetype m_reportedStart = 0;
    qsizetype m_reportedLength = 0;
    // While SetText replaces the document, its passing states are not reported.
    bool m_settingText = false;
    // Characters removed from the document since its history began.
    qsizetype m_removedChars = 0;
};
