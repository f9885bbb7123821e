#pragma once

// Translation statuses of the lines of a Source and a Destination text.
//
// A line's keyword and text are its fields 1 and 2 (see SplitEntry); a line
// without a keyword has no status. In the Destination, first match wins:
//   Duplicate     an earlier Destination line has the same keyword
//   Unknown       the Source holds text and has no line with the keyword
//   Untranslated  the Source's text for the keyword (its first line's) is not
//                 empty, and this text is empty or the same
//   Outdated      an earlier Source is compared (SetEarlier) and finds the
//                 translation made for another text of the keyword
//   Mismatched    the placeholders of the two texts differ as multisets, the
//                 lines have different numbers of fields, or one text begins
//                 (ends) with white space and the other does not (EntriesAgree)
//   Warning       a translated line (none of the above) fails one of the
//                 quality checks switched on (see checks.h); Inconsistent
//                 compares the translated lines whose Source texts are the
//                 same, hashed by that text
// A text that is the Source's is Untranslated only where it needs
// translating (SameTextNeedsTranslation), or until it is accepted as a
// translation; a line's warnings can be ignored. Both last until the line's
// text or its Source text changes.
// In the Source: Duplicate as above, else Missing when the Destination holds
// text and has no line with the keyword. Everything but Duplicate is judged
// only while both sides hold text.
//
// The keywords of both sides are hashed, so a whole computation costs the
// length of both texts. After an edit only the edited lines and the first
// line of each side with one of their old or new keywords are judged again;
// the model keeps no copy of the texts and reads those lines through a
// LineReader. Pure text logic; nothing here touches a widget.

#include "analysis/checks.h"
#include "analysis/entry.h"
#include "analysis/side.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>


enum class TranslationStatus : quint8 {
    None = 0,
    Duplicate,
    Unknown,
    Untranslated,
    Outdated,
    Mismatched,
    Missing,
    Warning,
};
inline constexpr int TranslationStatusCount = 8;

// A set of sides, one bit each.
using SideSet = quint8;
constexpr SideSet SideBit(Side side) { return SideSet(1) << int(side); }
inline constexpr SideSet SourceSide = SideBit(Side::Source);
inline constexpr SideSet DestinationSide = SideBit(Side::Destination);
inline constexpr SideSet BothSides = SourceSide | DestinationSide;

// What is known of a status, one row each.
struct StatusRule {
    TranslationStatus status;
    // The status as the user reads it; empty for None.
    QStringView name;
    // The sides whose lines can have it; none for None.
    SideSet sides;
    // Its place in the work list, the order in which a translator works
    // through the lines (0 first); -1 for None, which the list leaves out.
    qint8 workPlace;
    // Whether a Destination line with it holds a translation.
    bool translated;
    // Whether a Destination line with it leaves its Source text to
    // translate: no translation yet, or one made for an earlier text.
    bool leftToTranslate;
};

// Every status, in the order of TranslationStatus. That is the order in
// which a line's status is decided as well: a line has the first status of
// its side whose rule it meets (see the list above), None when it meets none.
inline constexpr std::array<StatusRule, TranslationStatusCount> StatusRules = {{
    // status                        name             sides            work  translated  left
    {TranslationStatus::None,         u"",             0,               -1,   true,       false},
    {TranslationStatus::Duplicate,    u"Duplicate",    BothSides,       4,    false,      false},
    {TranslationStatus::Unknown,      u"Unknown",      DestinationSide, 3,    false,      false},
    {TranslationStatus::Untranslated, u"Untranslated", DestinationSide, 0,    false,      true},
    {TranslationStatus::Outdated,     u"Outdated",     DestinationSide, 1,    false,      true},
    {TranslationStatus::Mismatched,   u"Mismatched",   DestinationSide, 5,    false,      false},
    {TranslationStatus::Missing,      u"Missing",      SourceSide,      2,    false,      false},
    {TranslationStatus::Warning,      u"Warning",      DestinationSide, 6,    true,       false},
}};

