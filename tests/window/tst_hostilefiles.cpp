// Hostile and odd files loaded through the real window: each is loaded with
// nothing lost, or refused with a message and the pane left as it was, or
// (where no ordinary file stands) passed over in silence. Never a crash, a
// freeze, or a load that waits on a FIFO.

#include "files/languagefile.h"
#include "tests/support/robust_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What both panes hold before a load. Its line end is a CR, as a pane's own text has it, so Text()
// can be compared with it directly.
const QString Sentinel = QStringLiteral(";Kept.Key;Kept text;Kept info\r;Second;line");
// Offset 12 stands inside "Kept text", behind its "Ke". Setting a pane's text puts the caret at 0,
// so a caret still at 12 shows that the pane was not even given the same text again.
constexpr qsizetype SentinelCaret = 12;

// Loaded: the pane has the file's text and there is no message. Refused: one message that names
// the path, and both panes unchanged. Silent: no message, and both panes unchanged.
enum class Outcome { Loaded, Refused, Silent };

// Tries, while it lives, to open the FIFO for writing without blocking: that
// succeeds only while someone has it open for reading, which a load must
// never do. Closing the write end again lets such a reader go on.
class FifoWatch
{
public:
    // The name is encoded once, before the thread starts, because open() takes the bytes of the
    // file system's encoding and not a QString.
    explicit FifoWatch(const QString &path) : m_path(QFile::encodeName(path))
    {
        // The thread works on this object's members through `this`, so the object has to stay
        // where it is until the destructor has joined the thread.
        m_thread = std::thread([this] {
            while (!m_stop) {
                // O_NONBLOCK makes the open fail at once while the FIFO has no reader. Without it
                // the thread would wait here for one, and the join in the destructor would wait
                // with it.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // Set once and not taken back, so a reader that has gone again by the time of
                    // the question still counts.
                    m_readerSeen = true;
                    ::close(fd);
                }
                // The pause keeps the loop from taking a whole processor. A reader stuck in a
                // blocking open is still there at the next try, at most about 5 ms later, and that
                // try both notes it and lets it go on.
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    ~FifoWatch()
    {
        // The flag has to be set before the join, or the loop would not end; the join then takes
        // about one round of it.
        m_stop = true;
        m_thread.join();
    }
    bool ReaderSeen() const { return m_readerSeen; }

private:
    QByteArray m_path;
    // Written by the destructor's thread and read by the loop, hence atomic, like the flag below
    // that goes the other way.
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_readerSeen = false;
    std::thread m_thread;
};

// Whether each character of `text` is the content's character at its place,
// or a zero in place of it.
bool FromContent(const QString &text, const QString &content)
{
    // A longer text is turned down first, since the loop would read `content` past its end. With
    // content "abc", the texts "", "ab" and "a" plus a zero pass; "b" and "abcd" do not.
    if (text.size() > content.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != content[i] && text[i] != QChar(0))
            return false;
    }
    return true;
}

// Three rounds of the codes 0 to 31 and 127, so that the same control characters come at the start
// of the file and again behind line ends.
QByteArray ControlCharacters()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        // Counting up puts LF (10) and CR (13) two characters apart, so each of them is a line end
        // of its own here and not half of a CR LF.
        for (int c = 0; c < 32; ++c)
            bytes += char(c);
        bytes += char(127);
        bytes += ";K\0y;T\0\0xt;" + QByteArray(round + 1, '\0') + "\r\n";
    }
    return bytes;
}

QByteArray NulBytes()
{
    // The file begins with 4096 NULs: a load that took the first NUL for the end of the text would
    // give an empty pane.
    QByteArray bytes(4096, '\0');
    bytes += QByteArray(";K;T\r\n") + QByteArray(100, '\0') + ";\0;\0\r\0\n";
    return bytes;
}

QByteArray OneLongLine(qsizetype size)
{
    // One repetition more than fits, then cut to the exact size. For 1 MiB, 1048576 / 5 gives
    // 209715, so 209716 repetitions make 1048580 bytes and the last 4 go. Without the 1 the result
    // would be one byte short.
    return QByteArray(";Key;").repeated(size / 5 + 1).left(size);
}

