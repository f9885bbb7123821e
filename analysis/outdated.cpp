#include "analysis/outdated.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace {

size_t TextHash(QStringView text)
{
    return qHash(text, size_t(0));
}

size_t KeptHash(QStringView keyword, QStringView sourceText, QStringView translation)
{
    // The lengths keep ("ab", "c") apart from ("a", "bc").
    size_t seed = qHash(keyword.size(), size_t(0));
    seed = qHash(keyword, seed);
    seed = qHash(sourceText.size(), seed);
    seed = qHash(sourceText, seed);
    return qHash(translation, seed);
}

const QString ReasonStart = QStringLiteral("The Source's text changed from \u201c");
const QString ReasonMiddle = QStringLiteral("\u201d to \u201c");
const QString ReasonEnd = QStringLiteral("\u201d");

// The runs of `text` between word boundaries.
std::vector<QStringView> Tokens(QStringView text)
{
    std::vector<QStringView> tokens;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        tokens.push_back(text.sliced(start, end - start));
        start = end;
    }
    if (start < text.size())
        tokens.push_back(text.sliced(start));
    return tokens;
}

// Beyond this many cells the tokens between the common start and end count
// as changed as a whole.
constexpr qsizetype MostCells = qsizetype(1) << 22;

// For each token of both, whether it is in a longest common subsequence.
void CommonTokens(const std::vector<QStringView> &a, const std::vector<QStringView> &b, std::vector<bool> &inA,
                  std::vector<bool> &inB)
{
    inA.assign(a.size(), false);
    inB.assign(b.size(), false);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        inA[head] = inB[head] = true;
        ++head;
    }
    size_t tailA = a.size();
    size_t tailB = b.size();
    while (tailA > head && tailB > head && a[tailA - 1] == b[tailB - 1]) {
        inA[--tailA] = true;
        inB[--tailB] = true;
    }
    const size_t n = tailA - head;
    const size_t m = tailB - head;
    if (n == 0 || m == 0 || qsizetype(n) * qsizetype(m) > MostCells)
        return;
    // lengths[i][j]: the longest common subsequence of a[head + i..] and b[head + j..].
    std::vector<quint32> lengths((n + 1) * (m + 1), 0);
    const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            lengths[at(i, j)] = a[head + i] == b[head + j]
                ? lengths[at(i + 1, j + 1)] + 1
                : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
        }
    }
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[head + i] == b[head + j]) {
            inA[head + i++] = true;
            inB[head + j++] = true;
        } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
}

bool IsSpace(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The stretches of `text` made of tokens that are not common, without the
// white space at their ends.
std::vector<TextRange> ChangedRanges(QStringView text, const std::vector<QStringView> &tokens,
                                     const std::vector<bool> &common)
{
    std::vector<TextRange> ranges;
    for (size_t i = 0; i < tokens.size();) {
        if (common[i] || IsSpace(tokens[i])) {
            ++i;
            continue;
        }
        size_t last = i;
        size_t j = i + 1;
        // White space between two changed tokens belongs to the stretch,
        // also where it is common to both texts.
        for (; j < tokens.size() && (!common[j] || IsSpace(tokens[j])); ++j) {
            if (!IsSpace(tokens[j]))
                last = j;
        }
        const qsizetype start = tokens[i].data() - text.data();
        const qsizetype end = tokens[last].data() + tokens[last].size() - text.data();
        ranges.push_back({start, end - start});
        i = j;
    }
    return ranges;
}

void AppendPieces(std::vector<ReasonPiece> &pieces, QStringView text, const std::vector<TextRange> &changed)
{
    qsizetype at = 0;
    for (const TextRange &range : changed) {
        if (range.start > at)
            pieces.push_back({text.sliced(at, range.start - at).toString(), false});
        pieces.push_back({text.sliced(range.start, range.length).toString(), true});
        at = range.start + range.length;
    }
    if (at < text.size())
        pieces.push_back({text.sliced(at).toString(), false});
}

// The earlier and the current Source text of Destination line `line`'s
// keyword, when the line is outdated.
bool OutdatedTexts(const TranslationStatuses &statuses, qsizetype line, const TranslationStatuses::LineReader &read,
                   QString &earlier, QString &now)
{
    const EarlierTexts *texts = statuses.Earlier();
    if (!texts || line < 0 || line >= statuses.LineCount(StatusSide::Destination)
        || statuses.Status(StatusSide::Destination, line) != TranslationStatus::Outdated)
        return false;
    const qsizetype source = statuses.FirstWithKeyword(StatusSide::Destination, line, StatusSide::Source);
    if (source < 0)
        return false;
    const QString own = read(StatusSide::Destination, line);
    QStringView earlierText;
    if (!texts->EarlierText(SplitEntry(own).keyword, earlierText))
        return false;
    earlier = earlierText.toString();
    const QString sourceLine = read(StatusSide::Source, source);
    now = SplitEntry(sourceLine).text.toString();
    return true;
}

} // namespace

EarlierSource::EarlierSource(QString text, QChar separator)
    : m_text(std::move(text)), m_separator(separator)
{
    m_entries.reserve(size_t(m_text.size() / 32 + 1));
    m_index.reserve(m_text.size() / 32 + 1);
    EachLine(m_text, separator, [this](qsizetype, qsizetype, QStringView line) {
        const EntryFields fields = SplitEntry(line);
        if (fields.keyword.isEmpty())
            return false;
        // One lookup: a keyword new to the index comes in with 0.
        const qsizetype known = m_index.size();
        qint32 &entry = m_index[fields.keyword];
        if (m_index.size() != known) {
            entry = qint32(m_entries.size());
            m_entries.push_back({fields.text});
        }
        return false;
    });
}

