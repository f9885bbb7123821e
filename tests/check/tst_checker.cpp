// vek-language-check as a pipeline runs it: its findings in GCC's form, the
// progress on standard error, JSON and SARIF read back, --only, --skip and
// --strict, the code page, several translations at once, and bad input,
// each with its message and exit status. Nothing it is given is ever changed.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the checker as a child process and compares its standard output, standard error and exit
// status with lists kept here. Check starts it and hands back a Run, and each test reads its
// verdict from that. GermanFindings is the shared table: the text, JSON and SARIF tests build
// their expectations from it, so a change in en.lan or de.lan is made once there and in
// GermanProgress. The exit status expected is 0 for a pass, 1 for findings that fail and 2 for
// input that is refused. Tests that add or alter files do so in a temporary folder of their own,
// so the fixtures can be shared.
const QString Fixtures = QStringLiteral(VEK_CHECK_FIXTURES);

// The status stays -1 when the checker did not start, crashed or ran out of time; no test expects
// -1, so such a run fails at the comparison of the status at the latest. The raw bytes are kept
// beside the lines for the JSON parser and for the one test that needs the exact line end.
struct Run {
    int status = -1;
    QStringList out;
    QStringList err;
    QByteArray outBytes;
};

QStringList LinesOf(const QByteArray &bytes)
{
    // Empty parts are dropped, so the final newline makes no extra entry and empty output gives an
    // empty list. Blank lines in the output are therefore not seen by any test that compares
    // lines.
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// The checker run in `folder` (the fixtures by default) under the test's
// environment, and `environment` on top.
Run Check(const QStringList &arguments, const QString &folder = Fixtures, const QStringList &environment = {})
{
    // The working folder lets tests pass bare names such as "de.lan". The checker writes names as
    // it was given them, so the expected lines need no path of the machine at hand.
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Split at the first '=' only: the name is the part before it and the value is all that
    // follows, so a value may hold a '=' itself. "LC_ALL=ru_RU.UTF-8" sets LC_ALL to
    // "ru_RU.UTF-8".
    for (const QString &entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VEK_CHECKER), arguments);
    Run run;
    // The wait also fails when the program could not be started. QProcess collects both output
    // channels while it waits, so a child that writes much does not block on a full pipe.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = LinesOf(run.outBytes);
    run.err = LinesOf(process.readAllStandardError());
    return run;
}

// The findings of en.lan against de.lan, as a translator reads them off the
// two files: (file, line, column, severity, kind, keyword, message).
struct Expected {
    QString file;
    int line;
    int column;
    QString severity;
    QString kind;
    QString keyword;
    QString message;
};
// The order matters, for the lists are compared entry by entry: the translation's findings by line
// first, then those placed in the Source. A line has the form ";keyword;text;", so a finding about
// the keyword is at column 2, and for Menu.Open, nine characters long, the text starts at 1 + 9 +
// 1 + 1 = 12.
const QList<Expected> GermanFindings = {
    {"de.lan", 2, 12, "warning", "untranslated", "Menu.Open", "The text is the Source's text"},
    {"de.lan", 3, 12, "error", "mismatched", "Menu.Save", "Placeholders differ: %s missing"},
    {"de.lan", 6, 2, "error", "duplicate", "Menu.Quit", "The keyword is already on line 5"},
    {"de.lan", 7, 15, "error", "mismatched", "Status.Ready", "Space at the start differs; Space at the end differs"},
    {"de.lan", 8, 15, "error", "mismatched", "Status.Lines", "Fields differ: 5 here, 4 in the Source"},
    {"de.lan", 10, 2, "warning", "unknown", "Extra.Key", "The Source has no line with this keyword"},
    {"de.lan", 11, 17, "warning", "untranslated", "Help.Version", "The text is empty"},
    {"en.lan", 7, 2, "error", "duplicate", "Menu.Quit", "The keyword is already on line 6"},
    {"en.lan", 10, 2, "warning", "missing", "Help.About", "The Destination has no line with this keyword"},
};
// 5 of 8 is 62.5%, and 62 is expected, so the half is not rounded up. The tests use the same line
// whatever --only and --skip say: they choose the findings told, not what counts as translated.
const QString GermanProgress = QStringLiteral("de.lan: 5 of 8 lines translated (62%), 6 words left");

QString TextLine(const Expected &e)
{
    // The last three texts go in with one call, which fills %4, %5 and %6 in a single pass, so
    // nothing inside a message can be taken for a place marker. The file name goes in by itself
    // and must hold no '%' with a digit; the test with such names builds its lines otherwise.
    return QStringLiteral("%1:%2:%3: %4: %5 [%6]").arg(e.file).arg(e.line).arg(e.column).arg(e.severity, e.message, e.kind);
}

// The German findings of the given kinds, in GCC's form.
QStringList GermanLines(const QStringList &kinds)
{
    // The lines come in the table's order, not in that of `kinds`: asking for "missing" and
    // "duplicate" gives both duplicates first, as the checker reports them.
    QStringList lines;
    for (const Expected &e : GermanFindings) {
        if (kinds.contains(e.kind))
            lines << TextLine(e);
    }
    return lines;
}