QByteArray ShortLines(int count)
{
    QByteArray bytes;
    // A line takes 6 bytes and its number's digits. An int has at most 10 digits, so 16 bytes a
    // line are enough and the array does not grow in the loop.
    bytes.reserve(count * 16);
    for (int i = 0; i < count; ++i)
        bytes += ";K" + QByteArray::number(i) + ";T\r\n";
    return bytes;
}

QByteArray SixtyFourMiB(qsizetype extra)
{
    const QByteArray line = ";Menu.File.Open;Open a language file;Shown in the main menu\r\n";
    // Whole lines past the wanted size, cut to the byte below. A line has 61 bytes, so at 67108864
    // bytes the text ends 19 bytes into its last line, without a line end.
    QByteArray bytes = line.repeated((LoadLimit + extra) / line.size() + 1);
    bytes.truncate(LoadLimit + extra);
    return bytes;
}

} // namespace

// Runs each data row against a window of its own: init() makes it and fills both panes, the test
// loads files into it, and cleanup() deletes it and empties the folder. The folder and the
// dialogs' record are shared by the whole run, so both have to be cleared between rows.
class tst_HostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oddContentLoadsWithNothingLost_data();
    void oddContentLoadsWithNothingLost();
    void sizeLimit_data();
    void sizeLimit();
    void lineLimit_data();
    void lineLimit();
    void oddNamesLoadAndSave_data();
    void oddNamesLoadAndSave();
    void linksAndSpecialFiles_data();
    void linksAndSpecialFiles();
    void sizeDiffersFromContent_data();
    void sizeDiffersFromContent();
    void contentBeyondTheLimitBehindASmallSize();
    void fileChangesWhileRead_data();
    void fileChangesWhileRead();
    void fileSwappedForFifoWhileOpened();

private:
    void Preload();
    void CheckUnchanged() const;
    // The text a load of `bytes` must give, checked by saving it again: the
    // file written holds the same bytes, line ends made CR, the last one CR LF.
    void CheckLoaded(const QByteArray &bytes);

    TestFolder m_dir;
    // Each window gets a pointer to this, so it is declared before m_form and, members being
    // destroyed in reverse order, outlives it.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmLanguage> m_form;
};

void tst_HostileFiles::initTestCase()
{
    // windows-1252: every byte below 128 is the character of the same code.
    qputenv("LC_ALL", "C");
    // A failure here makes Qt Test skip the tests, none of which could write its files without the
    // folder.
    QVERIFY(m_dir.isValid());
}

void tst_HostileFiles::init()
{
    // Cleared before the window is made, so a message shown while the window starts would still be
    // there for the test to find.
    m_dialogs.Clear();
    m_form = std::make_unique<frmLanguage>(&m_dialogs);
    m_form->show();
    // The loads are to run with the window on the screen, where layout and painting take part. On
    // a failure init() returns here and the panes stay unfilled.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    Preload();
}