constexpr const StatusRule &RuleOf(TranslationStatus status) { return StatusRules[size_t(status)]; }

// Statuses taken from the table, in an order of its own.
struct StatusList {
    std::array<TranslationStatus, TranslationStatusCount> items{};
    size_t size = 0;
    constexpr const TranslationStatus *begin() const { return items.data(); }
    constexpr const TranslationStatus *end() const { return items.data() + size; }
};

// The statuses the lines of `side` can have, in the order in which they are decided.
constexpr StatusList StatusesOf(Side side)
{
    StatusList list;
    for (const StatusRule &rule : StatusRules) {
        if (rule.sides & SideBit(side))
            list.items[list.size++] = rule.status;
    }
    return list;
}

// The statuses the work list shows, in its order.
constexpr StatusList WorkListStatuses()
{
    StatusList list;
    for (const StatusRule &rule : StatusRules) {
        if (rule.workPlace >= 0) {
            list.items[size_t(rule.workPlace)] = rule.status;
            ++list.size;
        }
    }
    return list;
}

namespace statusrules {
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < StatusRules.size(); ++i) {
        if (StatusRules[i].status != TranslationStatus(i))
            return false;
    }
    return true;
}
// Every status that a side can have has a place of its own in the work list.
constexpr bool WorkPlacesDistinct()
{
    std::array<bool, TranslationStatusCount> taken{};
    for (const StatusRule &rule : StatusRules) {
        if ((rule.sides != 0) != (rule.workPlace >= 0) || rule.workPlace >= TranslationStatusCount - 1)
            return false;
        if (rule.workPlace >= 0) {
            if (taken[size_t(rule.workPlace)])
                return false;
            taken[size_t(rule.workPlace)] = true;
        }
    }
    return true;
}
// The statuses whose rows say so, one bit each, for a test of one instruction.
constexpr quint32 Flagged(bool StatusRule::*flag)
{
    quint32 bits = 0;
    for (const StatusRule &rule : StatusRules)
        bits |= rule.*flag ? quint32(1) << int(rule.status) : 0;
    return bits;
}
} // namespace statusrules
static_assert(statusrules::RowsInOrder());
static_assert(statusrules::WorkPlacesDistinct());

// An earlier version of the Source, against which the translated Destination
// lines are judged: one that was translated for another text of its keyword
// is Outdated. Asked from several threads at once, so it answers without
// changing itself.
class EarlierTexts
{
public:
    virtual ~EarlierTexts() = default;
    // Whether translated Destination entry `own` is outdated against the
    // current Source entry `source` of its keyword.
    virtual bool Outdated(const EntryFields &own, const EntryFields &source) const = 0;
    // The earlier Source's text of `keyword` into `text`; false when it has no
    // line with the keyword.
    virtual bool EarlierText(QStringView keyword, QStringView &text) const = 0;
};
// Whether a Destination entry keeps what its Source entry's program needs:
// the same placeholders (as multisets), the same number of fields, and white
// space at the start and at the end of the text where the Source has it.
bool EntriesAgree(const EntryFields &own, const EntryFields &source);
// Each way in which they do not agree, in words, in the order above; empty
// when they agree. Each rule is written once, for both.
QStringList EntryDifferences(const EntryFields &own, const EntryFields &source);

// Whether a Destination line with this status holds a translation: one
// with no status, or with warnings only.
constexpr bool IsTranslated(TranslationStatus status)
{
    constexpr quint32 translated = statusrules::Flagged(&StatusRule::translated);
    return (translated >> int(status)) & 1;
}

// Whether a Destination line with this status leaves its Source text to translate.
constexpr bool IsLeftToTranslate(TranslationStatus status)
{
    constexpr quint32 left = statusrules::Flagged(&StatusRule::leftToTranslate);
    return (left >> int(status)) & 1;
}

// The fields of every line of both sides' whole texts, indexed by Side; their
// views point into the texts (see TranslationStatuses::Split).
using SideFields = std::array<EntryFieldsList, 2>;