// The order is part of what is tested: the help text must list the kinds in this order and the
// SARIF rules must follow it. A new kind belongs at the same place here as in the checker.
const QStringList StatusKinds = {"duplicate", "unknown", "untranslated", "outdated", "mismatched", "missing"};
const QStringList CheckKinds = {"accelerator", "end-punctuation", "numbers", "spaces", "brackets",
                                "addresses", "repeated-word", "invisible-character", "capital-letter", "inconsistent"};
// Built from the two lists above, which must stay defined before it: objects in one source file
// are initialised in the order of their definitions.
const QStringList EveryKind = StatusKinds + CheckKinds;

// checks-es.lan against checks-en.lan: a line or two for each quality check.
const QStringList SpanishLines = {
    "checks-es.lan:1:12: warning: Capital letter: the Source begins with a capital letter, the translation with “a” "
    "[capital-letter]",
    "checks-es.lan:2:12: warning: Accelerator: the Source has “&O”, the translation none [accelerator]",
    "checks-es.lan:3:12: warning: End punctuation: the Source ends with no punctuation, the translation with a full "
    "stop [end-punctuation]",
    "checks-es.lan:4:15: warning: Numbers: the translation has “2”, the Source none [numbers]",
    "checks-es.lan:4:15: warning: Repeated word: the translation has “líneas líneas” [repeated-word]",
    "checks-es.lan:5:12: warning: Inconsistent: line 6 translates the same Source text otherwise [inconsistent]",
    "checks-es.lan:6:12: warning: Inconsistent: line 5 translates the same Source text otherwise [inconsistent]",
    "checks-es.lan:7:11: warning: Addresses: the translation lacks “https://example.org/help” [addresses]",
    "checks-es.lan:8:13: warning: Brackets: the Source has 1 “(”, the translation 0 [brackets]",
    "checks-es.lan:9:12: warning: Spaces: the translation has two spaces in a row, the Source none [spaces]",
    "checks-es.lan:10:12: warning: Invisible character: the translation has U+0081, the Source none "
    "[invisible-character]",
};
// All ten lines count as translated although each has a finding: the quality checks do not lower
// the progress.
const QString SpanishProgress = "checks-es.lan: 10 of 10 lines translated (100%), 0 words left";

// The Spanish lines of the given kinds.
QStringList SpanishOf(const QStringList &kinds)
{
    QStringList lines;
    for (const QString &line : SpanishLines) {
        // The kind is what follows the last '[', less the closing bracket: a line ending in
        // "[numbers]" gives "numbers]" and then "numbers". Going from the end keeps a bracket in
        // the message from being taken for the kind.
        if (kinds.contains(line.section(u'[', -1).chopped(1)))
            lines << line;
    }
    return lines;
}

// Every file under a folder with a hash of its bytes, its mode and its time.
QStringList Snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden entries are included, since a settings or lock file would often be one. Folders are
    // listed as well, so a new empty folder shows too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a symbolic link itself and not its target, so a link is told apart from
        // a regular file below.
        struct stat status;
        ::lstat(QFile::encodeName(path).constData(), &status);
        QFile file(path);
        // Only regular files are opened; opening a pipe to read could wait for ever. For folders,
        // links and files that cannot be read the hash stays empty, and the mode and time alone
        // stand for them.
        QByteArray hash;
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        entries << QStringLiteral("%1 %2 %3 %4").arg(path).arg(status.st_mode).arg(status.st_mtim.tv_nsec).arg(hash);
    }
    // The iterator promises no order, so without sorting two snapshots of an unchanged folder
    // could differ.
    entries.sort();
    return entries;
}

