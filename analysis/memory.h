#pragma once

// A translation memory: pairs of a Source text and its translation, and the
// similar Source texts it holds for a text being translated.
//
// Texts are compared as tokens: each word of letters or digits (an '&'
// accelerator inside or in front of it dropped, case folded), each
// placeholder as FindPlaceholders finds it, and each other character that is
// not white space. Two texts are Similarity() percent alike:
//   100 x (1 - token edit distance / token count of the longer text),
// rounded down. A memory is indexed by its tokens (token -> pairs, by token
// count), so that a lookup reads only pairs that share one of the text's
// rarer tokens and have a length that can still be alike enough, and the
// edit distance of each is bounded by what the lowest percentage allows.
// Pure text logic; nothing here touches a widget.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// Where a token stands in its text.
struct TokenSpan {
    qsizetype start;
    qsizetype length;
    friend bool operator==(const TokenSpan &, const TokenSpan &) = default;
};

// The tokens of `text` as compared (words folded, accelerators dropped), left to right.
QStringList MemoryTokens(QStringView text);
// Where each of them stands in `text`.
std::vector<TokenSpan> MemoryTokenSpans(QStringView text);

// How alike two texts are, 0 to 100; 0 when both are empty of tokens.
int Similarity(QStringView a, QStringView b);

// The tokens of `shown` that an alignment of least edits with `text` does not
// pair with an equal token of `text`: the words a reader should look at.
std::vector<TokenSpan> DifferingTokens(QStringView text, QStringView shown);

// Suggestions reach this percentage at least.
inline constexpr int LowestSimilarity = 70;

// One pair of a memory: line `line` (0-based) of its translation, and the
// text of its keyword in its Source. Later lines with the same two texts are
// the same pair: `second` is the first of them, -1 for none.
struct MemoryPair {
    QStringView source;
    QStringView translation;
    qint32 line;
    qint32 second = -1;
};

// Whether line `line` of a translation may go into a memory (its status
// allows it); every line may when none is given.
using MemoryLineFilter = std::function<bool(qsizetype line)>;

// Numbers for texts, 0, 1, 2, ... in the order they are first added: an
// open-addressing table of views, so that a lookup copies nothing. The texts
// viewed must outlive the table.
class TextNumbers
{
public:
    explicit TextNumbers(size_t expected = 0);
    // The number of `text`, -1 when it has none.
    qint32 Find(QStringView text) const;
    // The number of `text`, a new one when it has none yet (`added` says so).
    qint32 Add(QStringView text, bool &added);
    qsizetype Count() const { return qsizetype(m_views.size()); }
    // After `Add` gave a new number: the text it keeps for it instead.
    void Keep(qint32 number, QStringView text) { m_views[size_t(number)] = text; }

private:
    size_t SlotOf(QStringView text, size_t hash) const;
    void Grow();

    std::vector<QStringView> m_views;
    std::vector<size_t> m_hashes;
    std::vector<qint32> m_slots;  // -1 where empty; a power of two of them
};

class MemoryIndex
{
public:
    // The memory of a Source and its translation, both with lines separated
    // by `separator`: each translation line whose keyword the Source has,
    // whose text is not empty and differs from the Source's (the text of the
    // Source's first line with the keyword), and that `keep` allows. The
    // index keeps both texts (shared, not copied). Building stops early, with
    // an empty memory, once `stop` is set.
    static std::shared_ptr<const MemoryIndex> Build(QString source, QString translation, QChar separator,
                                                    const MemoryLineFilter &keep = {},
                                                    const std::atomic<bool> *stop = nullptr);

    qsizetype PairCount() const { return qsizetype(m_pairs.size()); }
    const MemoryPair &Pair(qsizetype index) const { return m_pairs[size_t(index)]; }

    // A pair of this memory alike enough to a text.
    struct Match {
        qint32 pair;
        int similarity;
    };
    // The pairs at least `lowest` percent alike to the text of `tokens`
    // (MemoryTokens), in no order. Stops early once `stop` is set.
    std::vector<Match> Lookup(const QStringList &tokens, int lowest = LowestSimilarity,
                              const std::atomic<bool> *stop = nullptr) const;

private:
    MemoryIndex() = default;

    QString m_source;
    QString m_translation;
    std::vector<MemoryPair> m_pairs;
    // Each Source text once: its tokens as numbers, one run a text ...
    std::vector<qint32> m_tokens;
    std::vector<qint32> m_tokenStart;  // one more than texts
    // ... and its pairs, in order: the first, and after each the next.
    std::vector<qint32> m_firstPair;
    std::vector<qint32> m_nextPair;
    // The texts holding each token, by their token count, then in order.
    std::vector<qint32> m_postings;
    std::vector<qint32> m_postingStart;  // one more than tokens
    // The texts of the tokens, by number, and their numbers by text.
    std::vector<QString> m_tokenTexts;
    TextNumbers m_numbers;
};

// A suggestion for a text: a pair of one of the memories looked in.
struct Suggestion {
    int similarity;
    // Which memory: its place in the list looked in.
    int memory;
    qint32 line;
    QString source;
    QString translation;
};

// The best `most` suggestions of `memories` for `text`: at least
// LowestSimilarity percent alike; a pair whose Source text is `text` itself
// first, then by similarity, then by memory and line. A translation is
// suggested once, at its best; line `skipLine` of memory `skipMemory` (the
// line being translated) is not suggested. None for a text without tokens.
std::vector<Suggestion> Suggest(QStringView text, std::span<const MemoryIndex *const> memories, int most = 5,
                                int skipMemory = -1, qsizetype skipLine = -1,
                                const std::atomic<bool> *stop = nullptr);