class TranslationStatuses
{
public:
    // The current text of one line of a side, read after an edit.
    using LineReader = std::function<QString(Side side, qsizetype line)>;
    explicit TranslationStatuses(LineReader reader);
    // Told of each line whose status changes while lines are judged, as it
    // changes, the line numbered as after the change under way. A
    // computation from the whole texts tells of some of its lines only.
    using StatusObserver =
        std::function<void(Side side, qsizetype line, TranslationStatus before, TranslationStatus after)>;
    void SetObserver(StatusObserver observer) { m_observer = std::move(observer); }

    // Both sides anew from their whole texts, lines separated by `separator`.
    void Recompute(QStringView source, QStringView destination, QChar separator);
    // The fields of every line of both texts, lines separated by `separator`,
    // a long text split in parts at once.
    static SideFields Split(QStringView source, QStringView destination, QChar separator);
    // The same as Recompute(source, destination, separator), from what
    // Split(source, destination, separator) gave, which a caller may keep
    // for what it reads of the lines afterwards.
    void Recompute(const SideFields &fields, QStringView source, QStringView destination, QChar separator);
    // Lines [first, first + removed) of `side` have become the lines `added`;
    // every other line is as before. False (and nothing changed) when the
    // range does not lie in the side's lines or nothing replaces them.
    bool Replace(Side side, qsizetype first, qsizetype removed, const QStringList &added);

    qsizetype LineCount(Side side) const { return qsizetype(Lines(side).status.size()); }
    TranslationStatus Status(Side side, qsizetype line) const { return Lines(side).status[size_t(line)]; }
    const std::vector<TranslationStatus> &Statuses(Side side) const { return Lines(side).status; }
    qsizetype Count(Side side, TranslationStatus status) const
    {
        return Lines(side).counts[size_t(status)];
    }
    // The nearest line after `line` (before it when !forward) with a status,
    // wrapping around the end once, `line` itself last; -1 when there is none.
    qsizetype NextMarked(Side side, qsizetype line, bool forward) const;
    // The first line of side `in` with the keyword of line `line` of `side`;
    // -1 when that line has no keyword or `in` has no line with it.
    qsizetype FirstWithKeyword(Side side, qsizetype line, Side in) const
    {
        const qint32 key = KeyOf(side, line);
        return key < 0 ? -1 : FirstLineOfKey(in, key);
    }
    // The first line of [from, to) with a status, or -1; a word of lines at a step.
    qsizetype FirstMarked(Side side, qsizetype from, qsizetype to) const;
    // Changes with every change of a status or of the number of lines, and
    // only then.
    quint64 Revision() const { return m_revision; }
    // Adds to `lines` the lines of `side` whose status changed after revision
    // `since` (each once or more, in no order). False when they are not known:
    // the number of the side's lines changed since, the side was computed anew
    // or too many lines changed; then any line may have.
    bool ChangedSince(Side side, quint64 since, std::vector<qint32> &lines) const;

    // The keyword of a line as a number, shared by every line of both sides
    // with that keyword; -1 for a line without one. Numbers stay as they are
    // until the next change.
    qint32 KeyOf(Side side, qsizetype line) const { return Lines(side).key[size_t(line)]; }
    // The first line of `side` with the keyword numbered `key`, -1 for none.
    qsizetype FirstLineOfKey(Side side, qint32 key) const { return First(key, side); }
    // The first line of `side` with `keyword`, -1 for none or an empty keyword.
    qsizetype FirstLineWith(Side side, QStringView keyword) const;
    // Whether `side` holds any text: more than one line, or a line that is not empty.
    bool HoldsText(Side side) const;

