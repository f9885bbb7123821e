/*
 * Checks how language files are decoded, loaded into the two panes of the window, encoded and
 * saved, with Qt Test running the checks slot by slot. The conversions are called directly first,
 * then loading and saving go through TestWindow, whose scripted dialogs record questions, messages
 * and busy calls, and last the reading and writing functions run without a window. A slot whose
 * name ends in _data supplies the rows for the slot of the same name. The rows share one folder
 * and the locale variables of the process, so init resets the variables and cleanup empties the
 * folder around them. Two rules recur in the expected values: a loaded text has a single CR for
 * each line end, and a saved file ends with CR LF.
 */
#include "files/codepage.h"
#include "files/languagefile.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

// Compared as a whole with the questions the dialogs recorded, so a change in the wording of the
// overwrite question has to be made here too.
const QString OverwriteQuestion = QStringLiteral("File already exist! Overwrite?");

// The window with scripted dialogs: its panes, what it asked and told, and
// how often a file's text was stored in a pane.
class TestWindow
{
public:
    // The signal is connected in the body because the members, window among them, are built by
    // then. The handler captures this, so a TestWindow has to stay where it was created while its
    // window can still emit.
    TestWindow()
    {
        QObject::connect(&window, &frmLanguage::PaneLoaded, [this] {
            ++stores;
            storedWhileBusy = dialogs.busy;
        });
    }
    QString Text(Pane pane) const { return window.PaneText(pane); }
    // Not counted as a store.
    void SetText(Pane pane, const QString &text) { (pane == SourcePane ? window.rtbS : window.rtbD)->SetText(text); }

    // Declared before window, whose initializer takes its address. Members are destroyed in
    // reverse order, so the dialogs also outlive the window that points to them.
    ScriptedDialogs dialogs;
    frmLanguage window{&dialogs};
    // Counts PaneLoaded signals since construction. Tests compare it with 0 to show that a refused
    // load touched no pane, and with 1 to show that a good load stored its text once.
    int stores = 0;
    // Holds the busy state at the latest store; a later store overwrites it. It stays false when
    // nothing was stored.
    bool storedWhileBusy = false;
};

// Gives the 256 byte values in ascending order, so that a position equals its value.
// roundTripKeepsEveryByte relies on this when it replaces position 10 to change the LF.
QByteArray AllBytes()
{
    // The content may start uninitialized because the loop below writes all 256 positions.
    QByteArray all(256, Qt::Uninitialized);
    // The counter is an int because an 8-bit type cannot hold 256, so the condition would never
    // become false.
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    return all;
}

// A Unix domain socket bound at the path (its descriptor closed again).
void MakeSocket(const QString &path)
{
    // The QVERIFY checks in this helper record a failure and return from the helper alone; the
    // calling test goes on after the call.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The comparison is strict to leave room for a terminating zero. The address was
    // zero-initialized, so the name copied into it is terminated without a further step.
    QVERIFY(size_t(name.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The result is kept instead of checked at once, so that the descriptor is closed even when
    // bind failed. Binding creates the socket's entry in the folder, and closing the descriptor
    // does not remove it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    QVERIFY(bound);
}

// Asks for the effective user, the one whose rights count when a file is opened. Tests that depend
// on file modes skip themselves when this is true, since root may read and write regardless of the
// mode bits.
bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// Shared by the availability check and by the data slots of the byte round trip and the
// random-text property; a page added here is covered by all three.
const QStringList CodePages = {
    "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
    "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874",
};

} // namespace

// Qt Test calls the private slots in the order they are declared, with init before and cleanup
// after each row. A pair of slots is matched by name alone, so renaming a test means renaming its
// _data slot as well.
class tst_Files : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codePageForLocale_data();
    void codePageForLocale();
    void systemCodePageReadsTheEnvironmentInOrder_data();
    void systemCodePageReadsTheEnvironmentInOrder();
    void everyCodePageIsAvailable();

    void normalizeLineEnds_data();
    void normalizeLineEnds();
    void everyByteDecodesToItsOwnCharacterAndBack_data();
    void everyByteDecodesToItsOwnCharacterAndBack();
    void encodeFindsTheFirstCharacterTheCodePageLacks_data();
    void encodeFindsTheFirstCharacterTheCodePageLacks();

    void encodeRecomposesWhatTheCodePageHolds_data();
    void encodeRecomposesWhatTheCodePageHolds();
    void savedBytesDecodeToACanonicallyEqualText_data();
    void savedBytesDecodeToACanonicallyEqualText();

    void loadMakesEveryLineEndOneCr_data();
    void loadMakesEveryLineEndOneCr();
    void looksLikeUtf8_data();
    void looksLikeUtf8();
    void loadTellsWhetherTheFileLooksLikeUtf8();
    void loadIgnoresWhatIsNoOrdinaryFile_data();
    void loadIgnoresWhatIsNoOrdinaryFile();
    void loadIntoNoPaneStoresNothing_data();
    void loadIntoNoPaneStoresNothing();
    void loadFailureShowsItsDescription_data();
    void loadFailureShowsItsDescription();
    void loadRefusedWithoutReadPermission();
    void fileTooLargeIsRefusedBeforeItIsRead();
    void loadAtTheSizeLimit();
    void loadIsBoundedByLines_data();
    void loadIsBoundedByLines();
    void busyCursorWhileLoadingLargeFiles_data();
    void busyCursorWhileLoadingLargeFiles();
    void loadTextReadsAsLoadFileIntoNoPane();

    void saveMakesTheLastLineEndCrLf_data();
    void saveMakesTheLastLineEndCrLf();
    void saveAsksBeforeReplacingAnyExistingFile_data();
    void saveAsksBeforeReplacingAnyExistingFile();
    void saveReadsTheTextAfterTheQuestion();
    void saveKeepsPermissionsAndLinks();
    void saveFailureLeavesEverythingAsItWas_data();
    void saveFailureLeavesEverythingAsItWas();
    void saveFailingPartWayKeepsTheOldFile();
    void saveRefusesAReadOnlyFile();
    void saveToADeviceWritesInPlace();
    void busyCursorWhileSavingLargeTexts();

    void roundTripKeepsEveryByte_data();
    void roundTripKeepsEveryByte();
    void textWithoutFinalLineEndComesBackWithOneCr();
    void loadAndSaveAgainKeepsTheBytes_data();
    void loadAndSaveAgainKeepsTheBytes();
    void vietnameseLettersSaveAndLoadBack();

    void readLanguageFileWithoutAWindow_data();
    void readLanguageFileWithoutAWindow();
    void writeLanguageFileWithoutAWindow_data();
    void writeLanguageFileWithoutAWindow();

private:
    // Turns a name into a path in the test folder. Absolute paths such as /dev/null and
    // /proc/self/mem are passed to the functions directly and do not go through here.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // One folder serves the whole run. Names such as de.lan can be reused from test to test
    // because cleanup empties it after each row.
    TestFolder m_dir;
};

// When this check fails, Qt Test runs none of the other tests, so a folder that could not be made
// is reported once and not as a failure of each test.
void tst_Files::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_Files::init()
{
    // Every test starts with the C locale, whose code page is windows-1252.
    qputenv("LC_ALL", "C.UTF-8");
    // LC_ALL is read before these two and already decides. Removing them keeps the locale of
    // whoever started the run out of the tests entirely.
    qunsetenv("LC_CTYPE");
    qunsetenv("LANG");
}

