#include "analysis/statuses.h"

#include "analysis/analysis.h"
#include "analysis/reasons.h"

#include <algorithm>
#include <future>

namespace {

constexpr StatusSide Sides[] = {StatusSide::Source, StatusSide::Destination};

// A thread costs more than a text shorter than this.
constexpr qsizetype WorthAThread = 1 << 16;

StatusSide Other(StatusSide side)
{
    return side == StatusSide::Source ? StatusSide::Destination : StatusSide::Source;
}

size_t KeywordHash(QStringView keyword)
{
    return qHash(keyword, size_t(0));
}

} // namespace

EntryFields SplitEntry(QStringView line)
{
    // One pass to the line's end; the first three ';' bound the fields.
    qsizetype separators[3];
    qsizetype found = 0;
    qsizetype end = 0;
    for (; end < line.size(); ++end) {
        const QChar c = line[end];
        if (c == FieldSeparator) {
            if (found < 3)
                separators[found] = end;
            ++found;
        } else if (c == LineSeparator || c == QChar::LineSeparator) {
            break;
        }
    }
    if (found == 0)
        return {QStringView(), QStringView(), end, 1};
    if (found == 1)
        return {line.sliced(separators[0] + 1, end - separators[0] - 1), QStringView(), end, 2};
    const qsizetype textEnd = found >= 3 ? separators[2] : end;
    return {line.sliced(separators[0] + 1, separators[1] - separators[0] - 1),
            line.sliced(separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1, found + 1};
}

TranslationStatuses::TranslationStatuses(LineReader reader)
    : m_reader(std::move(reader))
{
    for (StatusSide side : Sides) {
        Lines(side).key.assign(1, -1);
        Lines(side).status.assign(1, TranslationStatus::None);
        Lines(side).counts[0] = 1;
    }
}

bool TranslationStatuses::HoldsText(StatusSide side) const
{
    // Two lines or more have a line end between them.
    return LineCount(side) > 1 || !Lines(side).firstLineEmpty;
}

QStringView TranslationStatuses::LineText(StatusSide side, qsizetype line, QString &holder) const
{
    if (m_added && side == m_addedSide && line >= m_addedFirst && line < m_addedFirst + m_added->size())
        return m_added->at(line - m_addedFirst);
    holder = m_reader(side, line);
    return holder;
}

EntryFields TranslationStatuses::FieldsOf(StatusSide side, qsizetype line, QString &holder) const
{
    if (const std::vector<EntryFields> *fields = m_fields[size_t(side)])
        return (*fields)[size_t(line)];
    return SplitEntry(LineText(side, line, holder));
}

// The keys live in an open-addressing table of slots, linear probing: a
// slot holds the key's id + 1 (0 for a free slot) and, above, the high half
// of its hash, so that most probes need not look at the key.
namespace {

constexpr quint64 IdBits = 0xffffffffu;

quint64 SlotOf(size_t hash, qint32 id)
{
    return (quint64(hash) & ~quint64(IdBits)) | quint64(id + 1);
}

} // namespace

qint32 TranslationStatuses::FindKey(QStringView keyword, size_t hash) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i] != 0; i = (i + 1) & mask) {
        if ((m_slots[i] & ~IdBits) != (quint64(hash) & ~IdBits))
            continue;
        // A key always has a line; its keyword is that line's.
        const qint32 id = qint32(m_slots[i] & IdBits) - 1;
        const Key &key = m_keys[size_t(id)];
        const StatusSide side = key.first[0] >= 0 ? StatusSide::Source : StatusSide::Destination;
        QString holder;
        if (FieldsOf(side, key.first[size_t(side)], holder).keyword == keyword)
            return id;
    }
    return -1;
}

void TranslationStatuses::PlaceSlot(size_t hash, qint32 id)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i] != 0)
        i = (i + 1) & mask;
    m_slots[i] = SlotOf(hash, id);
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
    m_keys[size_t(id)] = {hash, {-1, -1}, {0, 0}};
    // At most half the slots are taken.
    if (2 * (m_keys.size() - m_freeKeys.size()) > m_slots.size()) {
        m_slots.assign(std::max<size_t>(64, 2 * m_slots.size()), 0);
        const std::vector<qint32> free(m_freeKeys.begin(), m_freeKeys.end());
        std::vector<bool> isFree(m_keys.size(), false);
        for (qint32 each : free)
            isFree[size_t(each)] = true;
        for (size_t each = 0; each < m_keys.size(); ++each) {
            if (!isFree[each])
                PlaceSlot(m_keys[each].hash, qint32(each));
        }
    } else {
        PlaceSlot(hash, id);
    }
    return id;
}

