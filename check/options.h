#pragma once

// The checker's command line: what to check and how to tell it.

#include "analysis/findings.h"

#include <QString>
#include <QStringList>

inline constexpr char CheckerName[] = "vek-language-check";

enum class ReportFormat { Text, Json, Sarif };

struct CheckOptions {
    QString source;
    QStringList destinations;
    // Empty: no earlier Source.
    QString earlierSource;
    QString codePage;
    ReportFormat format = ReportFormat::Text;
    // The kinds reported, by their places in FindingKinds(): --only's, less --skip's.
    FindingKindSet kinds = 0;
    // Warnings fail the check too.
    bool strict = false;
};

// What the command line asks for.
struct ParsedCommandLine {
    enum Outcome { Check, Help, Version, UsageError };
    Outcome outcome = UsageError;
    CheckOptions options;
    // For Help and Version, what is printed on standard output; for a
    // UsageError, the message for standard error.
    QString text;
};

// `arguments` as main() gets them, the program's name first.
ParsedCommandLine ParseCommandLine(const QStringList &arguments);
