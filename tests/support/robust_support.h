#pragma once

// Shared by the robustness tests: a guard that turns a frozen window into a
// failure, and the line ends a file's bytes take in a pane.

#include "tests/support/reference_lineends.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

// Ends the test process with a message when the work in its scope has not
// finished after `limit`: a frozen window then fails the test with its name
// instead of running into the test's time-out. The limit is generous; this
// is no measure of speed.
class FreezeGuard
{
public:
    FreezeGuard(const char *what, std::chrono::seconds limit) : m_what(what)
    {
        m_thread = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "FROZEN: %s did not finish within %lld s\n", m_what,
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        });
    }
    ~FreezeGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    FreezeGuard(const FreezeGuard &) = delete;
    FreezeGuard &operator=(const FreezeGuard &) = delete;

private:
    const char *m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// What the helper process writes into a file that changes while it is read;
// the file only ever holds a beginning of it. Its lines end with CR alone,
// so that each byte keeps its place in the pane.
inline QByteArray ChangingFileContent()
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += ";Changing.Key" + QByteArray::number(i) + ";Text " + QByteArray::number(i) + "\r";
    return bytes;
}

// The two Destination texts that the helper saves in turn while it is
// killed: they differ in every line and in length.
inline QString KilledSaveText(int which)
{
    const QString line = which == 0 ? QStringLiteral(";Old.Key;Old text of this line;info\r")
                                    : QStringLiteral(";New.Key;The new text, a little longer;info\r");
    return line.repeated((which == 0 ? 3 : 4) << 16);
}

// The resident size of this process, from /proc/self/statm.
inline qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}
