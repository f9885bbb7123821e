// A long session on the real window: 100,000 random caret moves, selections,
// edits, loads and saves, with auto-select going up and down. Every run of
// caret tracking ends by itself, every save writes what the pane holds, and
// the resident size stays flat (reported at the start, the middle and the end).
// The sanitizer build runs it too, so any memory fault or leak fails it there.

#include "files/languagefile.h"
#include "assist/assists.h"
#include "tests/support/robust_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/caret.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace std::chrono_literals;

namespace {

constexpr int Operations = 100000;
// Past this size the session clears the Destination pane before it goes on,
// so that the texts stay the size of real language files.
constexpr qsizetype LargestText = 20000;

// Ends the process when `beat` has not moved for a minute: an operation that
// never returns (a run of caret tracking that does not end) fails the test
// with its number instead of running into the test's time-out.
class Watchdog
{
public:
    explicit Watchdog(const std::atomic<int> &beat) : m_beat(beat)
    {
        m_thread = std::thread([this] {
            int last = -1;
            auto since = std::chrono::steady_clock::now();
            std::unique_lock lock(m_mutex);
            while (!m_done.wait_for(lock, 1s, [this] { return m_stop; })) {
                const int now = m_beat.load();
                if (now != last) {
                    last = now;
                    since = std::chrono::steady_clock::now();
                } else if (std::chrono::steady_clock::now() - since > 60s) {
                    std::fprintf(stderr, "FROZEN: operation %d did not end within 60 s\n", now);
                    std::fflush(stderr);
                    std::_Exit(3);
                }
            }
        });
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    const std::atomic<int> &m_beat;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

// The bytes the program holds on its heap now. Under AddressSanitizer its own
// count, without the freed blocks it keeps in quarantine.
qint64 HeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

QString MiB(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MiB");
}

} // namespace

class tst_LongSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longSession();

private:
    PaneBox *RandomPane();
    void MoveCaret(PaneBox *pane);
    void Select(PaneBox *pane);
    void Edit(PaneBox *pane);
    void Load();
    void Save();
    void Click(const char *key);
    void WriteFixtures();

    QRandomGenerator m_random{20261222};
    TestFolder m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmLanguage> m_form;
    QStringList m_fixtures;
    int m_saves = 0;
    int m_loads = 0;
};

void tst_LongSession::initTestCase()
{
    qputenv("LC_ALL", "C");
    QVERIFY(m_dir.isValid());
    WriteFixtures();
    m_form = std::make_unique<frmLanguage>(&m_dialogs);
    new Assists(*m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_LongSession::WriteFixtures()
{
    const QByteArray lineEnds[] = {"\r\n", "\n", "\r"};
    for (int f = 0; f < 6; ++f) {
        QByteArray bytes;
        const int lines = 1 + int(m_random.bounded(400));
        for (int i = 0; i < lines; ++i) {
            // Keywords repeat across the files, so that auto-select finds them.
            bytes += ";Key" + QByteArray::number(m_random.bounded(60)) + ";Text " + QByteArray::number(i)
                     + ";info" + (i % 7 == 0 ? QByteArray(";more;fields") : QByteArray())
                     + lineEnds[(f + i) % 3];
        }
        const QString path = m_dir.filePath(QStringLiteral("fixture %1.lan").arg(f));
        QVERIFY(WriteFile(path, bytes));
        m_fixtures << path;
    }
}

PaneBox *tst_LongSession::RandomPane()
{
    return m_random.bounded(2) ? m_form->rtbS : m_form->rtbD;
}

void tst_LongSession::MoveCaret(PaneBox *pane)
{
    if (m_random.bounded(2)) {
        pane->SetSelStart(m_random.bounded(pane->Text().size() + 3));
        return;
    }
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                   Qt::Key_Home, Qt::Key_End,   Qt::Key_PageDown, Qt::Key_PageUp};
    const Qt::KeyboardModifiers modifiers = m_random.bounded(8) == 0 ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(pane->Widget(), keys[m_random.bounded(8)], modifiers);
}

void tst_LongSession::Select(PaneBox *pane)
{
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_End};
    QTest::keyClick(pane->Widget(), keys[m_random.bounded(5)], Qt::ShiftModifier);
}

void tst_LongSession::Edit(PaneBox *pane)
{
    static const char typed[] = "abcxyz ;;;.K";
    switch (m_random.bounded(6)) {
    case 0:
        QTest::keyClick(pane->Widget(), Qt::Key_Return);
        break;
    case 1:
        QTest::keyClick(pane->Widget(), Qt::Key_Backspace);
        break;
    case 2:
        QTest::keyClick(pane->Widget(), Qt::Key_Delete);
        break;
    default:
        QTest::keyClicks(pane->Widget(), QString(QChar(typed[m_random.bounded(int(sizeof typed - 1))])));
        break;
    }
}

void tst_LongSession::Click(const char *key)
{
    ToolbarButton *button = m_form->Toolbar->Buttons(QString::fromLatin1(key));
    QVERIFY(button && button->Widget());
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

void tst_LongSession::Load()
{
    ++m_loads;
    m_dialogs.openPath = m_fixtures[m_random.bounded(int(m_fixtures.size()))];
    m_dialogs.answers = {m_random.bounded(2) == 0};
    Click(m_random.bounded(2) ? "open_source" : "open_destination");
    m_dialogs.answers.clear();
}

void tst_LongSession::Save()
{
    ++m_saves;
    const QString path = m_dir.filePath(QStringLiteral("saved %1.lan").arg(m_random.bounded(3)));
    const QByteArray before = ReadFile(path);
    const bool existed = QFileInfo::exists(path);
    const bool overwrite = m_random.bounded(4) != 0;
    m_dialogs.savePath = path;
    m_dialogs.answers = {overwrite};
    m_dialogs.messages.clear();
    Click("save_destination");
    m_dialogs.answers.clear();

    if (existed && !overwrite) {
        QVERIFY(ReadFile(path) == before);
        return;
    }
    // The panes hold only ASCII here, so the text is its own bytes.
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join(u'\n')));
    QVERIFY(ReadFile(path) == SavedBytes(m_form->rtbD->Text().toLatin1()));
}