bool CopyFixture(const QString &name, const QString &to)
{
    // QFile::copy does not overwrite: it returns false when the target exists. Callers wrap this
    // in QVERIFY, because that macro can only return from the test function itself.
    return QFile::copy(Fixtures + u'/' + name, to);
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot whose name ends in _data fills
// a table, and the slot of the same name without the ending then runs once for each row. No slot
// leaves anything behind for the next, so one can be run alone by its name.
class tst_checker : public QObject
{
    Q_OBJECT

private slots:
    void findingsAreToldInGccForm_data();
    void findingsAreToldInGccForm();
    void severalTranslationsAreToldInTheOrderGiven();
    void fileNamesAreWrittenAsTheyStand();
    void badInputIsRefusedWithItsReason_data();
    void badInputIsRefusedWithItsReason();
    void aFileThatCannotBeReadIsNamedAndTheOthersChecked();
    void jsonIsReadBackFieldByField();
    void sarifIsReadBackFieldByField();
    void sarifHasTheOutdatedRuleBesideAnEarlierSource();
    void sarifAddressesAreUris();
    void theCodePageDecidesTheText_data();
    void theCodePageDecidesTheText();
    void nothingIsWritten();
    void helpAndVersion();
};

void tst_checker::findingsAreToldInGccForm_data()
{
    // The column names and types must match the QFETCH lines of the test, and each row must stream
    // its values in this order: arguments, standard output, standard error, exit status.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<int>("status");

    using L = QStringList;
    // The status is 1 because errors are among the findings. Warnings alone give 0, as the Italian
    // rows below show, unless --strict is set.
    QTest::newRow("errors in both files") << L{"en.lan", "de.lan"} << GermanLines(EveryKind) << L{GermanProgress} << 1;
    QTest::newRow("options after the files") << L{"en.lan", "de.lan", "--strict"} << GermanLines(EveryKind)
                                             << L{GermanProgress} << 1;
    QTest::newRow("a clean translation passes")
        << L{"base.lan", "fr.lan"} << L{} << L{"fr.lan: 4 of 4 lines translated (100%), 0 words left"} << 0;
    // The missing line comes last and names base.lan: there is no place in the translation to
    // point to, so the finding has the position of the Source's line.
    const L italian = {"it.lan:1:12: warning: The text is the Source's text [untranslated]",
                       "it.lan:4:2: warning: The Source has no line with this keyword [unknown]",
                       "base.lan:4:2: warning: The Destination has no line with this keyword [missing]"};
    const QString italianProgress = "it.lan: 2 of 4 lines translated (50%), 3 words left";
    QTest::newRow("warnings alone pass") << L{"base.lan", "it.lan"} << italian << L{italianProgress} << 0;
    QTest::newRow("strict: warnings fail") << L{"--strict", "base.lan", "it.lan"} << italian << L{italianProgress} << 1;
    QTest::newRow("strict: nothing found passes")
        << L{"--strict", "base.lan", "fr.lan"} << L{} << L{"fr.lan: 4 of 4 lines translated (100%), 0 words left"} << 0;
    // Only findings that are told count for the exit status. Here the mismatched lines are errors
    // and give 1; in the next row the same files give 0, since the two kinds asked for are
    // warnings.
    QTest::newRow("only one kind") << L{"--only=mismatched", "en.lan", "de.lan"} << GermanLines({"mismatched"})
                                   << L{GermanProgress} << 1;
    QTest::newRow("only warnings pass") << L{"--only", "untranslated,unknown", "en.lan", "de.lan"}
                                        << GermanLines({"untranslated", "unknown"}) << L{GermanProgress} << 0;
    // A second --only adds to the first and does not replace it. If the last one won, the missing
    // line would be absent and just the duplicates left.
    QTest::newRow("only, given twice") << L{"--only=missing", "--only=duplicate", "en.lan", "de.lan"}
                                       << GermanLines({"missing", "duplicate"}) << L{GermanProgress} << 1;
    QTest::newRow("skipping the errors passes") << L{"--skip=duplicate,mismatched", "en.lan", "de.lan"}
                                                << GermanLines({"untranslated", "unknown", "missing"})
                                                << L{GermanProgress} << 0;
    QTest::newRow("skipping the errors, strict") << L{"--skip=duplicate,mismatched", "--strict", "en.lan", "de.lan"}
                                                 << GermanLines({"untranslated", "unknown", "missing"})
                                                 << L{GermanProgress} << 1;
    QTest::newRow("skip wins over only") << L{"--only=untranslated,missing", "--skip=missing", "en.lan", "de.lan"}
                                         << GermanLines({"untranslated"}) << L{GermanProgress} << 0;
    // With nothing left to find, --strict has nothing to fail on, but the progress line is still
    // written.
    QTest::newRow("skipping every kind, strict")
        << L{"--skip=" + EveryKind.join(u','), "--strict", "en.lan", "de.lan"} << L{}
        << L{GermanProgress} << 0;
    // These rows set no locale of their own, so the code page named in the note depends on the
    // environment the test runs in: it needs a locale for which the checker chooses windows-1252.
    // The note comes before the progress lines and leaves the status alone.
    const QString utf8Note = "vek-language-check: note: \"utf8.lan\" looks like UTF-8 text; it is read in the code "
                             "page windows-1252, as every language file is";
    QTest::newRow("a translation that looks like UTF-8: a note, no failure")
        << L{"base.lan", "utf8.lan", "fr.lan"} << L{}
        << L{utf8Note, "utf8.lan: 4 of 4 lines translated (100%), 0 words left",
             "fr.lan: 4 of 4 lines translated (100%), 0 words left"}
        << 0;
    // The note is given for the Source as well as for a translation. The misread Source texts do
    // not match those fr.lan was made for, yet with only duplicates asked for nothing is reported
    // but the progress.
    QTest::newRow("a Source that looks like UTF-8")
        << L{"--only=duplicate", "utf8.lan", "fr.lan"} << L{}
        << L{utf8Note, "fr.lan: 1 of 4 lines translated (25%), 5 words left"} << 0;
    // Shared by fr.lan and it.lan, because it quotes only the Source's texts, earlier and present,
    // and says nothing of the translation.
    const QString openChanged = "warning: The Source's text changed from “&Open a file” to “&Open” [outdated]";
    // An outdated line no longer counts as translated: fr.lan drops from 4 of 4 to 2 of 4 with its
    // two outdated lines, and it.lan from 2 of 4 to 1 of 4 with its one.
    QTest::newRow("lines translated for an earlier Source's texts")
        << L{"--earlier-source=earlier.lan", "base.lan", "fr.lan", "it.lan"}
        << L{"fr.lan:2:12: " + openChanged,
             "fr.lan:4:15: warning: The Source's text changed from “%d line(s)” to “%d lines” [outdated]",
             "it.lan:1:12: warning: The text is the Source's text [untranslated]", "it.lan:2:12: " + openChanged,
             "it.lan:4:2: warning: The Source has no line with this keyword [unknown]",
             "base.lan:4:2: warning: The Destination has no line with this keyword [missing]"}
        << L{"fr.lan: 2 of 4 lines translated (50%), 3 words left",
             "it.lan: 1 of 4 lines translated (25%), 4 words left"}
        << 0;
    // The value of --earlier-source stands as an argument of its own here and after a '=' in the
    // row above; both forms must work. The progress still shows the outdated line as left to do.
    QTest::newRow("outdated lines fail when strict")
        << L{"--strict", "--only=outdated", "--earlier-source", "earlier.lan", "base.lan", "it.lan"}
        << L{"it.lan:2:12: " + openChanged} << L{"it.lan: 1 of 4 lines translated (25%), 4 words left"} << 1;
    QTest::newRow("the Source as its own earlier Source: nothing outdated")
        << L{"--earlier-source=base.lan", "--only=outdated", "--strict", "base.lan", "fr.lan"} << L{}
        << L{"fr.lan: 4 of 4 lines translated (100%), 0 words left"} << 0;
    QTest::newRow("each quality check, warnings that pass")
        << L{"checks-en.lan", "checks-es.lan"} << SpanishLines << L{SpanishProgress} << 0;
    QTest::newRow("each quality check, strict") << L{"--strict", "checks-en.lan", "checks-es.lan"} << SpanishLines
                                                << L{SpanishProgress} << 1;
    QTest::newRow("only some checks")
        << L{"--only=numbers,inconsistent", "--strict", "checks-en.lan", "checks-es.lan"}
        << SpanishOf({"numbers", "inconsistent"}) << L{SpanishProgress} << 1;
    QTest::newRow("the checks skipped")
        << L{"--skip=" + CheckKinds.join(u','), "--strict", "checks-en.lan", "checks-es.lan"} << L{}
        << L{SpanishProgress} << 0;
    // mid(1) leaves out the first entry, "accelerator", so that is the one check still running.
    // Changing the order of CheckKinds would change which check this row keeps.
    QTest::newRow("the checks skipped but one")
        << L{"--skip=" + CheckKinds.mid(1).join(u','), "checks-en.lan", "checks-es.lan"}
        << SpanishOf({"accelerator"}) << L{SpanishProgress} << 0;
    // A duplicate is found within one file, so it is told without a Source and, being an error,
    // gives status 1. The other kinds found in de.lan need a Source text or keyword to compare
    // with, and a sentence takes the place of the percentage.
    QTest::newRow("an empty Source compares nothing")
        << L{"empty.lan", "de.lan"} << L{"de.lan:6:2: error: The keyword is already on line 5 [duplicate]"}
        << L{"de.lan: No Source to compare with"} << 1;
}

void tst_checker::findingsAreToldInGccForm()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(int, status);
    const Run run = Check(arguments);
    // The texts are compared before the status, so a failing row first shows which line differs
    // instead of just a wrong number.
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
}

