/*
 * Selects a stretch of a pane through its text cursor and then scrolls, either centring the caret
 * or just keeping it visible. Whether to centre is settled from the layout as it stands before the
 * selection changes.
 */
#include "assist/paneselection.h"

#include "window/panebox.h"
#include "window/paneedit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Whether the stretch lies wholly in the viewport. Only the visible blocks
// are looked at: the others have no place on screen yet.
bool InView(PaneEdit *edit, int start, int end)
{
    const QTextBlock target = edit->document()->findBlock(start);
    const int height = edit->viewport()->height();
    for (QTextBlock block = edit->firstVisibleBlock(); block.isValid(); block = block.next()) {
        // A block starting at or below the viewport's bottom edge ends the walk, since the target
        // was not met above it.
        if (edit->blockBoundingGeometry(block).translated(edit->contentOffset()).top() >= height)
            return false;
        if (block == target)
            break;
    }
    QTextCursor cursor(edit->document());
    const QRect viewport = edit->viewport()->rect();
    for (int position : {start, end}) {
        cursor.setPosition(position);
        if (!viewport.contains(edit->cursorRect(cursor)))
            return false;
    }
    return true;
}

} // namespace

void SelectInPane(PaneBox *pane, qsizetype start, qsizetype length, Centring centring)
{
    auto *edit = qobject_cast<PaneEdit *>(pane->Widget());
    Q_ASSERT(edit);
    // This must come before setTextCursor(), which can itself scroll the pane and so falsify the
    // answer.
    const bool centre = centring == Centring::Always
                        || !InView(edit, int(start), int(start + length));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(int(start));
    // The anchor stays at the start: 10 with length 5 gives anchor 10 and caret 15.
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    if (centre)
        edit->centerCursor();
    else
        edit->ensureCursorVisible();
}
