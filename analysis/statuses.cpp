#include "analysis/statuses.h"

#include "analysis/analysis.h"
#include "analysis/placeholders.h"

#include <algorithm>

namespace {

constexpr StatusSide Sides[] = {StatusSide::Source, StatusSide::Destination};

StatusSide Other(StatusSide side)
{
    return side == StatusSide::Source ? StatusSide::Destination : StatusSide::Source;
}

size_t KeywordHash(QStringView keyword)
{
    return qHash(keyword, size_t(0));
}

// Most texts hold no placeholder at all: no need to list them.
bool MayHoldPlaceholders(QStringView text)
{
    for (QChar c : text) {
        if (c == u'%' || c == u'{' || c == u'\\')
            return true;
    }
    return false;
}

bool SamePlaceholders(QStringView a, QStringView b)
{
    if (a == b || (!MayHoldPlaceholders(a) && !MayHoldPlaceholders(b)))
        return true;
    return PlaceholderMultiset(a) == PlaceholderMultiset(b);
}

} // namespace

EntryFields SplitEntry(QStringView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != LineSeparator && line[end] != QChar::LineSeparator)
        ++end;
    const QStringView entry = line.first(end);
    const qsizetype first = entry.indexOf(FieldSeparator);
    if (first < 0)
        return {QStringView(), QStringView(), end};
    const qsizetype second = entry.indexOf(FieldSeparator, first + 1);
    if (second < 0)
        return {entry.sliced(first + 1), QStringView(), end};
    const qsizetype third = entry.indexOf(FieldSeparator, second + 1);
    const qsizetype textEnd = third < 0 ? end : third;
    return {entry.sliced(first + 1, second - first - 1), entry.sliced(second + 1, textEnd - second - 1),
            second + 1};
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
    if (const std::vector<QStringView> *views = m_views[size_t(side)])
        return (*views)[size_t(line)];
    if (m_added && side == m_addedSide && line >= m_addedFirst && line < m_addedFirst + m_added->size())
        return m_added->at(line - m_addedFirst);
    holder = m_reader(side, line);
    return holder;
}

qint32 TranslationStatuses::FindKey(QStringView keyword, size_t hash) const
{
    const auto found = m_byHash.constFind(hash);
    if (found == m_byHash.cend())
        return -1;
    for (qint32 id = *found; id >= 0; id = m_keys[size_t(id)].nextSameHash) {
        // A key always has a line; its keyword is that line's.
        const Key &key = m_keys[size_t(id)];
        const StatusSide side = key.first[0] >= 0 ? StatusSide::Source : StatusSide::Destination;
        QString holder;
        if (SplitEntry(LineText(side, key.first[size_t(side)], holder)).keyword == keyword)
            return id;
    }
    return -1;
}

qint32 TranslationStatuses::Intern(QStringView keyword)
{
    const size_t hash = KeywordHash(keyword);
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
    Key &key = m_keys[size_t(id)];
    key = {hash, {-1, -1}, {0, 0}, -1};
    auto slot = m_byHash.find(hash);
    if (slot != m_byHash.end()) {
        key.nextSameHash = *slot;
        *slot = id;
    } else {
        m_byHash.insert(hash, id);
    }
    return id;
}

void TranslationStatuses::FreeKey(qint32 id)
{
    const Key &key = m_keys[size_t(id)];
    auto slot = m_byHash.find(key.hash);
    if (*slot == id) {
        if (key.nextSameHash < 0)
            m_byHash.erase(slot);
        else
            *slot = key.nextSameHash;
    } else {
        qint32 previous = *slot;
        while (m_keys[size_t(previous)].nextSameHash != id)
            previous = m_keys[size_t(previous)].nextSameHash;
        m_keys[size_t(previous)].nextSameHash = key.nextSameHash;
    }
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
    const QStringView source = SplitEntry(LineText(StatusSide::Source, key.first[0], sourceHolder)).text;
    const QStringView own = SplitEntry(LineText(side, line, ownHolder)).text;
    if (!source.isEmpty() && (own.isEmpty() || own == source))
        return TranslationStatus::Untranslated;
    return SamePlaceholders(own, source) ? TranslationStatus::None : TranslationStatus::Mismatched;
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
    m_byHash.clear();
    std::array<std::vector<QStringView>, 2> views;
    const QStringView texts[] = {source, destination};
    for (StatusSide side : Sides) {
        std::vector<QStringView> &lines = views[size_t(side)];
        const QStringView text = texts[size_t(side)];
        for (qsizetype start = 0;;) {
            const qsizetype end = text.indexOf(separator, start);
            lines.push_back(text.sliced(start, (end < 0 ? text.size() : end) - start));
            if (end < 0)
                break;
            start = end + 1;
        }
        m_views[size_t(side)] = &lines;
        SideLines &own = Lines(side);
        own = SideLines();
        own.key.assign(lines.size(), -1);
        own.status.assign(lines.size(), TranslationStatus::None);
        own.counts[0] = qsizetype(lines.size());
        own.firstLineEmpty = lines.front().isEmpty();
    }
    m_byHash.reserve(qsizetype(std::max(views[0].size(), views[1].size())));
    for (StatusSide side : Sides) {
        const std::vector<QStringView> &lines = views[size_t(side)];
        for (size_t i = 0; i < lines.size(); ++i) {
            const QStringView keyword = SplitEntry(lines[i]).keyword;
            if (keyword.isEmpty())
                continue;
            const qint32 id = Intern(keyword);
            Lines(side).key[i] = id;
            Join(id, side, qint32(i));
        }
    }
    for (StatusSide side : Sides) {
        for (qsizetype i = 0; i < LineCount(side); ++i)
            Judge(side, i);
    }
    m_views[0] = m_views[1] = nullptr;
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
    lines.key.erase(lines.key.begin() + first, lines.key.begin() + first + removed);
    lines.status.erase(lines.status.begin() + first, lines.status.begin() + first + removed);
    lines.key.insert(lines.key.begin() + first, size_t(added.size()), -1);
    lines.status.insert(lines.status.begin() + first, size_t(added.size()), TranslationStatus::None);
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
        const qint32 id = Intern(keyword);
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