void tst_checker::severalTranslationsAreToldInTheOrderGiven()
{
    // Many more files than threads, of different lengths, so that they
    // finish in another order than they were given.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(CopyFixture("base.lan", folder.filePath("base.lan")));
    const QStringList kinds = {"it.lan", "fr.lan", "ru.lan"};
    QStringList names;
    QStringList out;
    QStringList err;
    for (int i = 0; i < 60; ++i) {
        // As 7 leaves 1 when divided by 3, this is the same as i % 3: the kinds come in turn as
        // it, fr, ru, it and so on.
        const QString kind = kinds[(i * 7) % 3];
        const QString name = QStringLiteral("%1-%2").arg(i).arg(kind);
        QVERIFY(CopyFixture(kind, folder.filePath(name)));
        // Every tenth file, six in all and two of each kind, gets 20000 lines whose keywords the
        // Source lacks, so it has far more to report than its neighbours. The file closes at the
        // end of this block, which flushes the lines before the checker reads them.
        if (i % 10 == 0) {
            // A long one among them, checked the longest.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::Append));
            for (int line = 0; line < 20000; ++line)
                file.write(QStringLiteral(";Long.%1;Text %1;\r\n").arg(line).toLatin1());
        }
        names << name;
        // What the checker says of each file alone is the reference: the run over all 60 must give
        // the same lines, joined in the order of the arguments. Findings in base.lan are thus
        // expected again for each translation.
        const Run alone = Check({"base.lan", name}, folder.path());
        QCOMPARE(alone.err.size(), 1);
        out << alone.out;
        err << alone.err;
    }
    const Run all = Check(QStringList{"base.lan"} + names, folder.path());
    // Status 0 means that the added lines and the fixtures bring warnings only, however many.
    QCOMPARE(all.status, 0);
    QCOMPARE(all.err, err);
    QCOMPARE(all.out, out);
}

void tst_checker::fileNamesAreWrittenAsTheyStand()
{
    // A '%' and a digit in a name are no place for the line or the column.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = QStringLiteral("en%1 %3.lan");
    const QString destination = QStringLiteral("de%2%%1.lan");
    QVERIFY(CopyFixture("en.lan", folder.filePath(source)));
    QVERIFY(CopyFixture("de.lan", folder.filePath(destination)));
    QStringList out;
    // TextLine cannot be used here. arg() fills the lowest marker it finds, so once "en%1 %3.lan"
    // was in place the line number would land in the name's own %1. Joining the pieces leaves the
    // names untouched.
    for (const Expected &e : GermanFindings) {
        const QString file = e.file == "en.lan" ? source : destination;
        out << file + u':' + QString::number(e.line) + u':' + QString::number(e.column) + QStringLiteral(": ")
                   + e.severity + QStringLiteral(": ") + e.message + QStringLiteral(" [") + e.kind + u']';
    }
    const Run run = Check({source, destination}, folder.path());
    QCOMPARE(run.out, out);
    // "de.lan" is six characters long; cutting them off leaves ": 5 of 8 lines translated…", which
    // goes behind the odd name.
    QCOMPARE(run.err, QStringList{destination + GermanProgress.sliced(QStringLiteral("de.lan").size())});
    QCOMPARE(run.status, 1);
}

