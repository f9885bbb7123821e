/*
 * Finds earlier translations of texts that resemble a given one. EachToken cuts a text into
 * placeholders, case-folded words and symbols, and likeness is the edit distance between two such
 * token runs. MemoryIndex::Build pairs Source and translation lines by keyword, numbers the
 * distinct tokens through TextNumbers and lists the texts holding each token, shortest first.
 * Lookup turns a query's tokens into those numbers, takes candidates from the rarest and measures
 * them with BoundedDistance; Suggest ranks the matches of several indexes. The pairs are views
 * into strings the index owns, and a stop flag seen raised gives an empty result.
 */
#include "analysis/memory.h"

#include "analysis/entry.h"
#include "analysis/placeholders.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// How many edits two texts of `longer` tokens at most may be apart and
// still be `lowest` percent alike: 100 (L - d) / L >= lowest.
qsizetype MostEdits(qsizetype longer, int lowest)
{
    // Rounds down, which agrees with Percent: for 10 tokens and `lowest` 75 this gives 2, and 2
    // edits are 80 percent alike while 3 are only 70.
    return longer * (100 - lowest) / 100;
}

int Percent(qsizetype distance, qsizetype longer)
{
    // Rounds down, so 100 means no edits at all. Two texts without tokens count as 0, not 100,
    // which also avoids dividing by zero.
    return longer == 0 ? 0 : int(100 * (longer - distance) / longer);
}

char32_t CodePointAt(QStringView text, qsizetype i, qsizetype &width)
{
    // A surrogate without its partner is returned as it stands with width 1, so a caller always
    // moves forward and never reads past the end.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    width = 1;
    return text[i].unicode();
}

bool IsWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool WordAt(QStringView text, qsizetype i)
{
    qsizetype width;
    // An index at or past the end is simply no word, so callers may ask about i + 1 without a
    // check of their own.
    return i < text.size() && IsWordCharacter(CodePointAt(text, i, width));
}

// Whether `text` may hold a placeholder: each begins with one of these.
bool MayHoldPlaceholders(QStringView text)
{
    for (QChar c : text) {
        if (c == u'%' || c == u'{' || c == u'\\')
            return true;
    }
    return false;
}