void TranslationStatuses::FreeKey(qint32 id)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = m_keys[size_t(id)].hash & mask;
    while (m_slots[i] != SlotOf(m_keys[size_t(id)].hash, id))
        i = (i + 1) & mask;
    // Backward shift: every later slot of the run that may sit in the hole moves in.
    for (size_t next = (i + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
        const size_t home = m_keys[size_t((m_slots[next] & IdBits) - 1)].hash & mask;
        if (((next - home) & mask) >= ((next - i) & mask)) {
            m_slots[i] = m_slots[next];
            i = next;
        }
    }
    m_slots[i] = 0;
    m_freeKeys.push_back(id);
}

void TranslationStatuses::Join(qint32 id, StatusSide side, qint32 line)
{
    Key &key = m_keys[size_t(id)];
    const size_t s = size_t(side);
    if (key.count[s] == 0) {
        key.first[s] = line;
    } else {
        std::vector<qint32> &lines = Lines(side).repeated[id];
        if (lines.empty())
            lines.push_back(key.first[s]);
        lines.insert(std::upper_bound(lines.begin(), lines.end(), line), line);
        key.first[s] = lines.front();
    }
    ++key.count[s];
}

void TranslationStatuses::Leave(qint32 id, StatusSide side, qint32 line)
{
    Key &key = m_keys[size_t(id)];
    const size_t s = size_t(side);
    if (--key.count[s] == 0) {
        key.first[s] = -1;
        return;
    }
    auto &repeated = Lines(side).repeated;
    const auto entry = repeated.find(id);
    std::vector<qint32> &lines = entry->second;
    lines.erase(std::lower_bound(lines.begin(), lines.end(), line));
    key.first[s] = lines.front();
    if (lines.size() == 1)
        repeated.erase(entry);
}

void TranslationStatuses::Shift(StatusSide side, qint32 from, qint32 delta)
{
    const size_t s = size_t(side);
    for (Key &key : m_keys) {
        if (key.first[s] >= from)
            key.first[s] += delta;
    }
    for (auto &[id, lines] : Lines(side).repeated) {
        for (auto it = std::lower_bound(lines.begin(), lines.end(), from); it != lines.end(); ++it)
            *it += delta;
    }
}

TranslationStatus TranslationStatuses::Judged(StatusSide side, qsizetype line) const
{
    const qint32 id = Lines(side).key[size_t(line)];
    if (id < 0)
        return TranslationStatus::None;
    const Key &key = m_keys[size_t(id)];
    if (key.first[size_t(side)] != line)
        return TranslationStatus::Duplicate;
    if (!HoldsText(Other(side)))
        return TranslationStatus::None;
    if (side == StatusSide::Source)
        return key.count[1] == 0 ? TranslationStatus::Missing : TranslationStatus::None;
    if (key.count[0] == 0)
        return TranslationStatus::Unknown;
    QString sourceHolder;
    QString ownHolder;
    const EntryFields source = FieldsOf(StatusSide::Source, key.first[0], sourceHolder);
    const EntryFields own = FieldsOf(side, line, ownHolder);
    if (!source.text.isEmpty() && (own.text.isEmpty() || own.text == source.text))
        return TranslationStatus::Untranslated;
    return EntriesAgree(own, source) ? TranslationStatus::None : TranslationStatus::Mismatched;
}

void TranslationStatuses::SetStatus(StatusSide side, qsizetype line, TranslationStatus status)
{
    SideLines &lines = Lines(side);
    TranslationStatus &current = lines.status[size_t(line)];
    if (current == status)
        return;
    --lines.counts[size_t(current)];
    ++lines.counts[size_t(status)];
    current = status;
    ++m_revision;
}

void TranslationStatuses::Judge(StatusSide side, qsizetype line)
{
    SetStatus(side, line, Judged(side, line));
}

