/*
 * Works out, from statuses already computed, the changes that bring a Destination into step with
 * its Source: where missing lines go in, which unknown lines stand in it and which texts can be
 * reused for untranslated lines. Nothing here changes a text; each function returns a plan, a list
 * or an edit for the caller to apply. The planners that need line texts take both sides split by
 * SplitLines, whose entries view the text given to it, so that text must outlive them.
 */
#include "analysis/instep.h"

#include "analysis/analysis.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr Side Source = Side::Source;
constexpr Side Destination = Side::Destination;

// The Source text of a translated or untranslated Destination line; null
// when the Source has no line with its keyword.
std::optional<QStringView> SourceTextOf(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
                                        qsizetype line)
{
    const qsizetype inSource = statuses.FirstWithKeyword(Destination, line, Source);
    if (inSource < 0)
        return std::nullopt;
    return source[size_t(inSource)].fields.text;
}

// Compares line counts only, which keeps line numbers from the statuses within the lists. The
// caller must still pass lists split from the very texts the statuses were computed for.
bool Matches(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
             const std::vector<EntryLine> &destination)
{
    return qsizetype(source.size()) == statuses.LineCount(Source)
           && qsizetype(destination.size()) == statuses.LineCount(Destination);
}

} // namespace

std::vector<EntryLine> SplitLines(QStringView text, QChar separator)
{
    std::vector<EntryLine> lines;
    lines.reserve(size_t(text.size() / 32 + 1));
    // An empty text gives one empty line, and a separator at the very end gives an empty last
    // line, so the count agrees with EachLine's numbering.
    EachLine(text, separator, [&lines](qsizetype, qsizetype, QStringView line) {
        lines.push_back({line, SplitEntry(line)});
        return false;
    });
    return lines;
}

std::vector<Insertion> PlanMissing(const TranslationStatuses &statuses)
{
    std::vector<Insertion> plan;
    if (statuses.Count(Source, TranslationStatus::Missing) == 0)
        return plan;
    // Where each group starts in `plan`, by the line it follows (-1 at index 0).
    std::vector<qint32> groupOf(size_t(statuses.LineCount(Destination)) + 1, -1);
    qsizetype after = -1;
    for (qsizetype line = 0; line < statuses.LineCount(Source); ++line) {
        if (statuses.KeyOf(Source, line) < 0)
            continue;
        if (statuses.Status(Source, line) == TranslationStatus::Missing) {
            // The reference points into groupOf, which keeps its size, so growing `plan` leaves it
            // valid.
            qint32 &group = groupOf[size_t(after + 1)];
            if (group < 0) {
                group = qint32(plan.size());
                plan.push_back({after, {}});
            }
            plan[size_t(group)].sourceLines.push_back(line);
        } else if (const qsizetype found = statuses.FirstWithKeyword(Source, line, Destination); found >= 0) {
            after = found;
        }
    }
    // Groups arise in Source order, and `after` can step back where the Destination orders its
    // keywords otherwise.
    std::sort(plan.begin(), plan.end(), [](const Insertion &a, const Insertion &b) { return a.after < b.after; });
    return plan;
}

// Line numbers ascend; removing from the front would shift those still to come.
std::vector<qsizetype> UnknownLines(const TranslationStatuses &statuses)
{
    std::vector<qsizetype> lines;
    lines.reserve(size_t(statuses.Count(Destination, TranslationStatus::Unknown)));
    const std::vector<TranslationStatus> &status = statuses.Statuses(Destination);
    for (size_t line = 0; line < status.size(); ++line) {
        if (status[line] == TranslationStatus::Unknown)
            lines.push_back(qsizetype(line));
    }
    return lines;
}

std::vector<Filling> PlanFill(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
                              const std::vector<EntryLine> &destination)
{
    std::vector<Filling> plan;
    if (!Matches(statuses, source, destination) || statuses.Count(Destination, TranslationStatus::Untranslated) == 0)
        return plan;
    // The translation of each Source text, null when its translations differ.
    QHash<QStringView, std::optional<QStringView>> translations;
    const std::vector<TranslationStatus> &status = statuses.Statuses(Destination);
    for (qsizetype line = 0; line < qsizetype(status.size()); ++line) {
        if (!IsTranslated(status[size_t(line)]))
            continue;
        const std::optional<QStringView> sourceText = SourceTextOf(statuses, source, line);
        if (!sourceText || sourceText->isEmpty())
            continue;
        const QStringView translation = destination[size_t(line)].fields.text;
        // Two different translations of one Source text turn its entry null, and it stays null
        // even if a third line repeats the first translation.
        const auto known = translations.constFind(*sourceText);
        if (known == translations.constEnd())
            translations.insert(*sourceText, translation);
        else if (*known && **known != translation)
            translations[*sourceText] = std::nullopt;
    }
    // A second pass, since a usable or conflicting translation may stand below the line to be
    // filled.
    for (qsizetype line = 0; line < qsizetype(status.size()); ++line) {
        if (status[size_t(line)] != TranslationStatus::Untranslated)
            continue;
        const std::optional<QStringView> sourceText = SourceTextOf(statuses, source, line);
        const auto known = sourceText ? translations.constFind(*sourceText) : translations.constEnd();
        if (known != translations.constEnd() && *known)
            plan.push_back({line, **known});
    }
    return plan;
}

std::vector<Offer> OffersFor(const TranslationStatuses &statuses, const std::vector<EntryLine> &source,
                             const std::vector<EntryLine> &destination, qsizetype line, qsizetype most)
{
    std::vector<Offer> offers;
    if (!Matches(statuses, source, destination) || line < 0 || line >= qsizetype(destination.size()))
        return offers;
    const qint32 key = statuses.KeyOf(Destination, line);
    const std::optional<QStringView> sourceText = SourceTextOf(statuses, source, line);
    if (!sourceText || sourceText->isEmpty())
        return offers;
    const QStringView own = destination[size_t(line)].fields.text;
    const std::vector<TranslationStatus> &status = statuses.Statuses(Destination);
    for (qsizetype other = 0; other < qsizetype(status.size()) && qsizetype(offers.size()) < most; ++other) {
        // Skips the line itself and others of its keyword. A line whose keyword the Source lacks
        // compares unequal too.
        if (!IsTranslated(status[size_t(other)]) || statuses.KeyOf(Destination, other) == key
            || SourceTextOf(statuses, source, other) != sourceText)
            continue;
        const EntryFields &fields = destination[size_t(other)].fields;
        // Each translation is offered once, with the keyword of the first line that has it.
        const bool known = fields.text == own || std::any_of(offers.begin(), offers.end(), [&](const Offer &offer) {
                               return offer.translation == fields.text;
                           });
        if (!known)
            offers.push_back({fields.text, fields.keyword});
    }
    return offers;
}

std::optional<TextEdit> TextFieldEdit(QStringView line, QStringView text)
{
    const EntryFields fields = SplitEntry(line);
    if (fields.keyword.isEmpty())
        return std::nullopt;
    // With a second ';' the line has a text field, if an empty one.
    if (fields.fieldCount >= 3)
        return TextEdit{fields.textStart, fields.text.size(), text.toString()};
    // Here textStart is the line's end: "prefix;KEY" gets ";" and the text inserted at 10.
    return TextEdit{fields.textStart, 0, FieldSeparator + text.toString()};
}