void tst_checker::badInputIsRefusedWithItsReason_data()
{
    // Neither the status nor the output is a column, as each row expects the same: status 2 and
    // nothing on standard output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");

    using L = QStringList;
    // Starts with a newline, because the two lines of standard error are compared as one string.
    // Mistakes in the command line end with this hint; files that cannot be read do not.
    const QString tryHelp = "\nTry 'vek-language-check --help' for more information.";
    // en.lan has a duplicate keyword of its own, but with no translation that can be read nothing
    // is told of the Source either.
    QTest::newRow("a missing translation")
        << L{"en.lan", "nl.lan"} << "vek-language-check: cannot read \"nl.lan\": No such file or directory";
    QTest::newRow("a missing Source")
        << L{"nl.lan", "de.lan"} << "vek-language-check: cannot read \"nl.lan\": No such file or directory";
    QTest::newRow("a folder") << L{"en.lan", "."} << "vek-language-check: cannot read \".\": Is a directory";
    QTest::newRow("a folder as the Source") << L{"/", "de.lan"} << "vek-language-check: cannot read \"/\": Is a directory";
    // Read as root too: the checker's own memory from address 0 on.
    QTest::newRow("a file that fails while read")
        << L{"en.lan", "/proc/self/mem"} << "vek-language-check: cannot read \"/proc/self/mem\": Input/output error";
    // /dev/zero never ends, so it has to be refused for what it is and not after reading it.
    // /proc/self/mem in the row above passes for a regular file, and there the read itself fails.
    QTest::newRow("a device") << L{"en.lan", "/dev/zero"}
                              << "vek-language-check: cannot read \"/dev/zero\": Not a regular file";
    QTest::newRow("a missing earlier Source")
        << L{"--earlier-source=old.lan", "en.lan", "de.lan"}
        << "vek-language-check: cannot read \"old.lan\": No such file or directory";
    QTest::newRow("an earlier Source that is a folder")
        << L{"--earlier-source", "/", "en.lan", "de.lan"} << "vek-language-check: cannot read \"/\": Is a directory";
    // An empty value is refused like a missing one and is not taken as "no earlier Source".
    QTest::newRow("an earlier Source without its file") << L{"en.lan", "de.lan", "--earlier-source="}
                                                        << "vek-language-check: --earlier-source needs a file" + tryHelp;
    QTest::newRow("an unknown option") << L{"--frob", "en.lan", "de.lan"}
                                       << "vek-language-check: Unknown option 'frob'." + tryHelp;
    QTest::newRow("an option without its value") << L{"en.lan", "de.lan", "--only"}
                                                 << "vek-language-check: Missing value after '--only'." + tryHelp;
    QTest::newRow("an unknown format") << L{"--format=xml", "en.lan", "de.lan"}
                                       << "vek-language-check: unknown format \"xml\" (text, json or sarif)" + tryHelp;
    QTest::newRow("an unknown kind to report")
        << L{"--only=mismatched,typo", "en.lan", "de.lan"}
        << "vek-language-check: unknown kind \"typo\" in --only" + tryHelp;
    // A lone comma holds only empty names. It is refused, so that a slip in a script does not turn
    // into a run that looks for nothing and passes.
    QTest::newRow("no kind to report") << L{"--only=,", "en.lan", "de.lan"}
                                       << "vek-language-check: --only needs a kind" + tryHelp;
    // Kinds are matched with their case: "missing" is one, "Missing" is not.
    QTest::newRow("an unknown kind to skip") << L{"--skip=Missing", "en.lan", "de.lan"}
                                             << "vek-language-check: unknown kind \"Missing\" in --skip" + tryHelp;
    QTest::newRow("an unknown code page")
        << L{"--code-page=windows-9999", "en.lan", "de.lan"}
        << "vek-language-check: the code page \"windows-9999\" is not available on this system" + tryHelp;
    QTest::newRow("no files") << L{} << "vek-language-check: a SOURCE and a DESTINATION are needed" + tryHelp;
    QTest::newRow("no translation") << L{"en.lan"}
                                    << "vek-language-check: a DESTINATION is needed after the SOURCE" + tryHelp;
}

void tst_checker::badInputIsRefusedWithItsReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const Run run = Check(arguments);
    // Check has split standard error into lines; they are joined again to match the row's single
    // string.
    QCOMPARE(run.err.join(u'\n'), err);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.status, 2);
}