// Runs after failed rows too. Without it the second row of a test that creates folder.lan would
// fail at mkdir, which returns false for a folder that exists.
void tst_Files::cleanup()
{
    QDir dir(m_dir.path());
    // Hidden brings in names that start with a dot, and System brings in pipes, sockets and links
    // whose target is missing. Entries left out by the filter would stay behind for the next row.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : dir.entryInfoList()) {
        // Some tests take permissions away from their files. Giving the owner full rights first
        // matters most for a folder, whose content cannot be removed unless the owner may write
        // and enter it.
        QFile::setPermissions(entry.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // isDir follows a link to its target, hence the second condition: a link to a folder is
        // removed as a link, and the content of the folder it points to is not deleted through it.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// --- code page ---------------------------------------------------------------

void tst_Files::codePageForLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("codePage");

    // Languages with a code page other than windows-1252. That page is the fallback and has its
    // own rows below the loops.
    const QList<std::pair<const char *, QStringList>> languages = {
        {"windows-1250", {"bs", "cs", "hr", "hu", "pl", "ro", "sk", "sl", "sq"}},
        {"windows-1251", {"ba", "be", "bg", "kk", "ky", "mk", "mn", "ru", "sr", "tg", "tt", "uk"}},
        {"windows-1253", {"el"}},
        {"windows-1254", {"az", "tr", "uz"}},
        {"windows-1255", {"he"}},
        {"windows-1256", {"ar", "fa", "ug", "ur"}},
        {"windows-1257", {"et", "lt", "lv"}},
        {"windows-1258", {"vi"}},
        {"windows-874", {"th"}},
    };
    for (const auto &[codePage, names] : languages) {
        for (const QString &language : names) {
            // The made-up territory XX shows that the language decides by itself: "pl" becomes
            // "pl_XX.UTF-8" and has to give windows-1250.
            const QString locale = language + "_XX.UTF-8";
            QTest::addRow("%s", qPrintable(locale)) << locale << QString(codePage);
        }
    }

    // From here on, names that give no language of the table above: C, POSIX, an empty string, and
    // languages without an entry all have to end at windows-1252.
    QTest::newRow("C") << "C" << "windows-1252";
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "windows-1252";
    QTest::newRow("POSIX") << "POSIX" << "windows-1252";
    QTest::newRow("empty") << "" << "windows-1252";
    QTest::newRow("German") << "de_DE.UTF-8" << "windows-1252";
    QTest::newRow("Chinese has none of its own here") << "zh_CN.UTF-8" << "windows-1252";
    QTest::newRow("language alone") << "ru" << "windows-1251";
    // A modifier after @ can name the script and so change the page: Serbian is windows-1251 by
    // itself and windows-1250 with @latin. The rows repeat this with and without a territory and a
    // charset, because each leaves the modifier at a different place in the string.
    QTest::newRow("modifier without territory") << "sr@latin" << "windows-1250";
    QTest::newRow("Serbian Cyrillic without territory") << "sr@cyrillic" << "windows-1251";
    QTest::newRow("Uzbek Latin without territory") << "uz@latin" << "windows-1254";
    QTest::newRow("Uzbek Cyrillic without territory") << "uz@cyrillic" << "windows-1251";
    QTest::newRow("Azerbaijani Cyrillic without territory") << "az@cyrillic" << "windows-1251";
    QTest::newRow("charset and modifier without territory") << "sr.UTF-8@cyrillic" << "windows-1251";
    // @euro names no script, so the page of the language stays: windows-1251 for ru here, and
    // windows-1252 for de_DE further down.
    QTest::newRow("no-script modifier without territory") << "ru@euro" << "windows-1251";
    QTest::newRow("territory and modifier") << "sr_RS@latin" << "windows-1250";
    QTest::newRow("Serbian Latin with charset") << "sr_RS.UTF-8@latin" << "windows-1250";
    QTest::newRow("Serbian Cyrillic by modifier") << "sr_RS@cyrillic" << "windows-1251";
    QTest::newRow("Uzbek Cyrillic") << "uz_UZ.UTF-8@cyrillic" << "windows-1251";
    QTest::newRow("Uzbek Latin by modifier") << "uz_UZ@latin" << "windows-1254";
    QTest::newRow("Bosnian Cyrillic") << "bs_BA@cyrillic" << "windows-1251";
    QTest::newRow("Azerbaijani Cyrillic") << "az_AZ@cyrillic" << "windows-1251";
    // Language, territory and modifier are matched without regard to case; this row mixes both
    // cases in one name.
    QTest::newRow("modifier in upper case") << "SR_RS@Latin" << "windows-1250";
    QTest::newRow("modifier that names no script") << "de_DE@euro" << "windows-1252";
    // @latin changes the page for languages written in two scripts. Russian has one entry, so the
    // modifier has no effect and the result is still windows-1251.
    QTest::newRow("script of a language with one") << "ru_RU@latin" << "windows-1251";
    // The charset part of the locale does not choose the page: KOI8-U is skipped and the language
    // uk gives windows-1251.
    QTest::newRow("charset ignored") << "uk_UA.KOI8-U" << "windows-1251";
    QTest::newRow("language by prefix only") << "cy_GB.UTF-8" << "windows-1252";
    QTest::newRow("three-letter language") << "ast_ES.UTF-8" << "windows-1252";
    QTest::newRow("upper case") << "PL_PL" << "windows-1250";
}

void tst_Files::codePageForLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, codePage);
    QCOMPARE(CodePageForLocale(locale), codePage);
}

// The variables are consulted in the order LC_ALL, LC_CTYPE, LANG, and the first that is set and
// not empty decides. In the first row all three name different pages, so taking the wrong one
// shows in the result.
void tst_Files::systemCodePageReadsTheEnvironmentInOrder_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("codePage");

    const QByteArray unset; // a null value: the variable is removed
    QTest::newRow("LC_ALL first") << QByteArray("ru_RU.UTF-8") << QByteArray("el_GR.UTF-8")
                                  << QByteArray("tr_TR.UTF-8") << "windows-1251";
    QTest::newRow("then LC_CTYPE") << unset << QByteArray("el_GR.UTF-8") << QByteArray("tr_TR.UTF-8")
                                   << "windows-1253";
    QTest::newRow("then LANG") << unset << unset << QByteArray("tr_TR.UTF-8") << "windows-1254";
    // Two variables are present but empty, so the search has to go on to LANG, where he_IL gives
    // windows-1255.
    QTest::newRow("empty counts as unset") << QByteArray("") << QByteArray("") << QByteArray("he_IL")
                                           << "windows-1255";
    QTest::newRow("nothing set") << unset << unset << unset << "windows-1252";
    // C is a value like another: it ends the search at LC_ALL and gives the fallback, although
    // LANG names Russian.
    QTest::newRow("C wins over LANG") << QByteArray("C") << unset << QByteArray("ru_RU") << "windows-1252";
}

void tst_Files::systemCodePageReadsTheEnvironmentInOrder()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcCtype);
    QFETCH(QByteArray, lang);
    QFETCH(QString, codePage);

    // Tells a null QByteArray from an empty one. The default-constructed one is null and removes
    // the variable, while QByteArray("") is not null and leaves the variable set to an empty
    // value; the "empty counts as unset" row needs that difference.
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("LC_ALL", lcAll);
    set("LC_CTYPE", lcCtype);
    set("LANG", lang);
    // The rows change the environment within one process, so a SystemCodePage that remembered its
    // first answer would fail from the second differing row on.
    QCOMPARE(SystemCodePage(), codePage);
}

void tst_Files::everyCodePageIsAvailable()
{
    // The other tests decode and encode with these pages, so a system without one of the
    // converters is named here by its page.
    for (const QString &codePage : CodePages)
        QVERIFY2(CodePageAvailable(codePage), qPrintable(codePage));
    QVERIFY(!CodePageAvailable("no-such-code-page"));
}

// --- pure conversions --------------------------------------------------------

void tst_Files::normalizeLineEnds_data()
{
    // Each of CR LF, a lone LF and a lone CR is one line end and becomes one CR. The rows with
    // empty lines check that neighbouring line ends are not merged, which would drop lines from
    // the text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\rb\r";
    QTest::newRow("CR LF empty line") << "a\r\n\r\nb" << "a\r\rb";
    QTest::newRow("LF") << "a\nb\n" << "a\rb\r";
    QTest::newRow("LF empty line survives") << "a\n\nb" << "a\r\rb";
    QTest::newRow("three LF give three CR") << "a\n\n\nb" << "a\r\r\rb";
    QTest::newRow("CR stays") << "a\rb" << "a\rb";
    QTest::newRow("CR empty line survives") << "a\r\rb" << "a\r\rb";
    // Only CR followed by LF forms a pair. In the reverse order the LF ends one line and the CR
    // another, so two CRs come out.
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << "a\r\rb";
    // The first CR stands alone and the second pairs with the LF: three characters become two line
    // ends.
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\rb";
    // Traced: CR LF after 1, LF after 2 and CR after 3 give one CR each; after 4, CR LF and LF are
    // two line ends with an empty line between them, so two CRs stand before 5.
    QTest::newRow("mixed") << "1\r\n2\n3\r4\r\n\n5" << "1\r2\r3\r4\r\r5";
    QTest::newRow("no line end at the end") << "a;b" << "a;b";
    QTest::newRow("only line ends") << "\r\n\n\r" << "\r\r\r";
    QTest::newRow("empty") << "" << "";
    // Tab, vertical tab, form feed and the control character 1A are not line ends and must pass
    // through, even though some text functions break lines at a few of them.
    QTest::newRow("other controls untouched") << "\t\v\f\x1a" << "\t\v\f\x1a";
}

void tst_Files::normalizeLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeLineEnds(text), expected);
}

void tst_Files::everyByteDecodesToItsOwnCharacterAndBack_data()
{
    QTest::addColumn<QString>("codePage");
    for (const QString &codePage : CodePages)
        QTest::newRow(qPrintable(codePage)) << codePage;
}

// Shows that decoding loses nothing: 256 bytes give 256 different characters, and encoding those
// gives the same bytes. Bytes that a page leaves undefined need a character of their own too, or a
// file holding them would change on load and save.
void tst_Files::everyByteDecodesToItsOwnCharacterAndBack()
{
    QFETCH(QString, codePage);
    const QString text = DecodeBytes(AllBytes(), codePage);
    // The size counts UTF-16 units, so together with the check for distinct characters it shows
    // that a byte never becomes a surrogate pair and never disappears.
    QCOMPARE(text.size(), 256);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    // A single replacement character would still pass the check for distinct characters, so it is
    // ruled out separately.
    QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
    const EncodedText back = EncodeText(text, codePage);
    QVERIFY(!back.unencodable);
    QCOMPARE(back.bytes, AllBytes());
}

