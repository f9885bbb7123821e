#pragma once

// Work split in parts run at once: on the calling thread and on idle threads
// of Qt's global thread pool (the pool QtConcurrent uses), so that work split
// inside a pool task (a file checked beside others) never starts threads the
// pool does not have and never waits for a task that has not started.

#include <QtGlobal>

#include <type_traits>
#include <utility>

namespace detail {
void RunInParts(qsizetype count, void (*run)(void *context, qsizetype part) noexcept, void *context);
}

// Runs part(0) ... part(count - 1), each exactly once, and returns when every
// part has run. The calling thread runs parts itself; each idle pool thread
// that joins pulls the next part not yet taken, so with a busy pool the
// caller runs them all (and a single part always runs on the caller). Parts run in no set order and at the same time: each
// writes only what is its own (its slot of a result made ready beforehand).
// A part must not throw: an exception leaving a part ends the program.
template <typename Part>
void RunInParts(qsizetype count, Part &&part)
{
    static_assert(std::is_invocable_v<Part &, qsizetype>, "a part is called with its number");
    using Callable = std::remove_reference_t<Part>;
    detail::RunInParts(
        count,
        [](void *context, qsizetype number) noexcept { (*static_cast<Callable *>(context))(number); },
        const_cast<void *>(static_cast<const void *>(std::addressof(part))));
}
