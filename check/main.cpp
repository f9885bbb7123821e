// vek-language-check: the translations of a language file judged as the
// window judges them, for build pipelines.

#include "check/checking.h"
#include "check/options.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // This must exist before arguments() is called below, since Qt takes the list from the
    // application object.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(CheckerName));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEK_VERSION));

    const ParsedCommandLine parsed = ParseCommandLine(QCoreApplication::arguments());
    switch (parsed.outcome) {
    case ParsedCommandLine::Help:
    case ParsedCommandLine::Version:
        // Converted to UTF-8 by hand, so the bytes do not depend on the locale.
        std::fputs(parsed.text.toUtf8().constData(), stdout);
        return 0;
    case ParsedCommandLine::UsageError:
        std::fputs(parsed.text.toUtf8().constData(), stderr);
        return 2;
    case ParsedCommandLine::Check:
        break;
    }
    // Only the Check outcome gets here; the cases above have returned.
    return RunChecks(parsed.options, stdout, stderr);
}