    // The earlier Source the Destination is compared with, null for none. It
    // takes effect as lines are judged: judge them again (JudgeAgain,
    // Recompute) after setting or changing it.
    void SetEarlier(const EarlierTexts *earlier) { m_earlier = earlier; }
    const EarlierTexts *Earlier() const { return m_earlier; }
    // Lines [first, first + count) of `side` judged again, as after an edit.
    void JudgeAgain(Side side, qsizetype first, qsizetype count);
    // The same for the lines named, in any order.
    void JudgeAgain(Side side, const std::vector<qsizetype> &lines);
    // The quality checks applied to translated Destination lines; none at first.
    void SetChecks(CheckSet on);
    // The same, the lines read from both sides' whole texts (as for
    // Recompute), a long Destination judged in parts at once.
    void SetChecks(CheckSet on, QStringView source, QStringView destination, QChar separator);
    CheckSet Checks() const { return m_checks; }
    // Drops the warnings of a Warning line of the Destination until its text
    // or its Source text changes; false (and nothing changed) for another line.
    bool IgnoreWarnings(qsizetype line);
    // Whether an Untranslated Destination line holds its Source's text, so
    // that it can be accepted as translated.
    bool CanAccept(qsizetype line) const;
    // Counts such a line as translated until its text or its Source text
    // changes; false (and nothing changed) for another line.
    bool AcceptAsTranslated(qsizetype line);
    // The other translated Destination lines whose Source text is that of
    // line `line` and whose translation is not its own: at most `most` of
    // them, in order, and how many there are.
    std::vector<qsizetype> InconsistentWith(qsizetype line, qsizetype most = InconsistentLinesNamed) const;
    qsizetype InconsistentCount(qsizetype line) const;
    // The Warning lines of the Destination whose Inconsistent partners (the
    // lines their reasons name) changed in the last Replace or
    // AcceptAsTranslated while their statuses may not have: each once, in
    // order, the edited lines among them.
    const std::vector<qint32> &PartnersChanged() const { return m_partnersChanged; }

private:
    // One for every keyword of either side (a 16 MB pair has hundreds of
    // thousands): what every key needs.
    struct Key {
        // The low half of the keyword's hash, which places it in the slots
        // (a slot holds the high half).
        quint32 hash;
        // First line of each side with the keyword, or -1, as it stood
        // after `stamp` of that side's line shifts (see LineShifts; a side
        // keeps at most ShiftsKept of them).
        std::array<qint32, 2> first;
        std::array<qint32, 2> count;  // lines of each side with the keyword
        std::array<quint16, 2> stamp;
        // Its pair of texts in m_pairs while the first lines are a
        // translated pair with a Source text, else -1, and its place among
        // the keys of that pair.
        qint32 pair = -1;
        quint32 pairIndex : 31 = 0;
        // Whether the first Destination line fails a text check, as last
        // judged. It shares a word with pairIndex: the parts of a judgement
        // at once write it for the keys of their own lines, and nothing reads
        // pairIndex meanwhile.
        quint32 textFails : 1 = 0;
    };
    // Two keys to a cache line.
    static_assert(sizeof(Key) == 32);
    // Records found by a 64-bit hash, which is their identity (see
    // statuses.cpp): each keeps its index until it is erased, and an erased
    // one is made empty.
    template <typename Record>
    struct HashedRecords {
        std::vector<Record> records;
        std::vector<qint32> freed;
        std::vector<quint64> places;
        size_t count = 0;
        // The record of `hash`, or -1.
        qint32 Find(size_t hash) const;
        // The record of `hash`, made when there is none (`made` says so).
        qint32 Take(size_t hash, bool &made);
        void Erase(qint32 index);
        // Everything dropped, its memory freed.
        void Clear();
        Record &operator[](qint32 index) { return records[size_t(index)]; }
        const Record &operator[](qint32 index) const { return records[size_t(index)]; }
    };
    // The keys of one pair of texts, in the order in which they joined it
    // (the last one taking the place of one that leaves), and its group.
    struct PairOfTexts {
        size_t hash = 0;
        qint32 group = -1;
        QVarLengthArray<qint32, 1> keys;
    };
    // The pairs of texts of the keys of one Source text, each once, in the
    // order in which they came.
    struct Group {
        size_t hash = 0;
        QVarLengthArray<qint32, 1> pairs;
    };
    // What the user said of a Destination line, kept for the texts it was said of.
    struct Exemption {
        QString keyword;
        size_t texts;
        bool ignored = false;
        bool accepted = false;
    };
    // The lines of a key that its side holds more than once, in order, as
    // they stood after `stamp` of the side's line shifts.
    struct Repeated {
        quint32 stamp = 0;
        std::vector<qint32> lines;
    };
    // Lines inserted or removed move every later line number. The numbers
    // kept per key are not moved at once: each holds the count of shifts it
    // has seen, and is moved by the rest when read. `sinceBase` moves a
    // number that has seen none (stamp 0) by all of them at once: sorted
    // starts of ranges of such numbers, each with what is added to it.
    struct LineShift {
        qint32 from;
        qint32 delta;
    };
    struct LineShifts {
        std::vector<LineShift> log;
        std::vector<std::pair<qint32, qint32>> sinceBase;
    };
    struct SideLines {
        std::vector<qint32> key;      // key of each line, -1 for none
        std::vector<TranslationStatus> status;
        // One bit a line, set where the status is not None.
        std::vector<quint64> marked;
        // The status changes since revision logStart, each with its revision.
        std::vector<std::pair<quint64, qint32>> changes;
        quint64 logStart = 0;
        // The lines, in order, of each key that the side holds more than once.
        std::unordered_map<qint32, Repeated> repeated;
        LineShifts shifts;
        bool firstLineEmpty = true;
        std::array<qsizetype, TranslationStatusCount> counts{};
    };

