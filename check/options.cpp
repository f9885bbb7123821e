/*
 * Turns the program's arguments into a ParsedCommandLine, which tells main() whether to run a
 * check or to print a text and end. Parsing comes first, then help and version, then the options'
 * values one after another; the first that is wrong ends the work through Refused, so a Check
 * outcome carries only values that passed. Finding kinds travel as a set of bits, which ReadKinds
 * gathers for --only and --skip alike. The help text takes its names of kinds from the same
 * tables, so a new kind shows up there by itself.
 */
#include "check/options.h"

#include "analysis/findings.h"
#include "files/codepage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

const QString Program = QString::fromLatin1(CheckerName);

QStringList ErrorKinds()
{
    QStringList names;
    for (const FindingKind &kind : FindingKinds()) {
        if (kind.severity == FindingSeverity::Error)
            names << kind.name;
    }
    return names;
}

// `text` broken into lines of at most 79 characters at its spaces.
QString Wrapped(const QString &text)
{
    // The space counts too: after 70 characters a word of 8 still fits (70 + 1 + 8 = 79), while
    // one of 9 starts a new line. A word longer than 79 is not cut; it gets a line of its own.
    QString wrapped;
    qsizetype lineLength = 0;
    for (const QString &word : text.split(u' ')) {
        if (lineLength > 0 && lineLength + 1 + word.size() > 79) {
            wrapped += u'\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += u' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

QString Description()
{
    // Both lists go in with one arg() call, after each is wrapped on its own, so that a line break
    // falls between names and not inside one.
    return QStringLiteral(
               "Checks translations of a VEK language file (.lan) as the VEK-5 Language window\n"
               "judges them, and reports every line its work list lists, in the form\n"
               "FILE:LINE:COLUMN: SEVERITY: MESSAGE [KIND], then on standard error how far\n"
               "each translation is. Nothing is written to any file.\n"
               "\n"
               "%1\n"
               "%2\n"
               "\n"
               "Exit status: 0 when no finding is an error, 1 when one is (with --strict, when\n"
               "there is any finding), 2 for a usage error or a file that cannot be read.")
        .arg(Wrapped(QStringLiteral("Kinds: ") + FindingKindNames().join(QStringLiteral(", ")) + u'.'),
             Wrapped(QStringLiteral("Errors: ") + ErrorKinds().join(QStringLiteral(", "))
                     + QStringLiteral("; every other kind is a warning.")));
}

// The kinds of a comma-separated list, or the first name that is no kind.
QString ReadKinds(const QStringList &values, FindingKindSet &kinds)
{
    // Bits are added to `kinds` and never cleared, so an option given twice adds up: --skip a
    // --skip b means the same as --skip a,b.
    for (const QString &value : values) {
        // Empty parts are dropped, so a doubled or trailing comma does no harm, and the trimming
        // below allows a space after a comma.
        for (const QString &name : value.split(u',', Qt::SkipEmptyParts)) {
            const QString kind = name.trimmed();
            const int index = KindIndexOf(kind);
            if (index < 0)
                return kind;
            kinds |= KindBit(FindingKindIndex(index));
        }
    }
    return {};
}

ParsedCommandLine Refused(const QString &message)
{
    ParsedCommandLine parsed;
    parsed.outcome = ParsedCommandLine::UsageError;
    // Both places marked %1 get the program's name. The two values go in with one call, so a '%'
    // and a digit in what the user typed, which the message may quote, stay as they are.
    parsed.text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(Program, message);
    return parsed;
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // With this, -only reads as --only; otherwise Qt would take it for the four short options o,
    // n, l and y.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Help and version are plain options here: parse() merely records them, and the caller gets
    // the text to print instead of the parser ending the process.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("How findings are told: text (the default), json, or sarif "
                                                   "(SARIF 2.1.0, which code hosts show on pull requests)."),
                                    QStringLiteral("FORMAT"), QStringLiteral("text"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Reports only these kinds."),
                                  QStringLiteral("KIND,..."));
    const QCommandLineOption skip(QStringLiteral("skip"), QStringLiteral("Leaves these kinds out."),
                                  QStringLiteral("KIND,..."));
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Warnings fail the check too."));
    const QCommandLineOption codePage(QStringLiteral("code-page"),
                                      QStringLiteral("The files' code page, such as windows-1251 (default: the "
                                                     "locale's, from LC_ALL, LC_CTYPE or LANG, as the window "
                                                     "takes it)."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption earlier(QStringLiteral("earlier-source"),
                                     QStringLiteral("The Source the translations were made from: a line translated "
                                                    "for another text of its keyword there is outdated."),
                                     QStringLiteral("FILE"));
    parser.addOptions({help, version, format, only, skip, strict, codePage, earlier});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The reference language file."));
    parser.addPositionalArgument(QStringLiteral("DESTINATION"),
                                 QStringLiteral("A translation of it; several are checked at once."),
                                 QStringLiteral("DESTINATION..."));

    // An unknown option or a missing value is refused even beside --help, as this comes first.
    if (!parser.parse(arguments))
        return Refused(parser.errorText());
    ParsedCommandLine parsed;
    // Help wins over version, and both come before the values are looked at, so --help --format
    // xml still shows the help.
    if (parser.isSet(help)) {
        parsed.outcome = ParsedCommandLine::Help;
        // Put together only when it is shown.
        parser.setApplicationDescription(Description());
        // Qt names the program by the path it was started from.
        parsed.text = parser.helpText();
        // Everything before the first '[', which opens "[options]", gives way to the bare name:
        // "Usage: vek-language-check [options] SOURCE ...".
        parsed.text.replace(0, parsed.text.indexOf(u'['), QStringLiteral("Usage: %1 ").arg(Program));
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.outcome = ParsedCommandLine::Version;
        parsed.text = QStringLiteral("%1 %2\n").arg(Program, QStringLiteral(VEK_VERSION));
        return parsed;
    }

    CheckOptions &options = parsed.options;
    // Gives "text" when the option is absent. The comparison minds case, so "JSON" is refused.
    const QString formatName = parser.value(format);
    if (formatName == u"text")
        options.format = ReportFormat::Text;
    else if (formatName == u"json")
        options.format = ReportFormat::Json;
    else if (formatName == u"sarif")
        options.format = ReportFormat::Sarif;
    else
        return Refused(QStringLiteral("unknown format \"%1\" (text, json or sarif)").arg(formatName));

    FindingKindSet chosen = 0;
    if (parser.isSet(only)) {
        if (const QString wrong = ReadKinds(parser.values(only), chosen); !wrong.isEmpty())
            return Refused(QStringLiteral("unknown kind \"%1\" in --only").arg(wrong));
        // Reached by a list that names nothing, such as --only "," whose parts are all empty.
        if (chosen == 0)
            return Refused(QStringLiteral("--only needs a kind"));
    } else {
        // Without --only every kind is chosen, and --skip takes away from that.
        chosen = AllFindingKinds();
    }
    FindingKindSet skipped = 0;
    if (const QString wrong = ReadKinds(parser.values(skip), skipped); !wrong.isEmpty())
        return Refused(QStringLiteral("unknown kind \"%1\" in --skip").arg(wrong));
    // --skip wins over --only: --only a,b --skip b leaves a. The set may end up empty, and then no
    // finding is reported.
    options.kinds = chosen & ~skipped;
    options.strict = parser.isSet(strict);

    options.codePage = parser.isSet(codePage) ? parser.value(codePage) : SystemCodePage();
    // The system's own code page is tested like a named one, so a missing one is told before any
    // file is read.
    if (!CodePageAvailable(options.codePage))
        return Refused(QStringLiteral("the code page \"%1\" is not available on this system").arg(options.codePage));
    // An absent option gives an empty string, which CheckOptions takes for no earlier Source. An
    // empty name given on purpose must therefore be refused here, or it would pass for an absent
    // one.
    options.earlierSource = parser.value(earlier);
    if (parser.isSet(earlier) && options.earlierSource.isEmpty())
        return Refused(QStringLiteral("--earlier-source needs a file"));

    const QStringList files = parser.positionalArguments();
    if (files.size() < 2)
        return Refused(files.isEmpty() ? QStringLiteral("a SOURCE and a DESTINATION are needed")
                                       : QStringLiteral("a DESTINATION is needed after the SOURCE"));
    options.source = files.front();
    // At least one is left after the size check above. Their order is kept, as findings are told
    // in it.
    options.destinations = files.mid(1);
    // The outcome starts as UsageError, so it becomes Check only once everything has passed.
    parsed.outcome = ParsedCommandLine::Check;
    return parsed;
}
