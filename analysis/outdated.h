#pragma once

// Translations made for an earlier text of the Source: an earlier version of
// the Source file, compared with the current Source and the Destination.
//
// A translated Destination line (no status that wins over Outdated) is
// outdated when the earlier Source has its keyword with another text than
// the current Source's first line of the keyword, and its translation is
// still the one it had when the comparison was taken up (TakeTranslations):
// an edit of the text settles it, an edit back to that text (Ctrl+Z) makes it
// outdated again. Keep() settles one translation against one change of the
// Source. A keyword the earlier Source lacks is never outdated; of the
// earlier lines of one keyword the first counts, as in the Source.
//
// Pure text logic; nothing here touches a widget.

#include "analysis/statuses.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

class EarlierSource : public EarlierTexts
{
public:
    // The earlier Source's text, lines separated by `separator`; kept.
    explicit EarlierSource(QString text, QChar separator = QChar(13));
    // The keywords view the text.
    EarlierSource(const EarlierSource &) = delete;
    EarlierSource &operator=(const EarlierSource &) = delete;

    // The Destination's translations as they stand now are the ones made for
    // the earlier Source: the first line's text of each keyword, lines of
    // `destination` separated by `separator`. Forgets what was taken before.
    void TakeTranslations(QStringView destination, QChar separator);
    // The same, from the judging that follows (a TranslationStatuses
    // Recompute with this earlier Source), without a pass of its own: from
    // here to EndTaking() each translated line that is asked about is the
    // one made for the earlier Source. Each keyword is asked about at its
    // first Destination line only, so a judging in parts on several threads
    // writes each keyword's translation from one of them.
    void BeginTaking();
    void EndTaking() { m_taking = false; }
    // Translation `translation` of `keyword` is settled against the Source's
    // text `sourceText`, until the comparison ends.
    void Keep(QStringView keyword, QStringView sourceText, QStringView translation);

    bool Outdated(const EntryFields &own, const EntryFields &source) const override;
    bool EarlierText(QStringView keyword, QStringView &text) const override;

    const QString &Text() const { return m_text; }
    QChar Separator() const { return m_separator; }
    // Keywords of the earlier Source (each once).
    qsizetype KeywordCount() const { return qsizetype(m_entries.size()); }
    // The keywords in the order of their first earlier lines.
    QStringView KeywordAt(qsizetype entry) const { return m_entries[size_t(entry)].keyword; }
    QStringView TextAt(qsizetype entry) const { return m_entries[size_t(entry)].text; }

private:
    struct Entry {
        QStringView keyword;
        QStringView text;
        size_t hash = 0;
        // The hash of the translation taken up, when there was one.
        size_t translation = 0;
        bool translated = false;
    };
    // The entry of `keyword`, -1 for none.
    qint32 Find(QStringView keyword) const;
    void Forget();

    QString m_text;
    QChar m_separator;
    // Written while taking, from Outdated(). The views view m_text.
    mutable std::vector<Entry> m_entries;
    bool m_taking = false;
    // Entries by keyword's hash, open addressing; -1 for a free slot.
    std::vector<qint32> m_slots;
    // Kept translations: the hash of (keyword, Source text, translation).
    QSet<size_t> m_kept;
};

// `The Source's text changed from “<old>” to “<new>”`.
QString OutdatedReason(QStringView earlier, QStringView now);

// A reason in pieces, with the words that changed marked: joined, the
// pieces' texts are the reason.
struct ReasonPiece {
    QString text;
    bool changed = false;
    friend bool operator==(const ReasonPiece &, const ReasonPiece &) = default;
};
std::vector<ReasonPiece> OutdatedReasonPieces(QStringView earlier, QStringView now);

// What changed between two texts, word by word (runs between Unicode word
// boundaries): the stretches of each text that the other lacks, as
// [start, start + length) in order, white space at their ends left out.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};
struct WordDiff {
    std::vector<TextRange> removed;  // in the earlier text
    std::vector<TextRange> added;    // in the text now
    friend bool operator==(const WordDiff &, const WordDiff &) = default;
};
WordDiff DiffWords(QStringView earlier, QStringView now);

// The reason of Destination line `line` judged Outdated by `statuses`, or an
// empty text when it is not.
QString OutdatedReason(const TranslationStatuses &statuses, qsizetype line,
                       const TranslationStatuses::LineReader &read);
// The same in pieces; empty when the line is not outdated.
std::vector<ReasonPiece> OutdatedReasonPieces(const TranslationStatuses &statuses, qsizetype line,
                                              const TranslationStatuses::LineReader &read);

// One outdated Destination line.
struct OutdatedLine {
    qsizetype line = 0;  // 0-based
    QString keyword;
    QString earlier;     // the earlier Source's text
    QString now;         // the current Source's text
    QString reason;      // OutdatedReason(earlier, now)
    friend bool operator==(const OutdatedLine &, const OutdatedLine &) = default;
};

// The outdated lines of `destination` against `source` and `earlierSource`,
// every translation taken as made for the earlier Source (as when a
// comparison begins), each text's lines separated by `separator`. The
// statuses that win over Outdated (Duplicate, Unknown, Untranslated) are
// judged as the window judges them.
std::vector<OutdatedLine> FindOutdatedLines(QStringView earlierSource, QStringView source, QStringView destination,
                                            QChar separator);

// The earlier Source's texts and their translations in the Destination, a
// memory for suggestions: one pair for each keyword of the earlier Source
// whose first Destination line has a text that is neither empty nor the
// earlier text itself, in the earlier Source's order.
struct TranslationPair {
    QString source;
    QString translation;
    friend bool operator==(const TranslationPair &, const TranslationPair &) = default;
};
std::vector<TranslationPair> EarlierTranslationPairs(const EarlierSource &earlier,
                                                     const TranslationStatuses &statuses,
                                                     const TranslationStatuses::LineReader &read);