void tst_HostileFiles::cleanup()
{
    m_form.reset();
    // The override cursor belongs to the application and not to the window, so it is still there
    // to be found after the window has gone.
    QVERIFY2(!QGuiApplication::overrideCursor(), "the busy cursor was left on");
    QDir dir(m_dir.path());
    // Hidden brings in the dot files, and System the FIFOs and the links that point nowhere;
    // without them these would stay behind for the next row.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // isDir() follows links. The row that links to "." would otherwise empty the test folder
        // through its own link, where just the link is to go.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void tst_HostileFiles::Preload()
{
    m_form->SetPaneText(SourcePane, Sentinel);
    m_form->SetPaneText(DestinationPane, Sentinel);
    // The carets come after the texts, since setting a text puts the caret back to 0.
    m_form->rtbS->SetSelStart(SentinelCaret);
    m_form->rtbD->SetSelStart(SentinelCaret);
}

void tst_HostileFiles::CheckUnchanged() const
{
    // Both panes are compared, though most loads go into the source pane, so a text put into the
    // wrong one shows up too. A failed QCOMPARE leaves this function alone: the test that called
    // it is marked as failed but runs on.
    QCOMPARE(m_form->rtbS->Text(), Sentinel);
    QCOMPARE(m_form->rtbD->Text(), Sentinel);
    QCOMPARE(m_form->rtbS->SelStart(), SentinelCaret);
    QCOMPARE(m_form->rtbD->SelStart(), SentinelCaret);
}

void tst_HostileFiles::CheckLoaded(const QByteArray &bytes)
{
    const QByteArray expected = PaneBytes(bytes);
    const QString text = m_form->rtbS->Text();
    // The sizes come first because the loop below uses one index for both.
    QCOMPARE(text.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The cast matters: char may be signed, and a byte from 128 up would then be negative and
        // pass as below 128. Such bytes are left out, as their character depends on the encoding.
        if (uchar(expected[i]) < 128 && text[i] != QChar(uchar(expected[i])))
            QFAIL(qPrintable(QStringLiteral("character %1 is U+%2, the file has byte %3")
                                 .arg(i)
                                 .arg(text[i].unicode(), 4, 16, QChar(u'0'))
                                 .arg(uchar(expected[i]))));
    }

    // Caret tracking at both ends of the text and in its middle.
    {
        const FreezeGuard guard("caret tracking in the loaded text", 30s);
        // The end first, then the middle, then 0. For an empty text all three are 0 and the caret
        // does not move.
        for (qsizetype at : {text.size(), text.size() / 2, qsizetype(0)})
            m_form->rtbS->SetSelStart(at);
        // Run inside the guard, so that work put off to the event loop counts towards the time as
        // well.
        QCoreApplication::processEvents();
    }

    // The destination pane is the one that gets saved, so the loaded text has to pass through it
    // to come back as a file.
    m_form->SetPaneText(DestinationPane, text);
    // A name that no file has yet, unlike the loaded one, so the save has nothing to ask about.
    const QString saved = m_dir.filePath(QStringLiteral("saved again.lan"));
    const SaveOutcome outcome = SaveDestination(*m_form, saved);
    QVERIFY2(outcome.result == SaveResult::Written, qPrintable(outcome.description));
    QVERIFY(ReadFile(saved) == SavedBytes(expected));
}

void tst_HostileFiles::oddContentLoadsWithNothingLost_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("NUL bytes") << NulBytes();
    QTest::newRow("every other control character") << ControlCharacters();
    // Read from the left with CR LF as one, these 12 bytes are nine line ends: CR LF, LF, CR, CR,
    // CR LF, LF, LF, CR LF, CR.
    QTest::newRow("line ends of every kind in a row") << QByteArray("\r\n\n\r\r\r\n\n\n\r\n\r");
    QTest::newRow("one line of 1 MB") << OneLongLine(1 << 20);
    // The spaces give word wrap places to break the line, which the row above does not have. ";
    // word " has 7 bytes, so this comes to 1048572 bytes.
    QTest::newRow("one line of 1 MB with spaces") << QByteArray("; word ").repeated((1 << 20) / 7);
    QTest::newRow("200,000 short lines") << ShortLines(200000);
}

void tst_HostileFiles::oddContentLoadsWithNothingLost()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("odd.lan"));
    QVERIFY(WriteFile(path, bytes));
    {
        const FreezeGuard guard(QTest::currentDataTag(), 30s);
        LoadFile(*m_form, path, SourcePane);
        QCoreApplication::processEvents();
    }
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
    CheckLoaded(bytes);
}

void tst_HostileFiles::sizeLimit_data()
{
    QTest::addColumn<qsizetype>("extra");
    QTest::addColumn<bool>("loads");
    // The limit itself still loads; one byte more is refused.
    QTest::newRow("exactly 64 MiB") << qsizetype(0) << true;
    QTest::newRow("64 MiB and one byte") << qsizetype(1) << false;
}

