/*
 * Puts the results of checked pairs into bytes: lines of text, a progress line, a JSON document or
 * a SARIF log. Text findings are built in a reused buffer and handed to a callback in pieces, so a
 * long list never has to stand in memory whole. The two documents are written straight through
 * with JsonText, without a tree of values, so the order of the calls is the order of the output.
 * Both pass over pairs that have a failure. Lines and columns are counted from 0 in a finding and
 * from 1 in everything written here.
 */
#include "check/report.h"

#include "check/options.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The words serve the JSON report's "severity" and SARIF's "level" alike; both are levels SARIF
// knows, so a new word here must be one too.
QString SeverityName(FindingSeverity severity)
{
    return severity == FindingSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// A relative path stays relative to where the check ran, as code hosts
// take it; an absolute one becomes a file: URI.
QString UriOf(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    // The '/' is kept out of the encoding so that folders stay apart: "lang/de at.lan" becomes
    // "lang/de%20at.lan".
    return QString::fromUtf8(QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/"));
}

// A JSON document written as it is put together, in the form of
// QJsonDocument::toJson(Indented): four spaces a level, a member a line,
// "key": value, strings in UTF-8 with the escapes JSON requires (and a lone
// surrogate as \uXXXX). Members are written in the order given: a caller
// gives them in the order of their keys, as a QJsonObject keeps them.
class JsonText
{
public:
    void OpenObject() { Open('{'); }
    void CloseObject() { Close('}'); }
    void OpenArray() { Open('['); }
    void CloseArray() { Close(']'); }
    // The next member of the object open.
    void Key(QLatin1StringView key)
    {
        // The key is written without escaping, so it must be plain ASCII with no quote or
        // backslash, as the literals used below are. One value has to follow it.
        Next();
        m_bytes += '"';
        m_bytes += key;
        m_bytes += "\": ";
    }
    // The next element of the array open; its value follows.
    void Element() { Next(); }
    // Writes the value only; the comma, line break and indent before it come from the Key or
    // Element called first.
    void String(QStringView text)
    {
        m_bytes += '"';
        Escape(text);
        m_bytes += '"';
    }
    void Number(qint64 number)
    {
        // A qint64 needs at most 20 characters, a sign and 19 digits, so the conversion cannot run
        // out of room and its error code is not looked at.
        char digits[24];
        const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
        m_bytes.append(digits, written.ptr - digits);
    }
    void Reserve(qsizetype size) { m_bytes.reserve(size); }
    // The document, once the outermost value is closed.
    QByteArray Take()
    {
        m_bytes += '\n';
        // The bytes are moved out, so this is the last call on a writer.
        return std::move(m_bytes);
    }

private:
    void Open(char bracket)
    {
        // The bracket follows a key or an indent already written, so none is added here. The new
        // level starts unfilled, which keeps a comma away from its first member.
        m_bytes += bracket;
        m_bytes += '\n';
        m_filled.push_back(false);
    }
    void Close(char bracket)
    {
        // The last member ends without a line break, so one is added here; an empty value already
        // has the one from Open and gets no second. An empty array thus reads "[", a line break,
        // the indent and "]".
        if (m_filled.back())
            m_bytes += '\n';
        // The level goes before the indent is written, so that the closing bracket lines up with
        // the line that opened it.
        m_filled.pop_back();
        Indent();
        m_bytes += bracket;
    }
    void Next()
    {
        // A comma is written only once another member follows, so the last one never has a comma
        // after it.
        if (m_filled.back())
            m_bytes += ",\n";
        m_filled.back() = true;
        Indent();
    }
    // The depth is the number of values open: with two open, 8 spaces.
    void Indent() { m_bytes.append(4 * qsizetype(m_filled.size()), ' '); }
    void Escape(QStringView text)
    {
        static constexpr char Hex[] = "0123456789abcdef";
        const auto escaped = [this](char16_t c) {
            const char code[] = {'\\', 'u', Hex[c >> 12], Hex[(c >> 8) & 0xF], Hex[(c >> 4) & 0xF], Hex[c & 0xF]};
            m_bytes.append(code, sizeof code);
        };
        const char16_t *const begin = text.utf16();
        const char16_t *const end = begin + text.size();
        for (const char16_t *at = begin; at != end;) {
            // A run that needs no escape and is ASCII goes at once.
            const char16_t *run = at;
            // Stops at a quote, a backslash, a control character or anything from 0x80 on; those
            // are dealt with one at a time below.
            while (run != end && *run < 0x80 && *run >= 0x20 && *run != u'"' && *run != u'\\')
                ++run;
            if (run != at) {
                const qsizetype start = m_bytes.size();
                // The array grows once for the whole run and is then filled in place, instead of
                // being appended to for each character.
                m_bytes.resize(start + (run - at));
                char *out = m_bytes.data() + start;
                for (; at != run; ++at)
                    *out++ = char(*at);
                // Back to the loop's test, as the run may have ended the text.
                continue;
            }
            // The step past `c` is taken here, so below `at` already points at what follows it,
            // which the test for a surrogate pair relies on.
            const char16_t c = *at++;
            switch (c) {
            case u'"':
                m_bytes += "\\\"";
                break;
            case u'\\':
                m_bytes += "\\\\";
                break;
            case u'\b':
                m_bytes += "\\b";
                break;
            case u'\f':
                m_bytes += "\\f";
                break;
            case u'\n':
                m_bytes += "\\n";
                break;
            case u'\r':
                m_bytes += "\\r";
                break;
            case u'\t':
                m_bytes += "\\t";
                break;
            default:
                if (c < 0x20) {
                    // Control characters that have no short escape of their own.
                    escaped(c);
                } else if (c < 0x800) {
                    // Two bytes: the run above took the ASCII, so `c` is at least 0x80 here. 0xE9
                    // gives C3 A9.
                    m_bytes += char(0xC0 | (c >> 6));
                    m_bytes += char(0x80 | (c & 0x3F));
                } else if (QChar::isHighSurrogate(c) && at != end && QChar::isLowSurrogate(*at)) {
                    // The low half is used up together with the high one, so the loop goes on
                    // after the pair. D83D DE00 is code point 0x1F600 and gives F0 9F 98 80.
                    const char32_t code = QChar::surrogateToUcs4(c, *at++);
                    m_bytes += char(0xF0 | (code >> 18));
                    m_bytes += char(0x80 | ((code >> 12) & 0x3F));
                    m_bytes += char(0x80 | ((code >> 6) & 0x3F));
                    m_bytes += char(0x80 | (code & 0x3F));
                } else if (QChar::isSurrogate(c)) {
                    // Half a pair has no valid UTF-8 form, so it is kept as an escape.
                    escaped(c);
                } else {
                    // Three bytes for the rest: 0x20AC gives E2 82 AC.
                    m_bytes += char(0xE0 | (c >> 12));
                    m_bytes += char(0x80 | ((c >> 6) & 0x3F));
                    m_bytes += char(0x80 | (c & 0x3F));
                }
            }
        }
    }

    QByteArray m_bytes;
    // For each value open, whether it has a member or an element yet.
    std::vector<bool> m_filled;
};

// Room for the findings of the pairs, most of them ASCII.
qsizetype JsonEstimate(const CheckReport &report, qsizetype perFinding)
{
    // The start covers the parts that do not grow with the findings. With 220 a finding, names of
    // 6 characters each, a keyword of 10 and a message of 40, each finding adds 220 + 12 + 12 + 10
    // + 40 = 294. The figure need not be exact: the array still grows if it falls short.
    qsizetype estimate = 4096;
    for (const PairReport &pair : report.pairs) {
        for (const Finding &finding : pair.findings.list)
            estimate += perFinding + 2 * report.source.size() + 2 * pair.destination.size() + finding.keyword.size()
                        + finding.message.size();
    }
    return estimate;
}

// Writes the text as UTF-8 at `out`, which has room for three bytes a
// UTF-16 unit: ASCII as it stands, from the first other character on as Qt
// converts it. Returns the end of what it wrote.
char *PutUtf8(char *out, QStringView text)
{
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
#ifdef __SSE2__
    // Eight ASCII characters at a time.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    // The test for eight units left keeps each load inside the text.
    for (; end - at >= 8; at += 8, out += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        // A unit is ASCII when none of its bits from 0x80 up is set. All eight must pass to give
        // 0xFFFF; otherwise the loop below takes over from the same place and finds the exact
        // character.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xFFFF)
            break;
        // Narrows the units to bytes and stores just the lower eight, as the upper half repeats
        // them.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
    }
#endif
    // Takes the last few units, or the ASCII that stands before the first other character.
    for (; at != end && *at < 0x80; ++at)
        *out++ = char(*at);
    if (at != end) {
        // Starts at a whole character, since everything before it was ASCII, so no surrogate pair
        // is split.
        const QByteArray rest = QStringView(at, end).toUtf8();
        out = std::copy(rest.begin(), rest.end(), out);
    }
    return out;
}

} // namespace

const QString &FileOf(const Finding &finding, const QString &source, const QString &destination)
{
    // The result refers to one of the arguments, so both must outlive its use. SARIF passes URIs
    // here, JSON the paths.
    return finding.side == Side::Source ? source : destination;
}

// `write` gets a view into a buffer that the next piece overwrites, so it must use or copy the
// bytes before it returns. Pieces end at the end of a line. `piece` is the size aimed at, not a
// firm limit.
void WriteTextFindings(const QString &source, const PairReport &pair,
                       const std::function<void(QByteArrayView)> &write, qsizetype piece)
{
    // Put together piece by piece: a '%' and a digit in a file's name are
    // written as they stand. Each piece goes to UTF-8 on its own, which is
    // what the whole would be: ASCII stands between them.
    const QByteArray names[] = {source.toUtf8(), pair.destination.toUtf8()};
    // In the order of FindingKinds(), as finding.kind is the index into it. Names of files and
    // kinds are converted once, not for each finding.
    std::vector<QByteArray> kinds;
    for (const FindingKind &kind : FindingKinds())
        kinds.push_back(kind.name.toUtf8());
    QByteArray bytes;
    qsizetype size = 0;
    for (const Finding &finding : pair.findings.list) {
        const QByteArray &name = names[finding.side == Side::Source ? 0 : 1];
        const QByteArray &kind = kinds[finding.kind];
        // Room enough for the line: at most three bytes a UTF-16 unit, and two numbers.
        const qsizetype room = name.size() + 3 * finding.message.size() + kind.size() + 80;
        // Judged by the most the line could take: with a piece of 1000 and 900 used, a room of 100
        // still fits, and one of 101 sends the 900 first. The test of `size` avoids handing over
        // an empty piece.
        if (size > 0 && size + room > piece) {
            write(QByteArrayView(bytes.constData(), size));
            size = 0;
        }
        // Normally this happens once, for the first line. A line that needs more than a piece
        // enlarges the buffer instead of being cut.
        if (bytes.size() < size + room)
            bytes.resize(std::max(size + room, piece));
        // From here on nothing checks for space; all rests on `room`. Its 80 covers 24 for each
        // number, 11 for ": warning: " and 6 for the other marks, 65 in all. Whatever is added to
        // the line must be added there too.
        char *out = bytes.data() + size;
        out = std::copy(name.begin(), name.end(), out);
        *out++ = ':';
        out = std::to_chars(out, out + 24, finding.line + 1).ptr;
        *out++ = ':';
        out = std::to_chars(out, out + 24, finding.column + 1).ptr;
        const QLatin1StringView severity = finding.severity == FindingSeverity::Error ? QLatin1StringView(": error: ")
                                                                                      : QLatin1StringView(": warning: ");
        out = std::copy(severity.begin(), severity.end(), out);
        out = PutUtf8(out, finding.message);
        *out++ = ' ';
        *out++ = '[';
        out = std::copy(kind.begin(), kind.end(), out);
        *out++ = ']';
        *out++ = '\n';
        // The true length, mostly less than `room`, so the next line follows without a gap.
        size = out - bytes.data();
    }
    // Sends what the loop left over. Without findings `write` is not called at all.
    if (size > 0)
        write(QByteArrayView(bytes.constData(), size));
}

QByteArray TextFindings(const QString &source, const PairReport &pair)
{
    QByteArray text;
    WriteTextFindings(source, pair, [&text](QByteArrayView piece) { text.append(piece); });
    return text;
}

QByteArray ProgressLine(const PairReport &pair)
{
    // Joined with + and not arg(), so a '%' in the path stands as it is.
    return (pair.destination + QStringLiteral(": ") + ProgressText(pair.findings.progress) + u'\n').toUtf8();
}

QByteArray JsonReport(const CheckReport &report)
{
    JsonText json;
    // The 220 allows for the keys, indents and numbers of one finding; SARIF nests deeper and asks
    // for 600.
    json.Reserve(JsonEstimate(report, 220));
    json.OpenObject();
    json.Key(QLatin1StringView("findings"));
    json.OpenArray();
    for (const PairReport &pair : report.pairs) {
        // A pair that could not be read has neither findings nor progress to tell, so both loops
        // leave it out.
        if (!pair.failure.isEmpty())
            continue;
        for (const Finding &finding : pair.findings.list) {
            json.Element();
            json.OpenObject();
            // Keys go in alphabetical order, here and in the objects below; JsonText does not sort
            // them, so a new one must be put in its place.
            json.Key(QLatin1StringView("column"));
            json.Number(finding.column + 1);
            json.Key(QLatin1StringView("file"));
            json.String(FileOf(finding, report.source, pair.destination));
            json.Key(QLatin1StringView("keyword"));
            json.String(finding.keyword);
            json.Key(QLatin1StringView("kind"));
            json.String(finding.KindName());
            json.Key(QLatin1StringView("line"));
            json.Number(finding.line + 1);
            json.Key(QLatin1StringView("message"));
            json.String(finding.message);
            json.Key(QLatin1StringView("severity"));
            json.String(SeverityName(finding.severity));
            json.CloseObject();
        }
    }
    json.CloseArray();
    json.Key(QLatin1StringView("progress"));
    json.OpenArray();
    // A second walk over the pairs, since progress is an array of its own beside the findings. A
    // pair without findings still gets its entry here.
    for (const PairReport &pair : report.pairs) {
        if (!pair.failure.isEmpty())
            continue;
        const ProgressFigures &figures = pair.findings.progress;
        json.Element();
        json.OpenObject();
        json.Key(QLatin1StringView("file"));
        json.String(pair.destination);
        json.Key(QLatin1StringView("lines"));
        json.Number(figures.lines);
        json.Key(QLatin1StringView("translated"));
        json.Number(figures.translated);
        json.Key(QLatin1StringView("words_left"));
        json.Number(figures.wordsLeft);
        json.CloseObject();
    }
    json.CloseArray();
    json.CloseObject();
    return json.Take();
}

// The same order of keys puts "results" before "tool", so findings refer to rules that are written
// after them. Their places are therefore worked out first.
QByteArray SarifReport(const CheckReport &report)
{
    JsonText json;
    json.Reserve(JsonEstimate(report, 600));
    json.OpenObject();
    json.Key(QLatin1StringView("$schema"));
    json.String(u"https://json.schemastore.org/sarif-2.1.0.json");
    json.Key(QLatin1StringView("runs"));
    json.OpenArray();
    json.Element();
    json.OpenObject();
    json.Key(QLatin1StringView("columnKind"));
    // Tells readers how startColumn counts: a character outside the basic plane takes two columns.
    json.String(u"utf16CodeUnits");
    json.Key(QLatin1StringView("results"));
    json.OpenArray();
    // Each kind's place among the rules, -1 for a kind that has none.
    std::vector<qsizetype> rules;
    // If the kinds are a, b and c and the report holds b and c, this gives -1, 0, 1.
    for (const FindingKind &kind : FindingKinds())
        rules.push_back(report.kinds.indexOf(kind.name));
    for (const PairReport &pair : report.pairs) {
        if (!pair.failure.isEmpty())
            continue;
        // Each file's URI once, not once a finding.
        const QString sourceUri = UriOf(report.source);
        const QString destinationUri = UriOf(pair.destination);
        for (const Finding &finding : pair.findings.list) {
            json.Element();
            json.OpenObject();
            json.Key(QLatin1StringView("level"));
            json.String(SeverityName(finding.severity));
            json.Key(QLatin1StringView("locations"));
            json.OpenArray();
            json.Element();
            json.OpenObject();
            json.Key(QLatin1StringView("physicalLocation"));
            json.OpenObject();
            json.Key(QLatin1StringView("artifactLocation"));
            json.OpenObject();
            json.Key(QLatin1StringView("uri"));
            // Picks between the two URIs just as it does between paths.
            json.String(FileOf(finding, sourceUri, destinationUri));
            json.CloseObject();
            json.Key(QLatin1StringView("region"));
            json.OpenObject();
            json.Key(QLatin1StringView("startColumn"));
            json.Number(finding.column + 1);
            json.Key(QLatin1StringView("startLine"));
            json.Number(finding.line + 1);
            json.CloseObject();
            json.CloseObject();
            json.CloseObject();
            json.CloseArray();
            json.Key(QLatin1StringView("message"));
            json.OpenObject();
            json.Key(QLatin1StringView("text"));
            json.String(finding.message);
            json.CloseObject();
            json.Key(QLatin1StringView("ruleId"));
            json.String(finding.KindName());
            json.Key(QLatin1StringView("ruleIndex"));
            // Must match the place in the "rules" array below, which is written in the order of
            // report.kinds. A value of -1 is SARIF's way to say that no index is given.
            json.Number(rules[finding.kind]);
            json.CloseObject();
        }
    }
    json.CloseArray();
    json.Key(QLatin1StringView("tool"));
    json.OpenObject();
    json.Key(QLatin1StringView("driver"));
    json.OpenObject();
    json.Key(QLatin1StringView("name"));
    json.String(QString::fromLatin1(CheckerName));
    json.Key(QLatin1StringView("rules"));
    json.OpenArray();
    for (const QString &kind : report.kinds) {
        // The entry is used without a test, so report.kinds may hold only names that FindingOfKind
        // knows; RunChecks takes them from FindingKinds(). Rules are listed even when no finding
        // has their kind.
        const FindingKind *entry = FindingOfKind(kind);
        json.Element();
        json.OpenObject();
        json.Key(QLatin1StringView("defaultConfiguration"));
        json.OpenObject();
        json.Key(QLatin1StringView("level"));
        json.String(SeverityName(entry->severity));
        json.CloseObject();
        json.Key(QLatin1StringView("id"));
        json.String(kind);
        json.Key(QLatin1StringView("shortDescription"));
        json.OpenObject();
        json.Key(QLatin1StringView("text"));
        json.String(entry->summary);
        json.CloseObject();
        json.CloseObject();
    }
    json.CloseArray();
    // The checker's own version; the one at the end of the document is that of the SARIF format.
    json.Key(QLatin1StringView("version"));
    json.String(QStringLiteral(VEK_VERSION));
    json.CloseObject();
    json.CloseObject();
    json.CloseObject();
    json.CloseArray();
    json.Key(QLatin1StringView("version"));
    json.String(u"2.1.0");
    json.CloseObject();
    return json.Take();
}
