/*
 * Maps an old-text offset past edits, sorted by their old-text starts.
 */
#include "analysis/textedit.h"

qsizetype OffsetAfter(const std::vector<TextEdit> &edits, qsizetype offset)
{
    qsizetype shift = 0;
    for (const TextEdit &edit : edits) {
        if (edit.start > offset)
            break;
        // Both ends count: inserting 2 characters at 5 moves offset 5 to 7.
        if (edit.start + edit.length >= offset)
            return edit.start + shift + edit.text.size();
        shift += edit.text.size() - edit.length;
    }
    return offset + shift;
}