void tst_HostileFiles::sizeLimit()
{
    QFETCH(qsizetype, extra);
    QFETCH(bool, loads);
    const QString path = m_dir.filePath(QStringLiteral("large.lan"));
    {
        // The block ends the life of this 64 MiB array before the load starts, so the two do not
        // need memory at the same time.
        const QByteArray bytes = SixtyFourMiB(extra);
        QVERIFY(WriteFile(path, bytes));
    }
    {
        const FreezeGuard guard(QTest::currentDataTag(), 300s);
        LoadFile(*m_form, path, SourcePane);
        QCoreApplication::processEvents();
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    if (loads) {
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
        const QString text = m_form->rtbS->Text();
        // Compared by its length and its beginning, with the file read again to get the length;
        // the full check through a save is left to the smaller files.
        QCOMPARE(text.size(), PaneBytes(ReadFile(path)).size());
        QVERIFY(text.startsWith(QStringLiteral(";Menu.File.Open;Open a language file;Shown in the main menu\r;Menu")));
        QCOMPARE(m_form->rtbD->Text(), Sentinel);
        return;
    }
    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString message = m_dialogs.messages.first();
    QVERIFY2(message.contains(path), qPrintable(message));
    // The message has to give the file's real size, here the limit plus 1, and not just the limit.
    QVERIFY2(message.contains(QString::number(LoadLimit + extra)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("64 MiB")), qPrintable(message));
    CheckUnchanged();
}

void tst_HostileFiles::lineLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("lines");
    // 8388608 lines in 8 MiB, far below the size limit, so it is the number of lines that gets the
    // file refused.
    QTest::newRow("8 MiB of bare LF") << QByteArray(8 << 20, '\n') << qsizetype(8 << 20);
    // One line past the limit of 2097152, in about 12 MiB. The count expected is that of the line
    // ends: a CR LF is one, and the last one opens no further line.
    QTest::newRow("2^21 + 1 short lines") << QByteArray(";K;T\r\n").repeated((1 << 21) + 1)
                                          << qsizetype((1 << 21) + 1);
}

// Refused before either pane gets any of it, in no time and memory to speak of.
void tst_HostileFiles::lineLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, lines);
    const QString path = m_dir.filePath(QStringLiteral("lines.lan"));
    QVERIFY(WriteFile(path, bytes));
    {
        const FreezeGuard guard(QTest::currentDataTag(), 60s);
        LoadFile(*m_form, path, SourcePane);
        // The second load meets the same window right after a refusal and has to be refused in the
        // same way, so the message is expected twice below.
        LoadFile(*m_form, path, DestinationPane);
        QCoreApplication::processEvents();
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    const QString message = QStringLiteral("Cannot open %1: Too many lines (%2 lines; the limit is 2097152 lines)")
                                .arg(path)
                                .arg(lines);
    QCOMPARE(m_dialogs.messages, QStringList(2, message));
    CheckUnchanged();
}

void tst_HostileFiles::oddNamesLoadAndSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << QStringLiteral("with some  spaces.lan");
    QTest::newRow("leading and trailing space") << QStringLiteral(" padded .lan");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\".lan");
    QTest::newRow("leading dash") << QStringLiteral("-rf.lan");
    QTest::newRow("looks like an option") << QStringLiteral("--help");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße Привет 日本語 🙂.lan");
    QTest::newRow("shell metacharacters")
        << QStringLiteral("$(touch pwned) `touch pwned`; | & > < * ? [a] {b,c} ~ ! # %.lan");
    QTest::newRow("backslash") << QStringLiteral("back\\slash.lan");
    QTest::newRow("tab and newline") << QStringLiteral("tab\there\nnewline.lan");
    QTest::newRow("no extension") << QStringLiteral("plain");
}