// Calls `visit(token, span)` for each token of `text`; `token` is valid
// during the call only.
template <typename Visit>
void EachToken(QStringView text, Visit visit)
{
    // The search for placeholders is skipped for texts that cannot hold one. The walk below relies
    // on the list being in text order, since it only ever compares `i` with the next start.
    const QList<Placeholder> placeholders = MayHoldPlaceholders(text) ? FindPlaceholders(text) : QList<Placeholder>();
    auto placeholder = placeholders.cbegin();
    // Where the next placeholder starts, the text's end without one.
    auto nextPlaceholder = [&] { return placeholder != placeholders.cend() ? placeholder->start : text.size(); };
    qsizetype placeholderAt = nextPlaceholder();
    QVarLengthArray<char16_t, 64> word;
    qsizetype i = 0;
    while (i < text.size()) {
        // Tested before anything else, so that a placeholder stays one token with its case kept
        // and its characters are not read as symbols or words. Without a placeholder left,
        // `placeholderAt` is the text's end, which the loop never reaches here.
        if (i == placeholderAt) {
            visit(text.sliced(i, placeholder->length), TokenSpan{i, placeholder->length});
            i += placeholder->length;
            ++placeholder;
            placeholderAt = nextPlaceholder();
            continue;
        }
        const char16_t c = text[i].unicode();
        // White space separates tokens and is never one itself, so texts that differ only in
        // spacing between the same tokens are fully alike.
        if (c == u' ' || (c < 0x80 ? (c >= 9 && c <= 13) : QChar::isSpace(c))) {
            ++i;
            continue;
        }
        // An '&' directly before a word character belongs to the word: "&File" gives the token
        // "file" with a span of all 5 units, so the accelerator does not count as a difference.
        const bool accelerator = c == u'&' && WordAt(text, i + 1);
        if (!accelerator && !WordAt(text, i)) {
            // "&&" is one ampersand.
            qsizetype width = c == u'&' && i + 1 < text.size() && text[i + 1] == u'&' ? 2 : 1;
            if (width == 1)
                CodePointAt(text, i, width);
            // For "&&" the token is a single '&' but the span covers both units. A symbol outside
            // the BMP also has width 2, and there the token keeps both halves.
            visit(text.sliced(i, width == 2 && c == u'&' ? 1 : width), TokenSpan{i, width});
            i += width;
            continue;
        }
        // A word; an '&' in front of a letter of it is an accelerator.
        const qsizetype start = i;
        word.clear();
        // Stops at the next placeholder as well as at the first character that is no word
        // character; running past it would make the `i == placeholderAt` test miss that
        // placeholder.
        while (i < placeholderAt) {
            const char16_t unit = text[i].unicode();
            if (unit < 0x80) {
                // The common case, without a look at Unicode's tables.
                if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
                    word.append(unit);
                    ++i;
                    continue;
                }
                if (unit >= u'A' && unit <= u'Z') {
                    word.append(char16_t(unit + 32));
                    ++i;
                    continue;
                }
                // An accelerator inside a word is dropped from the token but stays in the span:
                // "E&xit" gives "exit" over 5 units. An '&' followed by anything else ends the
                // word.
                if (unit == u'&' && WordAt(text, i + 1)) {
                    ++i;
                    continue;
                }
                break;
            }
            qsizetype width;
            const char32_t code = CodePointAt(text, i, width);
            if (!IsWordCharacter(code))
                break;
            // Folding can change the number of UTF-16 units, so the folded code point is encoded
            // anew while `i` moves by the width of the original.
            const char32_t folded = QChar::toCaseFolded(code);
            if (QChar::requiresSurrogates(folded)) {
                word.append(QChar::highSurrogate(folded));
                word.append(QChar::lowSurrogate(folded));
            } else {
                word.append(char16_t(folded));
            }
            i += width;
        }
        visit(QStringView(word.constData(), word.size()), TokenSpan{start, i - start});
    }
}

// The edit distance of two token runs, or `most` + 1 when it is larger than `most`.
template <typename Token>
qsizetype BoundedDistance(std::span<const Token> a, std::span<const Token> b, qsizetype most)
{
    const qsizetype n = qsizetype(a.size());
    const qsizetype m = qsizetype(b.size());
    const qsizetype beyond = most + 1;
    // Each token of difference in length costs at least one edit, so such runs need no table. It
    // also puts the final cell inside the band that is computed.
    if (std::abs(n - m) > most)
        return beyond;
    // Only the cells within `most` of the diagonal can stay within it.
    std::vector<qsizetype> row(size_t(m + 1)), next(size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        row[size_t(j)] = j <= most ? j : beyond;
    for (qsizetype i = 1; i <= n; ++i) {
        // Cell (i, j) costs at least |i - j| edits, so only columns i - most to i + most are worth
        // computing. With `most` 1, "open file" against "open the file" fills at most three
        // columns a row and returns 1.
        const qsizetype from = std::max<qsizetype>(1, i - most);
        const qsizetype to = std::min(m, i + most);
        // The rows are swapped and reused, so the cells bordering the band hold old values. Here
        // and at both ends they are set to `beyond`, since this row or the next one reads them as
        // neighbours.
        next[0] = i <= most ? i : beyond;
        if (from > 1)
            next[size_t(from - 1)] = beyond;
        qsizetype best = next[0];
        for (qsizetype j = from; j <= to; ++j) {
            const qsizetype substitute = row[size_t(j - 1)] + (a[size_t(i - 1)] == b[size_t(j - 1)] ? 0 : 1);
            const qsizetype value =
                std::min({substitute, row[size_t(j)] + 1, next[size_t(j - 1)] + 1, beyond});
            next[size_t(j)] = value;
            best = std::min(best, value);
        }
        if (to < m)
            next[size_t(to + 1)] = beyond;
        // The least value of a row never falls from one row to the next, so once it is over `most`
        // the result must be too.
        if (best > most)
            return beyond;
        std::swap(row, next);
    }
    return std::min(row[size_t(m)], beyond);
}

// The largest token count a text may have and still be `lowest` percent
// alike to one of `n` tokens.
qsizetype LongestAlike(qsizetype n, int lowest)
{
    qsizetype m = n;
    // Needs `lowest` above 0, or the loop would not end. For 6 tokens at 75 percent it passes 7 (1
    // edit allowed) and 8 (2 allowed) and stops before 9, which needs 3 but allows 2.
    while (m + 1 - n <= MostEdits(m + 1, lowest))
        ++m;
    return m;
}

} // namespace