    SideLines &Lines(Side side) { return m_sides[size_t(side)]; }
    const SideLines &Lines(Side side) const { return m_sides[size_t(side)]; }

    QStringView LineText(Side side, qsizetype line, QString &holder) const;
    // The fields of a line: kept ones while a computation has them, else
    // split from the line read into `holder`.
    EntryFields FieldsOf(Side side, qsizetype line, QString &holder) const
    {
        if (const EntryFieldsList *fields = m_fields[size_t(side)])
            return (*fields)[size_t(line)];
        return ReadFields(side, line, holder);
    }
    EntryFields ReadFields(Side side, qsizetype line, QString &holder) const;
    qint32 FindKey(QStringView keyword, size_t hash) const;
    qint32 Intern(QStringView keyword, size_t hash);
    void PlaceSlot(size_t hash, qint32 key);
    // The slots made anew, `count` of them (a power of two).
    void Rehash(size_t count);
    void FreeKey(qint32 key);
    void Join(qint32 key, Side side, qint32 line);
    void JoinRun(qint32 key, Side side, const std::vector<qint32> &run);
    void LeaveRange(qint32 key, Side side, qint32 from, qint32 to);
    void Shift(Side side, qint32 from, qint32 delta);
    qint32 Moved(Side side, qint32 line, quint32 stamp) const;
    // A key's first line of `side` where it stands now: as it was set
    // while no line has shifted since (as in a computation anew).
    qint32 First(qint32 key, Side side) const
    {
        const Key &entry = m_keys[size_t(key)];
        const quint16 stamp = entry.stamp[size_t(side)];
        if (stamp >= Lines(side).shifts.log.size())
            return entry.first[size_t(side)];
        return Moved(side, entry.first[size_t(side)], stamp);
    }
    void SetFirst(qint32 key, Side side, qint32 line);
    std::vector<qint32> &RepeatedLines(Side side, Repeated &repeated);
    void SettleShifts(Side side);
    void ClearShifts(Side side);
    void Judge(Side side, qsizetype line);
    // `textFails`, when given, tells whether a translated Destination line
    // fails a text check.
    TranslationStatus Judged(Side side, qsizetype line, bool *textFails = nullptr) const;
    // The status of a translated Destination line of key `key`, as the
    // checks find it (the last steps of Judged).
    TranslationStatus ChecksJudged(qint32 key, const TranslatedPair &pair, const Exemption *exemption,
                                   bool *textFails) const;
    void SetStatus(Side side, qsizetype line, TranslationStatus status);
    void ForgetChanges(Side side);
    // The exemption of a Destination line with these fields, or null.
    const Exemption *ExemptionOf(const EntryFields &own, const EntryFields &source) const;
    // The exemption of a line with these fields, made anew for other texts.
    Exemption &ExemptionFor(const EntryFields &own, const EntryFields &source);
    // The same for Destination line `line`, which has a keyword the Source holds.
    Exemption &ExemptionOfLine(qsizetype line);
    void ForgetStaleExemption(QStringView keyword);
    bool Inconsistent(qint32 key) const;
    // A key joins the group of its Source text, or leaves it, and its line
    // is judged again; the hashes of the groups that became consistent or
    // inconsistent go to `touched`.
    void Regroup(qint32 key, std::vector<size_t> &touched);
    // The keys of a pair, or of a group but the pair `except`, noted as
    // having other partners.
    void NotePartners(size_t pair);
    void NoteGroupBut(size_t group, size_t except);
    // The noted keys' Warning lines into m_partnersChanged.
    void SettlePartners();
    bool Grouped(qint32 key) const { return m_keys[size_t(key)].pair >= 0; }
    // The pair of texts of a grouped key, and its group.
    const PairOfTexts &PairOf(qint32 key) const { return m_pairs[m_keys[size_t(key)].pair]; }
    const Group &GroupOf(qint32 key) const { return m_groups[PairOf(key).group]; }
    // Whether the group of Source text `hash` holds more than one pair.
    bool InconsistentGroup(size_t hash) const;
    void LeaveGroup(qint32 key);
    void JoinGroup(qint32 key, size_t sourceHash, size_t pairHash);
    // The key joins pair `pair`, which is in its group.
    void JoinPair(qint32 key, qint32 pair);
    // The first Destination lines of the groups' keys judged again.
    void JudgeGroups(std::vector<size_t> &touched);
    // The statuses of lines [first, first + count) of the Destination as
    // they would be judged now, each key's textFails set.
    std::vector<TranslationStatus> JudgedPart(qsizetype first, qsizetype count);
    // Every line judged anew (after a change of the checks), from the fields in m_fields.
    void JudgeAllChecks();
    void RegroupAll();

