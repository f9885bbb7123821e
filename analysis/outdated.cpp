/*
 * Finds translations that were made for a Source text which has since changed, and words the
 * reason shown for them. An EarlierSource splits the earlier text into entries found by keyword,
 * and notes for an entry the hash of the translation it had when the comparison began. Outdated()
 * then compares the current texts with that entry, while the free functions turn such a line into
 * a reason, whole or in pieces with the changed words marked. The translations must be taken, by
 * TakeTranslations() or between BeginTaking() and EndTaking(), before a line can be judged
 * outdated.
 */
#include "analysis/outdated.h"
#include "analysis/parts.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace {

// A thread costs more than a text shorter than this.
constexpr qsizetype WorthAThread = 1 << 16;

// The seed is fixed because hashes stored in entries are compared with hashes worked out later, in
// Find() and Outdated().
size_t TextHash(QStringView text)
{
    return qHash(text, size_t(0));
}

// Each hash seeds the next, so the order of the three texts counts: Keep() and Outdated() must
// pass them alike, or a kept translation is not recognised.
size_t KeptHash(QStringView keyword, QStringView sourceText, QStringView translation)
{
    // The lengths keep ("ab", "c") apart from ("a", "bc").
    size_t seed = qHash(keyword.size(), size_t(0));
    seed = qHash(keyword, seed);
    seed = qHash(sourceText.size(), seed);
    seed = qHash(sourceText, seed);
    return qHash(translation, seed);
}

// OutdatedReason() and OutdatedReasonPieces() both build on these three texts, which is what makes
// the joined pieces equal the whole reason.
const QString ReasonStart = QStringLiteral("The Source's text changed from \u201c");
const QString ReasonMiddle = QStringLiteral("\u201d to \u201c");
const QString ReasonEnd = QStringLiteral("\u201d");

// The runs of `text` between word boundaries.
std::vector<QStringView> Tokens(QStringView text)
{
    std::vector<QStringView> tokens;
    // The tokens view `text` and follow each other without a gap, white space included: "Hi you"
    // gives "Hi", " " and "you". ChangedRanges() works out positions from these views, so they
    // must not be copies.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        tokens.push_back(text.sliced(start, end - start));
        start = end;
    }
    // Whatever the finder left after its last boundary still becomes a token, so that the tokens
    // cover the whole text.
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
    // Equal tokens at both ends belong to some longest common subsequence, so they are marked at
    // once and the table is needed only for the middle.
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        inA[head] = inB[head] = true;
        ++head;
    }
    size_t tailA = a.size();
    size_t tailB = b.size();
    // Stopping at `head` keeps a token from being paired twice: with "x" against "x", "x" the head
    // takes the only token of `a`, and the second "x" of `b` stays unmarked.
    while (tailA > head && tailB > head && a[tailA - 1] == b[tailB - 1]) {
        inA[--tailA] = true;
        inB[--tailB] = true;
    }
    const size_t n = tailA - head;
    const size_t m = tailB - head;
    // With one middle empty, what remains of the other is all changed and already marked false.
    // The limit is 4,194,304 cells, so middles of 2048 tokens each still get a table, and 2048 by
    // 2049 do not.
    if (n == 0 || m == 0 || qsizetype(n) * qsizetype(m) > MostCells)
        return;
    // lengths[i][j]: the longest common subsequence of a[head + i..] and b[head + j..].
    std::vector<quint32> lengths((n + 1) * (m + 1), 0);
    // Row n and column m stand for an empty rest and stay 0, so the reads at i + 1 and j + 1 below
    // need no bounds check.
    const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    // Filled from the end, because a cell needs the ones below it and to its right.
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            lengths[at(i, j)] = a[head + i] == b[head + j]
                ? lengths[at(i + 1, j + 1)] + 1
                : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
        }
    }
    // Walks from the start towards the larger remaining length; on a tie the token of `a` is
    // skipped. For x, y against y, x both ways leave 1, so x of `a` is passed over and y is the
    // common token.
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
        // A stretch starts only at a changed token that is not white space, so texts that differ
        // in white space alone give no ranges.
        if (common[i] || IsSpace(tokens[i])) {
            ++i;
            continue;
        }
        // `last` follows the last token that is not white space, while `j` may run on over spaces.
        // "old red car" against "new blue car" gives the one range {0, 7}, "old red": the space
        // inside is kept, the one before "car" is not.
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

