#pragma once

// The layout of a pane's document: Qt's plain text layout, except for an edit
// inside one line that is already laid out and fits the view's width before
// and after it. Qt lays such a line out anew too, but when it was the widest
// line and gets narrower, as a line being typed into does whenever a word
// wraps to its next row, Qt then looks at every line of the document for the
// widest one: milliseconds a key in a 16 MB text. Here the line is laid out
// the same way and nothing else is looked at. The widest line only matters
// for the horizontal scroll bar, which a line that fits the view leaves as it
// is; a line wider than the view (a word longer than the row) still goes
// through Qt, which keeps the scroll bar's range.

#include <QPlainTextDocumentLayout>

class PaneLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit PaneLayout(QTextDocument *document);

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    // Lays out the block of an edit from `from` over `changed` characters
    // when it can; false leaves the edit to Qt.
    bool LayOutInPlace(int from, int changed);

    // The number of blocks Qt's layout last saw.
    int m_blockCount;
};
