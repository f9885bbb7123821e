#pragma once

// The translation the window holds: its two panes' texts and the statuses
// of their lines, kept in step with every change of either document
// (contentsChange), before the selection change that the edit raises, with
// the progress of the translation. The window owns it: Auto select finds a
// keyword's first line in a pane through the statuses' hashed keywords, and
// the aids read, judge and edit the panes through it alone; nothing else
// indexes the keywords. Each document's revision counts its changes; a
// snapshot of its text is read once a revision and shared by whoever asks.

#include "analysis/session.h"
#include "analysis/side.h"
#include "analysis/statuses.h"
#include "analysis/textedit.h"

#include <QObject>

#include <array>
#include <utility>

class PaneBox;
class QTextDocument;

class TranslationSession : public QObject
{
    Q_OBJECT
public:
    TranslationSession(PaneBox *source, PaneBox *destination, QObject *parent);

    const TranslationStatuses &Statuses() const { return m_statuses; }

    // The pane of a side, for what an aid lays over it or shows in it.
    PaneBox *Box(Side side) const { return m_panes[size_t(side)]; }
    const QTextDocument *Document(Side side) const;
    // The current text of a line of either pane.
    QString LineText(Side side, qsizetype line) const;
    // The same as a reader of the lines, for what judges or words them.
    TranslationStatuses::LineReader Reader() const;
    // The whole text of a pane as it is now, read once for each revision of
    // its document and kept until the next change.
    TextSnapshot Snapshot(Side side) const;
    // Counts the changes of a side's document.
    quint64 TextRevision(Side side) const { return m_textRevisions[size_t(side)]; }
    // The first line of `side` with exactly `keyword`, found through the
    // statuses' hashed keywords; -1 for none or an empty keyword.
    qsizetype FirstLineWith(Side side, QStringView keyword) const { return m_statuses.FirstLineWith(side, keyword); }
    // How far the translation is, kept with every change.
    const ProgressFigures &Progress() const { return m_progress.Figures(); }
    // The statuses' changes of the last change taken line by line, settled
    // (see ChangeRecords); they took the statuses from revision
    // ChangesFrom() to the revision after it. Kept until the next change.
    const ChangeRecords &LastChanges() const { return m_changes; }
    quint64 ChangesFrom() const { return m_changesFrom; }
    // "Status: reason" of a line, as its mark's tooltip shows it; empty for a
    // line without a status.
    QString Explanation(Side side, qsizetype line) const;
    // Selects the text field of a line, anchor at its start and caret at its
    // end (an empty field: the caret at its start), so that typing replaces
    // it; a line out of view comes to the middle of the pane. An ordinary
    // selection change (SelChange, caret tracking).
    void SelectTextField(Side side, qsizetype line);

    // The one way an aid changes a pane: `edits` (offsets of the text as it
    // is, in its order, none overlapping another) made as one undo step, the
    // caret put at `caret` of the text as it becomes (PaneBox::Apply).
    void Apply(Side side, const std::vector<TextEdit> &edits, qsizetype caret);
    // Every line of both panes judged anew from their whole texts.
    void RecomputeAll();
    // The earlier Source the Destination is compared with, null for none;
    // every line is judged anew with it unless `judge` is false.
    void SetEarlier(const EarlierTexts *earlier, bool judge = true);
    // Line `line` of `side` judged again, after the earlier Source's view of it changed.
    void JudgeAgain(Side side, qsizetype line);
    // The lines named judged again; the viewers take it as a computation anew.
    void JudgeAgain(Side side, const std::vector<qsizetype> &lines);
    // The quality checks applied (all at first), for the session; the
    // Destination's lines judged anew.
    void SetChecks(CheckSet on);
    // What the user says of a Destination line (see TranslationStatuses);
    // false when it does not apply to the line.
    bool IgnoreWarnings(qsizetype line);
    bool AcceptAsTranslated(qsizetype line);

signals:
    // The statuses followed an edit or were computed anew; their Revision()
    // tells whether anything shown changed.
    void Updated();
    // Sent after Updated for an edit the statuses took line by line: lines
    // [first, first + removed) of `side` became `added` lines.
    void LinesReplaced(Side side, qsizetype first, qsizetype removed, qsizetype added);
    // Sent after Updated when every line of both panes was judged anew.
    void Recomputed();
    // Sent after LinesReplaced for a change taken line by line in which the
    // statuses of lines of `side` changed: each such line once, by line,
    // numbered as it stands now, with its status before and after.
    void Changed(Side side, const std::vector<LineChange> &changes);

private:
    // The statuses changed without an edit at line `line` of the Destination.
    void Judged(qsizetype line);
    // The Destination lines whose Inconsistent partners the last change
    // moved, but lines [first, first + count) of `side`, told to the viewers.
    void PartnersChanged(Side side, qsizetype first, qsizetype count);
    void DocumentChanged(Side side, int position, int added);
    // Both documents' whole texts, Source first.
    std::pair<TextSnapshot, TextSnapshot> Texts() const;
    // The text of a side now: the kept snapshot when it is current, else
    // read and not kept.
    TextSnapshot Current(Side side) const;
    // The statuses' changes are noted from here to Took().
    void Taking();
    // A change taken line by line: the changes settled, the progress
    // following lines [first, first + removed) of `side` that became
    // `added`, the viewers told.
    void Took(Side side, qsizetype first, qsizetype removed, qsizetype added);
    // The statuses were judged anew as a whole: the progress made anew.
    void Renewed(const TextSnapshot &source);

    std::array<PaneBox *, 2> m_panes;
    TranslationStatuses m_statuses;
    std::array<quint64, 2> m_textRevisions{1, 1};
    mutable std::array<TextSnapshot, 2> m_snapshots;
    ChangeRecords m_changes;
    quint64 m_changesFrom = 0;
    // Counts the changes taken line by line.
    quint64 m_changesTaken = 0;
    bool m_noting = false;
    SessionProgress m_progress;
};
