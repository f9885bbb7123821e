#pragma once

// Plans of the commands that keep a Destination in step with its Source:
// which Source lines it lacks and where each goes, which of its lines the
// Source does not have, which untranslated lines identical Source texts fill,
// and which translations one line may take. Everything follows the
// translation statuses (analysis/statuses.h): a line is missing, unknown or
// untranslated exactly when it is marked so, and translated when it has a
// keyword found in the Source and no status. Pure text logic.

#include "analysis/statuses.h"
#include "analysis/textedit.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// One line of a text, without its separator, and its fields.
struct EntryLine {
    QStringView line;
    EntryFields fields;
};
// The lines of `text` separated by `separator`; views into `text`.
std::vector<EntryLine> SplitLines(QStringView text, QChar separator);

// Source lines that go into the Destination together, right after one of its lines.
struct Insertion {
    // The Destination line they follow; -1 for the start of the text.
    qsizetype after;
    // Source lines, in the Source's order.
    std::vector<qsizetype> sourceLines;
};
// The Source lines marked missing, each after the Destination line holding the
// nearest earlier Source keyword that the Destination has (its first line with
// it), or at the start; grouped by the line they follow, in the Destination's order.
std::vector<Insertion> PlanMissing(const TranslationStatuses &statuses);

// The Destination lines marked unknown, in order.
std::vector<qsizetype> UnknownLines(const TranslationStatuses &statuses);

// An untranslated Destination line and the translation it can take.
struct Filling {
    qsizetype line;
    QStringView translation;
};
// Each untranslated Destination line whose Source text is also the Source text
// of translated lines, when all of those have the same text; in order. The
// texts are those the statuses were computed from.
std::vector<Filling> PlanFill(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
                              const std::vector<EntryLine> &destination);

// A translation that another keyword with the same Source text has.
struct Offer {
    QStringView translation;
    // The first translated line's keyword with that translation.
    QStringView keyword;
};
// The different translations of the translated lines whose keyword is not the
// keyword of Destination line `line` and whose Source text is that keyword's,
// in the Destination's order, at most `most`; the line's own text is not offered.
std::vector<Offer> OffersFor(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
                             const std::vector<EntryLine> &destination, qsizetype line, qsizetype most = 5);

// What makes `text` the text field of `line`: the old text goes, or a line with
// only a keyword gets ';' and the text. None when the line has no keyword.
std::optional<TextEdit> TextFieldEdit(QStringView line, QStringView text);