// Lines and columns count from 1, and columns count characters as typed. The first character that
// cannot be written is the one reported, with its code point.
void tst_Files::encodeFindsTheFirstCharacterTheCodePageLacks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const QString cp1252 = "windows-1252";
    QTest::newRow("Latin A with macron") << u"x\u0100y"_qs << cp1252 << 0x100u << 1 << 2;
    QTest::newRow("first of two") << u"\u0100\u0112"_qs << cp1252 << 0x100u << 1 << 1;
    QTest::newRow("after CR LF") << u"ab\r\ncd\u0100"_qs << cp1252 << 0x100u << 2 << 3;
    QTest::newRow("after lone CR") << u"a\r\rb\u0100"_qs << cp1252 << 0x100u << 3 << 2;
    QTest::newRow("after lone LF") << u"a\nb\u0100"_qs << cp1252 << 0x100u << 2 << 2;
    QTest::newRow("Cyrillic under 1252") << u";K;\u041F"_qs << cp1252 << 0x41Fu << 1 << 4;
    // The page matters, not the character alone: é can be written in windows-1252 but not in
    // windows-1251. Six characters stand before it, so it is reported at column 7.
    QTest::newRow("Latin under 1251") << u";K;caf\u00E9"_qs << "windows-1251" << 0xE9u << 1 << 7;
    // A converter may replace a fullwidth exclamation mark with the plain one. That would change
    // the text silently, so the character has to be refused.
    QTest::newRow("no look-alike for fullwidth !") << u"a\uFF01"_qs << cp1252 << 0xFF01u << 1 << 2;
    QTest::newRow("mark that would vanish") << u"a\u200Eb"_qs << cp1252 << 0x200Eu << 1 << 2;
    QTest::newRow("replacement character") << u"\uFFFD"_qs << cp1252 << 0xFFFDu << 1 << 1;
    // A code point above U+FFFF takes two UTF-16 units, yet is reported as one character with its
    // full value U+1F600. The column is that of its first unit.
    QTest::newRow("surrogate pair is one character") << u"a\U0001F600b"_qs << cp1252 << 0x1F600u << 1 << 2;
    // A surrogate without its partner is not a character of its own, but it has to be reported by
    // its unit value and not be dropped, also when the text ends right after it.
    QTest::newRow("lone high surrogate at the end") << u"ab"_qs + QChar(0xD800) << cp1252 << 0xD800u << 1 << 3;
    QTest::newRow("lone low surrogate") << u"a"_qs + QChar(0xDC00) + u"b"_qs << cp1252 << 0xDC00u << 1 << 2;
    // Byte 41 hex is the letter A in windows-1252, so writing U+F741 as that byte would read back
    // as a different character. It has to be refused.
    QTest::newRow("stand-in of a byte this page defines") << u"a\uF741"_qs << cp1252 << 0xF741u << 1 << 2;
    QTest::newRow("Thai under 1252") << u"\u0E01"_qs << cp1252 << 0xE01u << 1 << 1;

    // windows-1258 holds letters with one mark and five tone marks; what is
    // still not held after recomposition is named where it was typed.
    const QString cp1258 = "windows-1258";
    QTest::newRow("1258: letter with macron") << u"x\u0100"_qs << cp1258 << 0x100u << 1 << 2;
    QTest::newRow("1258: after recomposed letters")
        << u"\u1EBF\u1EB7\r;\u1EDD\u0100"_qs << cp1258 << 0x100u << 2 << 3;
    QTest::newRow("1258: mark after a recomposed letter") << u"\u1EBF\u0304"_qs << cp1258 << 0x304u << 1 << 2;
    // U+01D5 breaks down into Ü, which the page holds, and a macron, which it does not. The report
    // names the letter as typed, not the macron that came out of it.
    QTest::newRow("1258: decomposition of a letter not all held")
        << u"a\u01D5"_qs << cp1258 << 0x1D5u << 1 << 2;
    // In canonical order the horn comes before the circumflex, so this text equals Ơ followed by a
    // combining circumflex, which the page lacks. Writing the Ô and losing or moving the horn
    // would change the letter; the horn is reported where it stands.
    QTest::newRow("1258: horn that would take the circumflex's place")
        << u"\u00D4\u031B"_qs << cp1258 << 0x31Bu << 1 << 2;
    QTest::newRow("1258: U+FEFF after a recomposed letter") << u"\u1EBF\uFEFF"_qs << cp1258 << 0xFEFFu << 1 << 2;
    QTest::newRow("U+FEFF after a letter") << u"a\uFEFF"_qs << cp1252 << 0xFEFFu << 1 << 2;
    // At the start of a text U+FEFF can be taken for a byte order mark and swallowed by a
    // converter. It has to be reported here just as it is in the middle.
    QTest::newRow("U+FEFF at the start") << u"\uFEFFa"_qs << cp1252 << 0xFEFFu << 1 << 1;
    QTest::newRow("1258: Vietnamese is still Vietnamese under 1252") << u"\u1EBF"_qs << cp1252 << 0x1EBFu << 1 << 1;
}

void tst_Files::encodeFindsTheFirstCharacterTheCodePageLacks()
{
    QFETCH(QString, text);
    QFETCH(QString, codePage);
    QFETCH(uint, character);
    QFETCH(int, line);
    QFETCH(int, column);

    const EncodedText encoded = EncodeText(text, codePage);
    // Checked before the fields are read, since the optional result must hold a value before it is
    // dereferenced.
    QVERIFY(encoded.unencodable);
    QCOMPARE(uint(encoded.unencodable->character), character);
    QCOMPARE(int(encoded.unencodable->line), line);
    QCOMPARE(int(encoded.unencodable->column), column);
    // A refused text yields no bytes, not even those of the characters before the one reported, so
    // a caller cannot write half a text by mistake.
    QVERIFY(encoded.bytes.isEmpty());
}

// Texts that have no direct byte for some character, but can be written as a canonically equal
// sequence of characters the page holds. The expected bytes spell out that sequence.
void tst_Files::encodeRecomposesWhatTheCodePageHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    const QString cp1258 = "windows-1258";
    // U+1EBF is ê with an acute. windows-1258 holds ê as EA and the combining acute as EC, so one
    // letter becomes two bytes.
    QTest::newRow("e with circumflex and acute") << u"\u1EBF"_qs << cp1258 << QByteArray("\xea\xec");
    // Fully decomposed, this letter is a, dot below, breve. The page has no combining breve but
    // holds ă as E3, so the breve has to be joined to the a across the dot below, which follows as
    // F2.
    QTest::newRow("a with breve and dot below") << u"\u1EB7"_qs << cp1258 << QByteArray("\xe3\xf2");
    QTest::newRow("A with circumflex and dot below") << u"\u1EAC"_qs << cp1258 << QByteArray("\xc2\xf2");
    QTest::newRow("o with horn and dot below") << u"\u1EE3"_qs << cp1258 << QByteArray("\xf5\xf2");
    QTest::newRow("u with horn and grave") << u"\u1EEB"_qs << cp1258 << QByteArray("\xfd\xcc");
    QTest::newRow("y with grave") << u"\u1EF3"_qs << cp1258 << QByteArray("y\xcc");
    // à is a single byte in windows-1252, but windows-1258 lacks it and has the tilde as a
    // combining mark, so the letter A and the mark DE are written.
    QTest::newRow("A with tilde") << u"\u00C3"_qs << cp1258 << QByteArray("A\xde");
    QTest::newRow("typed decomposed") << u"e\u0302\u0301"_qs << cp1258 << QByteArray("\xea\xec");
    // The breve was typed before the dot below. The result equals that of the precomposed letter
    // two groups above, because marks that sit at different places may change order without
    // changing the letter.
    QTest::newRow("marks typed out of order") << u"a\u0306\u0323"_qs << cp1258 << QByteArray("\xe3\xf2");
    // What the page holds is not rewritten: the e typed with a separate acute stays two bytes,
    // although the page also has é as one byte. U+1EC7 alone is broken up, into ê and the dot
    // below.
    QTest::newRow("held characters stay as typed")
        << u";Vi\u1EC7t;e\u0301\u00EA\u0301"_qs << cp1258 << QByteArray(";Vi\xea\xf2t;e\xec\xea\xec");
    // U+212B is canonically equal to the letter Å, which is C5 in windows-1252. The Ohm sign in
    // the next row equals the Greek capital omega in the same way.
    QTest::newRow("Angstrom sign under 1252") << u"1 \u212B"_qs << "windows-1252" << QByteArray("1 \xc5");
    QTest::newRow("Ohm sign under 1253") << u"\u2126"_qs << "windows-1253" << QByteArray("\xd9");
}

void tst_Files::encodeRecomposesWhatTheCodePageHolds()
{
    QFETCH(QString, text);
    QFETCH(QString, codePage);
    QFETCH(QByteArray, bytes);

    const EncodedText encoded = EncodeText(text, codePage);
    QVERIFY(!encoded.unencodable);
    QCOMPARE(encoded.bytes, bytes);
}

// What a property test builds its texts from: the characters the code page
// holds with the parts of their canonical decompositions, and others: combining
// marks of many classes and precomposed letters of several scripts that a page
// may hold only decomposed, or not at all.
struct Alphabet
{
    // Characters can occur more than once here, which raises the chance that they are drawn.
    QList<char32_t> own;
    QList<char32_t> others;
};

// Derives the first list from the code page itself by decoding the 256 bytes, so it needs no table
// for each page. The second list is the same for all pages.
Alphabet TextAlphabet(const QString &codePage)
{
    Alphabet alphabet;
    const QString held = DecodeBytes(AllBytes(), codePage);
    // The held characters are followed by their decompositions. For é this adds é, then e and the
    // combining acute, so texts get marks that the page itself may hold only inside a letter.
    for (const uint code : held.toUcs4() + held.normalized(QString::NormalizationForm_D).toUcs4())
        alphabet.own.append(code);
    // Both ends of a range are included, so a single character is written as a range from itself
    // to itself.
    const QList<std::pair<char32_t, char32_t>> ranges = {
        {0x0300, 0x030C}, {0x031B, 0x031B}, {0x0323, 0x0328}, {0x0345, 0x0345}, // Latin and Greek marks
        {0x05B0, 0x05BC}, {0x064B, 0x0652}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, // Hebrew, Arabic, Thai
        {0x0E47, 0x0E4E}, {0x00C0, 0x017F}, {0x01A0, 0x01B0}, {0x01D5, 0x01DC}, // Latin letters
        {0x0386, 0x03CE}, {0x1F00, 0x1F20}, {0x0400, 0x045F}, {0x1E00, 0x1EFF}, // Greek, Cyrillic, Vietnamese
    };
    for (const auto &[first, last] : ranges) {
        for (char32_t code = first; code <= last; ++code)
            alphabet.others.append(code);
    }
    return alphabet;
}

// Lists a text's code points for a failure message, where combining marks and look-alike letters
// could not be told apart. A code is padded to four hexadecimal digits: é gives U+00E9.
QString Codes(const QString &text)
{
    QStringList codes;
    for (const uint code : text.toUcs4())
        codes << QStringLiteral("U+%1").arg(code, 4, 16, QChar(u'0')).toUpper();
    return codes.join(u' ');
}

void tst_Files::savedBytesDecodeToACanonicallyEqualText_data()
{
    QTest::addColumn<QString>("codePage");
    for (const QString &codePage : CodePages)
        QTest::newRow(qPrintable(codePage)) << codePage;
}