// Needs ranges in order and without overlap, as ChangedRanges() gives them. "the red car" with {4,
// 3} becomes "the ", "red" marked as changed, and " car"; empty pieces are left out.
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
    // The line number is checked before the status is asked for, so a caller may pass any number.
    if (!texts || line < 0 || line >= statuses.LineCount(Side::Destination)
        || statuses.Status(Side::Destination, line) != TranslationStatus::Outdated)
        return false;
    const qsizetype source = statuses.FirstWithKeyword(Side::Destination, line, Side::Source);
    if (source < 0)
        return false;
    // The line is held in a variable because the keyword passed on below is a view of it.
    const QString own = read(Side::Destination, line);
    QStringView earlierText;
    if (!texts->EarlierText(SplitEntry(own).keyword, earlierText))
        return false;
    // Both results are copies, since the line read here ends with this function. They are written
    // only after the last check, so a false return leaves them as they were.
    earlier = earlierText.toString();
    const QString sourceLine = read(Side::Source, source);
    now = SplitEntry(sourceLine).text.toString();
    return true;
}

} // namespace

// The entries view m_text, not the parameter, so m_text must be set before the split and must not
// change afterwards.
EarlierSource::EarlierSource(QString text, QChar separator)
    : m_text(std::move(text)), m_separator(separator)
{
    // The lines split and their keywords hashed in parts at once, each part
    // from a line's start to a line's start.
    const QStringView all(m_text);
    const qsizetype parts = all.size() > WorthAThread ? 4 : 1;
    std::vector<qsizetype> starts{0};
    for (qsizetype part = 1; part < parts; ++part) {
        // Searching from the previous start at least keeps the starts in order when a line is
        // longer than a part. With 100000 characters and one separator at 60000 the starts are 0,
        // 60001, 100000 and 100000, and the last two parts are empty.
        const qsizetype end = all.indexOf(separator, std::max(starts.back(), all.size() * part / parts));
        starts.push_back(end < 0 ? all.size() : end + 1);
    }
    starts.push_back(all.size());
    const auto split = [all, separator](qsizetype from, qsizetype to) {
        std::vector<Entry> entries;
        // One line for 32 characters is only a guess to save regrowth; more lines still fit.
        entries.reserve(size_t((to - from) / 32 + 1));
        if (from >= to)
            return entries;
        EachLine(all.sliced(from, to - from), separator, [&entries](qsizetype, qsizetype, QStringView line) {
            const EntryFields fields = SplitEntry(line);
            // A line without a keyword gets no entry, so it can never be found or judged outdated.
            if (!fields.keyword.isEmpty())
                entries.push_back({fields.keyword, fields.text, TextHash(fields.keyword)});
            return false;
        });
        return entries;
    };
    // One result for each part, made beforehand, so that the parts running at once never write to
    // the same vector.
    std::vector<std::vector<Entry>> partLines(static_cast<size_t>(parts));
    RunInParts(parts, [&partLines, &split, &starts](qsizetype part) {
        partLines[size_t(part)] = split(starts[size_t(part)], starts[size_t(part) + 1]);
    });
    // Joined in the order of the parts, whichever finished first; otherwise the first line of a
    // keyword could lose to a later one.
    std::vector<Entry> lines = std::move(partLines[0]);
    for (size_t part = 1; part < partLines.size(); ++part)
        lines.insert(lines.end(), partLines[part].begin(), partLines[part].end());
    // Of the lines of a keyword the first is its entry.
    size_t slotCount = 64;
    // At least twice as many slots as lines leaves free slots, and these are what end a probe for
    // a missing keyword. 100 lines give 256 slots. The count stays a power of two so that masking
    // can replace a division.
    while (slotCount < 2 * lines.size())
        slotCount *= 2;
    m_slots.assign(slotCount, -1);
    m_entries.reserve(lines.size());
    for (const Entry &line : lines) {
        for (size_t slot = line.hash & (slotCount - 1);; slot = (slot + 1) & (slotCount - 1)) {
            const qint32 at = m_slots[slot];
            if (at < 0) {
                m_slots[slot] = qint32(m_entries.size());
                m_entries.push_back(line);
                break;
            }
            // The hash is compared first because it is cheaper than the text. A keyword already
            // present ends the probe without a change, so its first line stays the entry.
            if (m_entries[size_t(at)].hash == line.hash && m_entries[size_t(at)].keyword == line.keyword)
                break;
        }
    }
}