QStringList MemoryTokens(QStringView text)
{
    QStringList tokens;
    // Each token is copied, because words live in a buffer that EachToken reuses.
    EachToken(text, [&](QStringView token, TokenSpan) { tokens << token.toString(); });
    return tokens;
}

std::vector<TokenSpan> MemoryTokenSpans(QStringView text)
{
    std::vector<TokenSpan> spans;
    // Comes from the same walk as MemoryTokens, so span i belongs to token i; DifferingTokens
    // depends on that.
    EachToken(text, [&](QStringView, TokenSpan span) { spans.push_back(span); });
    return spans;
}

int Similarity(QStringView a, QStringView b)
{
    const QStringList first = MemoryTokens(a);
    const QStringList second = MemoryTokens(b);
    const qsizetype longer = std::max(first.size(), second.size());
    // The distance never exceeds the longer count, so with that as the bound the result is exact.
    // "Open file" and "Open the file" are 1 edit apart over 3 tokens, which gives 66.
    const qsizetype distance = BoundedDistance(std::span<const QString>(first.cbegin(), first.cend()),
                                               std::span<const QString>(second.cbegin(), second.cend()), longer);
    return Percent(distance, longer);
}

std::vector<TokenSpan> DifferingTokens(QStringView text, QStringView shown)
{
    const QStringList a = MemoryTokens(text);
    const QStringList b = MemoryTokens(shown);
    const std::vector<TokenSpan> spans = MemoryTokenSpans(shown);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // The whole table, then back from its corner along one alignment of least edits.
    std::vector<qsizetype> cost(size_t((n + 1) * (m + 1)));
    auto at = [&](qsizetype i, qsizetype j) -> qsizetype & { return cost[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = 0; i <= n; ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j <= m; ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1), at(i - 1, j) + 1, at(i, j - 1) + 1});
    std::vector<bool> paired(size_t(m), false);
    for (qsizetype i = n, j = m; i > 0 && j > 0;) {
        // Equal tokens on a cheapest path are paired. Otherwise a step up and left is a replaced
        // token, up is one that only `text` has, and left is one that only `shown` has. Tokens of
        // `shown` left over when i reaches 0 stay unpaired.
        if (a[i - 1] == b[j - 1] && at(i, j) == at(i - 1, j - 1)) {
            paired[size_t(j - 1)] = true;
            --i;
            --j;
        } else if (at(i, j) == at(i - 1, j - 1) + 1) {
            --i;
            --j;
        } else if (at(i, j) == at(i - 1, j) + 1) {
            --i;
        } else {
            --j;
        }
    }
    std::vector<TokenSpan> differing;
    // For "Open file" and shown "Open the file" only "the" is unpaired, so its span {5, 3} is
    // returned. Where `shown` merely lacks tokens, nothing is returned.
    for (qsizetype j = 0; j < m; ++j) {
        if (!paired[size_t(j)])
            differing.push_back(spans[size_t(j)]);
    }
    return differing;
}

TextNumbers::TextNumbers(size_t expected)
{
    // The slot count must stay a power of two, because SlotOf and Grow use count - 1 as a mask. It
    // is also at least twice `expected`: 100 texts get 256 slots, so adding them does not make the
    // table grow.
    size_t count = 16;
    while (count < expected * 2)
        count *= 2;
    m_slots.assign(count, -1);
    m_views.reserve(expected);
    m_hashes.reserve(expected);
}