void tst_checker::aFileThatCannotBeReadIsNamedAndTheOthersChecked()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"en.lan", "de.lan"})
        QVERIFY(CopyFixture(name, folder.filePath(name)));

    // Past the line bound: 2^21 + 1 lines of a byte each.
    QFile lines(folder.filePath("lines.lan"));
    QVERIFY(lines.open(QIODevice::WriteOnly));
    // 2^21 is 2097152, so this is 2097153 lines, one over the limit. The file is only about 2 MiB,
    // far below the size bound, so the line bound alone can refuse it.
    QVERIFY(lines.write(QByteArray((qsizetype(1) << 21) + 1, '\n')) == (qsizetype(1) << 21) + 1);
    lines.close();
    // Past the size bound, without writing 64 MiB: a sparse file.
    QFile large(folder.filePath("large.lan"));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // 64 << 20 is 67108864 bytes, and one more is just past the limit. resize leaves a hole that
    // takes hardly any room on a file system with sparse files.
    QVERIFY(large.resize((qint64(64) << 20) + 1));
    large.close();
    // Nobody writes to this pipe, so a plain open for reading would wait for ever. A checker that
    // tried it would be caught by the time limit in Check.
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("pipe.lan")).constData(), 0600) == 0);
    QStringList expected = {
        "vek-language-check: cannot read \"lines.lan\": Too many lines (2097153 lines; the limit is 2097152 lines)",
        "vek-language-check: cannot read \"large.lan\": File too large (67108865 bytes; the limit is 64 MiB, "
        "67108864 bytes)",
        "vek-language-check: cannot read \"pipe.lan\": Not a regular file",
    };
    // The messages are expected in the order of the arguments. de.lan is added last, after all the
    // files that fail, to show that none of them ends the run.
    QStringList arguments = {"en.lan", "lines.lan", "large.lan", "pipe.lan"};
    // Root reads any file whatever its mode.
    if (::geteuid() != 0) {
        QFile locked(folder.filePath("locked.lan"));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        // Owner write alone leaves no read permission, which is enough for the open to be denied
        // to an ordinary user.
        QVERIFY(locked.setPermissions(QFileDevice::WriteOwner));
        arguments << "locked.lan";
        expected << "vek-language-check: cannot read \"locked.lan\": Permission denied";
    } else {
        qInfo("The row of a file without read permission is left out: the test runs as root, who reads it.");
    }
    arguments << "de.lan";
    expected << GermanProgress;

    const Run run = Check(arguments, folder.path());
    QCOMPARE(run.err, expected);
    QCOMPARE(run.out, GermanLines(EveryKind));
    // de.lan has errors, which alone would give 1; a file that could not be read outranks them.
    QCOMPARE(run.status, 2);
}

void tst_checker::jsonIsReadBackFieldByField()
{
    const Run run = Check({"--format=json", "en.lan", "de.lan", "fr.lan"});
    QCOMPARE(run.status, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.outBytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = document.object();
    // QJsonObject gives its keys sorted, so this checks which members there are and not the order
    // they were written in. An extra member fails as well as a missing one.
    QCOMPARE(QStringList(root.keys()), QStringList({"findings", "progress"}));

    const QJsonArray findings = root.value("findings").toArray();
    // Finds the first finding placed in fr.lan, which marks where the German part of the array
    // ends.
    const auto french = std::find_if(findings.begin(), findings.end(), [](const QJsonValue &v) {
        return v.toObject().value("file").toString() == u"fr.lan";
    });
    QVERIFY(french != findings.end());
    QCOMPARE(findings.size() > GermanFindings.size(), true);
    for (qsizetype i = 0; i < GermanFindings.size(); ++i) {
        const QJsonObject f = findings[i].toObject();
        const Expected &e = GermanFindings[i];
        QCOMPARE(QStringList(f.keys()), QStringList({"column", "file", "keyword", "kind", "line", "message", "severity"}));
        QCOMPARE(f.value("file").toString(), e.file);
        // toInteger gives 0 for a member that is absent or not a number, and lines and columns
        // count from 1, so a number written as a string fails here.
        QCOMPARE(f.value("line").toInteger(), e.line);
        QCOMPARE(f.value("column").toInteger(), e.column);
        QCOMPARE(f.value("severity").toString(), e.severity);
        QCOMPARE(f.value("kind").toString(), e.kind);
        QCOMPARE(f.value("keyword").toString(), e.keyword);
        QCOMPARE(f.value("message").toString(), e.message);
    }
    // The second translation's findings follow the first's.
    QCOMPARE(int(french - findings.begin()), int(GermanFindings.size()));

    const QJsonArray progress = root.value("progress").toArray();
    QCOMPARE(progress.size(), 2);
    const QJsonObject german = progress[0].toObject();
    QCOMPARE(QStringList(german.keys()), QStringList({"file", "lines", "translated", "words_left"}));
    QCOMPARE(german.value("file").toString(), QString("de.lan"));
    QCOMPARE(german.value("translated").toInteger(), 5);
    QCOMPARE(german.value("lines").toInteger(), 8);
    QCOMPARE(german.value("words_left").toInteger(), 6);
    QCOMPARE(progress[1].toObject().value("file").toString(), QString("fr.lan"));
}

void tst_checker::sarifIsReadBackFieldByField()
{
    // Skipping a kind has to take away both its rule and its results; leaving out "unknown" shows
    // the two together.
    const Run run = Check({"--format=sarif", "--skip=unknown", "en.lan", "de.lan"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringList{GermanProgress});
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.outBytes, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value("version").toString(), QString("2.1.0"));
    QCOMPARE(root.value("$schema").toString(), QString("https://json.schemastore.org/sarif-2.1.0.json"));
    const QJsonArray runs = root.value("runs").toArray();
    QCOMPARE(runs.size(), 1);
    const QJsonObject sarifRun = runs[0].toObject();
    const QJsonObject driver = sarifRun.value("tool").toObject().value("driver").toObject();
    QCOMPARE(driver.value("name").toString(), QString("vek-language-check"));
    QCOMPARE(driver.value("version").toString(), QString("1.0.0"));

    // A rule for each kind looked for, with its level; no earlier Source, so
    // no outdated lines.
    const QStringList kinds = QStringList{"duplicate", "untranslated", "mismatched", "missing"} + CheckKinds;
    // Runs parallel to `kinds`: the first four levels belong to the four kinds named there, and
    // each quality check adds a warning, 14 rules in all.
    QStringList levels = {"error", "warning", "error", "warning"};
    levels += QStringList(CheckKinds.size(), "warning");
    const QJsonArray rules = driver.value("rules").toArray();
    QCOMPARE(rules.size(), kinds.size());
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QJsonObject rule = rules[i].toObject();
        QCOMPARE(rule.value("id").toString(), kinds[i]);
        QVERIFY(!rule.value("shortDescription").toObject().value("text").toString().isEmpty());
        QCOMPARE(rule.value("defaultConfiguration").toObject().value("level").toString(), levels[i]);
    }

    QList<Expected> expected;
    for (const Expected &e : GermanFindings) {
        // Leaving out the one "unknown" finding keeps the others in order, so result i can be
        // compared with entry i: eight of the nine remain.
        if (e.kind != u"unknown")
            expected << e;
    }
    const QJsonArray results = sarifRun.value("results").toArray();
    QCOMPARE(results.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QJsonObject result = results[i].toObject();
        const Expected &e = expected[i];
        QCOMPARE(result.value("ruleId").toString(), e.kind);
        // The index is a position in the rules actually written, not in the full list of kinds.
        // With "outdated" and "unknown" absent, "untranslated" is at 1 and "mismatched" at 2.
        QCOMPARE(rules[result.value("ruleIndex").toInt()].toObject().value("id").toString(), e.kind);
        QCOMPARE(result.value("level").toString(), e.severity);
        QCOMPARE(result.value("message").toObject().value("text").toString(), e.message);
        const QJsonArray locations = result.value("locations").toArray();
        QCOMPARE(locations.size(), 1);
        const QJsonObject physical = locations[0].toObject().value("physicalLocation").toObject();
        QCOMPARE(physical.value("artifactLocation").toObject().value("uri").toString(), e.file);
        const QJsonObject region = physical.value("region").toObject();
        QCOMPARE(region.value("startLine").toInt(), e.line);
        QCOMPARE(region.value("startColumn").toInt(), e.column);
    }
}

