// Caret tracking: every selection change in a pane shows the caret's offset
// and field kind, keeps the line's keyword and, with auto-select down, links
// the panes by that keyword, once per move of the user.

#include "window/caret.h"
#include "window/frmlanguage.h"

#include "analysis/analysis.h"
#include "analysis/entry.h"
#include "window/panebox.h"
#include "window/translationsession.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// How many runs of AnalyzeSelection are under way, the running one included.
int runsUnderWay = 0;

// Counts the run it lives in as under way.
class NestedRun
{
public:
    NestedRun() : m_depth(++runsUnderWay) {}
    ~NestedRun() { --runsUnderWay; }
    NestedRun(const NestedRun &) = delete;
    NestedRun &operator=(const NestedRun &) = delete;

    bool BeyondBound() const { return m_depth > SelectionNestingBound; }

private:
    int m_depth;
};

// Where the keyword of a line starts in the pane: right after its first ';'.
qsizetype KeywordStart(const PaneLine &line)
{
    return line.start + line.text.indexOf(FieldSeparator) + 1;
}

} // namespace

void frmLanguage::AnalyzeSelection(Pane pane)
{
    const NestedRun run;
    PaneBox *box = PaneOf(pane);

    const bool autoSelect = Toolbar->Buttons(QStringLiteral("auto_select"))->Value() != 0;
    StatusBar->Panels(1)->SetText(QStringLiteral("Counter: ") + QString::number(qint32(box->SelStart())));

    // The caret's line gives the same fields as the whole text, at the cost
    // of the line alone, also right after an edit.
    const PaneLine line = box->CaretLine();
    const LineFields fields = AnalyzeLine(line.text, box->SelStart() - line.start);

    if (!run.BeyondBound()) {
        CurrentKeyword = fields.keyword;
        if (autoSelect && !m_linking) {
            const QScopedValueRollback<bool> linking(m_linking, true);
            LinkPanes(pane, fields.keyword);
        }
    }

    // This run's own kind: the outermost run paints last. A field without a
    // label (-1, 4 and more) leaves the indicator as it is.
    if (const QString label = FieldLabel(fields.fieldIndex); !label.isEmpty())
        ShowKind(label);
}

void frmLanguage::LinkPanes(Pane pane, const QString &keyword)
{
    const Pane otherPane = pane == SourcePane ? DestinationPane : SourcePane;
    PaneBox *other = PaneOf(otherPane);
    const qsizetype caret = PaneOf(pane)->SelStart();
    // A line without a keyword has nothing to look for.
    if (keyword.isEmpty()) {
        other->SetSelStart(caret);
        return;
    }
    // The same offset where the other pane's line there has the keyword, else
    // its first line with the keyword; without one, the other pane stays.
    if (SplitEntry(other->LineAt(caret).text).keyword == keyword) {
        other->SetSelStart(caret);
    } else if (const qsizetype line = m_session->Statuses().FirstLineWith(SideOf(otherPane), keyword); line >= 0) {
        const QTextBlock block = other->Widget()->document()->findBlockByNumber(int(line));
        const PaneLine found{block.text(), block.position()};
        const qsizetype textStart = found.start + SplitEntry(found.text).textStart;
        if (otherPane == SourcePane)
            other->ShowSelection(KeywordStart(found), KeywordStart(found) + keyword.size());
        else
            other->ShowSelection(textStart, textStart);
    }
    // The search for the keyword keeps to the Source caret's line: it marks
    // the keyword when the caret stands in front of it.
    const qsizetype sourceCaret = rtbS->SelStart();
    const PaneLine sourceLine = rtbS->LineAt(sourceCaret);
    if (SplitEntry(sourceLine.text).keyword == keyword && sourceCaret <= KeywordStart(sourceLine))
        rtbS->ShowSelection(KeywordStart(sourceLine), KeywordStart(sourceLine) + keyword.size());
}