namespace {

// A quick hash of a short text (FNV-1a over its UTF-16 units), mixed so that
// its low bits, which pick the slot, depend on every unit.
size_t HashOf(QStringView text)
{
    quint64 hash = 14695981039346656037ull;
    for (QChar c : text)
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    // The low bits of a product do not depend on the high bits of its factors, so the high bits
    // are folded down before a mask takes the low ones.
    return size_t(hash ^ (hash >> 29));
}

} // namespace

size_t TextNumbers::SlotOf(QStringView text, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // Linear probing: returns the slot that holds the text, or the free one where it would go. It
    // ends because Add keeps at least half of the slots free. Hashes are compared first, which
    // spares most text comparisons.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qint32 number = m_slots[slot];
        if (number < 0 || (m_hashes[size_t(number)] == hash && m_views[size_t(number)] == text))
            return slot;
    }
}

qint32 TextNumbers::Find(QStringView text) const
{
    // A free slot holds -1, so a text that was not added gives -1.
    return m_slots[SlotOf(text, HashOf(text))];
}

qint32 TextNumbers::Add(QStringView text, bool &added)
{
    const size_t hash = HashOf(text);
    const size_t slot = SlotOf(text, hash);
    added = m_slots[slot] < 0;
    if (!added)
        return m_slots[slot];
    // Numbers count up from 0 in the order of adding, which lets callers use them as indexes into
    // vectors of their own. Only a view is stored, so the characters must outlive the table or be
    // replaced through Keep.
    const qint32 number = qint32(m_views.size());
    m_views.push_back(text);
    m_hashes.push_back(hash);
    m_slots[slot] = number;
    // Checked after the text is in place, since Grow puts every stored text into the new slots.
    // With 16 slots the ninth text brings 32.
    if (m_views.size() * 2 > m_slots.size())
        Grow();
    return number;
}

void TextNumbers::Grow()
{
    // Each text's slot depends on the mask, so all are placed again from the stored hashes. They
    // are known to differ, so a free slot is all that is looked for, and their numbers stay as
    // they were.
    m_slots.assign(m_slots.size() * 2, -1);
    const size_t mask = m_slots.size() - 1;
    for (size_t number = 0; number < m_views.size(); ++number) {
        size_t slot = m_hashes[number] & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = qint32(number);
    }
}

