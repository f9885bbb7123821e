#include "analysis/statuses.h"

#include "analysis/parts.h"
#include "analysis/placeholders.h"
#include "analysis/texthash.h"
#include "analysis/textscan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr Side Sides[] = {Side::Source, Side::Destination};

// A thread costs more than a text shorter than this.
constexpr qsizetype WorthAThread = 1 << 16;

// Parts a long text is split in at once, and a part's least length; parts
// of the Destination whose checks are judged at once.
constexpr qsizetype JudgeParts = 8;
constexpr qsizetype SplitParts = 4;
constexpr qsizetype PartLength = 1 << 20;

// The fields of every line of both texts, split once; a long text in parts
// at once, each part a run of whole lines written straight into its place,
// so that no line's fields are copied or their memory touched twice.
SideFields SplitBoth(QStringView source, QStringView destination, QChar separator)
{
    // Each text's parts start right after a separator; the first at 0.
    const auto starts = [separator](QStringView text) {
        const qsizetype parts = std::clamp<qsizetype>(text.size() / PartLength, 1, SplitParts);
        std::vector<qsizetype> at{0};
        for (qsizetype part = 1; part < parts; ++part) {
            const qsizetype found = text.indexOf(separator, std::max(at.back(), text.size() * part / parts));
            if (found < 0)
                break;
            at.push_back(found + 1);
        }
        at.push_back(text.size() + 1);
        return at;
    };
    const QStringView texts[] = {source, destination};
    std::array<std::vector<qsizetype>, 2> at = {starts(source), starts(destination)};
    // The pieces of both texts in one list; each knows its first line once
    // the lines before it are counted.
    struct Piece {
        size_t side;
        QStringView text;
        TextLines count{0, false};
        qsizetype firstLine = 0;
    };
    std::vector<Piece> pieces;
    for (size_t side = 0; side < 2; ++side) {
        const QStringView text = texts[side];
        for (size_t part = 0; part + 1 < at[side].size(); ++part) {
            const qsizetype from = at[side][part];
            pieces.push_back({side, text.sliced(from, at[side][part + 1] - 1 - from)});
        }
    }
    const bool threads = source.size() > WorthAThread || destination.size() > WorthAThread;
    const auto inParts = [threads, &pieces](const auto &work) {
        if (threads) {
            RunInParts(qsizetype(pieces.size()), work);
        } else {
            for (qsizetype piece = 0; piece < qsizetype(pieces.size()); ++piece)
                work(piece);
        }
    };
    inParts([&pieces, separator](qsizetype piece) {
        pieces[size_t(piece)].count = CountLines(pieces[size_t(piece)].text, separator);
    });
    SideFields fields;
    std::array<qsizetype, 2> lines{};
    for (Piece &piece : pieces) {
        piece.firstLine = lines[piece.side];
        lines[piece.side] += piece.count.lines;
    }
    for (size_t side = 0; side < 2; ++side)
        fields[side].resize(size_t(lines[side]));
    inParts([&pieces, &fields, separator](qsizetype number) {
        const Piece &piece = pieces[size_t(number)];
        SplitLines(piece.text, separator, piece.count, fields[piece.side].data() + piece.firstLine);
    });
    return fields;
}

size_t KeywordHash(QStringView keyword)
{
    return TextHash(keyword, 0);
}

// A side's status changes kept for the viewers of the statuses; more are
// cheaper to show anew.
constexpr size_t ChangesKept = 4096;

// Line shifts a side keeps unsettled; reading a number that has seen none
// of them costs a search among at most this many ranges, one that has seen
// some a step for each of the rest.
constexpr size_t ShiftsKept = 1024;
static_assert(ShiftsKept <= std::numeric_limits<quint16>::max(), "a key's stamps count the shifts in 16 bits");

// The marked lines' bits, 64 lines a word; the bits past the last line are 0.
constexpr qsizetype WordBits = 64;

size_t WordsFor(qsizetype lines)
{
    return size_t((lines + WordBits - 1) / WordBits);
}

// The 64 bits from bit `at` on; bits before the first or past the last word read as 0.
quint64 BitsFrom(const std::vector<quint64> &words, qsizetype at)
{
    if (at <= -WordBits || words.empty())
        return 0;
    if (at < 0)
        return words[0] << -at;
    const size_t word = size_t(at / WordBits);
    const int offset = int(at % WordBits);
    quint64 bits = word < words.size() ? words[word] >> offset : 0;
    if (offset != 0 && word + 1 < words.size())
        bits |= words[word + 1] << (WordBits - offset);
    return bits;
}

// The bits from `at` on move by `delta` places, to a total of `lines` bits:
// lines were inserted (delta > 0, their bits 0) or removed at `at`.
void MoveBits(std::vector<quint64> &words, qsizetype at, qsizetype delta, qsizetype lines)
{
    const std::vector<quint64> old(words.begin() + qsizetype(std::min(words.size(), size_t(at / WordBits))),
                                   words.end());
    const qsizetype oldStart = at / WordBits * WordBits;
    words.resize(WordsFor(lines), 0);
    for (size_t word = size_t(at / WordBits); word < words.size(); ++word) {
        const qsizetype start = qsizetype(word) * WordBits;
        // Bits [0, kept) of the word stay, bits [moved, 64) come from delta places before.
        const qsizetype kept = at - start;
        const qsizetype moved = at + std::max<qsizetype>(delta, 0) - start;
        const quint64 keepMask = kept >= WordBits ? ~quint64(0) : kept <= 0 ? 0 : (quint64(1) << kept) - 1;
        const quint64 moveMask = moved <= 0 ? ~quint64(0) : moved >= WordBits ? 0 : ~quint64(0) << moved;
        words[word] = (BitsFrom(old, start - oldStart) & keepMask)
            | (BitsFrom(old, start - oldStart - delta) & moveMask);
    }
    if (lines % WordBits != 0)
        words.back() &= (quint64(1) << (lines % WordBits)) - 1;
}

// ---- What a Destination entry keeps of its Source entry
//
// Each rule tells whether the two entries agree in it and, where they do not
// and `difference` is given, how they differ, in words.
using AgreementRule = bool (*)(const EntryFields &own, const EntryFields &source, QString *difference);

// "Placeholders differ: %s %d missing, {0} extra": the placeholders of the
// Source's text that the translation lacks, then the translation's that the
// Source's lacks (as multisets), each in the order of its text. Each
// placeholder is matched once, with the first equal one not yet matched:
// the later ones of a kind are the ones left over.
QString PlaceholderDifference(QStringView own, QStringView source)
{
    const QList<Placeholder> inOwn = FindPlaceholders(own);
    const QList<Placeholder> inSource = FindPlaceholders(source);
    const auto token = [](QStringView text, const Placeholder &p) { return text.sliced(p.start, p.length); };
    QVarLengthArray<bool, 16> ownMatched(inOwn.size(), false);
    QVarLengthArray<bool, 16> sourceMatched(inSource.size(), false);
    for (qsizetype i = 0; i < inSource.size(); ++i) {
        const QStringView wanted = token(source, inSource[i]);
        for (qsizetype j = 0; j < inOwn.size(); ++j) {
            if (!ownMatched[j] && token(own, inOwn[j]) == wanted) {
                ownMatched[j] = sourceMatched[i] = true;
                break;
            }
        }
    }
    QString difference = QStringLiteral("Placeholders differ: ");
    // The placeholders left over, a space between them, then what they are.
    const auto append = [&difference, &token](QStringView text, const QList<Placeholder> &found,
                                              const QVarLengthArray<bool, 16> &matched, QLatin1StringView what) {
        bool any = false;
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (matched[i])
                continue;
            if (any)
                difference += u' ';
            difference += token(text, found[i]);
            any = true;
        }
        if (any)
            difference += what;
        return any;
    };
    if (append(source, inSource, sourceMatched, QLatin1StringView(" missing"))) {
        // ", " only between the two parts: dropped again when no extra follows.
        difference += QLatin1StringView(", ");
        if (!append(own, inOwn, ownMatched, QLatin1StringView(" extra")))
            difference.chop(2);
    } else {
        append(own, inOwn, ownMatched, QLatin1StringView(" extra"));
    }
    return difference;
}