// Whatever the code page lets a text be written as, reading the bytes back
// gives a text that means the same: equal once both are decomposed.
void tst_Files::savedBytesDecodeToACanonicallyEqualText()
{
    // The property has two halves. A text may be refused, which
    // encodeFindsTheFirstCharacterTheCodePageLacks covers; but if it is accepted, its meaning must
    // survive the way through bytes and back.
    QFETCH(QString, codePage);
    const Alphabet alphabet = TextAlphabet(codePage);
    // Texts known to need care, then random ones of up to six characters.
    QStringList texts = {
        u"\u1EA3\u0301"_qs,       // a with hook above, then an acute of the same class
        u"a\u0309\u0301"_qs,      // the same typed decomposed
        u"a\u0301\u0309"_qs,      // its marks the other way round: another letter
        u"\u00F4\u031B\u0301"_qs, // horn and circumflex, different classes
        u"e\u0323\u0302\u0301"_qs,
        u"\u05D1\u05BC\u05B8"_qs, // Hebrew points of two classes
    };
    // The seed is fixed, so a run draws the same texts as the one before and a failure can be
    // repeated.
    QRandomGenerator random(20261224);
    for (int i = 0; i < 4000; ++i) {
        QString text;
        // bounded(6) gives 0 to 5, so a text has one to six characters and is never empty.
        for (int length = 1 + random.bounded(6); length > 0; --length) {
            // Three draws out of four come from the characters of the page. With an even mix, many
            // more texts would hold a character that cannot be written and would test nothing.
            const QList<char32_t> &from = random.bounded(4) != 0 ? alphabet.own : alphabet.others;
            const char32_t code = from.at(random.bounded(int(from.size())));
            text += QString::fromUcs4(&code, 1);
        }
        texts << text;
    }
    // Counts the accepted texts. There are 6 fixed and 4000 random ones, 4006 in all, so the final
    // check asks for more than 1001.
    int written = 0;
    for (const QString &text : texts) {
        const EncodedText encoded = EncodeText(text, codePage);
        if (encoded.unencodable)
            continue;
        ++written;
        const QString back = DecodeBytes(encoded.bytes, codePage);
        // Compared in decomposed form because the characters may differ: U+1EBF comes back as ê
        // and an acute, and both sides decompose to e, circumflex, acute. Comparing the texts
        // directly would fail for correct results.
        QVERIFY2(back.normalized(QString::NormalizationForm_D) == text.normalized(QString::NormalizationForm_D),
                 qPrintable(QStringLiteral("%1 came back as %2").arg(Codes(text), Codes(back))));
    }
    // The property says nothing when every text is refused.
    QVERIFY2(written > texts.size() / 4, qPrintable(QString::number(written)));
}

// --- loading -----------------------------------------------------------------

void tst_Files::loadMakesEveryLineEndOneCr_data()
{
    // The bytes go through a real file and a pane here, in contrast to normalizeLineEnds, which
    // checks the conversion by itself.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF, Source") << QByteArray(";A;a\r\n;B;b\r\n") << SourcePane << ";A;a\r;B;b\r";
    QTest::newRow("CR LF, Destination") << QByteArray(";A;a\r\n;B;b\r\n") << DestinationPane << ";A;a\r;B;b\r";
    QTest::newRow("CR LF empty line") << QByteArray("A\r\n\r\nB\r\n") << SourcePane << "A\r\rB\r";
    QTest::newRow("LF empty line") << QByteArray("A\n\nB\n") << SourcePane << "A\r\rB\r";
    QTest::newRow("three LF") << QByteArray("A\n\n\nB") << SourcePane << "A\r\r\rB";
    QTest::newRow("CR empty line") << QByteArray("A\r\rB\r") << SourcePane << "A\r\rB\r";
    QTest::newRow("LF CR") << QByteArray("A\n\rB") << SourcePane << "A\r\rB";
    QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r\r\n4") << DestinationPane << "1\r2\r3\r\r4";
    QTest::newRow("no line end at the end") << QByteArray("A\r\nB") << SourcePane << "A\rB";
    // An empty file is a valid one: it has to replace the old text of the pane with nothing,
    // unlike an ignored path, which leaves the pane alone.
    QTest::newRow("empty file empties the pane") << QByteArray() << DestinationPane << "";
    QTest::newRow("windows-1252 letters") << QByteArray("\xc4\xd6\xdc\x80") << SourcePane << u"\u00C4\u00D6\u00DC\u20AC"_qs;
    // The length 3 is given because a QByteArray made from a plain literal would end at the NUL
    // byte.
    QTest::newRow("NUL byte kept") << QByteArray("a\0b", 3) << SourcePane << QString("a") + QChar(0) + "b";
}

void tst_Files::loadMakesEveryLineEndOneCr()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Pane, pane);
    QFETCH(QString, expected);

    const QString path = Path("de.lan");
    WriteBytes(path, bytes);
    TestWindow host;
    host.SetText(SourcePane, "old source");
    host.SetText(DestinationPane, "old destination");
    // Read before loading, so that the comparison below shows the other pane to be untouched.
    const QString other = host.Text(pane == SourcePane ? DestinationPane : SourcePane);

    LoadFile(host.window, path, pane);
    QCOMPARE(host.Text(pane), expected);
    QCOMPARE(host.Text(pane == SourcePane ? DestinationPane : SourcePane), other);
    QCOMPARE(host.stores, 1);
    QCOMPARE(host.dialogs.messages, QStringList());
    QCOMPARE(host.dialogs.questions, QStringList());
}

// Bytes written out by hand: UTF-8 sequences and code page bytes as the
// standards give them.
void tst_Files::looksLikeUtf8_data()
{
    // True needs two things: the bytes are well-formed UTF-8 throughout, and at least one
    // character lies above ASCII. Empty and pure ASCII input reads the same either way and gives
    // false.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("pure ASCII") << QByteArray(";Vol;Volume;Menu\r\n;Ok;OK;\r\n") << false;
    QTest::newRow("UTF-8 umlaut") << QByteArray(";Vol;Lautst\xC3\xA4rke;\r\n") << true;
    // The literal is split before the e because a hexadecimal escape takes in all hexadecimal
    // digits that follow; \x9Fe would be read as one escape.
    QTest::newRow("UTF-8 with a BOM") << QByteArray("\xEF\xBB\xBF;K;Gr\xC3\xB6\xC3\x9F" "e;\r\n") << true;
    QTest::newRow("UTF-8 euro sign, three bytes") << QByteArray(";K;5 \xE2\x82\xAC;\r\n") << true;
    QTest::newRow("UTF-8 outside the BMP, four bytes") << QByteArray(";K;\xF0\x9F\x98\x80;\r\n") << true;
    QTest::newRow("UTF-8 Cyrillic") << QByteArray(";K;\xD0\x9E\xD0\xBA;\r\n") << true;
    QTest::newRow("windows-1252 German") << QByteArray(";K;Gr\xF6\xDF" "e \xE4ndern;\r\n") << false;
    QTest::newRow("windows-1252 umlaut at the end") << QByteArray(";K;Men\xFC") << false;
    QTest::newRow("windows-1252 euro sign") << QByteArray(";K;5 \x80;") << false;
    QTest::newRow("windows-1251 Russian") << QByteArray(";K;\xCE\xF2\xEA\xF0\xFB\xF2\xFC;") << false;
    // One ill-formed byte outweighs the valid sequence before it: FC cannot occur in UTF-8.
    QTest::newRow("UTF-8 with one windows-1252 letter") << QByteArray(";K;Lautst\xC3\xA4rke;\r\n;L;M\xFC;") << false;
    // E2 announces three bytes and two are there. The end of the input has to count as an error,
    // not as a sequence still to be completed.
    QTest::newRow("sequence cut at the end") << QByteArray(";K;ok \xE2\x82") << false;
    // C0 AF would spell the slash in two bytes although one is enough. UTF-8 forbids such longer
    // forms, and the next two rows cover the other forbidden values: a surrogate (D800) and a code
    // point past the last one (110000).
    QTest::newRow("overlong slash") << QByteArray(";K;\xC0\xAF;") << false;
    QTest::newRow("encoded surrogate") << QByteArray(";K;\xED\xA0\x80;") << false;
    QTest::newRow("past U+10FFFF") << QByteArray(";K;\xF4\x90\x80\x80;") << false;
    QTest::newRow("lone continuation byte") << QByteArray(";K;a\xA4;") << false;
    // "Ã¤" in windows-1252 is the UTF-8 of "ä": text in a code page that is
    // well-formed UTF-8 is taken for UTF-8, as a reader would take it.
    QTest::newRow("windows-1252 that is well-formed UTF-8") << QByteArray(";K;\xC3\xA4;") << true;
    // Far past the first piece the check reads at once, and with sequences
    // across the places where pieces meet.
    QByteArray longUtf8;
    while (longUtf8.size() < 300000)
        longUtf8 += ";K;x\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80;\r\n";
    QTest::newRow("long UTF-8") << longUtf8 << true;
    QTest::newRow("long UTF-8, a windows-1252 letter at its end") << longUtf8 + "\xFC" << false;
    QByteArray longAscii(300000, 'a');
    // The first byte above ASCII comes after 300000 others, so a check that looked at the
    // beginning of the file alone would answer false.
    QTest::newRow("long ASCII, then UTF-8") << longAscii + "\xC3\xA4" << true;
    QTest::newRow("long ASCII, then a cut sequence") << longAscii + "\xC3" << false;
    // A four-byte sequence over each place 64 KiB after the first letter
    // above ASCII, where a reader in pieces of that size might cut it.
    for (int before = 1; before <= 4; ++before) {
        // The first letter takes 2 bytes and the filler 65536 - 2 - before, so the four-byte
        // sequence starts at offset 65536 - before. With 1, one of its bytes lies ahead of the 64
        // KiB mark and three behind it; with 4, it ends exactly there.
        const QByteArray across = "\xC3\xA4" + QByteArray(65536 - 2 - before, 'a') + "\xF0\x9F\x98\x80;";
        QTest::addRow("sequence across 64 KiB, %d bytes before", before) << across << true;
    }
}

void tst_Files::looksLikeUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, expected);
    QCOMPARE(LooksLikeUtf8(bytes), expected);
}

