#include "analysis/findings.h"

#include "analysis/checks.h"
#include "analysis/entry.h"
#include "analysis/outdated.h"

#include <array>
#include <iterator>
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
    {Warning, QLatin1StringView(), FindingSeverity::Warning, FindingField::Text, QLatin1StringView()},
};

// What each quality check finds, in the order of QualityCheck.
constexpr QLatin1StringView CheckSummaries[] = {
    QLatin1StringView("The translation has other accelerator keys (&) than the Source's text."),
    QLatin1StringView("The translation ends with other punctuation than the Source's text."),
    QLatin1StringView("The translation has other numbers than the Source's text."),
    QLatin1StringView("The translation has other spaces than the Source's text."),
    QLatin1StringView("The translation has other brackets than the Source's text."),
    QLatin1StringView("The translation has other web or e-mail addresses than the Source's text."),
    QLatin1StringView("A word of the translation follows itself."),
    QLatin1StringView("The translation holds an invisible character that the Source's text lacks."),
    QLatin1StringView("The translation begins with a letter of another case than the Source's text."),
    QLatin1StringView("Lines of the same Source text have different translations."),
};
static_assert(std::size(CheckSummaries) == QualityCheckCount);

// "End punctuation" -> "end-punctuation"
QString KindOfCheck(QualityCheck check)
{
    return CheckName(check).toString().toLower().replace(u' ', u'-');
}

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
            const StatusFinding *entry = FindingOfStatus(TranslationStatus(status));
            if (!entry)
                continue;
            if (!entry->kind.isEmpty()) {
                all.push_back({QString(entry->kind), entry->status, entry->severity, entry->field, QString(entry->summary)});
                continue;
            }
            for (const QualityCheckEntry &check : QualityChecks()) {
                all.push_back({KindOfCheck(check.check), entry->status, entry->severity, entry->field,
                               QString(CheckSummaries[size_t(check.check)])});
            }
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
    for (Side side : {Side::Destination, Side::Source}) {
        const std::vector<TranslationStatus> &lines = statuses.Statuses(side);
        for (qsizetype line = 0; line < qsizetype(lines.size()); ++line) {
            const StatusFinding *entry = FindingOfStatus(lines[size_t(line)]);
            if (!entry)
                continue;
            const QString text = read(side, line);
            const EntryFields fields = SplitEntry(text);
            const qsizetype keywordStart = fields.keyword.isNull() ? 0 : fields.keyword.data() - text.constData();
            const qsizetype column = entry->field == FindingField::Keyword ? keywordStart : fields.textStart;
            if (!entry->kind.isEmpty()) {
                findings.list.push_back({side, line, column, entry->status, QString(entry->kind), entry->severity,
                                         fields.keyword.toString(), StatusReason(statuses, side, line, read)});
                continue;
            }
            for (const CheckFinding &failed : LineWarnings(statuses, line, read)) {
                findings.list.push_back({side, line, column, entry->status, KindOfCheck(failed.check),
                                         entry->severity, fields.keyword.toString(), FindingsText({failed})});
            }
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
    const TranslationStatuses::LineReader read = [&texts, &starts](Side side, qsizetype line) {
        const std::vector<qsizetype> &at = starts[size_t(side)];
        const qsizetype start = at[size_t(line)];
        return texts[size_t(side)].sliced(start, at[size_t(line) + 1] - 1 - start).toString();
    };
    TranslationStatuses statuses(read);
    // Every quality check, as the window starts with them.
    statuses.SetChecks(AllChecks);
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