    LineReader m_reader;
    StatusObserver m_observer;
    const EarlierTexts *m_earlier = nullptr;
    std::array<SideLines, 2> m_sides;
    std::vector<Key> m_keys;
    std::vector<qint32> m_freeKeys;
    std::vector<quint64> m_slots;
    // The grouped keys' groups by the hash of their Source text, and the
    // keys of each pair of texts by the hash of both: a key is inconsistent
    // when its group holds more than one pair.
    HashedRecords<Group> m_groups;
    HashedRecords<PairOfTexts> m_pairs;
    // By the hash of the keyword.
    std::unordered_map<size_t, Exemption> m_exemptions;
    // The keys whose partners changed in the change under way, and the
    // lines of the last change (see PartnersChanged).
    std::vector<qint32> m_partnersNoted;
    std::vector<qint32> m_partnersChanged;
    CheckSet m_checks = 0;
    quint64 m_revision = 0;
    // Whether the computation under way changed anything; it ends with a new
    // revision then.
    bool m_changed = false;

    // Where lines are read from while a computation runs, before the reader.
    const EntryFieldsList *m_fields[2] = {nullptr, nullptr};
    const QStringList *m_added = nullptr;
    Side m_addedSide = Side::Source;
    qsizetype m_addedFirst = 0;
};

// The fields of line `line` of `side` as `read` reads it; they view `holder`,
// which keeps the line.
inline EntryFields ReadEntryFields(const TranslationStatuses::LineReader &read, Side side, qsizetype line,
                                   QString &holder)
{
    holder = read(side, line);
    return SplitEntry(holder);
}