// Loading reads UTF-8 in the code page as it reads every file and only
// says what it found; nothing of the text changes.
void tst_Files::loadTellsWhetherTheFileLooksLikeUtf8()
{
    TestWindow host;
    WriteBytes(Path("utf8.lan"), ";Vol;Lautst\xC3\xA4rke;\r\n");
    const LoadOutcome utf8 = LoadFile(host.window, Path("utf8.lan"), DestinationPane);
    QVERIFY(utf8.loaded);
    QVERIFY(utf8.looksLikeUtf8);
    // Each byte becomes a character of windows-1252: C3 is Ã and A4 is ¤, so the one letter ä
    // arrives as two characters. The result flag is the sole sign of it, and no message appears.
    QCOMPARE(host.Text(DestinationPane), u";Vol;Lautst\u00C3\u00A4rke;\r"_qs);
    QCOMPARE(host.dialogs.messages, QStringList());

    WriteBytes(Path("cp.lan"), ";Vol;Lautst\xE4rke;\r\n");
    const LoadOutcome codePage = LoadFile(host.window, Path("cp.lan"), SourcePane);
    QVERIFY(codePage.loaded);
    QVERIFY(!codePage.looksLikeUtf8);
    QCOMPARE(host.Text(SourcePane), u";Vol;Lautst\u00E4rke;\r"_qs);

    // A file that was not loaded reports false for both fields, so the UTF-8 flag cannot be left
    // over from an earlier load.
    const LoadOutcome missing = LoadFile(host.window, Path("missing.lan"), SourcePane);
    QVERIFY(!missing.loaded);
    QVERIFY(!missing.looksLikeUtf8);
}

void tst_Files::loadIgnoresWhatIsNoOrdinaryFile_data()
{
    // These paths are passed over without a message and without a change to the panes, which sets
    // them apart from the failures further down that do show one.
    QTest::addColumn<QString>("name");

    QTest::newRow("nothing there") << "missing.lan";
    QTest::newRow("empty path") << "";
    QTest::newRow("directory") << "folder.lan";
    QTest::newRow("hidden file") << ".hidden.lan";
    QTest::newRow("below a regular file") << "plain.lan/de.lan";
    // 304 characters are more than the 255 bytes that common file systems allow for one name, so
    // even looking up the path fails.
    QTest::newRow("name too long") << QString(300, u'n') + ".lan";
    // Opening a pipe for reading waits until someone opens it for writing. It has to be recognized
    // before it is opened, or the test would hang here.
    QTest::newRow("pipe") << "pipe.lan";
    QTest::newRow("device") << "/dev/null";
    QTest::newRow("link to nothing") << "dangling.lan";
}

void tst_Files::loadIgnoresWhatIsNoOrdinaryFile()
{
    QFETCH(QString, name);

    // The whole set of entries is made for each row, although a row uses one of them at most.
    QVERIFY(QDir(m_dir.path()).mkdir("folder.lan"));
    WriteBytes(Path(".hidden.lan"), "hidden\r\n");
    WriteBytes(Path("plain.lan"), "plain\r\n");
    QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe.lan")).constData(), 0644), 0);
    QVERIFY(QFile::link(Path("missing.lan"), Path("dangling.lan")));

    TestWindow host;
    host.SetText(SourcePane, "source");
    host.SetText(DestinationPane, "destination");
    // An empty name and an absolute path have to reach LoadFile as they are; Path would turn them
    // into something in the test folder.
    const QString path = name.isEmpty() || name.startsWith('/') ? name : Path(name);
    LoadFile(host.window, path, SourcePane);
    LoadFile(host.window, path, DestinationPane);
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.Text(SourcePane), "source");
    QCOMPARE(host.Text(DestinationPane), "destination");
    QCOMPARE(host.dialogs.messages, QStringList());
}

void tst_Files::loadIntoNoPaneStoresNothing_data()
{
    // Values that are neither SourcePane nor DestinationPane. An enumeration can hold them after a
    // cast, so the loading code cannot rely on having one of the two.
    QTest::addColumn<Pane>("pane");
    QTest::newRow("0") << Pane(0);
    QTest::newRow("3") << Pane(3);
    QTest::newRow("-1") << Pane(-1);
}

void tst_Files::loadIntoNoPaneStoresNothing()
{
    QFETCH(Pane, pane);
    WriteBytes(Path("de.lan"), "A\r\n");
    TestWindow host;
    LoadFile(host.window, Path("de.lan"), pane);
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.dialogs.messages, QStringList());

    // The file is still read, so a failure to read it is still shown.
    LoadFile(host.window, "/proc/self/mem", pane);
    // The message count rises to one while the store count stays at zero: an invalid pane
    // suppresses the storing, not the reading or its error.
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.dialogs.messages.size(), 1);
}

void tst_Files::loadFailureShowsItsDescription_data()
{
    // /proc/self/mem passes for a regular file and can be opened, but its first byte stands for
    // address 0, which is not mapped, so the read fails. The other row uses a file one byte over
    // the limit of 64 × 1048576 = 67108864 bytes.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");

    // Both stop root as well as anyone.
    QTest::newRow("read error") << "/proc/self/mem" << "Cannot read %1: Input/output error";
    QTest::newRow("too large") << "big.lan"
                               << "Cannot open %1: File too large (67108865 bytes; the limit is 64 MiB, "
                                  "67108864 bytes)";
}

void tst_Files::loadFailureShowsItsDescription()
{
    QFETCH(QString, path);
    QFETCH(QString, description);

    // Made for both rows, though the read error row does not use it.
    QFile big(Path("big.lan"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(LoadLimit + 1)); // sparse: takes no room on disk
    big.close();
    if (!path.startsWith('/'))
        path = Path(path);
    // Fills the path into the expected message; it is not known when the rows are built, because
    // it depends on the test folder.
    description = description.arg(path);

    TestWindow host;
    host.SetText(SourcePane, "kept");
    LoadFile(host.window, path, SourcePane);
    QCOMPARE(host.dialogs.messages, QStringList{description});
    QCOMPARE(host.Text(SourcePane), "kept");
    QCOMPARE(host.stores, 0);

    // Trying again behaves the same way.
    LoadFile(host.window, path, SourcePane);
    QCOMPARE(host.dialogs.messages, QStringList(2, description));
    QCOMPARE(host.Text(SourcePane), "kept");
    // Each switch to the busy state has to be followed by one back, also when reading failed. An
    // unequal count would leave the user with a busy cursor.
    QCOMPARE(host.dialogs.busyCalls.count(true), host.dialogs.busyCalls.count(false));
}

void tst_Files::loadRefusedWithoutReadPermission()
{
    if (RunningAsRoot())
        QSKIP("file modes do not stop root");
    const QString path = Path("locked.lan");
    WriteBytes(path, "A\r\n");
    // Write permission alone makes the open for reading fail while the file can still be seen, so
    // this is an error with a message and not one of the ignored paths.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    TestWindow host;
    host.SetText(DestinationPane, "kept");
    LoadFile(host.window, path, DestinationPane);
    QCOMPARE(host.dialogs.messages, QStringList{"Cannot open " + path + ": Permission denied"});
    QCOMPARE(host.Text(DestinationPane), "kept");
}

// Refused from its size alone: no busy cursor, and no byte read, so that a
// file of many gigabytes is refused as soon.
void tst_Files::fileTooLargeIsRefusedBeforeItIsRead()
{
    const QString path = Path("big.lan");
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 2 to the power of 40 is 1099511627776, the number expected in the message.
    QVERIFY(big.resize(qint64(1) << 40)); // sparse: takes no room on disk
    big.close();
    const QString description = "Cannot open " + path + ": File too large (1099511627776 bytes; the limit is "
                                                        "64 MiB, 67108864 bytes)";

    // The refusal has to come from the reading function itself; the window below shows the same
    // description and adds no wording of its own.
    const LanguageFileText read = ReadLanguageFile(path, "windows-1252");
    QCOMPARE(read.error, description);
    QCOMPARE(read.text, QString());

    TestWindow host;
    host.SetText(SourcePane, "kept");
    LoadFile(host.window, path, SourcePane);
    QCOMPARE(host.dialogs.messages, QStringList{description});
    // An empty list means the busy state was never switched on, although the file is far above the
    // busy threshold: the size is checked first.
    QCOMPARE(host.dialogs.busyCalls, QList<bool>());
    QCOMPARE(host.Text(SourcePane), "kept");
}

void tst_Files::loadAtTheSizeLimit()
{
    const QString path = Path("limit.lan");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(LoadLimit));
    // The last two bytes are overwritten in place, so the file stays exactly at the limit: zeros
    // followed by CR LF. One byte more is refused, as loadFailureShowsItsDescription checks.
    QVERIFY(file.seek(LoadLimit - 2));
    file.write("\r\n");
    file.close();

    TestWindow host;
    LoadFile(host.window, path, SourcePane);
    QCOMPARE(host.dialogs.messages, QStringList());
    const QString text = host.Text(SourcePane);
    // CR LF becomes one CR, so the text is one character shorter than the file.
    QCOMPARE(text.size(), qsizetype(LoadLimit - 1));
    QCOMPARE(text.right(2), QString(QChar(0)) + u'\r');
}

void tst_Files::loadIsBoundedByLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("lines");
    QTest::addColumn<qsizetype>("paneSize"); // -1: refused

    // 2097152, written out and not taken from LineLimit, so a change of that constant makes this
    // test fail.
    const qsizetype limit = qsizetype(1) << 21;
    // Three bytes a line become two characters, x and CR, hence twice the limit in the pane.
    QTest::newRow("2^21 lines ended by CR LF") << QByteArray("x\r\n").repeated(limit) << limit << 2 * limit;
    // Text after the last line end counts as a line: limit - 1 line ends and the x make exactly
    // the limit, which is still accepted.
    QTest::newRow("2^21 lines, the last without a line end")
        << QByteArray("\n").repeated(limit - 1) + "x" << limit << limit;
    QTest::newRow("2^21 empty lines by LF") << QByteArray("\n").repeated(limit) << limit << limit;
    // A line end closes a line and does not open a further empty one, so limit + 1 CRs are limit +
    // 1 lines, one too many.
    QTest::newRow("one line more, by its line end") << QByteArray("\r").repeated(limit + 1) << limit + 1
                                                    << qsizetype(-1);
    QTest::newRow("one line more, without a line end") << QByteArray("\r\n").repeated(limit) + ";" << limit + 1
                                                       << qsizetype(-1);
    // A file of 8 MiB is far below the size limit but has 8388608 lines, so the line limit has to
    // be checked separately from the size.
    QTest::newRow("8 MiB of bare LF") << QByteArray(8 << 20, '\n') << qsizetype(8 << 20) << qsizetype(-1);
}

