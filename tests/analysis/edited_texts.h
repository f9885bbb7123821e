#pragma once

// Both sides' lines as a test edits them at random, read by the statuses
// through Reader(), for the tests that follow the statuses through edits.

#include "analysis/side.h"
#include "analysis/statuses.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>

struct Texts {
    QStringList lines[2] = {{QString()}, {QString()}};

    TranslationStatuses::LineReader Reader()
    {
        return [this](Side side, qsizetype line) { return lines[int(side)].at(line); };
    }
};

// Lines [first, first + removed) of a side became `added`.
struct LineEdit {
    Side side;
    qsizetype first;
    qsizetype removed;
    QStringList added;
};

// An edit of a random side, up to two lines replaced by up to two lines
// that `line()` makes (a side keeps one line at least), made to `texts`.
template <typename Line>
LineEdit EditAtRandom(QRandomGenerator &random, Texts &texts, Line line)
{
    LineEdit edit;
    edit.side = random.bounded(2) ? Side::Source : Side::Destination;
    QStringList &lines = texts.lines[int(edit.side)];
    edit.first = random.bounded(int(lines.size()));
    edit.removed = random.bounded(int(std::min<qsizetype>(3, lines.size() - edit.first + 1)));
    for (int i = random.bounded(3); i > 0; --i)
        edit.added << line();
    if (lines.size() - edit.removed + edit.added.size() < 1)
        edit.added << QString();
    lines.remove(edit.first, edit.removed);
    for (qsizetype i = 0; i < edit.added.size(); ++i)
        lines.insert(edit.first + i, edit.added[i]);
    return edit;
}