void TranslationStatuses::Recompute(QStringView source, QStringView destination, QChar separator)
{
    m_keys.clear();
    m_freeKeys.clear();
    m_slots.clear();
    // The fields of every line, split once; a long Source's on a thread of its own.
    const auto split = [separator](QStringView text) {
        std::vector<EntryFields> lines;
        lines.reserve(size_t(text.size() / 32 + 1));
        for (qsizetype start = 0;;) {
            const qsizetype end = text.indexOf(separator, start);
            lines.push_back(SplitEntry(text.sliced(start, (end < 0 ? text.size() : end) - start)));
            if (end < 0)
                return lines;
            start = end + 1;
        }
    };
    std::future<std::vector<EntryFields>> sourceFields =
        std::async(source.size() > WorthAThread ? std::launch::async : std::launch::deferred, split, source);
    std::array<std::vector<EntryFields>, 2> fields;
    fields[1] = split(destination);
    fields[0] = sourceFields.get();
    const QStringView texts[] = {source, destination};
    for (StatusSide side : Sides) {
        const std::vector<EntryFields> &lines = fields[size_t(side)];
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
    // Room for every keyword at once: the table never grows on the way.
    const size_t most = fields[0].size() + fields[1].size();
    m_keys.reserve(most);
    size_t slotCount = 64;
    while (slotCount < 2 * most)
        slotCount *= 2;
    m_slots.assign(slotCount, 0);

    // The Source's keywords, looked up a batch at a time so that the memory
    // fetches of their slots overlap.
    constexpr size_t Batch = 16;
    const std::vector<EntryFields> &sourceLines = fields[0];
    size_t hashes[Batch];
    for (size_t from = 0; from < sourceLines.size(); from += Batch) {
        const size_t to = std::min(sourceLines.size(), from + Batch);
        for (size_t i = from; i < to; ++i) {
            hashes[i - from] = KeywordHash(sourceLines[i].keyword);
            __builtin_prefetch(&m_slots[hashes[i - from] & (m_slots.size() - 1)]);
        }
        for (size_t i = from; i < to; ++i) {
            if (sourceLines[i].keyword.isEmpty())
                continue;
            const qint32 id = Intern(sourceLines[i].keyword, hashes[i - from]);
            Lines(StatusSide::Source).key[i] = id;
            Join(id, StatusSide::Source, qint32(i));
        }
    }
    // A translation mostly keeps the Source's order: the Source line after
    // the last one found is tried before the table.
    const std::vector<EntryFields> &destinationLines = fields[1];
    size_t next = 0;
    for (size_t i = 0; i < destinationLines.size(); ++i) {
        const QStringView keyword = destinationLines[i].keyword;
        if (keyword.isEmpty())
            continue;
        qint32 id;
        if (next < sourceLines.size() && sourceLines[next].keyword == keyword) {
            id = Lines(StatusSide::Source).key[next++];
        } else {
            id = Intern(keyword, KeywordHash(keyword));
            if (const qint32 inSource = m_keys[size_t(id)].first[0]; inSource >= 0)
                next = size_t(inSource) + 1;
        }
        Lines(StatusSide::Destination).key[i] = id;
        Join(id, StatusSide::Destination, qint32(i));
    }
    // Judging reads the keys and the fields only: a long text is judged in
    // parts at once, each writing its own lines and counting on its own.
    for (StatusSide side : Sides) {
        SideLines &own = Lines(side);
        const qsizetype count = LineCount(side);
        const qsizetype parts = count > 4 * WorthAThread ? 4 : 1;
        const auto judgePart = [this, side, count, parts, &own](qsizetype part) {
            std::array<qsizetype, TranslationStatusCount> counts{};
            for (qsizetype i = count * part / parts; i < count * (part + 1) / parts; ++i) {
                const TranslationStatus status = Judged(side, i);
                own.status[size_t(i)] = status;
                ++counts[size_t(status)];
            }
            return counts;
        };
        std::vector<std::future<std::array<qsizetype, TranslationStatusCount>>> others;
        for (qsizetype part = 1; part < parts; ++part)
            others.push_back(std::async(std::launch::async, judgePart, part));
        own.counts = judgePart(0);
        for (auto &other : others) {
            const std::array<qsizetype, TranslationStatusCount> counts = other.get();
            for (size_t status = 0; status < counts.size(); ++status)
                own.counts[status] += counts[status];
        }
    }
    m_fields[0] = m_fields[1] = nullptr;
    ++m_revision;
}

bool TranslationStatuses::Replace(StatusSide side, qsizetype first, qsizetype removed,
                                  const QStringList &added)
{
    SideLines &lines = Lines(side);
    if (first < 0 || removed < 0 || first + removed > LineCount(side)
        || LineCount(side) - removed + added.size() < 1)
        return false;
    const bool heldText[] = {HoldsText(StatusSide::Source), HoldsText(StatusSide::Destination)};
    const size_t s = size_t(side);
    const qint32 delta = qint32(added.size() - removed);

    // The keys of the old lines leave; a first line of theirs that stays
    // may lose its place to a new line.
    std::vector<qint32> affected;
    std::vector<qint32> formerFirsts;
    // The old lines' statuses go, unseen by SetStatus.
    bool statusesGone = false;
    for (qsizetype i = first; i < first + removed; ++i) {
        statusesGone = statusesGone || lines.status[size_t(i)] != TranslationStatus::None;
        --lines.counts[size_t(lines.status[size_t(i)])];
        const qint32 id = lines.key[size_t(i)];
        if (id < 0)
            continue;
        affected.push_back(id);
        Leave(id, side, qint32(i));
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (qint32 id : affected) {
        if (m_keys[size_t(id)].count == std::array<qint32, 2>{0, 0})
            FreeKey(id);
    }
    if (delta != 0)
        Shift(side, qint32(first + removed), delta);
    // Only a change in the number of lines moves the lines after the edit.
    if (delta > 0) {
        lines.key.insert(lines.key.begin() + first + removed, size_t(delta), -1);
        lines.status.insert(lines.status.begin() + first + removed, size_t(delta), TranslationStatus::None);
    } else if (delta < 0) {
        lines.key.erase(lines.key.begin() + first + added.size(), lines.key.begin() + first + removed);
        lines.status.erase(lines.status.begin() + first + added.size(), lines.status.begin() + first + removed);
    }
    std::fill_n(lines.key.begin() + first, added.size(), -1);
    std::fill_n(lines.status.begin() + first, added.size(), TranslationStatus::None);
    lines.counts[0] += added.size();

    m_added = &added;
    m_addedSide = side;
    m_addedFirst = first;
    if (first == 0 && removed + added.size() > 0) {
        QString holder;
        lines.firstLineEmpty = LineText(side, 0, holder).isEmpty();
    }
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QStringView keyword = SplitEntry(added[i]).keyword;
        if (keyword.isEmpty())
            continue;
        const qint32 id = Intern(keyword, KeywordHash(keyword));
        const qint32 former = m_keys[size_t(id)].first[s];
        if (former >= 0)
            formerFirsts.push_back(former);
        lines.key[size_t(first + i)] = id;
        Join(id, side, qint32(first + i));
        affected.push_back(id);
    }

    for (qsizetype i = first; i < first + added.size(); ++i)
        Judge(side, i);
    for (qint32 line : formerFirsts)
        Judge(side, line);
    for (qint32 id : affected) {
        for (StatusSide each : Sides) {
            if (const qint32 line = m_keys[size_t(id)].first[size_t(each)]; line >= 0)
                Judge(each, line);
        }
    }
    for (StatusSide each : Sides) {
        if (HoldsText(each) != heldText[size_t(each)]) {
            for (qsizetype i = 0; i < LineCount(Other(each)); ++i)
                Judge(Other(each), i);
        }
    }
    m_added = nullptr;
    if (delta != 0 || statusesGone)
        ++m_revision;
    return true;
}

qsizetype TranslationStatuses::NextMarked(StatusSide side, qsizetype line, bool forward) const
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

qsizetype TranslationStatuses::FirstWithKeyword(StatusSide side, qsizetype line, StatusSide in) const
{
    const qint32 id = Lines(side).key[size_t(line)];
    return id < 0 ? -1 : m_keys[size_t(id)].first[size_t(in)];
}