void tst_Files::loadIsBoundedByLines()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, lines);
    QFETCH(qsizetype, paneSize);

    const QString path = Path("lines.lan");
    WriteBytes(path, file);
    TestWindow host;
    host.SetText(SourcePane, "source");
    host.SetText(DestinationPane, "destination");
    LoadFile(host.window, path, SourcePane);
    // Holds for accepted and refused files alike, so it stands before the two cases part.
    QCOMPARE(host.dialogs.busyCalls.count(true), host.dialogs.busyCalls.count(false));
    if (paneSize >= 0) {
        QCOMPARE(host.dialogs.messages, QStringList());
        QCOMPARE(host.stores, 1);
        QCOMPARE(host.Text(SourcePane).size(), paneSize);
        return;
    }
    // The message gives the full number of lines, so counting cannot stop at the first line over
    // the limit.
    QCOMPARE(host.dialogs.messages,
             QStringList{QStringLiteral("Cannot open %1: Too many lines (%2 lines; the limit is 2097152 lines)")
                             .arg(path)
                             .arg(lines)});
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.Text(SourcePane), "source");
    QCOMPARE(host.Text(DestinationPane), "destination");
}

void tst_Files::busyCursorWhileLoadingLargeFiles_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QList<bool>>("busyCalls");

    QTest::newRow("small") << qint64(1000) << QList<bool>();
    // The threshold itself already counts as large; one byte less does not. The expected list
    // holds the switch on and the switch off, in this order.
    QTest::newRow("just below") << BusyThreshold - 1 << QList<bool>();
    QTest::newRow("large") << BusyThreshold << QList<bool>{true, false};
}

void tst_Files::busyCursorWhileLoadingLargeFiles()
{
    QFETCH(qint64, size);
    QFETCH(QList<bool>, busyCalls);

    const QString path = Path("large.lan");
    WriteBytes(path, QByteArray(size, 'x'));
    TestWindow host;
    LoadFile(host.window, path, SourcePane);
    QCOMPARE(host.dialogs.busyCalls, busyCalls);
    // The store has to happen between the two busy calls, so that putting a large text into the
    // pane is covered too and not the reading alone.
    QCOMPARE(host.storedWhileBusy, !busyCalls.isEmpty());
    QCOMPARE(host.Text(SourcePane).size(), qsizetype(size));
}

// What the aids read (an earlier Source, a memory file) is read as a pane's
// file is, with the same messages, and stored in no pane.
void tst_Files::loadTextReadsAsLoadFileIntoNoPane()
{
    WriteBytes(Path("de.lan"), ";A;a\r\n;B;Gr\xc3\xbc\xc3\x9f" "e\n");
    WriteBytes(Path(".hidden.lan"), ";H;h\r\n");
    TestWindow host;
    host.SetText(SourcePane, "source");
    host.SetText(DestinationPane, "destination");

    const std::optional<LanguageFileText> read = LoadText(host.window, Path("de.lan"));
    QVERIFY(read);
    // The UTF-8 bytes are read in windows-1252: C3 BC gives à and ¼, C3 9F gives à and Ÿ. The flag
    // in the next check tells that the file looked like UTF-8.
    QCOMPARE(read->text, u";A;a\r;B;Gr\u00C3\u00BC\u00C3\u0178e\r"_qs);
    QVERIFY(read->looksLikeUtf8);
    QCOMPARE(read->error, QString());

    // A missing file, a hidden one and a folder give an empty result in silence, as with LoadFile.
    // A read error gives an empty result as well, but with a message, so a caller need not show
    // one itself.
    QVERIFY(!LoadText(host.window, Path("missing.lan")));
    QVERIFY(!LoadText(host.window, Path(".hidden.lan")));
    QVERIFY(!LoadText(host.window, m_dir.path()));
    QCOMPARE(host.dialogs.messages, QStringList());
    QVERIFY(!LoadText(host.window, "/proc/self/mem"));
    QCOMPARE(host.dialogs.messages, QStringList{"Cannot read /proc/self/mem: Input/output error"});

    QCOMPARE(host.stores, 0);
    QCOMPARE(host.Text(SourcePane), "source");
    QCOMPARE(host.Text(DestinationPane), "destination");
    QCOMPARE(host.dialogs.questions, QStringList());
}

// --- saving ------------------------------------------------------------------

void tst_Files::saveMakesTheLastLineEndCrLf_data()
{
    // Only the last line end is touched. It becomes CR LF whatever it was, and a text without one
    // gets it; line ends before it are written as they stand.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // An empty text still gets its final line end, so a saved file is never empty.
    QTest::newRow("empty pane") << "" << QByteArray("\r\n");
    QTest::newRow("two lines, no line end at the end") << "A\rB" << QByteArray("A\rB\r\n");
    QTest::newRow("two loaded lines") << "A\rB\r" << QByteArray("A\rB\r\n");
    QTest::newRow("last line end LF") << "A\rB\n" << QByteArray("A\rB\r\n");
    QTest::newRow("last line end CR LF") << "A\rB\r\n" << QByteArray("A\rB\r\n");
    // Of the two CRs at the end, the first closes line B and the second closes an empty line. The
    // second alone becomes CR LF, so the empty line is kept.
    QTest::newRow("empty line typed at the end stays") << "A\rB\r\r" << QByteArray("A\rB\r\r\n");
    // The last line end is the CR LF pair, not the LF by itself. Treating the LF alone as the last
    // one would replace it and leave an extra CR.
    QTest::newRow("CR before a last CR LF stays") << "A\r\r\n" << QByteArray("A\r\r\n");
    QTest::newRow("only a line end") << "\r" << QByteArray("\r\n");
    QTest::newRow("other line ends kept as they are") << "A\r\nB\nC\r" << QByteArray("A\r\nB\nC\r\n");
    QTest::newRow("example line") << ";Test.Info;You can read me;Location = start\r\n"
                                  << QByteArray(";Test.Info;You can read me;Location = start\r\n");
    QTest::newRow("windows-1252 letters") << u"\u00C4\u00D6\u00DC\u20AC"_qs << QByteArray("\xc4\xd6\xdc\x80\r\n");
}

void tst_Files::saveMakesTheLastLineEndCrLf()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // The text as it stands: a pane would have made its line ends single CRs.
    QCOMPARE(WriteLanguageFile(Path("new.lan"), text, SystemCodePage()), QString());
    QCOMPARE(ReadFile(Path("new.lan")), bytes);
}

void tst_Files::saveAsksBeforeReplacingAnyExistingFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");

    // The hidden rows matter because loading passes over hidden files: saving must still see them,
    // or they would be replaced without a question.
    QTest::newRow("Yes") << "de.lan" << true;
    QTest::newRow("No") << "de.lan" << false;
    QTest::newRow("hidden, Yes") << ".de.lan" << true;
    QTest::newRow("hidden, No") << ".de.lan" << false;
}

void tst_Files::saveAsksBeforeReplacingAnyExistingFile()
{
    QFETCH(QString, name);
    QFETCH(bool, answer);

    const QString path = Path(name);
    WriteBytes(path, "old\r\n");
    TestWindow host;
    host.SetText(DestinationPane, "new");
    // Scripts the reply to the one question that is expected.
    host.dialogs.answers = {answer};
    const SaveOutcome outcome = SaveDestination(host.window, path);
    QCOMPARE(host.dialogs.questions, QStringList{OverwriteQuestion});
    // Declining has a result of its own, apart from Failed, so it is not taken for an error; the
    // file keeps its old bytes and no message is shown.
    QCOMPARE(outcome.result, answer ? SaveResult::Written : SaveResult::Declined);
    QCOMPARE(ReadFile(path), answer ? QByteArray("new\r\n") : QByteArray("old\r\n"));
    QCOMPARE(host.dialogs.messages, QStringList());
}

// The Destination text is taken once the question is answered, so what the
// pane holds then is what is written.
void tst_Files::saveReadsTheTextAfterTheQuestion()
{
    const QString path = Path("de.lan");
    WriteBytes(path, "old\r\n");
    TestWindow host;
    // Runs while the question is open and changes the pane, as an edit in that moment would. No
    // answer is scripted here, and the result Written depends on the dialogs then answering yes.
    host.dialogs.whileAsked = [&host](const QString &) { host.SetText(DestinationPane, "changed while asked"); };
    host.SetText(DestinationPane, "before the question");
    QCOMPARE(SaveDestination(host.window, path).result, SaveResult::Written);
    QCOMPARE(host.dialogs.questions, QStringList{OverwriteQuestion});
    QCOMPARE(ReadFile(path), QByteArray("changed while asked\r\n"));
}