void tst_LongSession::longSession()
{
    int emitted = 0;
    int mostInOneOperation = 0;
    connect(m_form->rtbS, &PaneBox::SelChange, this, [&emitted] { ++emitted; });
    connect(m_form->rtbD, &PaneBox::SelChange, this, [&emitted] { ++emitted; });
    int autoSelectChanges = 0;

    std::atomic<int> beat = 0;
    const Watchdog watchdog(beat);
    const qint64 firstResident = ResidentBytes();
    qint64 startResident = 0;
    qint64 middleResident = 0;
    qint64 startHeap = 0;
    qint64 middleHeap = 0;
    const int warmUp = Operations / 10;

    for (int op = 0; op < Operations; ++op) {
        beat = op;
        if (op == warmUp) {
            startResident = ResidentBytes();
            startHeap = HeapBytes();
        }
        if (op == (warmUp + Operations) / 2) {
            middleResident = ResidentBytes();
            middleHeap = HeapBytes();
        }

        emitted = 0;
        PaneBox *pane = RandomPane();
        const int roll = int(m_random.bounded(1000));
        if (m_form->rtbD->Text().size() > LargestText) {
            m_dialogs.answers = {true};
            Click("new_destination");
        } else if (roll < 380) {
            MoveCaret(pane);
        } else if (roll < 600) {
            Select(pane);
        } else if (roll < 960) {
            Edit(pane);
        } else if (roll < 972) {
            Load();
        } else if (roll < 984) {
            Save();
        } else if (roll < 994) {
            Click("auto_select");
            ++autoSelectChanges;
        } else if (roll < 997) {
            Click("help");
        } else {
            m_form->txtExample_DblClick();
        }
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("operation %1 failed").arg(op)));
        mostInOneOperation = std::max(mostInOneOperation, emitted);
        // Caret tracking ended on its own, never at the safety bound.
        QVERIFY2(emitted < SelectionNestingBound,
                 qPrintable(QStringLiteral("operation %1 raised %2 selection changes").arg(op).arg(emitted)));
        if (op % 64 == 0)
            QCoreApplication::processEvents();
    }
    const qint64 endResident = ResidentBytes();
    const qint64 endHeap = HeapBytes();

    qInfo("%d operations: %d loads, %d saves, auto-select changed %d times; at most %d selection "
          "changes in one operation",
          Operations, m_loads, m_saves, autoSelectChanges, mostInOneOperation);
    qInfo("resident size at the start %s, after %d operations %s, after %d %s, at the end %s",
          qPrintable(MiB(firstResident)), warmUp, qPrintable(MiB(startResident)),
          (warmUp + Operations) / 2, qPrintable(MiB(middleResident)), qPrintable(MiB(endResident)));
    qInfo("heap in use after %d operations %s, after %d %s, at the end %s", warmUp, qPrintable(MiB(startHeap)),
          (warmUp + Operations) / 2, qPrintable(MiB(middleHeap)), qPrintable(MiB(endHeap)));
    QVERIFY(autoSelectChanges > 10);
    QVERIFY(m_loads > 100 && m_saves > 100);
    // Flat: the second half of the session leaves the heap as it found it,
    // give or take the texts of the moment (at most a few times LargestText).
    QVERIFY2(endHeap - middleHeap < 2 << 20,
             qPrintable(QStringLiteral("the heap grew by %1 in the second half").arg(MiB(endHeap - middleHeap))));
}

QTEST_MAIN(tst_LongSession)
#include "tst_longsession.moc"
