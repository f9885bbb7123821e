// Saving never loses the file that was there: a save that fails part way
// leaves it byte for byte, a save over a symbolic link writes the link's
// target and keeps the link, and a process killed while it saves leaves the
// old or the new file, never a mix.

#include "files/languagefile.h"
#include "tests/support/robust_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

// Set in main, before any thread runs: a mount namespace of this process
// alone, so that the small file systems it mounts vanish with it.
bool g_ownMountNamespace = false;

void EnterOwnMountNamespace()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return;
    g_ownMountNamespace = ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

QStringList Entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString LinkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, size));
}

// Writes beyond `bytes` fail with EFBIG while it lives (and SIGXFSZ is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool IsSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
    bool m_set = false;
};

// Whether the process has a file open in the target's folder other than the
// target itself: the save's temporary file, named or not (O_TMPFILE).
bool WritingBeside(qint64 pid, const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath() + u'/';
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QString opened = LinkTarget(fds.filePath(fd));
        if (opened.startsWith(folder) && opened != target)
            return true;
    }
    return false;
}

} // namespace

class tst_SaveSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedSaveKeepsTheFile_data();
    void failedSaveKeepsTheFile();
    void saveOverSymbolicLink_data();
    void saveOverSymbolicLink();
    void saveToFifoDoesNotWait();
    void unwritableFolderIsNamed_data();
    void unwritableFolderIsNamed();
    void killedSaveLeavesOldOrNew();

private:
    std::unique_ptr<TestFolder> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmLanguage> m_form;
};

void tst_SaveSafety::initTestCase()
{
    qputenv("LC_ALL", "C");
}

void tst_SaveSafety::init()
{
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
    m_dialogs.Clear();
    m_form = std::make_unique<frmLanguage>(&m_dialogs);
}

void tst_SaveSafety::cleanup()
{
    m_form.reset();
    if (g_ownMountNamespace)
        ::umount2(QFile::encodeName(m_dir->filePath(QStringLiteral("small"))).constData(), MNT_DETACH);
    m_dir.reset();
}

void tst_SaveSafety::failedSaveKeepsTheFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("full file system (tmpfs of 256 KiB)") << QStringLiteral("tmpfs") << ENOSPC;
    QTest::newRow("read-only file system") << QStringLiteral("read-only") << EROFS;
    QTest::newRow("file size limit (EFBIG)") << QStringLiteral("rlimit") << EFBIG;
}

void tst_SaveSafety::failedSaveKeepsTheFile()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    QString folder = m_dir->path();
    if (failure != "rlimit") {
        if (!g_ownMountNamespace)
            QSKIP("needs root to mount a small file system in a mount namespace of its own");
        folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY2(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0,
                 std::strerror(errno));
    }
    const QString path = folder + QStringLiteral("/de.lan");
    QByteArray old;
    for (int i = 0; i < 3000; ++i)
        old += ";Old.Key" + QByteArray::number(i) + ";Old text\r";
    old += "\r\n";
    QVERIFY(WriteFile(path, old));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    if (failure == "read-only") {
        QVERIFY2(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0,
                 std::strerror(errno));
    }

    // Half a megabyte: more than the file system holds, and more than the limit.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral(";New.Key%1;A new text;info\r").arg(i);
    m_form->SetPaneText(DestinationPane, text);

    SaveOutcome outcome;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == "rlimit") {
            limit = std::make_unique<FileSizeLimit>(rlim_t(old.size() + 4096));
            QVERIFY(limit->IsSet());
        }
        outcome = SaveDestination(*m_form, path);
    }
    QCOMPARE(outcome.result, SaveResult::Failed);
    QCOMPARE(m_dialogs.questions, QStringList{QStringLiteral("File already exist! Overwrite?")});
    QVERIFY2(outcome.description.contains(path), qPrintable(outcome.description));
    QVERIFY2(outcome.description.contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(outcome.description));

    QVERIFY(ReadFile(path) == old);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(Entries(folder), QStringList{QStringLiteral("de.lan")});
}

void tst_SaveSafety::saveOverSymbolicLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("relative link beside the target") << QStringLiteral("relative");
    QTest::newRow("absolute link into another folder") << QStringLiteral("absolute");
    QTest::newRow("link to a link") << QStringLiteral("chain");
    QTest::newRow("dangling link") << QStringLiteral("dangling");
}

void tst_SaveSafety::saveOverSymbolicLink()
{
    QFETCH(QString, kind);
    const QString links = m_dir->filePath(QStringLiteral("links"));
    const QString targets = m_dir->filePath(QStringLiteral("targets"));
    QVERIFY(QDir().mkpath(links) && QDir().mkpath(targets));
    const QString link = links + QStringLiteral("/de.lan");
    const QString target = (kind == "relative" ? links : targets) + QStringLiteral("/real.lan");
    const QByteArray old = ";Old;text\r\n";
    if (kind != "dangling")
        QVERIFY(WriteFile(target, old));

    QString linkText = kind == "relative" ? QStringLiteral("real.lan") : target;
    if (kind == "chain") {
        QVERIFY(QFile::link(target, links + QStringLiteral("/middle.lan")));
        linkText = QStringLiteral("middle.lan");
    }
    QVERIFY(::symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(link).constData()) == 0);
    const QStringList linksBefore = Entries(links);
    const QStringList targetsBefore = Entries(targets);

    m_form->SetPaneText(DestinationPane, QStringLiteral(";New;text\r;Second;line"));
    const SaveOutcome outcome = SaveDestination(*m_form, link);
    QVERIFY2(outcome.result == SaveResult::Written, qPrintable(outcome.description));
    QCOMPARE(m_dialogs.questions.size(), kind == "dangling" ? 0 : 1);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(LinkTarget(link), linkText);
    QVERIFY(ReadFile(target) == ";New;text\r;Second;line\r\n");
    QCOMPARE(Entries(links), linksBefore);
    if (kind == "dangling")
        QCOMPARE(Entries(targets), QStringList{QStringLiteral("real.lan")});
    else
        QCOMPARE(Entries(targets), targetsBefore);
}