bool PlaceholdersAgree(const EntryFields &own, const EntryFields &source, QString *difference)
{
    if (own.text == source.text || SamePlaceholders(own.text, source.text))
        return true;
    if (difference)
        *difference = PlaceholderDifference(own.text, source.text);
    return false;
}

bool FieldsAgree(const EntryFields &own, const EntryFields &source, QString *difference)
{
    if (own.fieldCount == source.fieldCount)
        return true;
    if (difference)
        *difference = QStringLiteral("Fields differ: ") + QString::number(own.fieldCount) + QStringLiteral(" here, ")
            + QString::number(source.fieldCount) + QStringLiteral(" in the Source");
    return false;
}

bool StartsWithSpace(QStringView text) { return !text.isEmpty() && text.front().isSpace(); }
bool EndsWithSpace(QStringView text) { return !text.isEmpty() && text.back().isSpace(); }

bool SpaceAtStartAgrees(const EntryFields &own, const EntryFields &source, QString *difference)
{
    if (StartsWithSpace(own.text) == StartsWithSpace(source.text))
        return true;
    if (difference)
        *difference = QStringLiteral("Space at the start differs");
    return false;
}

bool SpaceAtEndAgrees(const EntryFields &own, const EntryFields &source, QString *difference)
{
    if (EndsWithSpace(own.text) == EndsWithSpace(source.text))
        return true;
    if (difference)
        *difference = QStringLiteral("Space at the end differs");
    return false;
}

// The rules, in the order in which a reason names them. They are template
// arguments rather than an array so that each line's verdict calls them
// directly: every translated line is asked.
template <AgreementRule... rules>
struct AgreementRules {
    static bool Agree(const EntryFields &own, const EntryFields &source)
    {
        return (rules(own, source, nullptr) && ...);
    }
    // Agree without the rule `skipped`, whose answer is found otherwise.
    template <AgreementRule skipped>
    static bool AgreeBut(const EntryFields &own, const EntryFields &source)
    {
        return ((rules == skipped || rules(own, source, nullptr)) && ...);
    }
    static QStringList Differences(const EntryFields &own, const EntryFields &source)
    {
        QStringList differences;
        QString difference;
        ((rules(own, source, &difference) || (differences << difference, true)), ...);
        return differences;
    }
};
using Agreement = AgreementRules<PlaceholdersAgree, FieldsAgree, SpaceAtStartAgrees, SpaceAtEndAgrees>;

} // namespace

bool EntriesAgree(const EntryFields &own, const EntryFields &source)
{
    return Agreement::Agree(own, source);
}

QStringList EntryDifferences(const EntryFields &own, const EntryFields &source)
{
    return Agreement::Differences(own, source);
}

TranslationStatuses::TranslationStatuses(LineReader reader)
    : m_reader(std::move(reader))
{
    for (Side side : Sides) {
        Lines(side).key.assign(1, -1);
        Lines(side).status.assign(1, TranslationStatus::None);
        Lines(side).marked.assign(1, 0);
        Lines(side).counts[0] = 1;
        ClearShifts(side);
    }
}

bool TranslationStatuses::HoldsText(Side side) const
{
    // Two lines or more have a line end between them.
    return LineCount(side) > 1 || !Lines(side).firstLineEmpty;
}

QStringView TranslationStatuses::LineText(Side side, qsizetype line, QString &holder) const
{
    if (m_added && side == m_addedSide && line >= m_addedFirst && line < m_addedFirst + m_added->size())
        return m_added->at(line - m_addedFirst);
    holder = m_reader(side, line);
    return holder;
}

EntryFields TranslationStatuses::ReadFields(Side side, qsizetype line, QString &holder) const
{
    return SplitEntry(LineText(side, line, holder));
}

// The keys live in an open-addressing table of slots, linear probing: a
// slot holds the key's id + 1 (0 for a free slot) and, above, the high half
// of its hash, so that most probes need not look at the key. The groups'
// tables (HashedRecords) are made the same way.
namespace {

constexpr quint64 IdBits = 0xffffffffu;

quint64 SlotOf(size_t hash, qint32 id)
{
    return (quint64(hash) & ~quint64(IdBits)) | quint64(id + 1);
}

qint32 IdOf(quint64 slot)
{
    return qint32(slot & IdBits) - 1;
}

// Whether two texts are the same, unit for unit (as QStringView's ==, inline).
bool SameText(QStringView one, QStringView other)
{
    return one.size() == other.size() && std::memcmp(one.data(), other.data(), size_t(one.size()) * sizeof(QChar)) == 0;
}

// Whether a slot may hold `hash`: its high half is the slot's.
bool MayHold(quint64 slot, size_t hash)
{
    return ((slot ^ quint64(hash)) & ~IdBits) == 0;
}

// The keys a table of `count` slots holds before it grows: three quarters.
// A lookup that misses walks the run of taken slots it lands in, on average
// a few at this load, each compared by its bits of the hash alone.
size_t MostKeysIn(size_t count)
{
    return count / 4 * 3;
}

// The first free slot from the place of `hash` on.
size_t FreeSlot(const std::vector<quint64> &places, size_t hash)
{
    const size_t mask = places.size() - 1;
    size_t i = hash & mask;
    while (places[i] != 0)
        i = (i + 1) & mask;
    return i;
}

// The places made anew, `count` of them (a power of two): a table of its own
// size, so that a smaller one gives its memory back. Each slot moves as it
// is to the place of its id's hash, `home(id)` (its low half suffices).
template <typename Home>
void ResizeSlots(std::vector<quint64> &places, size_t count, Home home)
{
    std::vector<quint64> old(count, 0);
    old.swap(places);
    for (const quint64 slot : old) {
        if (slot != 0)
            places[FreeSlot(places, home(IdOf(slot)))] = slot;
    }
}

// The slot of `id`, whose hash is `hash`, emptied. Backward shift: every
// later slot of the run that may sit in the hole moves in.
template <typename Home>
void EraseSlot(std::vector<quint64> &places, qint32 id, size_t hash, Home home)
{
    const size_t mask = places.size() - 1;
    size_t i = hash & mask;
    while (IdOf(places[i]) != id)
        i = (i + 1) & mask;
    for (size_t next = (i + 1) & mask; places[next] != 0; next = (next + 1) & mask) {
        const size_t place = home(IdOf(places[next])) & mask;
        if (((next - place) & mask) >= ((next - i) & mask)) {
            places[i] = places[next];
            i = next;
        }
    }
    places[i] = 0;
}

} // namespace

template <typename Record>
qint32 TranslationStatuses::HashedRecords<Record>::Find(size_t hash) const
{
    if (places.empty())
        return -1;
    const size_t mask = places.size() - 1;
    for (size_t i = hash & mask; places[i] != 0; i = (i + 1) & mask) {
        if (MayHold(places[i], hash) && records[size_t(IdOf(places[i]))].hash == hash)
            return IdOf(places[i]);
    }
    return -1;
}