const EarlierSource::Entry *EarlierSource::Find(QStringView keyword) const
{
    const auto at = m_index.constFind(keyword);
    return at == m_index.cend() ? nullptr : &m_entries[size_t(*at)];
}

void EarlierSource::TakeTranslations(QStringView destination, QChar separator)
{
    for (Entry &entry : m_entries)
        entry.translated = false;
    EachLine(destination, separator, [this](qsizetype, qsizetype, QStringView line) {
        const EntryFields fields = SplitEntry(line);
        if (fields.keyword.isEmpty())
            return false;
        const auto at = m_index.constFind(fields.keyword);
        if (at == m_index.cend())
            return false;
        Entry &entry = m_entries[size_t(*at)];
        if (!entry.translated) {
            entry.translated = true;
            entry.translation = TextHash(fields.text);
        }
        return false;
    });
}

void EarlierSource::Keep(QStringView keyword, QStringView sourceText, QStringView translation)
{
    m_kept.insert(KeptHash(keyword, sourceText, translation));
}

bool EarlierSource::Outdated(const EntryFields &own, const EntryFields &source) const
{
    const Entry *entry = Find(own.keyword);
    return entry && entry->translated && entry->text != source.text && entry->translation == TextHash(own.text)
        && (m_kept.isEmpty() || !m_kept.contains(KeptHash(own.keyword, source.text, own.text)));
}

bool EarlierSource::EarlierText(QStringView keyword, QStringView &text) const
{
    const Entry *entry = Find(keyword);
    if (entry)
        text = entry->text;
    return entry != nullptr;
}

WordDiff DiffWords(QStringView earlier, QStringView now)
{
    const std::vector<QStringView> before = Tokens(earlier);
    const std::vector<QStringView> after = Tokens(now);
    std::vector<bool> inBefore;
    std::vector<bool> inAfter;
    CommonTokens(before, after, inBefore, inAfter);
    return {ChangedRanges(earlier, before, inBefore), ChangedRanges(now, after, inAfter)};
}

QString OutdatedReason(QStringView earlier, QStringView now)
{
    return ReasonStart + earlier.toString() + ReasonMiddle + now.toString() + ReasonEnd;
}

std::vector<ReasonPiece> OutdatedReasonPieces(QStringView earlier, QStringView now)
{
    const WordDiff diff = DiffWords(earlier, now);
    std::vector<ReasonPiece> pieces{{ReasonStart, false}};
    AppendPieces(pieces, earlier, diff.removed);
    pieces.push_back({ReasonMiddle, false});
    AppendPieces(pieces, now, diff.added);
    pieces.push_back({ReasonEnd, false});
    return pieces;
}

QString OutdatedReason(const TranslationStatuses &statuses, qsizetype line,
                       const TranslationStatuses::LineReader &read)
{
    QString earlier;
    QString now;
    return OutdatedTexts(statuses, line, read, earlier, now) ? OutdatedReason(earlier, now) : QString();
}

std::vector<ReasonPiece> OutdatedReasonPieces(const TranslationStatuses &statuses, qsizetype line,
                                              const TranslationStatuses::LineReader &read)
{
    QString earlier;
    QString now;
    return OutdatedTexts(statuses, line, read, earlier, now) ? OutdatedReasonPieces(earlier, now)
                                                              : std::vector<ReasonPiece>();
}

std::vector<OutdatedLine> FindOutdatedLines(QStringView earlierSource, QStringView source, QStringView destination,
                                            QChar separator)
{
    std::array<std::vector<QStringView>, 2> lines;
    const QStringView texts[] = {source, destination};
    for (size_t side = 0; side < 2; ++side) {
        EachLine(texts[side], separator, [&lines, side](qsizetype, qsizetype, QStringView line) {
            lines[side].push_back(line);
            return false;
        });
    }
    const TranslationStatuses::LineReader read = [&lines](StatusSide side, qsizetype line) {
        return lines[size_t(side)][size_t(line)].toString();
    };
    EarlierSource earlier(earlierSource.toString(), separator);
    earlier.TakeTranslations(destination, separator);
    TranslationStatuses statuses(read);
    statuses.SetEarlier(&earlier);
    statuses.Recompute(source, destination, separator);
    std::vector<OutdatedLine> found;
    if (statuses.Count(StatusSide::Destination, TranslationStatus::Outdated) == 0)
        return found;
    for (qsizetype line = 0; line < statuses.LineCount(StatusSide::Destination); ++line) {
        QString before;
        QString now;
        if (!OutdatedTexts(statuses, line, read, before, now))
            continue;
        const QString keyword = SplitEntry(lines[1][size_t(line)]).keyword.toString();
        QString reason = OutdatedReason(before, now);
        found.push_back({line, keyword, std::move(before), std::move(now), std::move(reason)});
    }
    return found;
}

std::vector<TranslationPair> EarlierTranslationPairs(const EarlierSource &earlier,
                                                     const TranslationStatuses &statuses,
                                                     const TranslationStatuses::LineReader &read)
{
    std::vector<TranslationPair> pairs;
    EachLine(earlier.Text(), earlier.Separator(), [&](qsizetype, qsizetype, QStringView line) {
        const EntryFields fields = SplitEntry(line);
        QStringView first;
        // Each keyword once: at its first earlier line.
        if (fields.keyword.isEmpty() || !earlier.EarlierText(fields.keyword, first)
            || first.data() != fields.text.data())
            return false;
        const qsizetype translated = statuses.FirstLineWith(StatusSide::Destination, fields.keyword);
        if (translated < 0)
            return false;
        const QString own = read(StatusSide::Destination, translated);
        const QStringView text = SplitEntry(own).text;
        if (!text.isEmpty() && text != fields.text)
            pairs.push_back({fields.text.toString(), text.toString()});
        return false;
    });
    return pairs;
}
