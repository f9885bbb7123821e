#pragma once

// The translation statuses of the window's two panes, kept in step with
// every change of either document (contentsChange), before the selection
// change that the edit raises. The window owns them: Auto select finds a
// keyword's first line in a pane through their hashed keywords, and the aids
// show and use the same statuses; nothing else indexes the keywords.

#include "analysis/statuses.h"

#include <QObject>

#include <array>
#include <utility>

class PaneBox;
class QTextDocument;

class PaneStatuses : public QObject
{
    Q_OBJECT
public:
    PaneStatuses(PaneBox *source, PaneBox *destination, QObject *parent);

    const TranslationStatuses &Statuses() const { return m_statuses; }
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

private:
    // The statuses changed without an edit: at line `line` of the Destination, or everywhere for -1.
    void Judged(qsizetype line);
    // The Destination lines whose Inconsistent partners the last change
    // moved, but lines [first, first + count) of `side`, told to the viewers.
    void PartnersChanged(Side side, qsizetype first, qsizetype count);
    void DocumentChanged(Side side, int position, int added);
    // Both documents' whole texts, Source first.
    std::pair<QString, QString> Texts() const;
    const QTextDocument *Document(Side side) const;

    std::array<PaneBox *, 2> m_panes;
    TranslationStatuses m_statuses;
};