void tst_Files::saveKeepsPermissionsAndLinks()
{
    const QString path = Path("de.lan");
    WriteBytes(path, "old\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Reads the mode bits with the special bits above the usual nine included, and gives 0 when
    // the file cannot be examined, which cannot be mistaken for 0640. The word struct is needed
    // because stat also names a function.
    const auto permissions = [&path] {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    };
    QVERIFY(QFile::link(path, Path("link.lan")));

    TestWindow host;
    host.SetText(DestinationPane, "new");
    QCOMPARE(SaveDestination(host.window, path).result, SaveResult::Written);
    QCOMPARE(permissions(), 0640u);

    // Saving through a link has to change the file it points to. If the link's own name were
    // replaced by a new file, the link would be gone and the target would keep its old text.
    host.SetText(DestinationPane, "through the link");
    QCOMPARE(SaveDestination(host.window, Path("link.lan")).result, SaveResult::Written);
    QVERIFY(QFileInfo(Path("link.lan")).isSymLink());
    QCOMPARE(ReadFile(path), QByteArray("through the link\r\n"));
    QCOMPARE(permissions(), 0640u);
    // Both saves met an existing file, the second through the link, so each asked once.
    QCOMPARE(host.dialogs.questions.size(), 2);
}

void tst_Files::saveFailureLeavesEverythingAsItWas_data()
{
    // The rows expect no question at all: a save that cannot work is refused before the user is
    // asked to agree to it. The %1 is filled with the path in the test.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("description");

    // Each stops root as well as anyone.
    QTest::newRow("directory") << "folder.lan" << "A" << 0 << "Cannot save %1: Is a directory";
    QTest::newRow("below a regular file") << "plain.lan/de.lan" << "A" << 0 << "Cannot save %1: Not a directory";
    QTest::newRow("name too long") << QString(300, u'n') + ".lan" << "A" << 0
                                   << "Cannot save %1: File name too long";
    // The folder is not created on the way; its absence is reported.
    QTest::newRow("missing folder") << "missing/de.lan" << "A" << 0
                                    << "Cannot save %1: No such file or directory";
    // Opening a pipe for writing waits for a reader, so its kind has to be found out from the
    // path, before opening. The next row shows that a link is followed for this.
    QTest::newRow("pipe, before the question") << "pipe.lan" << "A" << 0 << "Cannot save %1: Not a regular file";
    QTest::newRow("link to a pipe, before the question")
        << "pipe link.lan" << "A" << 0 << "Cannot save %1: Not a regular file";
    QTest::newRow("socket, before the question") << "socket.lan" << "A" << 0 << "Cannot save %1: Not a regular file";
    QTest::newRow("unencodable character, new file")
        << "new.lan" << u";A;a\r;B;\u0100b"_qs << 0
        << "Cannot save %1: The character \"\u0100\" (U+0100) in line 2, column 4 is not in the code page "
           "windows-1252";
    // Refused before the overwrite question, which is not asked.
    QTest::newRow("unencodable character over a file")
        << "plain.lan" << u"\r\n\r\n\u200E"_qs << 0
        << "Cannot save %1: The character U+200E in line 3, column 1 is not in the code page windows-1252";
    // The x is column 1 and the surrogate pair counts as one character at column 2. The message
    // shows it with its full code point, not with the two units.
    QTest::newRow("unencodable pair")
        << "plain.lan" << u"x\U0001F600"_qs << 0
        << "Cannot save %1: The character \"\U0001F600\" (U+1F600) in line 1, column 2 is not in the code "
           "page windows-1252";
}

void tst_Files::saveFailureLeavesEverythingAsItWas()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, questions);
    QFETCH(QString, description);

    QVERIFY(QDir(m_dir.path()).mkdir("folder.lan"));
    WriteBytes(Path("plain.lan"), "plain\r\n");
    QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe.lan")).constData(), 0644), 0);
    QVERIFY(QFile::link(Path("pipe.lan"), Path("pipe link.lan")));
    MakeSocket(Path("socket.lan"));
    QDir dir(m_dir.path());
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Taken after the last entry is made, so that a difference later can come from the save alone.
    const QStringList before = dir.entryList();

    const QString path = Path(name);
    TestWindow host;
    host.SetText(DestinationPane, text);
    const SaveOutcome outcome = SaveDestination(host.window, path);
    QCOMPARE(outcome.result, SaveResult::Failed);
    QCOMPARE(outcome.description, description.arg(path));
    QCOMPARE(host.dialogs.questions.size(), questions);
    QCOMPARE(host.dialogs.messages, QStringList()); // the command shows the description
    // QDir keeps the entries it has listed. Without the refresh the second list would be the first
    // one again and the comparison would prove nothing.
    dir.refresh();
    QCOMPARE(dir.entryList(), before); // no file made, no temporary file left
    QCOMPARE(ReadFile(Path("plain.lan")), QByteArray("plain\r\n"));
}

void tst_Files::saveFailingPartWayKeepsTheOldFile()
{
    // A limit on file size makes writes fail part way, for root too.
    const QString path = Path("de.lan");
    WriteBytes(path, "old content\r\n");
    TestWindow host;
    // With its final CR LF this is 100002 bytes, well past the 4096 allowed below, so the limit is
    // hit after some bytes have been accepted.
    host.SetText(DestinationPane, QString(100000, u'x'));

    rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error instead, and that error is what the test needs.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit
    // but could not restore a lowered hard limit.
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored. Both apply to
    // the whole process, and a failing check returns at once, which would leave the later tests
    // unable to write larger files.
    const SaveOutcome outcome = SaveDestination(host.window, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(outcome.result, SaveResult::Failed);
    QCOMPARE(outcome.description, "Cannot save " + path + ": File too large");
    QCOMPARE(ReadFile(path), QByteArray("old content\r\n"));
    QDir dir(m_dir.path());
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    // Hidden and system entries are listed as well, so a temporary file left behind would be found
    // under such a name too.
    QCOMPARE(dir.entryList(), QStringList{"de.lan"});
}

void tst_Files::saveRefusesAReadOnlyFile()
{
    if (RunningAsRoot())
        QSKIP("file modes do not stop root");
    const QString path = Path("readonly.lan");
    WriteBytes(path, "old\r\n");
    // The folder remains writable, and replacing a file by renaming another over it needs rights
    // on the folder alone. The refusal therefore has to come from the permission of the file
    // itself.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    TestWindow host;
    host.SetText(DestinationPane, "new");
    const SaveOutcome outcome = SaveDestination(host.window, path);
    QCOMPARE(outcome.result, SaveResult::Failed);
    QCOMPARE(outcome.description, "Cannot save " + path + ": Permission denied");
    QCOMPARE(ReadFile(path), QByteArray("old\r\n"));
}

void tst_Files::saveToADeviceWritesInPlace()
{
    TestWindow host;
    host.SetText(DestinationPane, "A");
    // Two answers for two saves: a device exists already, so each save asks.
    host.dialogs.answers = {true, true};
    // /dev/full can be opened for writing but fails each write for lack of space, so the error
    // arises during the write and not at the open.
    const SaveOutcome full = SaveDestination(host.window, "/dev/full");
    QCOMPARE(full.result, SaveResult::Failed);
    QCOMPARE(full.description, "Cannot save /dev/full: No space left on device");

    const SaveOutcome null = SaveDestination(host.window, "/dev/null");
    QCOMPARE(null.result, SaveResult::Written);
    QCOMPARE(host.dialogs.questions, QStringList(2, OverwriteQuestion));
    // Had the save put a new file in the place of the device, these names would now be ordinary
    // files. That matters when the tests run as root, who may write in /dev.
    QVERIFY(!QFileInfo("/dev/full").isFile()); // still the device
    QVERIFY(!QFileInfo("/dev/null").isFile());
}

void tst_Files::busyCursorWhileSavingLargeTexts()
{
    TestWindow host;
    host.SetText(DestinationPane, QString(BusyThreshold, u'x'));
    QCOMPARE(SaveDestination(host.window, Path("large.lan")).result, SaveResult::Written);
    // No file is in the way, so no question comes between encoding and writing and one busy period
    // covers both.
    QCOMPARE(host.dialogs.busyCalls, (QList<bool>{true, false}));
    // The two bytes more are the CR LF added to a text without a line end.
    QCOMPARE(QFileInfo(Path("large.lan")).size(), BusyThreshold + 2);

    // Over the file just written: busy while it is encoded and while it is
    // written, not while the question waits for the user.
    host.dialogs.busyCalls.clear();
    host.dialogs.answers = {true};
    QCOMPARE(SaveDestination(host.window, Path("large.lan")).result, SaveResult::Written);
    // The question splits the work in two: busy while encoding, not busy while asking, busy again
    // while writing.
    QCOMPARE(host.dialogs.busyCalls, (QList<bool>{true, false, true, false}));
    QCOMPARE(host.dialogs.questions.size(), 1);
    QVERIFY(!host.dialogs.askedWhileBusy);

    host.dialogs.busyCalls.clear();
    // The length of the new text decides, not that of the large file it replaces, so no busy call
    // is expected.
    host.SetText(DestinationPane, "small");
    host.dialogs.answers = {true};
    QCOMPARE(SaveDestination(host.window, Path("large.lan")).result, SaveResult::Written);
    QCOMPARE(host.dialogs.busyCalls, QList<bool>());
}

// --- round trip ----------------------------------------------------------------

void tst_Files::roundTripKeepsEveryByte_data()
{
    // The code page is not passed to the window's functions; they take it from the locale, so a
    // row names the locale and its label the page it leads to.
    QTest::addColumn<QByteArray>("locale");
    QTest::addRow("windows-1252") << QByteArray("de_DE.UTF-8");
    QTest::addRow("windows-1251") << QByteArray("ru_RU.UTF-8");
    QTest::addRow("windows-1255, undefined bytes") << QByteArray("he_IL.UTF-8");
}

void tst_Files::roundTripKeepsEveryByte()
{
    QFETCH(QByteArray, locale);
    // Replaces the C locale set by init before the window loads or saves. The same page has to
    // serve both directions.
    qputenv("LC_ALL", locale);

    const QString source = Path("all.lan");
    const QString target = Path("saved.lan");
    WriteBytes(source, AllBytes());
    TestWindow host;
    // Loaded into the Destination pane because that is the pane SaveDestination writes.
    LoadFile(host.window, source, DestinationPane);
    QCOMPARE(host.dialogs.messages, QStringList());
    QCOMPARE(SaveDestination(host.window, target).result, SaveResult::Written);

    // Only the line ends change: the lone LF (10) becomes a CR, the lone CR
    // (13) stays, and CR LF ends the file.
    QByteArray expected = AllBytes();
    expected[10] = '\r';
    expected += "\r\n";
    QCOMPARE(ReadFile(target), expected);
}

void tst_Files::loadAndSaveAgainKeepsTheBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // after the first load and save

    // After the first save the inner line ends are single CRs and the last one is CR LF. The next
    // row starts with such a file and expects it back unchanged.
    QTest::newRow("CR LF lines") << QByteArray(";A;Eins;x\r\n;B;Zwei;y\r\n") << QByteArray(";A;Eins;x\r;B;Zwei;y\r\n");
    QTest::newRow("as saved: unchanged") << QByteArray(";A;Eins;x\r;B;Zwei;y\r\n") << QByteArray(";A;Eins;x\r;B;Zwei;y\r\n");
    QTest::newRow("LF lines") << QByteArray("A\nB\n") << QByteArray("A\rB\r\n");
    QTest::newRow("CR lines") << QByteArray("A\rB\r") << QByteArray("A\rB\r\n");
    QTest::newRow("no line end at the end") << QByteArray("A\r\nB") << QByteArray("A\rB\r\n");
    // Three line ends give three CRs, and the last becomes CR LF: the two empty lines survive.
    QTest::newRow("empty lines at the end") << QByteArray("A\r\n\r\n\r\n") << QByteArray("A\r\r\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QByteArray("\r\n");
    // The sizes are given because the literals contain NUL bytes. The CR LF shrinks to one CR and
    // a CR LF is added at the end, so 8 bytes become 8 - 1 + 2 = 9.
    QTest::newRow("NUL and controls") << QByteArray("\0;\x1a;\t\r\n\0", 8) << QByteArray("\0;\x1a;\t\r\0\r\n", 9);
}

// A file saved once more without an edit keeps its bytes: load, save, load,
// save gives the same file both times, and the third time too.
void tst_Files::loadAndSaveAgainKeepsTheBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);

    const QString path = Path("de.lan");
    WriteBytes(path, file);
    TestWindow host;
    // The first round may change the line ends; the second and third start from a saved file and
    // have to reproduce it exactly, so nothing is added with each save.
    for (int round = 1; round <= 3; ++round) {
        LoadFile(host.window, path, DestinationPane);
        // Set anew in each round because the file exists each time and each save asks.
        host.dialogs.answers = {true};
        QCOMPARE(SaveDestination(host.window, path).result, SaveResult::Written);
        QVERIFY2(ReadFile(path) == saved, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(
                                                QString::fromLatin1(ReadFile(path).toHex(' ')))));
    }
    QCOMPARE(host.dialogs.messages, QStringList());
}