void tst_HostileFiles::oddNamesLoadAndSave()
{
    QFETCH(QString, name);
    const QByteArray bytes = ";Name.Test;Odd name\r\n;Second;line\r\n";
    const QString path = m_dir.filePath(name);
    QVERIFY(WriteFile(path, bytes));

    LoadFile(*m_form, path, SourcePane);
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
    QCOMPARE(m_form->rtbS->Text(), QString::fromLatin1(PaneBytes(bytes)));

    // Loaded again into the other pane, because SaveDestination() saves that one.
    LoadFile(*m_form, path, DestinationPane);
    const QString copy = m_dir.filePath(QStringLiteral("copy of ") + name);
    const SaveOutcome outcome = SaveDestination(*m_form, copy);
    QVERIFY2(outcome.result == SaveResult::Written, qPrintable(outcome.description));
    QVERIFY(m_dialogs.questions.isEmpty());
    QVERIFY(ReadFile(copy) == SavedBytes(PaneBytes(bytes)));

    // Saving over the original asks first; nothing else appears in the folder.
    QCOMPARE(SaveDestination(*m_form, path).result, SaveResult::Written);
    QCOMPARE(m_dialogs.questions.size(), 1);
    // The hidden files are listed too, so a temporary file left by a save would be found under a
    // dot name as well. Both lists are then sorted alike, which makes the folder's own order
    // irrelevant.
    QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    QStringList expected{name, QStringLiteral("copy of ") + name};
    expected.sort();
    QCOMPARE(names, expected);
}

void tst_HostileFiles::linksAndSpecialFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("symbolic link to a file") << "link" << Outcome::Loaded;
    QTest::newRow("link to a link to a file") << "link-link" << Outcome::Loaded;
    QTest::newRow("dangling symbolic link") << "dangling" << Outcome::Silent;
    QTest::newRow("symbolic link loop") << "loop" << Outcome::Silent;
    QTest::newRow("symbolic link to a folder") << "link-dir" << Outcome::Silent;
    QTest::newRow("folder") << "dir" << Outcome::Silent;
    QTest::newRow("FIFO") << "fifo" << Outcome::Silent;
    QTest::newRow("symbolic link to a FIFO") << "link-fifo" << Outcome::Silent;
    QTest::newRow("hidden file") << "hidden" << Outcome::Silent;
    QTest::newRow("character device") << "device" << Outcome::Silent;
    QTest::newRow("path below a file") << "below-file" << Outcome::Silent;
    // The kernel calls this a regular file, but address 0 is not mapped, so the first read fails.
    // The load gets past the test of the file's kind and has to report the failed read.
    QTest::newRow("file whose read fails (/proc/self/mem)") << "unreadable" << Outcome::Refused;
}

void tst_HostileFiles::linksAndSpecialFiles()
{
    QFETCH(QString, kind);
    QFETCH(Outcome, outcome);
    const QByteArray bytes = ";Linked;file\r\n";
    const QString target = m_dir.filePath(QStringLiteral("target.lan"));
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.lan"));
    // The file and the FIFO are there in every row, whatever the row opens, so the watch has its
    // FIFO and the last check its file.
    QVERIFY(WriteFile(target, bytes));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString path = m_dir.filePath(QStringLiteral("opened.lan"));
    // Takes its arguments in the order of symlink(): what the link points to, then the link. A
    // relative target counts from the link's own folder and need not exist, which the dangling
    // link makes use of.
    auto link = [](const QString &to, const QString &from) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()) == 0;
    };

    QString opened = path;
    if (kind == "link") {
        QVERIFY(link(QStringLiteral("target.lan"), path));
    } else if (kind == "link-link") {
        // The middle link has an absolute target and the outer one a relative one, so the row
        // follows both kinds.
        QVERIFY(link(target, m_dir.filePath(QStringLiteral("middle.lan"))));
        QVERIFY(link(QStringLiteral("middle.lan"), path));
    } else if (kind == "dangling") {
        QVERIFY(link(QStringLiteral("nowhere.lan"), path));
    } else if (kind == "loop") {
        QVERIFY(link(QStringLiteral("other.lan"), path));
        // The two links point at each other, so following them comes to no file.
        QVERIFY(link(QStringLiteral("opened.lan"), m_dir.filePath(QStringLiteral("other.lan"))));
    } else if (kind == "link-dir") {
        QVERIFY(link(QStringLiteral("."), path));
    } else if (kind == "dir") {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("opened.lan")));
    } else if (kind == "fifo") {
        opened = fifo;
    } else if (kind == "link-fifo") {
        QVERIFY(link(QStringLiteral("fifo.lan"), path));
    } else if (kind == "hidden") {
        opened = m_dir.filePath(QStringLiteral(".hidden.lan"));
        QVERIFY(WriteFile(opened, bytes));
    } else if (kind == "device") {
        opened = QStringLiteral("/dev/zero");
    } else if (kind == "below-file") {
        opened = target + QStringLiteral("/inside.lan");
    } else if (kind == "unreadable") {
        opened = QStringLiteral("/proc/self/mem");
    }

    {
        // Watched just for the time of the load. A load that did block on the FIFO would be let go
        // by the watch, so the row fails with a message and does not hang.
        const FifoWatch watch(fifo);
        const FreezeGuard guard(QTest::currentDataTag(), 60s);
        LoadFile(*m_form, opened, SourcePane);
        QVERIFY2(!watch.ReaderSeen(), "the load opened the FIFO");
    }
    if (outcome == Outcome::Loaded) {
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
        QCOMPARE(m_form->rtbS->Text(), QString::fromLatin1(PaneBytes(bytes)));
        // The load read through the link and left it a link.
        QVERIFY(QFileInfo(path).isSymLink());
    } else if (outcome == Outcome::Refused) {
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages.first().contains(opened), qPrintable(m_dialogs.messages.first()));
        CheckUnchanged();
    } else {
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
        CheckUnchanged();
    }
    QVERIFY(ReadFile(target) == bytes);
}

