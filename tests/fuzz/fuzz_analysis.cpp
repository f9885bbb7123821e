// Drives ExtractSegment and AnalyzeLine with arbitrary texts, positions and
// delimiters and compares them with the split-and-count reference.
//
// Input: one mode byte, then the position (2 bytes, or 4 with bit 2 of the
// mode set; little-endian, signed), then the text.
//   mode bits 0-1  delimiter: 0 CR, 1 ';', 2 LF, 3 the next 2 bytes as a character
//   mode bits 3-4  text: 0 each byte one Latin-1 character, 1 each byte one of
//                  a small alphabet, 2 pairs of bytes as UTF-16 code units,
//                  3 the small alphabet repeated past 16-bit offsets

#include "analysis/analysis.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/reference_analysis.h"

#include <QString>

namespace {

QString Shown(const QString &text)
{
    QString shown;
    for (QChar c : text.left(200)) {
        if (c.unicode() >= 32 && c.unicode() < 127)
            shown += c;
        else
            shown += QStringLiteral("<%1>").arg(c.unicode());
    }
    if (text.size() > 200)
        shown += QStringLiteral("... (%1 characters)").arg(text.size());
    return shown;
}

QString SmallAlphabet(FuzzInput &in, QChar delimiter)
{
    const QChar alphabet[] = {FieldSeparator, LineSeparator, QChar(10), u'a', u'b', u'A', u' ', delimiter};
    QString text;
    text.reserve(qsizetype(in.Left()));
    while (in.Left() > 0)
        text += alphabet[in.Byte() % 8];
    return text;
}

QString DecodeText(FuzzInput &in, int textMode, QChar delimiter)
{
    switch (textMode) {
    case 0:
        return QString::fromLatin1(reinterpret_cast<const char *>(in.Rest()), qsizetype(in.Left()));
    case 1:
        return SmallAlphabet(in, delimiter);
    case 2: {
        QString text;
        text.reserve(qsizetype(in.Left() / 2 + 1));
        while (in.Left() > 0)
            text += QChar(in.Word());
        return text;
    }
    default: {
        const QString unit = SmallAlphabet(in, delimiter);
        if (unit.isEmpty())
            return unit;
        // Just past the largest 16-bit offset, so that lines straddle it.
        return unit.repeated(33000 / unit.size() + 1);
    }
    }
}

void CheckSegment(const QString &text, qsizetype position, QChar delimiter)
{
    qsizetype rebased = position;
    const QString segment = ExtractSegment(text, rebased, delimiter);
    const ReferenceSegmentResult expected = ReferenceSegment(text, position, delimiter);
    FUZZ_CHECK(segment == expected.segment && rebased == expected.position,
               "ExtractSegment(\"%s\", %lld, %u): \"%s\" at %lld, expected \"%s\" at %lld",
               qPrintable(Shown(text)), qlonglong(position), delimiter.unicode(), qPrintable(Shown(segment)),
               qlonglong(rebased), qPrintable(Shown(expected.segment)), qlonglong(expected.position));

    // No segment holds the delimiter that ends it; only its first character
    // may be the delimiter that opens it.
    FUZZ_CHECK(segment.indexOf(delimiter, 1) < 0, "segment \"%s\" holds its closing delimiter",
               qPrintable(Shown(segment)));
    if (segment.isEmpty()) {
        FUZZ_CHECK(rebased == position, "empty segment moved the position");
        return;
    }
    // The text from the segment's start through the entry position is the
    // first (new position + 1) characters of the segment.
    if (position >= 0 && position <= text.size()) {
        const qsizetype start = position - rebased;
        FUZZ_CHECK(text.mid(start - 1, position - start + 1) == segment.left(rebased + 1),
                   "text in front of position %lld differs from the segment's first %lld characters",
                   qlonglong(position), qlonglong(rebased + 1));
    }
}

void CheckLine(const QString &text, qsizetype caret)
{
    const LineFields actual = AnalyzeLine(text, caret);
    const LineFields expected = ReferenceAnalysis(text, caret);
    FUZZ_CHECK(actual.fieldIndex == expected.fieldIndex && actual.keyword == expected.keyword
                   && actual.text == expected.text && actual.info == expected.info,
               "AnalyzeLine(\"%s\", %lld): %d \"%s\" \"%s\" \"%s\", expected %d \"%s\" \"%s\" \"%s\"",
               qPrintable(Shown(text)), qlonglong(caret), actual.fieldIndex, qPrintable(Shown(actual.keyword)),
               qPrintable(Shown(actual.text)), qPrintable(Shown(actual.info)), expected.fieldIndex,
               qPrintable(Shown(expected.keyword)), qPrintable(Shown(expected.text)),
               qPrintable(Shown(expected.info)));

    const QString label = FieldLabel(actual.fieldIndex);
    const bool named = actual.fieldIndex >= 0 && actual.fieldIndex <= 3;
    FUZZ_CHECK(label.isEmpty() != named, "field index %d has the label \"%s\"", actual.fieldIndex,
               qPrintable(label));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const quint8 mode = in.Byte();
    QChar delimiter;
    switch (mode & 3) {
    case 0:
        delimiter = LineSeparator;
        break;
    case 1:
        delimiter = FieldSeparator;
        break;
    case 2:
        delimiter = QChar(10);
        break;
    default:
        delimiter = QChar(in.Word());
        break;
    }
    const qsizetype position = (mode & 4) ? qsizetype(qint32(in.Long())) : qsizetype(qint16(in.Word()));
    const QString text = DecodeText(in, (mode >> 3) & 3, delimiter);

    CheckSegment(text, position, delimiter);
    CheckLine(text, position);
    // Around the position too, so that one input covers a stretch of carets.
    for (qsizetype offset = -2; offset <= 2; ++offset) {
        if (offset != 0) {
            CheckSegment(text, position + offset, delimiter);
            CheckLine(text, position + offset);
        }
    }
    return 0;
}