void tst_Files::vietnameseLettersSaveAndLoadBack()
{
    qputenv("LC_ALL", "vi_VN.UTF-8");
    const QString path = Path("vi.lan");
    TestWindow host;
    // 90 letters, of which the code page holds none as a single character; the first check after
    // loading depends on that.
    for (char32_t letter = 0x1EA0; letter <= 0x1EF9; ++letter) {
        // Ends with the CR that loading leaves for the final line end, so that the typed and the
        // loaded text can differ in the letter alone.
        const QString typed = QStringLiteral(";K;") + QString::fromUcs4(&letter, 1) + u'\r';
        host.SetText(DestinationPane, typed);
        host.dialogs.answers = {true};
        const SaveOutcome outcome = SaveDestination(host.window, path);
        const QString name = QStringLiteral("U+%1").arg(uint(letter), 4, 16).toUpper();
        QVERIFY2(outcome.result == SaveResult::Written, qPrintable(name + u' ' + outcome.description));
        LoadFile(host.window, path, SourcePane);
        const QString loaded = host.Text(SourcePane);
        // Not the same characters: the letter as the code page holds it.
        QVERIFY2(loaded != typed, qPrintable(name));
        // Composing the loaded text has to give back the very letter typed. The next check
        // compares both in decomposed form.
        QVERIFY2(loaded.normalized(QString::NormalizationForm_C) == typed, qPrintable(name));
        QVERIFY2(loaded.normalized(QString::NormalizationForm_D) == typed.normalized(QString::NormalizationForm_D),
                 qPrintable(name));
    }
    QCOMPARE(host.dialogs.messages, QStringList());
}

void tst_Files::textWithoutFinalLineEndComesBackWithOneCr()
{
    TestWindow host;
    // The final line end added by the save is not taken away on loading, so the text comes back
    // one CR longer than it was.
    host.SetText(DestinationPane, ";A;a\r;B;b");
    QCOMPARE(SaveDestination(host.window, Path("de.lan")).result, SaveResult::Written);
    LoadFile(host.window, Path("de.lan"), SourcePane);
    QCOMPARE(host.Text(SourcePane), ";A;a\r;B;b\r");
}

void tst_Files::readLanguageFileWithoutAWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    // Traced: CR LF, LF, CR and CR LF close the lines a to d with one CR each, and the last LF
    // closes an empty line, so the text ends with two CRs.
    QTest::newRow("every line end one CR") << "a.lan" << QByteArray("a\r\nb\nc\rd\r\n\n") << "windows-1252"
                                           << "a\rb\rc\rd\r\r" << "";
    // The page comes from the argument and not from the locale, which init has set to C: the same
    // bytes C0 E1 are two Cyrillic letters here and two accented Latin ones in the next row.
    QTest::newRow("the code page given") << "ru.lan" << QByteArray("\xc0\xe1;") << "windows-1251"
                                         << QString::fromUtf8("Аб;") << "";
    QTest::newRow("another code page") << "ru.lan" << QByteArray("\xc0\xe1") << "windows-1252"
                                       << QString::fromUtf8("Àá") << "";
    QTest::newRow("a hidden file, which the window passes over")
        << ".hidden.lan" << QByteArray(";K;T") << "windows-1252" << ";K;T" << "";
    // An empty name stands for a file that is not created; the test puts missing.lan in its place.
    // Without a window a missing file is an error with a reason, while LoadFile passes over it.
    QTest::newRow("a missing file") << "" << QByteArray() << "windows-1252" << "" << "No such file or directory";
    QTest::newRow("a folder") << "folder" << QByteArray() << "windows-1252" << "" << "Is a directory";
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << "windows-1252" << "" << "Not a regular file";
    QTest::newRow("past the line bound") << "lines.lan" << QByteArray(LineLimit + 1, '\n') << "windows-1252" << ""
                                         << "Too many lines (2097153 lines; the limit is 2097152 lines)";
    QTest::newRow("at the line bound") << "lines.lan" << QByteArray(LineLimit - 1, '\n') << "windows-1252"
                                       << QString(LineLimit - 1, QChar(13)) << "";
    // The file can be read, so the reason has to come from the code page. An unknown page must not
    // fall back to another one, which would give wrong letters.
    QTest::newRow("a code page Qt lacks") << "a.lan" << QByteArray("x") << "windows-0"
                                          << "" << "The code page windows-0 is not available on this system";
}

void tst_Files::readLanguageFileWithoutAWindow()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codePage);
    QFETCH(QString, text);
    QFETCH(QString, reason);

    // Only the entry that the row names is created, by its name: a folder, a pipe, or a file with
    // the row's bytes.
    const QString path = Path(name.isEmpty() ? QStringLiteral("missing.lan") : name);
    if (name == u"folder")
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    else if (name == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!name.isEmpty())
        WriteBytes(path, bytes);

    const LanguageFileText read = ReadLanguageFile(path, codePage);
    QCOMPARE(read.text, text);
    QCOMPARE(read.reason, reason);
    // The window's message names the file and gives the same reason.
    QCOMPARE(read.error, reason.isEmpty() ? QString() : QStringLiteral("Cannot open %1: %2").arg(path, reason));
}

void tst_Files::writeLanguageFileWithoutAWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QByteArray>("bytes"); // the .lan file afterwards
    QTest::addColumn<QString>("reason");   // empty: written

    QTest::newRow("a new file") << "new.lan" << "A\rB" << "windows-1252" << QByteArray("A\rB\r\n") << "";
    // Asking is the window's part. This function replaces an existing file at once, so a caller
    // without a window has to decide beforehand.
    QTest::newRow("over a file, no question") << "old.lan" << "A\r" << "windows-1252" << QByteArray("A\r\n") << "";
    QTest::newRow("the code page given") << "new.lan" << QString::fromUtf8("Аб") << "windows-1251"
                                         << QByteArray("\xc0\xe1\r\n") << "";
    // Three characters of ASCII stand before the Cyrillic letter, so it is reported at column 4.
    // The old content has to remain, which means the text is encoded before the file is touched.
    QTest::newRow("unencodable, the old file kept")
        << "old.lan" << QString::fromUtf8(";K;Аб") << "windows-1252" << QByteArray("old\r\n")
        << QString::fromUtf8("The character \"А\" (U+0410) in line 1, column 4 is not in the code page windows-1252");
    QTest::newRow("a folder") << "folder" << "A" << "windows-1252" << QByteArray() << "Is a directory";
    QTest::newRow("a FIFO") << "fifo" << "A" << "windows-1252" << QByteArray() << "Not a regular file";
    QTest::newRow("a code page Qt lacks") << "old.lan" << "A" << "windows-0" << QByteArray("old\r\n")
                                          << "The code page windows-0 is not available on this system";
}

void tst_Files::writeLanguageFileWithoutAWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    WriteBytes(Path("old.lan"), "old\r\n");
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    const QString path = Path(name);

    const QString error = WriteLanguageFile(path, text, codePage);
    // An empty string is the sign of success; otherwise the message names the path and then the
    // reason.
    QCOMPARE(error, reason.isEmpty() ? QString() : QStringLiteral("Cannot save %1: %2").arg(path, reason));
    if (name.endsWith(u".lan")) // a FIFO is never opened
        QCOMPARE(ReadFile(path), bytes);
    QDir dir(m_dir.path());
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected{"fifo", "folder", "old.lan"};
    if (name == u"new.lan")
        expected << name;
    // The list from QDir comes sorted by name, so the appended new.lan has to move to its place
    // between folder and old.lan.
    expected.sort();
    QCOMPARE(dir.entryList(), expected); // no temporary file left
}

// Provides main with the application object that the windows need. The include after it brings in
// the meta-object code of tst_Files, which is needed here because a class with Q_OBJECT is defined
// in a .cpp file.
QTEST_MAIN(tst_Files)
#include "tst_files.moc"