template <typename Record>
qint32 TranslationStatuses::HashedRecords<Record>::Take(size_t hash, bool &made)
{
    const qint32 found = Find(hash);
    made = found < 0;
    if (!made)
        return found;
    if (count + 1 > MostKeysIn(places.size())) {
        ResizeSlots(places, std::max<size_t>(64, 2 * places.size()),
                    [this](qint32 id) { return records[size_t(id)].hash; });
    }
    qint32 index;
    if (freed.empty()) {
        index = qint32(records.size());
        records.emplace_back();
    } else {
        index = freed.back();
        freed.pop_back();
    }
    records[size_t(index)].hash = hash;
    places[FreeSlot(places, hash)] = SlotOf(hash, index);
    ++count;
    return index;
}

template <typename Record>
void TranslationStatuses::HashedRecords<Record>::Erase(qint32 index)
{
    EraseSlot(places, index, records[size_t(index)].hash, [this](qint32 id) { return records[size_t(id)].hash; });
    records[size_t(index)] = Record{};
    freed.push_back(index);
    --count;
}

template <typename Record>
void TranslationStatuses::HashedRecords<Record>::Clear()
{
    *this = HashedRecords();
}

qint32 TranslationStatuses::FindKey(QStringView keyword, size_t hash) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i] != 0; i = (i + 1) & mask) {
        if (!MayHold(m_slots[i], hash))
            continue;
        // A key always has a line; its keyword is that line's.
        const qint32 id = IdOf(m_slots[i]);
        const Key &key = m_keys[size_t(id)];
        const Side side = key.first[0] >= 0 ? Side::Source : Side::Destination;
        QString holder;
        if (FieldsOf(side, First(id, side), holder).keyword == keyword)
            return id;
    }
    return -1;
}

void TranslationStatuses::PlaceSlot(size_t hash, qint32 id)
{
    m_slots[FreeSlot(m_slots, hash)] = SlotOf(hash, id);
}

void TranslationStatuses::Rehash(size_t count)
{
    ResizeSlots(m_slots, count, [this](qint32 id) { return size_t(m_keys[size_t(id)].hash); });
}

qint32 TranslationStatuses::Intern(QStringView keyword, size_t hash)
{
    if (const qint32 found = FindKey(keyword, hash); found >= 0)
        return found;
    qint32 id;
    if (!m_freeKeys.empty()) {
        id = m_freeKeys.back();
        m_freeKeys.pop_back();
    } else {
        id = qint32(m_keys.size());
        m_keys.emplace_back();
    }
    m_keys[size_t(id)] = {.hash = quint32(hash), .first = {-1, -1}, .count = {0, 0}, .stamp = {0, 0}};
    if (m_keys.size() - m_freeKeys.size() > MostKeysIn(m_slots.size()))
        Rehash(std::max<size_t>(64, 2 * m_slots.size()));
    PlaceSlot(hash, id);
    return id;
}

void TranslationStatuses::FreeKey(qint32 id)
{
    EraseSlot(m_slots, id, m_keys[size_t(id)].hash, [this](qint32 other) { return size_t(m_keys[size_t(other)].hash); });
    m_freeKeys.push_back(id);
}

void TranslationStatuses::Join(qint32 id, Side side, qint32 line)
{
    Key &key = m_keys[size_t(id)];
    const size_t s = size_t(side);
    if (key.count[s] == 0) {
        SetFirst(id, side, line);
    } else {
        std::vector<qint32> &lines = RepeatedLines(side, Lines(side).repeated[id]);
        if (lines.empty())
            lines.push_back(First(id, side));
        lines.insert(std::upper_bound(lines.begin(), lines.end(), line), line);
        SetFirst(id, side, lines.front());
    }
    ++key.count[s];
}

// The lines of `run`, in order, join a key that has a line already and none
// between the run's first and last: one insertion for all.
void TranslationStatuses::JoinRun(qint32 id, Side side, const std::vector<qint32> &run)
{
    Key &key = m_keys[size_t(id)];
    const size_t s = size_t(side);
    std::vector<qint32> &lines = RepeatedLines(side, Lines(side).repeated[id]);
    if (lines.empty())
        lines.push_back(First(id, side));
    lines.insert(std::upper_bound(lines.begin(), lines.end(), run.front()), run.begin(), run.end());
    SetFirst(id, side, lines.front());
    key.count[s] += qint32(run.size());
}

// Every line of the key in [from, to) leaves it; they are one run of its list.
void TranslationStatuses::LeaveRange(qint32 id, Side side, qint32 from, qint32 to)
{
    Key &key = m_keys[size_t(id)];
    const size_t s = size_t(side);
    auto &repeated = Lines(side).repeated;
    const auto entry = repeated.find(id);
    if (entry == repeated.end()) {
        // The key's only line.
        key.count[s] = 0;
        SetFirst(id, side, -1);
        return;
    }
    std::vector<qint32> &lines = RepeatedLines(side, entry->second);
    const auto begin = std::lower_bound(lines.begin(), lines.end(), from);
    const auto end = std::lower_bound(begin, lines.end(), to);
    key.count[s] -= qint32(end - begin);
    lines.erase(begin, end);
    SetFirst(id, side, lines.empty() ? -1 : lines.front());
    if (lines.size() <= 1)
        repeated.erase(entry);
}

// Lines from `from` on move by `delta`. Only the side's shifts learn it; the
// numbers kept per key follow when they are read (Moved), so that a new line
// costs the same in a long text as in a short one.
void TranslationStatuses::Shift(Side side, qint32 from, qint32 delta)
{
    LineShifts &shifts = Lines(side).shifts;
    if (shifts.log.size() >= ShiftsKept)
        SettleShifts(side);
    if (shifts.sinceBase.empty())
        shifts.sinceBase.emplace_back(std::numeric_limits<qint32>::min(), 0);
    // Of each range of numbers that have seen no shift, those whose place is
    // now `from` or later move.
    std::vector<std::pair<qint32, qint32>> moved;
    moved.reserve(shifts.sinceBase.size() + 1);
    const auto add = [&moved](qint64 start, qint32 by) {
        if (moved.empty() || moved.back().second != by)
            moved.emplace_back(qint32(start), by);
    };
    for (size_t i = 0; i < shifts.sinceBase.size(); ++i) {
        const auto [start, by] = shifts.sinceBase[i];
        const qint64 end = i + 1 < shifts.sinceBase.size() ? shifts.sinceBase[i + 1].first
                                                           : std::numeric_limits<qint64>::max();
        const qint64 split = qint64(from) - by;
        if (split <= start) {
            add(start, by + delta);
        } else if (split >= end) {
            add(start, by);
        } else {
            add(start, by);
            add(split, by + delta);
        }
    }
    shifts.sinceBase.swap(moved);
    shifts.log.push_back({from, delta});
}

// Where line `line` stands now that saw the first `stamp` of the side's shifts.
qint32 TranslationStatuses::Moved(Side side, qint32 line, quint32 stamp) const
{
    const LineShifts &shifts = Lines(side).shifts;
    if (line < 0 || stamp >= shifts.log.size())
        return line;
    if (stamp == 0) {
        const auto range = std::upper_bound(shifts.sinceBase.begin(), shifts.sinceBase.end(), line,
                                            [](qint32 each, const auto &start) { return each < start.first; });
        return line + std::prev(range)->second;
    }
    for (size_t i = stamp; i < shifts.log.size(); ++i) {
        if (line >= shifts.log[i].from)
            line += shifts.log[i].delta;
    }
    return line;
}

void TranslationStatuses::SetFirst(qint32 id, Side side, qint32 line)
{
    Key &key = m_keys[size_t(id)];
    key.first[size_t(side)] = line;
    key.stamp[size_t(side)] = quint16(Lines(side).shifts.log.size());
}

std::vector<qint32> &TranslationStatuses::RepeatedLines(Side side, Repeated &repeated)
{
    const quint32 now = quint32(Lines(side).shifts.log.size());
    if (repeated.stamp != now) {
        for (qint32 &line : repeated.lines)
            line = Moved(side, line, repeated.stamp);
        repeated.stamp = now;
    }
    return repeated.lines;
}

