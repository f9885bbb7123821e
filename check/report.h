#pragma once

// How the checker tells its findings: GCC's form for editors and pipelines,
// JSON, and SARIF 2.1.0 for code hosts.

#include "analysis/findings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One DESTINATION checked against the SOURCE.
struct PairReport {
    QString destination;
    // Why the file could not be read; empty when it was checked.
    QString failure;
    // What standard error says of the file before its findings, if anything.
    QByteArray note;
    // The findings of the kinds asked for.
    Findings findings;
};

struct CheckReport {
    QString source;
    // The kinds asked for, in the order of FindingKindNames().
    QStringList kinds;
    // In the order given.
    std::vector<PairReport> pairs;
};

// The file a finding stands in: the Source's lines are the SOURCE's.
const QString &FileOf(const Finding &finding, const QString &source, const QString &destination);

// "de.lan:4:12: error: Placeholders differ: %s missing [mismatched]", a line each.
QByteArray TextFindings(const QString &source, const PairReport &pair);
// The same handed to `write` a piece at a time as it is put together: whole
// lines, about `piece` bytes a time (a longer line goes in a piece of its own).
void WriteTextFindings(const QString &source, const PairReport &pair,
                       const std::function<void(QByteArrayView)> &write, qsizetype piece = qsizetype(1) << 16);
// "de.lan: 3 of 8 lines translated (37%), 12 words left"
QByteArray ProgressLine(const PairReport &pair);

// {"findings": [...], "progress": [...]} of the pairs that were read.
QByteArray JsonReport(const CheckReport &report);
// One run of vek-language-check: a rule per kind, a result per finding.
QByteArray SarifReport(const CheckReport &report);
