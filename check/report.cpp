#include "check/report.h"

#include "check/options.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <charconv>
#include <iterator>

namespace {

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
    return QString::fromUtf8(QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/"));
}

} // namespace

const QString &FileOf(const Finding &finding, const QString &source, const QString &destination)
{
    return finding.side == Side::Source ? source : destination;
}

QByteArray TextFindings(const QString &source, const PairReport &pair)
{
    // Put together piece by piece: a '%' and a digit in a file's name are
    // written as they stand. The characters go to UTF-8 a few thousand lines
    // at a time, each batch ending with a line; the text is never held whole.
    constexpr qsizetype Batch = qsizetype(1) << 15;
    const std::vector<Finding> &list = pair.findings.list;
    qsizetype estimate = 0;
    for (const Finding &finding : list)
        estimate += FileOf(finding, source, pair.destination).size() + finding.message.size() + finding.kind.size() + 40;
    QByteArray bytes;
    bytes.reserve(estimate);
    QString text;
    text.reserve(Batch + 1024);
    const auto appendNumber = [&text](qsizetype number) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
        text += QLatin1StringView(digits, written.ptr);
    };
    for (const Finding &finding : list) {
        text += FileOf(finding, source, pair.destination);
        text += u':';
        appendNumber(finding.line + 1);
        text += u':';
        appendNumber(finding.column + 1);
        text += finding.severity == FindingSeverity::Error ? QLatin1StringView(": error: ")
                                                           : QLatin1StringView(": warning: ");
        text += finding.message;
        text += QLatin1StringView(" [");
        text += finding.kind;
        text += QLatin1StringView("]\n");
        if (text.size() >= Batch) {
            bytes += text.toUtf8();
            text.resize(0);
        }
    }
    bytes += text.toUtf8();
    return bytes;
}

QByteArray ProgressLine(const PairReport &pair)
{
    return (pair.destination + QStringLiteral(": ") + ProgressText(pair.findings.progress) + u'\n').toUtf8();
}

QByteArray JsonReport(const CheckReport &report)
{
    QJsonArray findings;
    QJsonArray progress;
    for (const PairReport &pair : report.pairs) {
        if (!pair.failure.isEmpty())
            continue;
        for (const Finding &finding : pair.findings.list) {
            findings.append(QJsonObject{
                {QStringLiteral("file"), FileOf(finding, report.source, pair.destination)},
                {QStringLiteral("line"), finding.line + 1},
                {QStringLiteral("column"), finding.column + 1},
                {QStringLiteral("severity"), SeverityName(finding.severity)},
                {QStringLiteral("kind"), finding.kind},
                {QStringLiteral("keyword"), finding.keyword},
                {QStringLiteral("message"), finding.message},
            });
        }
        const ProgressFigures &figures = pair.findings.progress;
        progress.append(QJsonObject{
            {QStringLiteral("file"), pair.destination},
            {QStringLiteral("translated"), figures.translated},
            {QStringLiteral("lines"), figures.lines},
            {QStringLiteral("words_left"), figures.wordsLeft},
        });
    }
    const QJsonObject document{{QStringLiteral("findings"), findings}, {QStringLiteral("progress"), progress}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QByteArray SarifReport(const CheckReport &report)
{
    QJsonArray rules;
    for (const QString &kind : report.kinds) {
        const FindingKind *entry = FindingOfKind(kind);
        rules.append(QJsonObject{
            {QStringLiteral("id"), kind},
            {QStringLiteral("shortDescription"), QJsonObject{{QStringLiteral("text"), entry->summary}}},
            {QStringLiteral("defaultConfiguration"),
             QJsonObject{{QStringLiteral("level"), SeverityName(entry->severity)}}},
        });
    }
    QJsonArray results;
    for (const PairReport &pair : report.pairs) {
        if (!pair.failure.isEmpty())
            continue;
        for (const Finding &finding : pair.findings.list) {
            const QJsonObject region{{QStringLiteral("startLine"), finding.line + 1},
                                     {QStringLiteral("startColumn"), finding.column + 1}};
            const QJsonObject location{
                {QStringLiteral("physicalLocation"),
                 QJsonObject{{QStringLiteral("artifactLocation"),
                              QJsonObject{{QStringLiteral("uri"),
                                           UriOf(FileOf(finding, report.source, pair.destination))}}},
                             {QStringLiteral("region"), region}}}};
            results.append(QJsonObject{
                {QStringLiteral("ruleId"), finding.kind},
                {QStringLiteral("ruleIndex"), report.kinds.indexOf(finding.kind)},
                {QStringLiteral("level"), SeverityName(finding.severity)},
                {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), finding.message}}},
                {QStringLiteral("locations"), QJsonArray{location}},
            });
        }
    }
    const QJsonObject driver{{QStringLiteral("name"), QString::fromLatin1(CheckerName)},
                             {QStringLiteral("version"), QStringLiteral(VEK_VERSION)},
                             {QStringLiteral("rules"), rules}};
    const QJsonObject run{{QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                          {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
                          {QStringLiteral("results"), results}};
    const QJsonObject document{{QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
                               {QStringLiteral("version"), QStringLiteral("2.1.0")},
                               {QStringLiteral("runs"), QJsonArray{run}}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}