void tst_SaveSafety::saveToFifoDoesNotWait()
{
    const QString fifo = m_dir->filePath(QStringLiteral("fifo.lan"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    m_form->SetPaneText(DestinationPane, QStringLiteral(";K;T"));
    SaveOutcome outcome;
    {
        const FreezeGuard guard("a save to a FIFO", std::chrono::seconds(60));
        outcome = SaveDestination(*m_form, fifo);
    }
    QCOMPARE(outcome.result, SaveResult::Failed);
    QCOMPARE(outcome.description, QStringLiteral("Cannot save %1: Not a regular file").arg(fifo));
    QCOMPARE(m_dialogs.questions, QStringList()); // refused before the overwrite question
    QFileInfo info(fifo);
    QVERIFY(!info.isFile());
    QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("fifo.lan")});
}

void tst_SaveSafety::unwritableFolderIsNamed_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("writable file in the folder") << true;
    QTest::newRow("new file") << false;
}

// The new text goes to a temporary file in the folder first, so a folder that
// refuses it is named, though the file itself may be writable. Root writes in
// any folder, so there the save runs in a helper as the user nobody.
void tst_SaveSafety::unwritableFolderIsNamed()
{
    QFETCH(bool, existing);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        for (QString dir = QFileInfo(m_dir->path()).path(); dir != u'/'; dir = QFileInfo(dir).path()) {
            struct stat status;
            if (::stat(QFile::encodeName(dir).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
                QSKIP("the temporary folder is out of the reach of other users");
        }
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    }
    // The build folder may be closed to nobody (under /root, say): the helper
    // runs from a copy in the test's own folder.
    const QString helper = m_dir->filePath(QStringLiteral("robust_helper"));
    QVERIFY(QFile::copy(QFile::decodeName(VEK_ROBUST_HELPER), helper));
    QCOMPARE(::chmod(QFile::encodeName(helper).constData(), 0755), 0);
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/de.lan");
    const QByteArray old = ";Old;text\r\n";
    if (existing) {
        QVERIFY(WriteFile(path, old));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QStringList before = Entries(folder);

    QProcess saver;
    saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (asRoot) {
        saver.setChildProcessModifier([] {
            constexpr gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(97);
        });
    }
    saver.start(helper, {QStringLiteral("save-once"), path});
    QVERIFY2(saver.waitForFinished(120000), qPrintable(saver.errorString()));
    const QString told = QString::fromLocal8Bit(saver.readAllStandardOutput()).trimmed();
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(told, QStringLiteral("Cannot write in %1: Permission denied").arg(folder));
    QCOMPARE(saver.exitCode(), 1);
    if (existing)
        QVERIFY(ReadFile(path) == old);
    QCOMPARE(Entries(folder), before);
}

void tst_SaveSafety::killedSaveLeavesOldOrNew()
{
    // A helper saves two texts in turn through the real save; it is killed
    // while it writes, or at random moments. Each time the file must be one
    // of the two texts whole, and over the rounds each text is left by some
    // kill: the saves did replace the file, in both directions.
    const QString path = m_dir->filePath(QStringLiteral("de.lan"));
    const QByteArray first = SavedBytes(KilledSaveText(0).toLatin1());
    const QByteArray second = SavedBytes(KilledSaveText(1).toLatin1());
    QRandomGenerator random(20261222);
    int whileWriting = 0;
    QSet<int> seen;
    for (int round = 0; round < 30; ++round) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer firstSave;
        firstSave.start();
        saver.start(QFile::decodeName(VEK_ROBUST_HELPER), {QStringLiteral("save"), path});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        QVERIFY2(saver.waitForReadyRead(120000), "the helper did not save");
        // Odd rounds watch for the save's temporary file and kill at once;
        // even rounds kill at a random moment within the next few saves
        // (their time measured by the first, whatever the build's speed).
        bool writing = false;
        if (round % 2) {
            for (int poll = 0; poll < 200000 && !writing; ++poll)
                writing = WritingBeside(saver.processId(), path);
        } else {
            const qint64 span = std::max<qint64>(4 * firstSave.nsecsElapsed() / 1000, 1000);
            ::usleep(useconds_t(random.bounded(span)));
            writing = WritingBeside(saver.processId(), path);
        }
        whileWriting += writing;
        saver.kill();
        QVERIFY(saver.waitForFinished());

        const QByteArray bytes = ReadFile(path);
        QVERIFY2(bytes == first || bytes == second,
                 qPrintable(QStringLiteral("round %1: the file holds %2 bytes, neither text whole")
                                .arg(round)
                                .arg(bytes.size())));
        seen.insert(bytes == first ? 0 : 1);
        // Whatever the kill left beside the file goes; the file alone counts.
        for (const QString &name : Entries(m_dir->path())) {
            if (name != QStringLiteral("de.lan"))
                QFile::remove(m_dir->filePath(name));
        }
    }
    qInfo("%d of 30 kills came while a save was being written; %lld different texts left", whileWriting,
          qlonglong(seen.size()));
    QVERIFY2(whileWriting > 0, "no kill came while a save was being written");
    QVERIFY2(seen.size() == 2, "every kill left the same text");
}

int main(int argc, char **argv)
{
    EnterOwnMountNamespace();
    QApplication app(argc, argv);
    tst_SaveSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savesafety.moc"