// Every number of the side is moved to where its line stands now, and the
// shifts start anew.
void TranslationStatuses::SettleShifts(Side side)
{
    const size_t s = size_t(side);
    for (Key &key : m_keys) {
        key.first[s] = Moved(side, key.first[s], key.stamp[s]);
        key.stamp[s] = 0;
    }
    for (auto &[id, repeated] : Lines(side).repeated) {
        RepeatedLines(side, repeated);
        repeated.stamp = 0;
    }
    ClearShifts(side);
}

void TranslationStatuses::ClearShifts(Side side)
{
    LineShifts &shifts = Lines(side).shifts;
    shifts.log.clear();
    shifts.sinceBase.clear();
}

// The rules in the order of StatusRules: the first a line meets gives its status.
TranslationStatus TranslationStatuses::Judged(Side side, qsizetype line, bool *textFails) const
{
    const qint32 id = Lines(side).key[size_t(line)];
    if (id < 0)
        return TranslationStatus::None;
    const Key &key = m_keys[size_t(id)];
    // First(id, of): while no line has moved since the keys were made (a
    // computation from the whole texts), the first lines stand as kept.
    const auto firstOf = [this, id, &key](Side of) {
        return Lines(of).shifts.log.empty() ? key.first[size_t(of)] : First(id, of);
    };
    if (firstOf(side) != line)
        return TranslationStatus::Duplicate;
    if (!HoldsText(OtherSide(side)))
        return TranslationStatus::None;
    if (side == Side::Source)
        return key.count[1] == 0 ? TranslationStatus::Missing : TranslationStatus::None;
    if (key.count[0] == 0)
        return TranslationStatus::Unknown;
    QString sourceHolder;
    QString ownHolder;
    const EntryFields source = FieldsOf(Side::Source, firstOf(Side::Source), sourceHolder);
    const EntryFields own = FieldsOf(side, line, ownHolder);
    const Exemption *exemption = m_exemptions.empty() ? nullptr : ExemptionOf(own, source);
    if (!source.text.isEmpty()
        && (own.text.isEmpty()
            || (own.text == source.text && !(exemption && exemption->accepted) && SameTextNeedsTranslation(own.text))))
        return TranslationStatus::Untranslated;
    if (m_earlier && m_earlier->Outdated(own, source))
        return TranslationStatus::Outdated;
    // EntriesAgree, its placeholders compared from the walk over both texts
    // that the checks take as well.
    if (!Agreement::AgreeBut<PlaceholdersAgree>(own, source))
        return TranslationStatus::Mismatched;
    const TranslatedPair pair(source.text, own.text);
    if (own.text != source.text && !pair.SamePlaceholders())
        return TranslationStatus::Mismatched;
    return ChecksJudged(id, pair, exemption, textFails);
}

TranslationStatus TranslationStatuses::ChecksJudged(qint32 id, const TranslatedPair &pair, const Exemption *exemption,
                                                    bool *textFails) const
{
    const bool fails = m_checks != 0 && pair.FailsTextChecks(m_checks);
    if (textFails)
        *textFails = fails;
    if (m_checks == 0 || (exemption && exemption->ignored))
        return TranslationStatus::None;
    return fails || Inconsistent(id) ? TranslationStatus::Warning : TranslationStatus::None;
}

void TranslationStatuses::SetStatus(Side side, qsizetype line, TranslationStatus status)
{
    SideLines &lines = Lines(side);
    TranslationStatus &current = lines.status[size_t(line)];
    if (current == status)
        return;
    if (m_observer)
        m_observer(side, line, current, status);
    --lines.counts[size_t(current)];
    ++lines.counts[size_t(status)];
    current = status;
    quint64 &word = lines.marked[size_t(line / WordBits)];
    const quint64 bit = quint64(1) << (line % WordBits);
    word = status == TranslationStatus::None ? word & ~bit : word | bit;
    m_changed = true;
    // Changes after the side was forgotten in this computation are not kept.
    if (lines.logStart > m_revision) {
    } else if (lines.changes.size() < ChangesKept) {
        lines.changes.emplace_back(m_revision + 1, qint32(line));
    } else {
        ForgetChanges(side);
    }
}

void TranslationStatuses::ForgetChanges(Side side)
{
    SideLines &lines = Lines(side);
    lines.changes.clear();
    lines.logStart = m_revision + 1;
    m_changed = true;
}

bool TranslationStatuses::ChangedSince(Side side, quint64 since, std::vector<qint32> &lines) const
{
    const SideLines &own = Lines(side);
    if (since < own.logStart)
        return false;
    for (auto change = own.changes.rbegin(); change != own.changes.rend() && change->first > since; ++change)
        lines.push_back(change->second);
    return true;
}

qsizetype TranslationStatuses::FirstMarked(Side side, qsizetype from, qsizetype to) const
{
    const std::vector<quint64> &marked = Lines(side).marked;
    to = std::min(to, LineCount(side));
    for (qsizetype at = std::max<qsizetype>(from, 0); at < to; at = (at / WordBits + 1) * WordBits) {
        const quint64 word = marked[size_t(at / WordBits)] & (~quint64(0) << (at % WordBits));
        if (word != 0) {
            const qsizetype found = at / WordBits * WordBits + std::countr_zero(word);
            return found < to ? found : -1;
        }
    }
    return -1;
}

void TranslationStatuses::Judge(Side side, qsizetype line)
{
    bool textFails = false;
    const TranslationStatus status = Judged(side, line, &textFails);
    if (side == Side::Destination && KeyOf(side, line) >= 0 && IsTranslated(status))
        m_keys[size_t(KeyOf(side, line))].textFails = textFails;
    SetStatus(side, line, status);
}

SideFields TranslationStatuses::Split(QStringView source, QStringView destination, QChar separator)
{
    return SplitBoth(source, destination, separator);
}

void TranslationStatuses::Recompute(QStringView source, QStringView destination, QChar separator)
{
    Recompute(SplitBoth(source, destination, separator), source, destination, separator);
}