std::shared_ptr<const MemoryIndex> MemoryIndex::Build(QString source, QString translation, QChar separator,
                                                      const MemoryLineFilter &keep, const std::atomic<bool> *stop)
{
    std::shared_ptr<MemoryIndex> index(new MemoryIndex);
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    index->m_source = std::move(source);
    index->m_translation = std::move(translation);
    // The views must be taken after the moves, from the index's own strings: pairs keep such views
    // for as long as the index lives.
    const QStringView sourceText = index->m_source;
    const QStringView translationText = index->m_translation;

    // The Source's text of each keyword: its first line's.
    TextNumbers keywords(size_t(sourceText.count(separator) + 1));
    std::vector<QStringView> sourceTexts;
    EachLine(sourceText, separator, [&](qsizetype, qsizetype, QStringView line) {
        const EntryFields fields = SplitEntry(line);
        bool added = false;
        if (!fields.keyword.isEmpty())
            keywords.Add(fields.keyword, added);
        // `sourceTexts` grows exactly when a keyword gets a new number, so that number is its
        // index. A repeated keyword keeps the text of its first line.
        if (added)
            sourceTexts.push_back(fields.text);
        return false;
    });
    // A stopped build returns an index without pairs, not null, so Lookup on it just finds
    // nothing.
    if (stopped())
        return std::shared_ptr<const MemoryIndex>(new MemoryIndex);

    std::vector<MemoryPair> &pairs = index->m_pairs;
    std::vector<qint32> &tokens = index->m_tokens;
    std::vector<qint32> &tokenStart = index->m_tokenStart;
    std::vector<qint32> &firstPair = index->m_firstPair;
    std::vector<qint32> &nextPair = index->m_nextPair;
    auto &numbers = index->m_numbers;
    // Each Source text once: its tokens, and its pairs in order.
    TextNumbers texts;
    std::vector<qint32> lastPair;
    // The tokens of text t are those from tokenStart[t] up to tokenStart[t + 1], so this vector
    // has one entry more than there are texts.
    tokenStart.push_back(0);
    tokens.reserve(size_t(sourceText.size() / 4));
    EachLine(translationText, separator, [&](qsizetype number, qsizetype, QStringView line) {
        // The flag is read once in 4096 lines. Ending the walk here leaves the index half filled;
        // the check after the walk throws it away.
        if ((number & 0xfff) == 0 && stopped())
            return true;
        const EntryFields fields = SplitEntry(line);
        if (fields.keyword.isEmpty() || fields.text.isEmpty())
            return false;
        const qint32 keyword = keywords.Find(fields.keyword);
        if (keyword < 0)
            return false;
        const QStringView found = sourceTexts[size_t(keyword)];
        // A line with the same text as its Source teaches no translation. `keep` is asked last,
        // only about lines that would otherwise count, and gets the 0-based line number.
        if (found == fields.text || (keep && !keep(number)))
            return false;
        bool added;
        const qint32 text = texts.Add(found, added);
        if (added) {
            EachToken(found, [&](QStringView token, TokenSpan) {
                bool known;
                // `known` receives Add's `added`, so it is true for a token that had no number
                // yet.
                const qint32 tokenNumber = numbers.Add(token, known);
                if (known) {
                    // The token's view is of a passing buffer: it keeps a copy.
                    index->m_tokenTexts.push_back(token.toString());
                    numbers.Keep(tokenNumber, index->m_tokenTexts.back());
                }
                tokens.push_back(tokenNumber);
            });
            tokenStart.push_back(qint32(tokens.size()));
            firstPair.push_back(-1);
            lastPair.push_back(-1);
        }
        // A Source text without tokens, such as one of only spaces, keeps its number but gets no
        // pair, as no similarity could be computed for it.
        if (tokenStart[size_t(text) + 1] == tokenStart[size_t(text)])
            return false;
        // The same two texts again: only its first lines can be suggested.
        int looked = 0;
        // Only the first eight pairs of a text are compared, which bounds the work for a text with
        // many translations; a repeat of a later pair becomes a pair of its own. `second` keeps
        // the first repeat's line, which Suggest uses when the pair's first line is to be skipped.
        for (qint32 pair = firstPair[size_t(text)]; pair >= 0 && looked < 8; pair = nextPair[size_t(pair)], ++looked) {
            if (pairs[size_t(pair)].translation == fields.text) {
                if (pairs[size_t(pair)].second < 0)
                    pairs[size_t(pair)].second = qint32(number);
                return false;
            }
        }
        const qint32 pair = qint32(pairs.size());
        pairs.push_back(MemoryPair{found, fields.text, qint32(number), -1});
        nextPair.push_back(-1);
        // New pairs go to the end of the text's chain, so following `nextPair` visits them in line
        // order.
        if (lastPair[size_t(text)] < 0)
            firstPair[size_t(text)] = pair;
        else
            nextPair[size_t(lastPair[size_t(text)])] = pair;
        lastPair[size_t(text)] = pair;
        return false;
    });
    if (stopped())
        return std::shared_ptr<const MemoryIndex>(new MemoryIndex);

    // The texts by token count, so that each token's texts come so too.
    const size_t textCount = tokenStart.size() - 1;
    const auto length = [&](size_t text) { return tokenStart[text + 1] - tokenStart[text]; };
    qint32 longest = 0;
    for (size_t text = 0; text < textCount; ++text)
        longest = std::max(longest, length(text));
    std::vector<qint32> byLength(size_t(longest) + 2, 0);
    for (size_t text = 0; text < textCount; ++text)
        ++byLength[size_t(length(text)) + 1];
    // A counting sort: counts are stored one place up, so the sums give the first position for
    // each length. Lengths 2, 1, 2 give starts 0 for length 1 and 1 for length 2, and the order 1,
    // 0, 2.
    std::partial_sum(byLength.begin(), byLength.end(), byLength.begin());
    std::vector<qint32> order(textCount);
    for (size_t text = 0; text < textCount; ++text)
        order[size_t(byLength[size_t(length(text))]++)] = qint32(text);

    // Each token's texts, each text once.
    const size_t tokenCount = size_t(numbers.Count());
    std::vector<qint32> &postingStart = index->m_postingStart;
    postingStart.assign(tokenCount + 1, 0);
    std::vector<qint32> lastText(tokenCount, -1);
    for (qint32 text : order) {
        for (qint32 t = tokenStart[size_t(text)]; t < tokenStart[size_t(text) + 1]; ++t) {
            const qint32 token = tokens[size_t(t)];
            // A token repeated within one text is counted once; comparing with the last text is
            // enough because a text's tokens are visited together.
            if (lastText[size_t(token)] != text) {
                lastText[size_t(token)] = text;
                ++postingStart[size_t(token) + 1];
            }
        }
    }
    std::partial_sum(postingStart.begin(), postingStart.end(), postingStart.begin());
    std::vector<qint32> fill(postingStart.begin(), postingStart.end() - 1);
    // Needs resetting: the counting pass left each token's last text here, and the filling pass
    // would take that text as already listed.
    std::fill(lastText.begin(), lastText.end(), -1);
    index->m_postings.resize(size_t(postingStart.back()));
    for (qint32 text : order) {
        for (qint32 t = tokenStart[size_t(text)]; t < tokenStart[size_t(text) + 1]; ++t) {
            const qint32 token = tokens[size_t(t)];
            if (lastText[size_t(token)] != text) {
                lastText[size_t(token)] = text;
                // Filling in `order` keeps each token's texts sorted by token count, which the
                // binary searches in Lookup require.
                index->m_postings[size_t(fill[size_t(token)]++)] = text;
            }
        }
    }
    return index;
}