void tst_checker::sarifHasTheOutdatedRuleBesideAnEarlierSource()
{
    const Run run = Check({"--format=sarif", "--earlier-source=earlier.lan", "base.lan", "fr.lan"});
    QCOMPARE(run.status, 0);
    const QJsonObject sarifRun = QJsonDocument::fromJson(run.outBytes).object().value("runs").toArray()[0].toObject();
    QStringList ids;
    for (const QJsonValue &rule : sarifRun.value("tool").toObject().value("driver").toObject().value("rules").toArray())
        ids << rule.toObject().value("id").toString();
    // The rules list every kind looked for, whether it was found or not: 16 here, though both
    // results are of one kind.
    QCOMPARE(ids, EveryKind);
    const QJsonArray results = sarifRun.value("results").toArray();
    QCOMPARE(results.size(), 2);
    for (const QJsonValue &result : results) {
        QCOMPARE(result.toObject().value("ruleId").toString(), QString("outdated"));
        // "outdated" stands at 3 in EveryKind, and that is its index here because no kind is
        // skipped.
        QCOMPARE(result.toObject().value("ruleIndex").toInt(), EveryKind.indexOf("outdated"));
        QCOMPARE(result.toObject().value("level").toString(), QString("warning"));
    }
}

void tst_checker::sarifAddressesAreUris()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("my files"));
    QVERIFY(CopyFixture("base.lan", folder.filePath("my files/base 100%.lan")));
    QVERIFY(CopyFixture("it.lan", folder.filePath("it.lan")));
    // A missing line is placed in the Source, so the one result carries the Source's name, the one
    // with the blank and the percent sign. It was given as a relative path and has to stay
    // relative: a blank becomes %20 and '%' becomes %25.
    const Run run = Check({"--format=sarif", "--only=missing", "my files/base 100%.lan", folder.filePath("it.lan")},
                          folder.path());
    QCOMPARE(run.status, 0);
    const QJsonArray results =
        QJsonDocument::fromJson(run.outBytes).object().value("runs").toArray()[0].toObject().value("results").toArray();
    QCOMPARE(results.size(), 1);
    const QJsonObject location =
        results[0].toObject().value("locations").toArray()[0].toObject().value("physicalLocation").toObject();
    QCOMPARE(location.value("artifactLocation").toObject().value("uri").toString(),
             QString("my%20files/base%20100%25.lan"));

    // An unknown keyword is placed in the translation, so this time the absolute path is the one
    // told. The ".." in it is there on purpose: the address keeps the path as given and is not
    // shortened.
    const Run absolute = Check({"--format=sarif", "--only=unknown", "base.lan", folder.filePath("my files/../it.lan")});
    const QJsonArray found = QJsonDocument::fromJson(absolute.outBytes)
                                 .object()
                                 .value("runs")
                                 .toArray()[0]
                                 .toObject()
                                 .value("results")
                                 .toArray();
    QCOMPARE(found.size(), 1);
    const QString uri = found[0]
                            .toObject()
                            .value("locations")
                            .toArray()[0]
                            .toObject()
                            .value("physicalLocation")
                            .toObject()
                            .value("artifactLocation")
                            .toObject()
                            .value("uri")
                            .toString();
    QCOMPARE(uri, "file://" + QString(folder.path()).replace(" ", "%20") + "/my%20files/../it.lan");
}