void TranslationStatuses::Recompute(const SideFields &fields, QStringView source, QStringView destination,
                                    QChar separator)
{
    m_keys.clear();
    m_freeKeys.clear();
    m_slots.clear();
    for (Side side : Sides)
        ClearShifts(side);
    const QStringView texts[] = {source, destination};
    std::array<std::vector<TranslationStatus>, 2> before;
    for (Side side : Sides) {
        before[size_t(side)].swap(Lines(side).status);
        const EntryFieldsList &lines = fields[size_t(side)];
        const QStringView text = texts[size_t(side)];
        m_fields[size_t(side)] = &lines;
        SideLines &own = Lines(side);
        own.repeated.clear();
        own.counts = {};
        own.key.assign(lines.size(), -1);
        own.status.assign(lines.size(), TranslationStatus::None);
        own.counts[0] = qsizetype(lines.size());
        own.firstLineEmpty = text.isEmpty() || text.front() == separator;
    }
    // Room for every keyword at once. The slots hold the keywords of the
    // longer side at half load: a translation holds mostly the Source's
    // keywords, so that the table is seldom asked to grow on the way, and
    // seldom shrinks afterwards.
    const size_t most = fields[0].size() + fields[1].size();
    m_keys.reserve(most);
    size_t slotCount = 64;
    while (slotCount < 2 * std::max(fields[0].size(), fields[1].size()))
        slotCount *= 2;
    m_slots.assign(slotCount, 0);

    // The Source's keywords: each hashed `Lead` lines before it is looked
    // up, its slot fetched meanwhile, and its text fetched as long again
    // before it is hashed, so that the memory fetches overlap. The table has
    // room for them all: a new key is placed in the free slot that its probe
    // ends at. While the keys are made no line has moved, so a key's first
    // lines are as they were set.
    constexpr size_t Lead = 32;
    const EntryFieldsList &sourceLines = fields[0];
    std::vector<qint32> &sourceKeys = Lines(Side::Source).key;
    const size_t mask = m_slots.size() - 1;
    std::array<size_t, 2 * Lead> hashes;
    for (size_t ahead = 0; ahead < sourceLines.size() + Lead; ++ahead) {
        if (ahead < sourceLines.size()) {
            if (ahead + Lead < sourceLines.size()) {
                const QStringView keyword = sourceLines[ahead + Lead].keyword;
                __builtin_prefetch(keyword.data());
                __builtin_prefetch(keyword.data() + keyword.size());
            }
            const size_t hash = KeywordHash(sourceLines[ahead].keyword);
            hashes[ahead % hashes.size()] = hash;
            __builtin_prefetch(&m_slots[hash & mask]);
        }
        if (ahead < Lead)
            continue;
        const size_t i = ahead - Lead;
        const QStringView keyword = sourceLines[i].keyword;
        if (keyword.isEmpty())
            continue;
        const size_t hash = hashes[i % hashes.size()];
        size_t slot = hash & mask;
        qint32 id = -1;
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            if (MayHold(m_slots[slot], hash)
                && SameText(sourceLines[size_t(m_keys[size_t(IdOf(m_slots[slot]))].first[0])].keyword, keyword)) {
                id = IdOf(m_slots[slot]);
                break;
            }
        }
        if (id >= 0) {
            sourceKeys[i] = id;
            Join(id, Side::Source, qint32(i));
            continue;
        }
        sourceKeys[i] = qint32(m_keys.size());
        m_slots[slot] = SlotOf(hash, qint32(m_keys.size()));
        m_keys.push_back({.hash = quint32(hash), .first = {qint32(i), -1}, .count = {1, 0}, .stamp = {0, 0}});
    }
    // A translation mostly keeps the Source's order: the Source line after
    // the last one found is tried before the table. The keywords of both
    // sides a little ahead are fetched meanwhile.
    constexpr size_t Ahead = 64;
    const EntryFieldsList &destinationLines = fields[1];
    std::vector<qint32> &destinationKeys = Lines(Side::Destination).key;
    size_t next = 0;
    for (size_t i = 0; i < destinationLines.size(); ++i) {
        if (i + Ahead < destinationLines.size()) {
            const QStringView keyword = destinationLines[i + Ahead].keyword;
            __builtin_prefetch(keyword.data());
            __builtin_prefetch(keyword.data() + keyword.size());
        }
        if (next + Ahead < sourceLines.size()) {
            const QStringView keyword = sourceLines[next + Ahead].keyword;
            __builtin_prefetch(keyword.data());
            __builtin_prefetch(keyword.data() + keyword.size());
        }
        const QStringView keyword = destinationLines[i].keyword;
        if (keyword.isEmpty())
            continue;
        qint32 id;
        if (next < sourceLines.size() && SameText(sourceLines[next].keyword, keyword)) {
            id = sourceKeys[next++];
        } else {
            id = Intern(keyword, KeywordHash(keyword));
            if (const qint32 inSource = First(id, Side::Source); inSource >= 0)
                next = size_t(inSource) + 1;
        }
        destinationKeys[i] = id;
        // A key's first Destination line, set as Join sets it.
        if (Key &key = m_keys[size_t(id)]; key.count[1] == 0) {
            key.first[1] = qint32(i);
            key.stamp[1] = 0;
            key.count[1] = 1;
        } else {
            Join(id, Side::Destination, qint32(i));
        }
    }
    // The lookups above met few others; the keys keep only what they need.
    size_t needed = 64;
    while (MostKeysIn(needed) < m_keys.size() - m_freeKeys.size())
        needed *= 2;
    if (needed < m_slots.size())
        Rehash(needed);
    // Judging reads the keys and the fields only: a long text is judged in
    // parts at once, each writing its own lines and counting on its own.
    // A part starts at a word of the marked bits, so that the words it
    // sets are its own too.
    for (Side side : Sides) {
        SideLines &own = Lines(side);
        const qsizetype count = LineCount(side);
        const qsizetype parts = count > WorthAThread / 4 ? 4 : 1;
        own.marked.assign(WordsFor(count), 0);
        const auto partStart = [count, parts](qsizetype part) {
            return part == parts ? count : count * part / parts / WordBits * WordBits;
        };
        const auto judgePart = [this, side, &partStart, &own](qsizetype part) {
            std::array<qsizetype, TranslationStatusCount> counts{};
            for (qsizetype i = partStart(part), end = partStart(part + 1); i < end; ++i) {
                bool textFails = false;
                const TranslationStatus status = Judged(side, i, &textFails);
                // Each part writes the keys of its own first lines only.
                if (side == Side::Destination && own.key[size_t(i)] >= 0 && IsTranslated(status))
                    m_keys[size_t(own.key[size_t(i)])].textFails = textFails;
                own.status[size_t(i)] = status;
                own.marked[size_t(i / WordBits)] |= quint64(status != TranslationStatus::None) << (i % WordBits);
                ++counts[size_t(status)];
            }
            return counts;
        };
        std::vector<std::array<qsizetype, TranslationStatusCount>> partCounts(static_cast<size_t>(parts));
        RunInParts(parts, [&partCounts, &judgePart](qsizetype part) { partCounts[size_t(part)] = judgePart(part); });
        own.counts = {};
        for (const std::array<qsizetype, TranslationStatusCount> &counts : partCounts) {
            for (size_t status = 0; status < counts.size(); ++status)
                own.counts[status] += counts[status];
        }
    }
    // The groups need every line's status (their changes keep the marked
    // bits); what they change is compared with the statuses before as a
    // whole, below.
    const size_t logged = Lines(Side::Destination).changes.size();
    RegroupAll();
    Lines(Side::Destination).changes.resize(logged);
    m_changed = false;
    m_fields[0] = m_fields[1] = nullptr;
    for (Side side : Sides) {
        if (Lines(side).status != before[size_t(side)])
            ForgetChanges(side);
    }
    if (m_changed)
        ++m_revision;
    m_changed = false;
}