std::vector<MemoryIndex::Match> MemoryIndex::Lookup(const QStringList &tokens, int lowest,
                                                    const std::atomic<bool> *stop) const
{
    std::vector<Match> matches;
    const qsizetype n = tokens.size();
    if (n == 0 || m_pairs.empty())
        return matches;
    // The text's tokens as this memory numbers them; one it lacks matches nothing.
    std::vector<qint32> query(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const qint32 found = m_numbers.Find(tokens[i]);
        // Unknown tokens get negative numbers, which no stored token has, so each costs an edit in
        // BoundedDistance.
        query[size_t(i)] = found < 0 ? -1 - qint32(i) : found;
    }
    const auto pairsOf = [&](qint32 token) -> qsizetype {
        return token < 0 ? 0 : m_postingStart[size_t(token) + 1] - m_postingStart[size_t(token)];
    };
    // A pair alike enough shares at least n - MostEdits(n) tokens with the
    // text, so it holds one of any MostEdits(n) + 1 of them: the rarest.
    std::vector<qint32> rarest = query;
    // Ties are ordered by number, so equal tokens stand side by side as std::unique needs. Unknown
    // tokens are in no text and come first.
    std::sort(rarest.begin(), rarest.end(),
              [&](qint32 a, qint32 b) { return std::pair(pairsOf(a), a) < std::pair(pairsOf(b), b); });
    // With 8 tokens at 75 percent 2 edits are allowed, so a match misses at most 2 of them and
    // must hold one of any 3. If all those taken are unknown, there are no candidates.
    rarest.resize(size_t(MostEdits(n, lowest) + 1));
    rarest.erase(std::unique(rarest.begin(), rarest.end()), rarest.end());

    const qint32 shortest = qint32(n - MostEdits(n, lowest));
    const qint32 longest = qint32(LongestAlike(n, lowest));
    const auto length = [&](qint32 text) { return m_tokenStart[size_t(text) + 1] - m_tokenStart[size_t(text)]; };
    std::vector<qint32> candidates;
    for (qint32 token : rarest) {
        if (token < 0)
            continue;
        const auto begin = m_postings.begin() + m_postingStart[size_t(token)];
        const auto end = m_postings.begin() + m_postingStart[size_t(token) + 1];
        // Texts outside these lengths cannot be alike enough: for 8 tokens at 75 percent only
        // those of 6 to 10 remain.
        const auto from = std::partition_point(begin, end, [&](qint32 text) { return length(text) < shortest; });
        const auto to = std::partition_point(from, end, [&](qint32 text) { return length(text) <= longest; });
        candidates.insert(candidates.end(), from, to);
    }
    // A text may be listed under several of the rare tokens but must be measured only once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    const std::span<const qint32> text(query);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if ((i & 0xff) == 0xff && stop && stop->load(std::memory_order_relaxed))
            return {};
        const qint32 candidate = candidates[i];
        const std::span<const qint32> other(m_tokens.data() + m_tokenStart[size_t(candidate)],
                                            size_t(length(candidate)));
        const qsizetype longer = std::max<qsizetype>(n, qsizetype(other.size()));
        // The bound follows the longer of the two runs, so passing it is the same as reaching
        // `lowest` percent.
        const qsizetype most = MostEdits(longer, lowest);
        const qsizetype distance = BoundedDistance(text, other, most);
        if (distance > most)
            continue;
        // All pairs in the chain share this Source text and hence its similarity. Matches come out
        // by text number, not by likeness; Suggest sorts them.
        for (qint32 pair = m_firstPair[size_t(candidate)]; pair >= 0; pair = m_nextPair[size_t(pair)])
            matches.push_back(Match{pair, Percent(distance, longer)});
    }
    return matches;
}