void tst_HostileFiles::sizeDiffersFromContent_data()
{
    // Files of the kernel's: procfs says 0 bytes and has more, sysfs says a
    // page and has less. The load takes what a read gives.
    QTest::addColumn<QString>("path");
    QTest::newRow("size 0, content longer (procfs)") << QStringLiteral("/proc/self/mounts");
    QTest::newRow("size 4096, content shorter (sysfs)") << QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
}

void tst_HostileFiles::sizeDiffersFromContent()
{
    QFETCH(QString, path);
    const QFileInfo info(path);
    if (!info.isFile())
        QSKIP("this kernel has no such file");
    const QByteArray content = ReadFile(path);
    // Where the size happens to match, the row would show nothing about files whose size is wrong,
    // so it is skipped and does not pass for the wrong reason.
    if (content.isEmpty() || content.size() == info.size())
        QSKIP("the file's size agrees with its content here");

    LoadFile(*m_form, path, SourcePane);
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
    QCOMPARE(m_form->rtbS->Text(), QString::fromLatin1(PaneBytes(content)));
}

void tst_HostileFiles::contentBeyondTheLimitBehindASmallSize()
{
    // procfs says 0 bytes; the page map holds 8 bytes for each page of the
    // process's address space, far more than 64 MiB. The load reads on past
    // the limit, so it refuses the file rather than cutting it there.
    const QString path = QStringLiteral("/proc/self/pagemap");
    QFile probe(path);
    // The test opens the file itself first: being listed does not mean that this process may read
    // it.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() != 0 || !probe.open(QIODevice::ReadOnly))
        QSKIP("this kernel has no readable page map of size 0");
    probe.close();

    {
        const FreezeGuard guard("a load of the page map", 300s);
        LoadFile(*m_form, path, SourcePane);
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString message = m_dialogs.messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Cannot open /proc/self/pagemap: File too large")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("the limit is 64 MiB, 67108864 bytes")), qPrintable(message));
    CheckUnchanged();
}

void tst_HostileFiles::fileChangesWhileRead_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("growing") << QStringLiteral("grow");
    QTest::newRow("truncated and written again") << QStringLiteral("truncate");
}