bool TranslationStatuses::Replace(Side side, qsizetype first, qsizetype removed,
                                  const QStringList &added)
{
    SideLines &lines = Lines(side);
    if (first < 0 || removed < 0 || first + removed > LineCount(side)
        || LineCount(side) - removed + added.size() < 1)
        return false;
    const bool heldText[] = {HoldsText(Side::Source), HoldsText(Side::Destination)};
    const qint32 delta = qint32(added.size() - removed);

    // The keys of the old lines leave, each key all its lines at once; a
    // first line of theirs that stays may lose its place to a new line.
    std::vector<qint32> affected;
    std::vector<qint32> formerFirsts;
    std::vector<size_t> touchedGroups;
    for (qsizetype i = first; i < first + removed; ++i) {
        if (const qint32 id = lines.key[size_t(i)]; id >= 0)
            affected.push_back(id);
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (qint32 id : affected) {
        LeaveRange(id, side, qint32(first), qint32(first + removed));
        if (m_keys[size_t(id)].count == std::array<qint32, 2>{0, 0}) {
            Regroup(id, touchedGroups);
            FreeKey(id);
        }
    }
    if (delta != 0) {
        Shift(side, qint32(first + removed), delta);
        ForgetChanges(side);
    }
    // The lines that stay in place keep their statuses until judged again;
    // only a change in the number of lines moves the lines after the edit.
    const qsizetype inPlace = std::min<qsizetype>(removed, added.size());
    if (delta > 0) {
        lines.key.insert(lines.key.begin() + first + removed, size_t(delta), -1);
        lines.status.insert(lines.status.begin() + first + removed, size_t(delta), TranslationStatus::None);
        lines.counts[0] += delta;
    } else if (delta < 0) {
        for (qsizetype i = first + inPlace; i < first + removed; ++i)
            --lines.counts[size_t(lines.status[size_t(i)])];
        lines.key.erase(lines.key.begin() + first + inPlace, lines.key.begin() + first + removed);
        lines.status.erase(lines.status.begin() + first + inPlace, lines.status.begin() + first + removed);
    }
    if (delta != 0)
        MoveBits(lines.marked, first + inPlace, delta, LineCount(side));
    std::fill_n(lines.key.begin() + first, added.size(), -1);

    m_added = &added;
    m_addedSide = side;
    m_addedFirst = first;
    if (first == 0 && removed + added.size() > 0) {
        QString holder;
        lines.firstLineEmpty = LineText(side, 0, holder).isEmpty();
    }
    // A new line joins its key at once where the key has no line of this
    // side yet (so that the key can be found by its keyword); the others
    // join afterwards, a run of lines a key.
    std::vector<std::pair<qint32, qint32>> joining;
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QStringView keyword = SplitEntry(added[i]).keyword;
        if (keyword.isEmpty())
            continue;
        const qint32 id = Intern(keyword, KeywordHash(keyword));
        const qint32 line = qint32(first + i);
        const qint32 former = First(id, side);
        lines.key[size_t(line)] = id;
        affected.push_back(id);
        if (former < 0) {
            Join(id, side, line);
        } else {
            if (former < first || former >= first + added.size())
                formerFirsts.push_back(former);
            joining.emplace_back(id, line);
        }
    }
    std::stable_sort(joining.begin(), joining.end(),
                     [](const auto &one, const auto &other) { return one.first < other.first; });
    std::vector<qint32> run;
    for (size_t i = 0; i < joining.size(); ++i) {
        run.push_back(joining[i].second);
        if (i + 1 == joining.size() || joining[i + 1].first != joining[i].first) {
            JoinRun(joining[i].first, side, run);
            run.clear();
        }
    }

    for (qsizetype i = first; i < first + added.size(); ++i)
        Judge(side, i);
    std::sort(formerFirsts.begin(), formerFirsts.end());
    formerFirsts.erase(std::unique(formerFirsts.begin(), formerFirsts.end()), formerFirsts.end());
    for (qint32 line : formerFirsts)
        Judge(side, line);
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (qint32 id : affected) {
        for (Side each : Sides) {
            if (const qint32 line = First(id, each); line >= 0)
                Judge(each, line);
        }
    }
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (const QStringView keyword = SplitEntry(added[i]).keyword; !keyword.isEmpty() && !m_exemptions.empty())
            ForgetStaleExemption(keyword);
    }
    // A translation that came or went, or changed, may make the lines that
    // share its Source text consistent or not.
    for (qint32 line : formerFirsts) {
        if (const qint32 id = lines.key[size_t(line)]; id >= 0)
            affected.push_back(id);
    }
    for (qint32 id : affected) {
        if (m_keys[size_t(id)].count != std::array<qint32, 2>{0, 0})
            Regroup(id, touchedGroups);
    }
    JudgeGroups(touchedGroups);
    bool heldTextChanged = false;
    for (Side each : Sides) {
        if (HoldsText(each) != heldText[size_t(each)]) {
            heldTextChanged = true;
            for (qsizetype i = 0; i < LineCount(OtherSide(each)); ++i)
                Judge(OtherSide(each), i);
        }
    }
    if (heldTextChanged)
        RegroupAll();
    SettlePartners();
    m_added = nullptr;
    if (m_changed)
        ++m_revision;
    m_changed = false;
    return true;
}

void TranslationStatuses::JudgeAgain(Side side, qsizetype first, qsizetype count)
{
    first = std::max<qsizetype>(first, 0);
    const qsizetype end = std::min(first + std::max<qsizetype>(count, 0), LineCount(side));
    for (qsizetype line = first; line < end; ++line)
        Judge(side, line);
    if (m_changed)
        ++m_revision;
    m_changed = false;
}

void TranslationStatuses::JudgeAgain(Side side, const std::vector<qsizetype> &lines)
{
    for (qsizetype line : lines) {
        if (line >= 0 && line < LineCount(side))
            Judge(side, line);
    }
    if (m_changed)
        ++m_revision;
    m_changed = false;
}

qsizetype TranslationStatuses::NextMarked(Side side, qsizetype line, bool forward) const
{
    const std::vector<TranslationStatus> &status = Lines(side).status;
    const qsizetype count = qsizetype(status.size());
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype at = ((forward ? line + step : line - step) % count + count) % count;
        if (status[size_t(at)] != TranslationStatus::None)
            return at;
    }
    return -1;
}

qsizetype TranslationStatuses::FirstLineWith(Side side, QStringView keyword) const
{
    if (keyword.isEmpty())
        return -1;
    const qint32 id = FindKey(keyword, KeywordHash(keyword));
    return id < 0 ? -1 : First(id, side);
}

// ---- Quality checks

namespace {

// The hash of a Source text, which groups the keys of its lines.
size_t SourceTextHash(QStringView source)
{
    return TextHash(source, 1);
}

// The hash of a translation and its Source text, from the hash of that
// text, so that a grouped key's texts are each hashed once (and apart, at
// the same time). For either hash the mix of both is a bijection of the other.
size_t PairHash(QStringView own, size_t sourceHash)
{
    return texthash::Finish(sourceHash ^ (TextHash(own, 2) * texthash::StepFactor));
}

size_t TextsHash(QStringView own, QStringView source)
{
    return PairHash(own, SourceTextHash(source));
}

} // namespace

const TranslationStatuses::Exemption *TranslationStatuses::ExemptionOf(const EntryFields &own,
                                                                        const EntryFields &source) const
{
    const auto found = m_exemptions.find(KeywordHash(own.keyword));
    if (found == m_exemptions.end() || found->second.keyword != own.keyword
        || found->second.texts != TextsHash(own.text, source.text))
        return nullptr;
    return &found->second;
}

TranslationStatuses::Exemption &TranslationStatuses::ExemptionFor(const EntryFields &own, const EntryFields &source)
{
    Exemption &exemption = m_exemptions[KeywordHash(own.keyword)];
    const size_t texts = TextsHash(own.text, source.text);
    if (exemption.keyword != own.keyword || exemption.texts != texts)
        exemption = {own.keyword.toString(), texts};
    return exemption;
}

void TranslationStatuses::ForgetStaleExemption(QStringView keyword)
{
    const auto found = m_exemptions.find(KeywordHash(keyword));
    if (found == m_exemptions.end() || found->second.keyword != keyword)
        return;
    const qint32 id = FindKey(keyword, KeywordHash(keyword));
    const Key *key = id < 0 ? nullptr : &m_keys[size_t(id)];
    if (key && First(id, Side::Source) >= 0 && First(id, Side::Destination) >= 0) {
        QString ownHolder, sourceHolder;
        const EntryFields own = FieldsOf(Side::Destination, First(id, Side::Destination), ownHolder);
        const EntryFields source = FieldsOf(Side::Source, First(id, Side::Source), sourceHolder);
        if (found->second.texts == TextsHash(own.text, source.text))
            return;
    }
    m_exemptions.erase(found);
}

bool TranslationStatuses::InconsistentGroup(size_t hash) const
{
    const qint32 group = m_groups.Find(hash);
    return group >= 0 && m_groups[group].pairs.size() > 1;
}

bool TranslationStatuses::Inconsistent(qint32 id) const
{
    return Grouped(id) && (m_checks & CheckBit(QualityCheck::Inconsistent)) && GroupOf(id).pairs.size() > 1;
}