std::vector<Suggestion> Suggest(QStringView text, std::span<const MemoryIndex *const> memories, int most,
                                int skipMemory, qsizetype skipLine, const std::atomic<bool> *stop)
{
    const QStringList tokens = MemoryTokens(text);
    if (tokens.isEmpty())
        return {};
    struct Found {
        bool same;
        int similarity;
        int memory;
        qint32 line;
        const MemoryPair *pair;
    };
    std::vector<Found> found;
    for (size_t memory = 0; memory < memories.size(); ++memory) {
        // A null entry is passed over without shifting the others, so `memory` remains the
        // position in `memories`.
        if (!memories[memory])
            continue;
        for (const MemoryIndex::Match &match : memories[memory]->Lookup(tokens, LowestSimilarity, stop)) {
            const MemoryPair &pair = memories[memory]->Pair(match.pair);
            qint32 line = pair.line;
            if (int(memory) == skipMemory && line == skipLine) {
                // The next line with the same two texts stands in for it.
                if (pair.second < 0)
                    continue;
                line = pair.second;
            }
            found.push_back(Found{pair.source == text, match.similarity, int(memory), line, &pair});
        }
        // Lookup's empty result does not tell a stop from no match, so the flag is read again and
        // partial findings are dropped.
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        // An identical Source text goes before one that is 100 percent alike only because case,
        // spacing or accelerators are ignored. Then come higher similarity, the earlier memory and
        // the earlier line.
        return std::tuple(!a.same, -a.similarity, a.memory, a.line) < std::tuple(!b.same, -b.similarity, b.memory, b.line);
    });
    std::vector<Suggestion> suggestions;
    for (const Found &each : found) {
        if (qsizetype(suggestions.size()) == most)
            break;
        // The list is sorted, so of several findings with the same translation the best one stays.
        const bool known = std::any_of(suggestions.begin(), suggestions.end(), [&](const Suggestion &s) {
            return s.translation == each.pair->translation;
        });
        if (!known)
            suggestions.push_back(Suggestion{each.similarity, each.memory, each.line,
                                             each.pair->source.toString(), each.pair->translation.toString()});
    }
    return suggestions;
}
