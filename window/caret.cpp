// Caret tracking: every selection change in a pane shows the caret's offset
// and field kind, keeps the line's keyword and, with auto-select down, links
// the panes.

#include "window/caret.h"
#include "window/frmlanguage.h"

#include "analysis/analysis.h"
#include "window/panebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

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
        if (autoSelect) {
            PaneOf(pane == SourcePane ? DestinationPane : SourcePane)->SetSelStart(box->SelStart());
            // What the runs nested in the copy left, not necessarily this run's keyword.
            rtbS->Find(CurrentKeyword);
        }
    }

    // This run's own kind: the outermost run paints last. A field without a
    // label (-1, 4 and more) leaves the indicator as it is.
    if (const QString label = FieldLabel(fields.fieldIndex); !label.isEmpty())
        ShowKind(label);
}
