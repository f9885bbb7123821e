#include "analysis/findings.h"

#include "analysis/checks.h"
#include "analysis/entry.h"
#include "analysis/outdated.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <mutex>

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
    const int index = KindIndexOf(name);
    return index < 0 ? nullptr : &FindingKinds()[size_t(index)];
}

namespace {

// Where each status's own kind and each check's stand in FindingKinds().
struct KindPlaces {
    std::array<FindingKindIndex, TranslationStatusCount> ofStatus{};
    std::array<FindingKindIndex, QualityCheckCount> ofCheck{};
};

const KindPlaces &Places()
{
    static const KindPlaces places = [] {
        KindPlaces made;
        const std::vector<FindingKind> &kinds = FindingKinds();
        for (size_t at = 0; at < kinds.size(); ++at) {
            const FindingKind &kind = kinds[at];
            if (kind.status != Warning) {
                made.ofStatus[size_t(kind.status)] = FindingKindIndex(at);
                continue;
            }
            for (const QualityCheckEntry &check : QualityChecks()) {
                if (kind.name == KindOfCheck(check.check))
                    made.ofCheck[size_t(check.check)] = FindingKindIndex(at);
            }
        }
        return made;
    }();
    return places;
}

} // namespace

FindingKindIndex KindIndexOfStatus(TranslationStatus status)
{
    return Places().ofStatus[size_t(status)];
}

FindingKindIndex KindIndexOfCheck(QualityCheck check)
{
    return Places().ofCheck[size_t(check)];
}

int KindIndexOf(QStringView name)
{
    const std::vector<FindingKind> &kinds = FindingKinds();
    for (size_t at = 0; at < kinds.size(); ++at) {
        if (kinds[at].name == name)
            return int(at);
    }
    return -1;
}

FindingKindSet AllFindingKinds()
{
    static_assert(sizeof(FindingKindSet) * 8 >= std::size(StatusFindings) - 1 + QualityCheckCount);
    return (FindingKindSet(1) << FindingKinds().size()) - 1;
}

namespace {

// Asks for the memory at `at` to be fetched, where the compiler can.
inline void PrefetchAt(const void *at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    Q_UNUSED(at);
#endif
}

// Where the findings take the fields of a line and the column of its
// keyword from: the line read and split, each line kept while the list is
// made (its keyword is copied at the end) ...
struct ReadLines {
    const TranslationStatuses::LineReader &read;
    std::vector<QString> &held;
    EntryFields Fields(Side side, qsizetype line) const
    {
        held.emplace_back();
        return ReadEntryFields(read, side, line, held.back());
    }
    static void Prefetch(Side, qsizetype) {}
    qsizetype KeywordColumn(Side, const EntryFields &fields) const
    {
        return fields.keyword.isNull() ? 0 : fields.keyword.data() - held.back().constData();
    }
    QString Reason(const TranslationStatuses &statuses, Side side, qsizetype line) const
    {
        return StatusReason(statuses, side, line, read);
    }
    QList<CheckFinding> Warnings(const TranslationStatuses &statuses, qsizetype line) const
    {
        return LineWarnings(statuses, line, read);
    }
};

// ... or the fields of every line, kept.
struct KeptLines {
    const SideFields &fields;
    const EntryFields &Fields(Side side, qsizetype line) const { return fields[size_t(side)][size_t(line)]; }
    void Prefetch(Side side, qsizetype line) const
    {
        // Its first and last byte: an entry may span two cache lines.
        const char *entry = reinterpret_cast<const char *>(&Fields(side, line));
        PrefetchAt(entry);
        PrefetchAt(entry + sizeof(EntryFields) - 1);
    }
    // The keyword is the second field: it ends where the text starts, less
    // the ';' between them, or at the line's end (where the text would
    // start) without one. No character of the line is read.
    static qsizetype KeywordColumn(Side, const EntryFields &entry)
    {
        if (entry.keyword.isNull())
            return 0;
        return entry.textStart - entry.keyword.size() - (entry.fieldCount > 2 ? 1 : 0);
    }
    QString Reason(const TranslationStatuses &statuses, Side side, qsizetype line) const
    {
        return StatusReason(statuses, side, line, fields);
    }
    QList<CheckFinding> Warnings(const TranslationStatuses &statuses, qsizetype line) const
    {
        return LineWarnings(statuses, line, fields);
    }
};

// The findings of every line with a status, as the work list orders them;
// their keywords view the lines.
template <typename Lines>
std::vector<Finding> FindingsList(const TranslationStatuses &statuses, const Lines &lines)
{
    std::vector<Finding> list;
    // Each status's entry, made once.
    std::array<const StatusFinding *, TranslationStatusCount> entries{};
    for (int status = 0; status < TranslationStatusCount; ++status)
        entries[size_t(status)] = FindingOfStatus(TranslationStatus(status));
    size_t most = 0;
    for (Side side : {Side::Destination, Side::Source})
        most += size_t(statuses.LineCount(side) - statuses.Count(side, None));
    list.reserve(most);
    for (Side side : {Side::Destination, Side::Source}) {
        const qsizetype count = statuses.LineCount(side);
        // The marked lines a batch at a time: the fields of a batch's lines
        // are asked for before the first is used, so that their fetches from
        // memory overlap.
        constexpr int Batch = 16;
        qsizetype batch[Batch];
        for (qsizetype next = statuses.FirstMarked(side, 0, count); next >= 0;) {
            int taken = 0;
            for (; next >= 0 && taken < Batch; next = statuses.FirstMarked(side, next + 1, count)) {
                lines.Prefetch(side, next);
                batch[taken++] = next;
            }
            for (int at = 0; at < taken; ++at) {
                const qsizetype line = batch[at];
                const TranslationStatus status = statuses.Status(side, line);
                const StatusFinding *entry = entries[size_t(status)];
                if (!entry)
                    continue;
                const EntryFields &fields = lines.Fields(side, line);
                const qsizetype column =
                    entry->field == FindingField::Keyword ? lines.KeywordColumn(side, fields) : fields.textStart;
                if (!entry->kind.isEmpty()) {
                    list.push_back({side, status, entry->severity, KindIndexOfStatus(status), line, column,
                                    fields.keyword, lines.Reason(statuses, side, line)});
                    continue;
                }
                for (const CheckFinding &failed : lines.Warnings(statuses, line)) {
                    list.push_back({side, status, entry->severity, KindIndexOfCheck(failed.check), line, column,
                                    fields.keyword, FindingsText({failed})});
                }
            }
        }
    }
    return list;
}

} // namespace