void TranslationStatuses::Regroup(qint32 id, std::vector<size_t> &touched)
{
    bool grouped = false;
    size_t sourceHash = 0;
    size_t pairHash = 0;
    if (First(id, Side::Source) >= 0 && First(id, Side::Destination) >= 0 && IsTranslated(Status(Side::Destination, First(id, Side::Destination)))) {
        QString ownHolder, sourceHolder;
        const EntryFields source = FieldsOf(Side::Source, First(id, Side::Source), sourceHolder);
        if (!source.text.isEmpty()) {
            const EntryFields own = FieldsOf(Side::Destination, First(id, Side::Destination), ownHolder);
            grouped = true;
            sourceHash = SourceTextHash(source.text);
            pairHash = PairHash(own.text, sourceHash);
        }
    }
    // What it had: no hashes while not grouped.
    const bool wasGrouped = Grouped(id);
    const size_t formerSource = wasGrouped ? GroupOf(id).hash : 0;
    const size_t formerPair = wasGrouped ? PairOf(id).hash : 0;
    if (grouped == wasGrouped && sourceHash == formerSource && pairHash == formerPair)
        return;
    // The lines whose reasons name this one, or would now: a move within
    // one group changes the partners of its old pair and its new one, a
    // move between groups those of the rest of either group.
    const bool named = (m_checks & CheckBit(QualityCheck::Inconsistent)) != 0;
    const bool sameGroup = wasGrouped && grouped && formerSource == sourceHash;
    if (named && wasGrouped && sameGroup)
        NotePartners(formerPair);
    // Whether the groups it leaves and joins were inconsistent before.
    std::array<std::pair<size_t, bool>, 2> groups;
    size_t seen = 0;
    if (wasGrouped)
        groups[seen++] = {formerSource, InconsistentGroup(formerSource)};
    if (grouped && !(seen == 1 && groups[0].first == sourceHash))
        groups[seen++] = {sourceHash, InconsistentGroup(sourceHash)};
    if (wasGrouped)
        LeaveGroup(id);
    if (named && wasGrouped && !sameGroup && m_groups.Find(groups[0].first) >= 0)
        NoteGroupBut(groups[0].first, formerPair);
    if (grouped)
        JoinGroup(id, sourceHash, pairHash);
    if (named && grouped)
        sameGroup ? NotePartners(pairHash) : NoteGroupBut(sourceHash, pairHash);
    for (size_t i = 0; i < seen; ++i) {
        if (InconsistentGroup(groups[i].first) != groups[i].second)
            touched.push_back(groups[i].first);
    }
    // Judged before with the group it had.
    if (First(id, Side::Destination) >= 0)
        Judge(Side::Destination, First(id, Side::Destination));
}

void TranslationStatuses::NotePartners(size_t pair)
{
    if (const qint32 found = m_pairs.Find(pair); found >= 0)
        m_partnersNoted.insert(m_partnersNoted.end(), m_pairs[found].keys.begin(), m_pairs[found].keys.end());
}

void TranslationStatuses::NoteGroupBut(size_t group, size_t except)
{
    const qint32 found = m_groups.Find(group);
    if (found < 0)
        return;
    for (qint32 pair : m_groups[found].pairs) {
        if (m_pairs[pair].hash != except)
            NotePartners(m_pairs[pair].hash);
    }
}

void TranslationStatuses::SettlePartners()
{
    m_partnersChanged.clear();
    for (qint32 id : m_partnersNoted) {
        if (size_t(id) >= m_keys.size() || !Grouped(id))
            continue;
        const qint32 line = First(id, Side::Destination);
        if (line >= 0 && Status(Side::Destination, line) == TranslationStatus::Warning)
            m_partnersChanged.push_back(line);
    }
    m_partnersNoted.clear();
    std::sort(m_partnersChanged.begin(), m_partnersChanged.end());
    m_partnersChanged.erase(std::unique(m_partnersChanged.begin(), m_partnersChanged.end()), m_partnersChanged.end());
}

void TranslationStatuses::LeaveGroup(qint32 id)
{
    Key &key = m_keys[size_t(id)];
    const qint32 pair = key.pair;
    QVarLengthArray<qint32, 1> &keys = m_pairs[pair].keys;
    const qint32 last = keys.back();
    keys[key.pairIndex] = last;
    if (last != id)
        m_keys[size_t(last)].pairIndex = key.pairIndex;
    keys.removeLast();
    key.pair = -1;
    if (!keys.empty())
        return;
    const qint32 group = m_pairs[pair].group;
    m_pairs.Erase(pair);
    QVarLengthArray<qint32, 1> &pairs = m_groups[group].pairs;
    pairs.erase(std::find(pairs.cbegin(), pairs.cend(), pair));
    if (pairs.empty())
        m_groups.Erase(group);
}

void TranslationStatuses::JoinGroup(qint32 id, size_t sourceHash, size_t pairHash)
{
    bool made = false;
    const qint32 pair = m_pairs.Take(pairHash, made);
    if (made) {
        const qint32 group = m_groups.Take(sourceHash, made);
        m_pairs[pair].group = group;
        m_groups[group].pairs.push_back(pair);
    }
    JoinPair(id, pair);
}

void TranslationStatuses::JoinPair(qint32 id, qint32 pair)
{
    QVarLengthArray<qint32, 1> &keys = m_pairs[pair].keys;
    Key &key = m_keys[size_t(id)];
    key.pair = pair;
    key.pairIndex = quint32(keys.size());
    keys.push_back(id);
}

void TranslationStatuses::JudgeGroups(std::vector<size_t> &touched)
{
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (size_t hash : touched) {
        const qint32 group = m_groups.Find(hash);
        if (group < 0)
            continue;
        // Only whether the group is consistent changed: the lines' text
        // checks stand as they were judged.
        for (qint32 pair : m_groups[group].pairs) {
            for (qint32 id : m_pairs[pair].keys) {
                const Key &key = m_keys[size_t(id)];
                const qint32 line = First(id, Side::Destination);
                if (!m_exemptions.empty() || !IsTranslated(Status(Side::Destination, line))) {
                    Judge(Side::Destination, line);
                    continue;
                }
                const bool warns = m_checks != 0 && (key.textFails || Inconsistent(id));
                SetStatus(Side::Destination, line, warns ? TranslationStatus::Warning : TranslationStatus::None);
            }
        }
    }
    touched.clear();
}

