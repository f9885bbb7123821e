#include "analysis/parts.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// What the runners of one call share. A pool task that starts after the last
// part was taken finds nothing left and returns: it holds this state, never
// the caller's stack, and calls the part only for a number it took.
struct Parts {
    qsizetype count = 0;
    void (*run)(void *, qsizetype) noexcept = nullptr;
    void *context = nullptr;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> finished{0};
    QSemaphore allFinished;

    // Runs parts until none is left to take.
    void Pull()
    {
        for (qsizetype part = next.fetch_add(1, std::memory_order_relaxed); part < count;
             part = next.fetch_add(1, std::memory_order_relaxed)) {
            run(context, part);
            // The last part to finish wakes the caller; release and acquire
            // make every part's writes visible to it.
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == count)
                allFinished.release();
        }
    }
};

} // namespace

namespace detail {

void RunInParts(qsizetype count, void (*run)(void *, qsizetype) noexcept, void *context)
{
    if (count <= 0)
        return;
    if (count == 1) {
        run(context, 0);
        return;
    }
    const auto parts = std::make_shared<Parts>();
    parts->count = count;
    parts->run = run;
    parts->context = context;
    // Helpers only on threads the pool has free now; a helper not started
    // is never waited for, so a caller inside a busy pool runs its parts
    // itself.
    QThreadPool *pool = QThreadPool::globalInstance();
    for (qsizetype helper = 1; helper < count; ++helper) {
        if (parts->next.load(std::memory_order_relaxed) >= count || !pool->tryStart([parts] { parts->Pull(); }))
            break;
    }
    parts->Pull();
    // Every part is taken now; wait for the ones other threads are running.
    parts->allFinished.acquire();
}

} // namespace detail