qint32 EarlierSource::Find(QStringView keyword) const
{
    const size_t hash = TextHash(keyword);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qint32 at = m_slots[slot];
        // A free slot gives -1, which is also the answer for a missing keyword. Entries are never
        // removed, so a free slot proves that the keyword is not further on.
        if (at < 0 || (m_entries[size_t(at)].hash == hash && m_entries[size_t(at)].keyword == keyword))
            return at;
    }
}

void EarlierSource::Forget()
{
    // Only the flag is cleared: the old hash is not looked at while the flag is false. Kept
    // translations stay.
    for (Entry &entry : m_entries)
        entry.translated = false;
}

void EarlierSource::BeginTaking()
{
    // Without this, a keyword that the coming pass does not ask about would keep the translation
    // of an earlier pass.
    Forget();
    m_taking = true;
}

void EarlierSource::TakeTranslations(QStringView destination, QChar separator)
{
    Forget();
    EachLine(destination, separator, [this](qsizetype, qsizetype, QStringView line) {
        const EntryFields fields = SplitEntry(line);
        if (fields.keyword.isEmpty())
            return false;
        const qint32 at = Find(fields.keyword);
        if (at < 0)
            return false;
        Entry &entry = m_entries[size_t(at)];
        // The first line of a keyword sets the translation, even an empty one; later lines with
        // the keyword change nothing.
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
    const qint32 at = Find(own.keyword);
    if (at < 0)
        return false;
    Entry &entry = m_entries[size_t(at)];
    const size_t translation = TextHash(own.text);
    // While taking, the translation is stored just before it is compared, so that comparison holds
    // and the result depends on the Source texts and the kept translations.
    if (m_taking) {
        entry.translated = true;
        entry.translation = translation;
    }
    // If "Open" became "Open file", the taken translation is outdated; editing it changes its hash
    // and gives false, and restoring it gives true again. The kept translations come last, so
    // their hash is worked out only when the rest holds.
    return entry.translated && entry.text != source.text && entry.translation == translation
        && (m_kept.isEmpty() || !m_kept.contains(KeptHash(own.keyword, source.text, own.text)));
}

bool EarlierSource::EarlierText(QStringView keyword, QStringView &text) const
{
    const qint32 at = Find(keyword);
    // The view is of this object's own text and must not outlive it; `text` is left alone when the
    // keyword is missing.
    if (at >= 0)
        text = m_entries[size_t(at)].text;
    return at >= 0;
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
    // The side serves as the index, so Source must be 0 and Destination 1, in the order of `texts`
    // above.
    const TranslationStatuses::LineReader read = [&lines](Side side, qsizetype line) {
        return lines[size_t(side)][size_t(line)].toString();
    };
    EarlierSource earlier(earlierSource.toString(), separator);
    TranslationStatuses statuses(read);
    // The order counts: the earlier Source must be set and taking before Recompute() judges the
    // lines, so that each translation asked about is taken as it is judged.
    statuses.SetEarlier(&earlier);
    earlier.BeginTaking();
    statuses.Recompute(source, destination, separator);
    earlier.EndTaking();
    std::vector<OutdatedLine> found;
    if (statuses.Count(Side::Destination, TranslationStatus::Outdated) == 0)
        return found;
    for (qsizetype line = 0; line < statuses.LineCount(Side::Destination); ++line) {
        QString before;
        QString now;
        if (!OutdatedTexts(statuses, line, read, before, now))
            continue;
        const QString keyword = SplitEntry(lines[1][size_t(line)]).keyword.toString();
        // Built before `before` and `now` are moved into the result.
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
    for (qsizetype entry = 0; entry < earlier.KeywordCount(); ++entry) {
        const qsizetype translated = statuses.FirstLineWith(Side::Destination, earlier.KeywordAt(entry));
        if (translated < 0)
            continue;
        // Held until the pair is stored, because `text` views it.
        const QString own = read(Side::Destination, translated);
        const QStringView text = SplitEntry(own).text;
        // A text equal to the earlier one would suggest the Source text as its own translation.
        if (!text.isEmpty() && text != earlier.TextAt(entry))
            pairs.push_back({earlier.TextAt(entry).toString(), text.toString()});
    }
    return pairs;
}