void tst_HostileFiles::fileChangesWhileRead()
{
    // A second process changes the file all the time: it only ever holds a
    // beginning of the same content, so each load must give a beginning of
    // that content, or refuse with a message and change nothing. A read that
    // races with a write or a cut of the file may get zeros from the kernel
    // in place of bytes; the loaded text then has them too.
    QFETCH(QString, mode);
    const QString path = m_dir.filePath(QStringLiteral("changing.lan"));
    // The file stands before the helper starts, so the first load finds one whatever the helper
    // has done by then.
    QVERIFY(WriteFile(path, QByteArray()));
    QProcess writer;
    // The helper's errors go to the test's own output, while its standard output stays readable
    // for the wait below.
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QFile::decodeName(VEK_ROBUST_HELPER), {mode, path});
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    // The helper's first output is taken as the sign that it is at work; loads made before that
    // could all meet the empty file.
    QVERIFY(writer.waitForReadyRead(60000));
    const QString full = QString::fromLatin1(PaneBytes(ChangingFileContent()));

    QSet<qsizetype> lengths;
    int refused = 0;
    for (int load = 0; load < 200; ++load) {
        // Filled anew for each load, or a refusal after a successful load would find that load's
        // text in the pane and not the sentinel.
        Preload();
        m_dialogs.Clear();
        {
            const FreezeGuard guard("a load of a changing file", 60s);
            LoadFile(*m_form, path, SourcePane);
        }
        if (!m_dialogs.messages.isEmpty()) {
            ++refused;
            CheckUnchanged();
            continue;
        }
        const QString text = m_form->rtbS->Text();
        QVERIFY2(FromContent(text, full),
                 qPrintable(QStringLiteral("load %1 gave %2 characters that are not the content's beginning")
                                .arg(load)
                                .arg(text.size())));
        lengths.insert(text.size());
    }
    // The helper has to be gone before cleanup() empties the folder that it writes into.
    writer.kill();
    writer.waitForFinished();
    qInfo("%lld different lengths loaded, %d loads refused", qlonglong(lengths.size()), refused);
    // With a single length, no load would have met the file in another state, and the loop above
    // would have shown nothing.
    QVERIFY2(lengths.size() > 1, "the file did not change between the loads");
}

void tst_HostileFiles::fileSwappedForFifoWhileOpened()
{
    // Another thread puts a FIFO and a regular file in turn at the path, each
    // by an atomic rename, so that some loads find a file at the existence
    // test and a FIFO when they open it. Such a load must not wait for a
    // writer: it loads the file, returns silently or refuses with a message.
    const QByteArray bytes = ";Swapped;file\r\n";
    const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("swapped.lan")));
    // Both names lie beside the path, so each rename stays in one file system, which it needs to
    // be atomic.
    const QByteArray regular = path + ".file";
    const QByteArray fifo = path + ".fifo";
    QVERIFY(WriteFile(QFile::decodeName(path), bytes));

    std::atomic<bool> stop = false;
    // Each stays a moment, so that on a busy machine too some loads meet the
    // file at both the existence test and the open, and some do not.
    std::thread swapper([&] {
        while (!stop) {
            // The rename takes the FIFO's name away again, so it is free for the next round.
            if (::mkfifo(fifo.constData(), 0600) == 0)
                ::rename(fifo.constData(), path.constData());
            std::this_thread::sleep_for(100us);
            if (WriteFile(QFile::decodeName(regular), bytes))
                ::rename(regular.constData(), path.constData());
            std::this_thread::sleep_for(100us);
        }
    });

    int loaded = 0;
    {
        const FreezeGuard guard("loads of a file swapped for a FIFO", 60s);
        for (int round = 0; round < 3000; ++round) {
            m_form->SetPaneText(SourcePane, Sentinel);
            m_dialogs.Clear();
            LoadFile(*m_form, QFile::decodeName(path), SourcePane);
            const QString text = m_form->rtbS->Text();
            // Any text but the sentinel has to be the whole file: a part of it, or an empty pane,
            // fails.
            if (text != Sentinel) {
                QCOMPARE(text, QString::fromLatin1(PaneBytes(bytes)));
                ++loaded;
            }
            for (const QString &message : std::as_const(m_dialogs.messages))
                QVERIFY2(message.endsWith(QStringLiteral(": Not a regular file")), qPrintable(message));
        }
    }
    stop = true;
    swapper.join();
    qInfo("%d of 3000 loads found the regular file", loaded);
    QVERIFY2(loaded > 0, "no load found the regular file");
}

QTEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
