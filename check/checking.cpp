#include "check/checking.h"

#include "analysis/analysis.h"
#include "analysis/findings.h"
#include "check/report.h"
#include "files/codepage.h"
#include "files/languagefile.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// What a pane takes as a line end besides the CR that reading leaves.
constexpr char16_t OtherLineEnds[] = {u'\n', 0x2028, 0x2029, 0xFDD0, 0xFDD1};

// `vek-language-check: cannot read "de.lan": No such file or directory`
QString CannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: cannot read \"%2\": %3\n").arg(QLatin1StringView(CheckerName), path, reason);
}

// What the window says of such a file, as a note that fails nothing.
QByteArray Utf8Note(const QString &path, const LanguageFileText &read, const QString &codePage)
{
    if (!read.looksLikeUtf8)
        return {};
    return QStringLiteral("%1: note: \"%2\" looks like UTF-8 text; it is read in the code page %3, as every language "
                          "file is\n")
        .arg(QLatin1StringView(CheckerName), path, codePage)
        .toUtf8();
}

void Write(std::FILE *to, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// The file's text as a pane holds it, or the failure's message.
LanguageFileText ReadAsPane(const QString &path, const QString &codePage)
{
    LanguageFileText read = ReadLanguageFile(path, codePage);
    if (read.error.isEmpty()) {
        // Only a line end other than CR changes what a pane holds; a search
        // for each is quicker than a walk over every character, and none is
        // needed where the code page yields no such line end.
        const bool otherEnds = DecodesOtherLineEnds(codePage)
                               && std::any_of(std::begin(OtherLineEnds), std::end(OtherLineEnds),
                                              [&read](char16_t c) { return read.text.contains(QChar(c)); });
        if (otherEnds)
            read.text = WithPaneLineEnds(std::move(read.text));
    } else {
        read.error = CannotRead(path, read.reason);
    }
    return read;
}

// `earlier` is null without an earlier Source.
PairReport CheckPair(const CheckOptions &options, const QString &source, const QString *earlier,
                     const QString &destination)
{
    PairReport pair;
    pair.destination = destination;
    const LanguageFileText read = ReadAsPane(destination, options.codePage);
    if (!read.error.isEmpty()) {
        pair.failure = read.error;
        return pair;
    }
    pair.note = Utf8Note(destination, read, options.codePage);
    pair.findings = FindingsOf(source, read.text, LineSeparator, earlier);
    // A pair that waits, to be told after others or in a report at the end,
    // keeps its keywords, not the texts; one told at once needs no copy.
    if (options.format != ReportFormat::Text || options.destinations.size() > 1)
        pair.findings.OwnKeywords();
    // Nothing to leave out when every kind is asked for.
    if (options.kinds != AllFindingKinds()) {
        std::vector<Finding> &list = pair.findings.list;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [kinds = options.kinds](const Finding &finding) {
                                      return !(kinds & KindBit(finding.kind));
                                  }),
                   list.end());
    }
    return pair;
}

bool Fails(const PairReport &pair, bool strict)
{
    return std::any_of(pair.findings.list.begin(), pair.findings.list.end(), [strict](const Finding &finding) {
        return strict || finding.severity == FindingSeverity::Error;
    });
}

} // namespace

int RunChecks(const CheckOptions &options, std::FILE *out, std::FILE *err)
{
    const LanguageFileText source = ReadAsPane(options.source, options.codePage);
    if (!source.error.isEmpty()) {
        Write(err, source.error.toUtf8());
        return 2;
    }
    Write(err, Utf8Note(options.source, source, options.codePage));
    LanguageFileText earlier;
    if (!options.earlierSource.isEmpty()) {
        earlier = ReadAsPane(options.earlierSource, options.codePage);
        if (!earlier.error.isEmpty()) {
            Write(err, earlier.error.toUtf8());
            return 2;
        }
        Write(err, Utf8Note(options.earlierSource, earlier, options.codePage));
    }

    CheckReport report;
    report.source = options.source;
    // The kinds this run looks for: Outdated only beside an earlier Source.
    const std::vector<FindingKind> &kinds = FindingKinds();
    for (size_t at = 0; at < kinds.size(); ++at) {
        if ((options.kinds & KindBit(FindingKindIndex(at)))
            && (kinds[at].status != TranslationStatus::Outdated || !options.earlierSource.isEmpty()))
            report.kinds << kinds[at].name;
    }
    // Each pair is told as soon as it and those before it are checked.
    const QString &sourceText = source.text;
    const QString *earlierText = options.earlierSource.isEmpty() ? nullptr : &earlier.text;
    int status = 0;
    const auto tell = [&](PairReport pair) {
        if (!pair.failure.isEmpty()) {
            Write(err, pair.failure.toUtf8());
            status = 2;
            return;
        }
        Write(err, pair.note);
        if (options.format == ReportFormat::Text) {
            // Written as it is put together, a piece at a time.
            WriteTextFindings(options.source, pair,
                              [out](QByteArrayView piece) { std::fwrite(piece.data(), 1, size_t(piece.size()), out); });
            std::fflush(out);
        }
        Write(err, ProgressLine(pair));
        if (status == 0 && Fails(pair, options.strict))
            status = 1;
        if (options.format != ReportFormat::Text)
            report.pairs.push_back(std::move(pair));
    };
    if (options.destinations.size() == 1) {
        // One pair is checked here; its parts still run on the pool.
        tell(CheckPair(options, sourceText, earlierText, options.destinations.front()));
    } else {
        // Each result is handed over once, not copied out of the future.
        QFuture<std::shared_ptr<PairReport>> checked = QtConcurrent::mapped(
            options.destinations, [&options, &sourceText, earlierText](const QString &destination) {
                return std::make_shared<PairReport>(CheckPair(options, sourceText, earlierText, destination));
            });
        for (int i = 0; i < options.destinations.size(); ++i)
            tell(std::move(*checked.resultAt(i)));
        checked.waitForFinished();
    }
    if (options.format == ReportFormat::Json)
        Write(out, JsonReport(report));
    else if (options.format == ReportFormat::Sarif)
        Write(out, SarifReport(report));
    std::fflush(out);
    std::fflush(err);
    return status;
}
