#include "analysis/parts.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <vector>

namespace {

// Counts the runners inside a part at once and keeps the most seen.
struct Occupancy {
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    void Enter()
    {
        const int inside = now.fetch_add(1) + 1;
        for (int seen = most.load(); inside > seen && !most.compare_exchange_weak(seen, inside);) {
        }
    }
    void Leave() { now.fetch_sub(1); }
};

// Some work a part does, long enough for other runners to join.
void Busy()
{
    volatile int sink = 0;
    for (int i = 0; i < 20000; ++i)
        sink = sink + i;
}

} // namespace

class tst_Parts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyPartRunsOnceWithItsResultInPlace_data();
    void everyPartRunsOnceWithItsResultInPlace();
    void aBusyPoolLeavesThePartsToTheCaller();
    void nestedUseInsideASaturatedPoolCompletes_data();
    void nestedUseInsideASaturatedPoolCompletes();
    void shortCallsInARowLeaveNothingBehind();

private:
    int m_poolThreads = 0;
};

void tst_Parts::init()
{
    m_poolThreads = QThreadPool::globalInstance()->maxThreadCount();
}

void tst_Parts::cleanup()
{
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(m_poolThreads);
}

void tst_Parts::everyPartRunsOnceWithItsResultInPlace_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("poolThreads");

    QTest::newRow("no part") << 0 << 4;
    QTest::newRow("one part") << 1 << 4;
    QTest::newRow("two parts") << 2 << 4;
    QTest::newRow("more parts than threads") << 7 << 2;
    QTest::newRow("many parts, one pool thread") << 1000 << 1;
    QTest::newRow("many parts, many threads") << 1000 << 8;
}

void tst_Parts::everyPartRunsOnceWithItsResultInPlace()
{
    QFETCH(int, count);
    QFETCH(int, poolThreads);
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);

    std::vector<std::atomic<int>> runs(size_t(count) + 1);
    std::vector<qint64> results(size_t(count) + 1, -1);
    RunInParts(count, [&runs, &results](qsizetype part) {
        runs[size_t(part)].fetch_add(1);
        results[size_t(part)] = qint64(part) * part + 7;
        Busy();
    });
    for (int part = 0; part < count; ++part) {
        QCOMPARE(runs[size_t(part)].load(), 1);
        QCOMPARE(results[size_t(part)], qint64(part) * part + 7);
    }
    // Nothing past the last part.
    QCOMPARE(runs[size_t(count)].load(), 0);
    QCOMPARE(results[size_t(count)], -1);
}

void tst_Parts::aBusyPoolLeavesThePartsToTheCaller()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    QSemaphore blockerStarted;
    QSemaphore releaseBlocker;
    pool->start([&] {
        blockerStarted.release();
        releaseBlocker.acquire();
    });
    QVERIFY(blockerStarted.tryAcquire(1, 30000));

    // The pool's only thread waits until after the call: a call that waited
    // for a task the pool has not started would still be running then.
    std::atomic<int> onCaller{0};
    std::atomic<int> elsewhere{0};
    QThread *caller = QThread::create([&] {
        RunInParts(50, [&](qsizetype) {
            (QThread::currentThread() == caller ? onCaller : elsewhere).fetch_add(1);
        });
    });
    caller->start();
    const bool doneWhilePoolBusy = caller->wait(30000);
    releaseBlocker.release();
    QVERIFY(caller->wait());
    delete caller;
    QVERIFY(doneWhilePoolBusy);
    QCOMPARE(onCaller.load(), 50);
    QCOMPARE(elsewhere.load(), 0);
}

void tst_Parts::nestedUseInsideASaturatedPoolCompletes_data()
{
    QTest::addColumn<int>("poolThreads");

    QTest::newRow("one thread") << 1;
    QTest::newRow("two threads") << 2;
    QTest::newRow("three threads") << 3;
}

// As the checker does: many tasks on the pool at once, each splitting its
// work, whose parts split theirs again.
void tst_Parts::nestedUseInsideASaturatedPoolCompletes()
{
    QFETCH(int, poolThreads);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(poolThreads);

    constexpr int Tasks = 12, Outer = 6, Inner = 5;
    std::vector<std::atomic<int>> runs(Tasks * Outer * Inner);
    Occupancy occupancy;
    for (int task = 0; task < Tasks; ++task) {
        pool->start([&, task] {
            RunInParts(Outer, [&](qsizetype outer) {
                RunInParts(Inner, [&](qsizetype inner) {
                    occupancy.Enter();
                    runs[size_t((task * Outer + outer) * Inner + inner)].fetch_add(1);
                    Busy();
                    occupancy.Leave();
                });
            });
        });
    }
    QVERIFY(pool->waitForDone(60000));
    for (size_t run = 0; run < runs.size(); ++run)
        QCOMPARE(runs[run].load(), 1);
    // Only the pool's own threads ran parts: never more at once than it has.
    QVERIFY2(occupancy.most.load() <= poolThreads, qPrintable(QString::number(occupancy.most.load())));
}

// Pool tasks that start after a call returned find its parts all taken; the
// caller's stack they never see is gone by then (the sanitizer build checks).
void tst_Parts::shortCallsInARowLeaveNothingBehind()
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    for (int call = 0; call < 2000; ++call) {
        int results[3] = {-1, -1, -1};
        RunInParts(3, [&results, call](qsizetype part) { results[part] = call + int(part); });
        for (int part = 0; part < 3; ++part)
            QCOMPARE(results[part], call + part);
    }
}

QTEST_GUILESS_MAIN(tst_Parts)
#include "tst_parts.moc"
