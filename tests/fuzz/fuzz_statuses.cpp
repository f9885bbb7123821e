// Drives TranslationStatuses with arbitrary edits of both sides and checks,
// after each, that its statuses and counts are those of a computation anew
// from both texts, and that its revision moved exactly when a status did.
//
// Input: edits of 4 bytes each, then the lines they bring:
//   byte 0  bit 0 the side (0 Source, 1 Destination); bits 1-2 lines removed;
//           bits 3-4 lines added; bit 5 the side emptied instead
//   byte 1  where the edit starts, modulo the side's lines
//   bytes 2-3  each added line: 4 bits a piece, two pieces a byte, from a small
//           alphabet of line pieces (keywords, texts with placeholders, ';',
//           line separators, nothing)

#include "analysis/statuses.h"
#include "tests/fuzz/fuzz_input.h"

#include <QStringList>

namespace {

const char16_t *const Pieces[] = {u"", u";", u"A", u"B", u"a", u";A;", u";B;", u"Open", u"%s", u"%d",
                                  u"{0}", u"\\n", u"%%", u"%1$s", u"\u2028", u" "};

QString LineOf(quint16 bits)
{
    QString line;
    for (int piece = 0; piece < 4; ++piece)
        line += QString::fromUtf16(Pieces[(bits >> (4 * piece)) & 15]);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    QStringList lines[2] = {{QString()}, {QString()}};
    TranslationStatuses model([&lines](Side side, qsizetype line) { return lines[int(side)].at(line); });
    for (int edit = 0; edit < 64 && in.Left() > 0; ++edit) {
        const quint8 how = in.Byte();
        const int side = how & 1;
        QStringList &own = lines[side];
        qsizetype first = in.Byte() % own.size();
        qsizetype removed = std::min<qsizetype>((how >> 1) & 3, own.size() - first);
        QStringList added;
        for (int i = 0; i < ((how >> 3) & 3); ++i)
            added << LineOf(in.Word());
        if (how & 32) {
            first = 0;
            removed = own.size();
        }
        if (own.size() - removed + added.size() < 1)
            added << LineOf(in.Word());
        own.remove(first, removed);
        for (qsizetype i = 0; i < added.size(); ++i)
            own.insert(first + i, added[i]);
        const std::vector<TranslationStatus> before[] = {model.Statuses(Side::Source),
                                                         model.Statuses(Side::Destination)};
        const quint64 revision = model.Revision();
        FUZZ_CHECK(model.Replace(Side(side), first, removed, added), "edit %d refused", edit);
        const bool changed = model.Statuses(Side::Source) != before[0]
            || model.Statuses(Side::Destination) != before[1];
        FUZZ_CHECK((model.Revision() != revision) == changed, "edit %d: the revision %s", edit,
                   changed ? "stayed over a change" : "moved without a change");

        TranslationStatuses fresh([](Side, qsizetype) { return QString(); });
        fresh.Recompute(lines[0].join(QChar(13)), lines[1].join(QChar(13)), QChar(13));
        for (Side each : {Side::Source, Side::Destination}) {
            FUZZ_CHECK(model.Statuses(each) == fresh.Statuses(each), "edit %d: the statuses of side %d differ",
                       edit, int(each));
            for (int status = 0; status < TranslationStatusCount; ++status) {
                FUZZ_CHECK(model.Count(each, TranslationStatus(status)) == fresh.Count(each, TranslationStatus(status)),
                           "edit %d: side %d counts status %d differently", edit, int(each), status);
            }
        }
    }
    return 0;
}