void tst_checker::theCodePageDecidesTheText_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keyword");

    // Both are the same four bytes, CC E5 ED FE: windows-1251 reads them as “Меню” and
    // windows-1252 as “Ìåíþ”. The keyword read back therefore shows which code page was used.
    const QString cyrillic = QString::fromUtf8("Меню");
    const QString western = QString::fromUtf8("Ìåíþ");
    QTest::newRow("the C locale's") << QStringList{} << "C.UTF-8" << western;
    QTest::newRow("a Russian locale's") << QStringList{} << "ru_RU.UTF-8" << cyrillic;
    QTest::newRow("a Serbian locale's, written in Cyrillic") << QStringList{} << "sr_RS.UTF-8" << cyrillic;
    QTest::newRow("the option's") << QStringList{"--code-page=windows-1251"} << "C.UTF-8" << cyrillic;
    QTest::newRow("the option wins over the locale")
        << QStringList{"--code-page=windows-1252"} << "ru_RU.UTF-8" << western;
}

void tst_checker::theCodePageDecidesTheText()
{
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(QString, keyword);
    // JSON is asked for because GCC's form does not show the keyword. LC_ALL outranks LANG and the
    // other LC_ variables, so the locale of whoever runs the test has no part in the outcome.
    const Run run = Check(options + QStringList{"--format=json", "--only=unknown", "base.lan", "ru.lan"}, Fixtures,
                          {"LC_ALL=" + locale});
    QCOMPARE(run.status, 0);
    const QJsonArray findings = QJsonDocument::fromJson(run.outBytes).object().value("findings").toArray();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0].toObject().value("keyword").toString(), keyword);
    QCOMPARE(findings[0].toObject().value("line").toInt(), 5);
}

void tst_checker::nothingIsWritten()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"en.lan", "de.lan", "base.lan", "fr.lan"})
        QVERIFY(CopyFixture(name, folder.filePath(name)));
    // Taken after the fixtures are copied and before the first run, so that any difference later
    // comes from the checker.
    const QStringList before = Snapshot(folder.path());
    // This reads and hashes every regular file in the home folder that it may open, twice, and
    // expects it unchanged in between. The test therefore needs a home folder in which nothing
    // else writes meanwhile, and preferably a small one.
    const QStringList home = Snapshot(QDir::homePath());
    for (const char *format : {"text", "json", "sarif"}) {
        QCOMPARE(Check({QStringLiteral("--format=") + QLatin1StringView(format), "en.lan", "de.lan"}, folder.path()).status, 1);
        // Several translations in one run, with de.lan last: its duplicate keyword is an error
        // against any Source and gives status 1.
        QCOMPARE(Check({QStringLiteral("--format=") + QLatin1StringView(format), "base.lan", "fr.lan", "de.lan"}, folder.path()).status, 1);
    }
    // A run that fails must leave no trace either, such as an empty file under the name that was
    // not found.
    QCOMPARE(Check({"en.lan", "nl.lan"}, folder.path()).status, 2);
    QCOMPARE(Snapshot(folder.path()), before);
    // Nor in the home folder, where settings would go.
    QCOMPARE(Snapshot(QDir::homePath()), home);
}

void tst_checker::helpAndVersion()
{
    const Run help = Check({"--help"});
    QCOMPARE(help.status, 0);
    // value(0) gives an empty string when there is no output, so the comparison fails in an
    // orderly way where an index would stop the test program.
    QCOMPARE(help.out.value(0), QString("Usage: vek-language-check [options] SOURCE DESTINATION..."));
    // The lines are joined with a blank, so a sentence that the help wraps over two lines is still
    // found below.
    const QString text = help.out.join(u' ');
    for (const char *option : {"--format <FORMAT>", "--only <KIND,...>", "--skip <KIND,...>", "--strict",
                               "--code-page <NAME>", "--earlier-source <FILE>", "--help", "--version"})
        QVERIFY2(text.contains(QLatin1StringView(option)), option);
    QVERIFY(text.contains("Kinds: " + EveryKind.join(", ") + "."));
    QVERIFY(text.contains("Errors: duplicate, mismatched; every other kind is a warning."));
    QVERIFY(text.contains("Exit status: 0"));
    for (const QString &line : help.out)
        QVERIFY2(line.size() <= 80, qPrintable(line));
    QCOMPARE(help.err, QStringList());

    const Run version = Check({"--version"});
    QCOMPARE(version.status, 0);
    // The raw bytes are compared because the list of lines would hide a missing final newline or
    // an added blank line.
    QCOMPARE(version.outBytes, QByteArray("vek-language-check 1.0.0\n"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The include after it brings
// in the code moc generates for Q_OBJECT, which must be compiled here because the class is defined
// in this source file.
QTEST_GUILESS_MAIN(tst_checker)
#include "tst_checker.moc"
