#include "analysis/findings.h"

#include "analysis/entry.h"
#include "analysis/outdated.h"

#include <array>
#include <memory>

namespace {

using enum TranslationStatus;

constexpr StatusFinding StatusFindings[] = {
    {Duplicate, QLatin1StringView("duplicate"), FindingSeverity::Error, FindingField::Keyword,
     QLatin1StringView("The line repeats the keyword of an earlier line of its file.")},
    {Unknown, QLatin1StringView("unknown"), FindingSeverity::Warning, FindingField::Keyword,
     QLatin1StringView("The translation has a keyword that the Source lacks.")},
    {Untranslated, QLatin1StringView("untranslated"), FindingSeverity::Warning, FindingField::Text,
     QLatin1StringView("The line has no text, or the Source's text.")},
    {Outdated, QLatin1StringView("outdated"), FindingSeverity::Warning, FindingField::Text,
     QLatin1StringView("The translation was made for another text of the Source, the earlier Source's.")},
    {Mismatched, QLatin1StringView("mismatched"), FindingSeverity::Error, FindingField::Text,
     QLatin1StringView("The line has other placeholders, fields or outer spaces than its Source line.")},
    {Missing, QLatin1StringView("missing"), FindingSeverity::Warning, FindingField::Keyword,
     QLatin1StringView("The Source has a keyword that the translation lacks.")},
};

// Where each line of a text starts; one more entry for the end.
std::vector<qsizetype> LineStarts(QStringView text, QChar separator)
{
    std::vector<qsizetype> starts;
    EachLine(text, separator, [&starts](qsizetype, qsizetype start, QStringView) {
        starts.push_back(start);
        return false;
    });
    starts.push_back(text.size() + 1);
    return starts;
}

} // namespace

const StatusFinding *FindingOfStatus(TranslationStatus status)
{
    for (const StatusFinding &entry : StatusFindings) {
        if (entry.status == status)
            return &entry;
    }
    return nullptr;
}

const std::vector<FindingKind> &FindingKinds()
{
    static const std::vector<FindingKind> kinds = [] {
        std::vector<FindingKind> all;
        for (int status = 0; status < TranslationStatusCount; ++status) {
            if (const StatusFinding *entry = FindingOfStatus(TranslationStatus(status)))
                all.push_back({QString(entry->kind), entry->status, entry->severity, entry->field, QString(entry->summary)});
        }
        return all;
    }();
    return kinds;
}

QStringList FindingKindNames()
{
    QStringList names;
    for (const FindingKind &kind : FindingKinds())
        names << kind.name;
    return names;
}

const FindingKind *FindingOfKind(QStringView name)
{
    for (const FindingKind &kind : FindingKinds()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

Findings ListFindings(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                      QStringView source, QChar separator)
{
    Findings findings;
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
        const std::vector<TranslationStatus> &lines = statuses.Statuses(side);
        for (qsizetype line = 0; line < qsizetype(lines.size()); ++line) {
            const StatusFinding *entry = FindingOfStatus(lines[size_t(line)]);
            if (!entry)
                continue;
            const QString text = read(side, line);
            const EntryFields fields = SplitEntry(text);
            const qsizetype keywordStart = fields.keyword.isNull() ? 0 : fields.keyword.data() - text.constData();
            const qsizetype column = entry->field == FindingField::Keyword ? keywordStart : fields.textStart;
            findings.list.push_back({side, line, column, entry->status, QString(entry->kind), entry->severity,
                                     fields.keyword.toString(), StatusReason(statuses, side, line, read)});
        }
    }
    ProgressTally tally;
    tally.Build(statuses, read, source, separator);
    findings.progress = tally.Figures();
    return findings;
}

Findings FindingsOf(QStringView source, QStringView destination, QChar separator, const QString *earlierSource)
{
    const std::array<QStringView, 2> texts = {source, destination};
    const std::array<std::vector<qsizetype>, 2> starts = {LineStarts(source, separator),
                                                          LineStarts(destination, separator)};
    const TranslationStatuses::LineReader read = [&texts, &starts](StatusSide side, qsizetype line) {
        const std::vector<qsizetype> &at = starts[size_t(side)];
        const qsizetype start = at[size_t(line)];
        return texts[size_t(side)].sliced(start, at[size_t(line) + 1] - 1 - start).toString();
    };
    TranslationStatuses statuses(read);
    std::unique_ptr<EarlierSource> earlier;
    if (earlierSource) {
        earlier = std::make_unique<EarlierSource>(*earlierSource, separator);
        statuses.SetEarlier(earlier.get());
        earlier->BeginTaking();
    }
    statuses.Recompute(source, destination, separator);
    if (earlier)
        earlier->EndTaking();
    return ListFindings(statuses, read, source, separator);
}