void TranslationStatuses::RegroupAll()
{
    // Every grouped key is in a pair: while there is none, no key is grouped.
    if (m_pairs.count != 0) {
        for (Key &key : m_keys)
            key.pair = -1;
    }
    // The tables grow as the groups come: cleared, they would keep the
    // room a longer text needed.
    m_groups.Clear();
    m_pairs.Clear();
    // The first lines of their keys that hold a translation of a Source
    // text, in order, a batch at a time: the texts of a batch are hashed
    // together, so that the hashes overlap, and the batch joins after.
    struct Joining {
        qint32 key;
        size_t sourceHash;
        size_t pairHash;
    };
    constexpr size_t Batch = 32;
    std::array<Joining, Batch> batch;
    size_t batched = 0;
    // Keys that come together often share their texts: the pair of the
    // last one is tried first.
    qint32 lastPair = -1;
    const auto join = [this, &batch, &batched, &lastPair]() {
        for (size_t i = 0; i < batched; ++i) {
            if (lastPair >= 0 && m_pairs[lastPair].hash == batch[i].pairHash) {
                JoinPair(batch[i].key, lastPair);
                continue;
            }
            JoinGroup(batch[i].key, batch[i].sourceHash, batch[i].pairHash);
            lastPair = m_keys[size_t(batch[i].key)].pair;
        }
        batched = 0;
    };
    const qsizetype count = LineCount(Side::Destination);
    for (qsizetype line = 0; line < count; ++line) {
        // The texts of a line a little ahead are fetched meanwhile, where
        // the fields are at hand.
        constexpr qsizetype Ahead = 96;
        if (m_fields[0] && line + Ahead < count) {
            const EntryFields &ahead = (*m_fields[1])[size_t(line + Ahead)];
            const qint32 key = KeyOf(Side::Destination, line + Ahead);
            __builtin_prefetch(ahead.text.data());
            __builtin_prefetch(ahead.text.data() + ahead.text.size());
            if (const qint32 source = key < 0 ? -1 : First(key, Side::Source); source >= 0) {
                const QStringView text = (*m_fields[0])[size_t(source)].text;
                __builtin_prefetch(text.data());
                __builtin_prefetch(text.data() + text.size());
            }
        }
        const qint32 id = KeyOf(Side::Destination, line);
        if (id < 0 || !IsTranslated(Status(Side::Destination, line)) || First(id, Side::Destination) != line
            || First(id, Side::Source) < 0)
            continue;
        QString ownHolder, sourceHolder;
        const EntryFields source = FieldsOf(Side::Source, First(id, Side::Source), sourceHolder);
        if (source.text.isEmpty())
            continue;
        const EntryFields own = FieldsOf(Side::Destination, line, ownHolder);
        const size_t sourceHash = SourceTextHash(source.text);
        batch[batched++] = {id, sourceHash, PairHash(own.text, sourceHash)};
        if (batched == Batch)
            join();
    }
    join();
    std::vector<size_t> touched;
    for (const Group &group : m_groups.records) {
        if (group.pairs.size() > 1)
            touched.push_back(group.hash);
    }
    JudgeGroups(touched);
}

std::vector<TranslationStatus> TranslationStatuses::JudgedPart(qsizetype first, qsizetype count)
{
    const std::vector<TranslationStatus> &status = Lines(Side::Destination).status;
    std::vector<TranslationStatus> judged(status.begin() + first, status.begin() + first + count);
    // A translated line stays translated whatever the checks find: only
    // their part of its judgement is made again, from the fields of both
    // lines, which were judged with these texts.
    // Without a Source text no line is judged at all.
    if (!HoldsText(Side::Source))
        return judged;
    QString sourceHolder;
    QString ownHolder;
    for (qsizetype i = 0; i < count; ++i) {
        const qint32 id = KeyOf(Side::Destination, first + i);
        if (!IsTranslated(judged[size_t(i)]) || id < 0 || First(id, Side::Destination) != first + i
            || First(id, Side::Source) < 0)
            continue;
        const EntryFields source = FieldsOf(Side::Source, First(id, Side::Source), sourceHolder);
        const EntryFields own = FieldsOf(Side::Destination, first + i, ownHolder);
        const Exemption *exemption = m_exemptions.empty() ? nullptr : ExemptionOf(own, source);
        bool textFails = false;
        judged[size_t(i)] = ChecksJudged(id, TranslatedPair(source.text, own.text), exemption, &textFails);
        m_keys[size_t(id)].textFails = textFails;
    }
    return judged;
}

void TranslationStatuses::JudgeAllChecks()
{
    // Lines read through the reader are read on this thread only.
    const qsizetype count = LineCount(Side::Destination);
    const qsizetype parts = m_fields[1] && count > WorthAThread / 4 ? JudgeParts : 1;
    std::vector<std::vector<TranslationStatus>> judged(static_cast<size_t>(parts));
    RunInParts(parts, [this, &judged, count, parts](qsizetype part) {
        const qsizetype from = count * part / parts;
        judged[size_t(part)] = JudgedPart(from, count * (part + 1) / parts - from);
    });
    qsizetype line = 0;
    for (const std::vector<TranslationStatus> &part : judged) {
        for (TranslationStatus status : part)
            SetStatus(Side::Destination, line++, status);
    }
    if (m_changed)
        ++m_revision;
    m_changed = false;
}

void TranslationStatuses::SetChecks(CheckSet on)
{
    if (on == m_checks)
        return;
    m_checks = on;
    JudgeAllChecks();
}

void TranslationStatuses::SetChecks(CheckSet on, QStringView source, QStringView destination, QChar separator)
{
    if (on == m_checks)
        return;
    m_checks = on;
    SideFields fields = SplitBoth(source, destination, separator);
    // Texts that are not the sides' lines are read as the reader gives them.
    if (qsizetype(fields[0].size()) == LineCount(Side::Source)
        && qsizetype(fields[1].size()) == LineCount(Side::Destination)) {
        m_fields[0] = &fields[0];
        m_fields[1] = &fields[1];
    }
    JudgeAllChecks();
    m_fields[0] = m_fields[1] = nullptr;
}

TranslationStatuses::Exemption &TranslationStatuses::ExemptionOfLine(qsizetype line)
{
    QString ownHolder, sourceHolder;
    const EntryFields own = FieldsOf(Side::Destination, line, ownHolder);
    const qsizetype source = First(KeyOf(Side::Destination, line), Side::Source);
    return ExemptionFor(own, FieldsOf(Side::Source, source, sourceHolder));
}

bool TranslationStatuses::IgnoreWarnings(qsizetype line)
{
    if (line < 0 || line >= LineCount(Side::Destination)
        || Status(Side::Destination, line) != TranslationStatus::Warning)
        return false;
    ExemptionOfLine(line).ignored = true;
    Judge(Side::Destination, line);
    if (m_changed)
        ++m_revision;
    m_changed = false;
    return true;
}

bool TranslationStatuses::CanAccept(qsizetype line) const
{
    if (line < 0 || line >= LineCount(Side::Destination)
        || Status(Side::Destination, line) != TranslationStatus::Untranslated)
        return false;
    const qsizetype source = FirstWithKeyword(Side::Destination, line, Side::Source);
    QString ownHolder, sourceHolder;
    const QStringView own = FieldsOf(Side::Destination, line, ownHolder).text;
    return source >= 0 && !own.isEmpty() && own == FieldsOf(Side::Source, source, sourceHolder).text;
}

bool TranslationStatuses::AcceptAsTranslated(qsizetype line)
{
    if (!CanAccept(line))
        return false;
    const qint32 id = KeyOf(Side::Destination, line);
    ExemptionOfLine(line).accepted = true;
    Judge(Side::Destination, line);
    std::vector<size_t> touched;
    Regroup(id, touched);
    JudgeGroups(touched);
    SettlePartners();
    if (m_changed)
        ++m_revision;
    m_changed = false;
    return true;
}

std::vector<qsizetype> TranslationStatuses::InconsistentWith(qsizetype line, qsizetype most) const
{
    std::vector<qsizetype> others;
    const qint32 id = KeyOf(Side::Destination, line);
    if (id < 0 || !Grouped(id))
        return others;
    const qint32 own = m_keys[size_t(id)].pair;
    for (qint32 pair : GroupOf(id).pairs) {
        if (pair == own)
            continue;
        for (qint32 other : m_pairs[pair].keys) {
            if (qsizetype(others.size()) == most)
                break;
            others.push_back(First(other, Side::Destination));
        }
    }
    std::sort(others.begin(), others.end());
    return others;
}

qsizetype TranslationStatuses::InconsistentCount(qsizetype line) const
{
    const qint32 id = KeyOf(Side::Destination, line);
    if (id < 0 || !Grouped(id))
        return 0;
    const qint32 own = m_keys[size_t(id)].pair;
    qsizetype count = 0;
    for (qint32 pair : GroupOf(id).pairs) {
        if (pair != own)
            count += qsizetype(m_pairs[pair].keys.size());
    }
    return count;
}