void Findings::OwnKeywords()
{
    qsizetype total = 0;
    for (const Finding &finding : list)
        total += finding.keyword.size();
    QString kept(total, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(kept.data());
    // A few keywords ahead are asked for, so that their fetches overlap.
    constexpr size_t Ahead = 8;
    for (size_t at = 0; at < list.size(); ++at) {
        if (at + Ahead < list.size())
            PrefetchAt(list[at + Ahead].keyword.data());
        Finding &finding = list[at];
        if (finding.keyword.isNull())
            continue;
        const qsizetype size = finding.keyword.size();
        std::copy_n(finding.keyword.utf16(), size, out);
        finding.keyword = QStringView(out, size);
        out += size;
    }
    keywords = std::move(kept);
    texts = {};
}

Findings ListFindings(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                      QStringView source, QChar separator)
{
    Findings findings;
    std::vector<QString> held;
    findings.list = FindingsList(statuses, ReadLines{read, held});
    findings.OwnKeywords();
    held = {};
    ProgressTally tally;
    tally.Build(statuses, read, source, separator);
    findings.progress = tally.Figures();
    return findings;
}

namespace {

// The findings of statuses computed from the fields, their keywords
// viewing the texts the fields view.
Findings ListViewingFindings(const TranslationStatuses &statuses, const SideFields &fields)
{
    Findings findings;
    findings.list = FindingsList(statuses, KeptLines{fields});
    ProgressTally tally;
    tally.Build(statuses, fields[size_t(Side::Source)]);
    findings.progress = tally.Figures();
    return findings;
}

} // namespace

Findings ListFindings(const TranslationStatuses &statuses, const SideFields &fields)
{
    Findings findings = ListViewingFindings(statuses, fields);
    findings.OwnKeywords();
    return findings;
}

Findings FindingsOf(QStringView source, QStringView destination, QChar separator, const QString *earlierSource)
{
    // Copies, which the findings share.
    return FindingsOf(source.toString(), destination.toString(), separator, earlierSource);
}

Findings FindingsOf(const QString &source, const QString &destination, QChar separator, const QString *earlierSource)
{
    const std::array<QStringView, 2> texts = {source, destination};
    // The lines are split once; the statuses, their reasons and the tally
    // take the fields as they are. A line is read whole only if the
    // statuses ask for one, and then each side's line starts are found once.
    const SideFields fields = TranslationStatuses::Split(source, destination, separator);
    std::array<std::vector<qsizetype>, 2> starts;
    std::array<std::once_flag, 2> found;
    const TranslationStatuses::LineReader read = [&texts, &starts, &found, separator](Side side, qsizetype line) {
        std::call_once(found[size_t(side)], [&] { starts[size_t(side)] = LineStarts(texts[size_t(side)], separator); });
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
    statuses.Recompute(fields, source, destination, separator);
    if (earlier)
        earlier->EndTaking();
    Findings findings = ListViewingFindings(statuses, fields);
    findings.texts = {source, destination};
    return findings;
}
