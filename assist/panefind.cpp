#include "assist/panefind.h"

#include "window/panebox.h"
#include "window/translationsession.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Applying a Replace all of many matches takes a moment on a large text.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

const QString Refused =
    QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields");
const QString Stopped = QStringLiteral("Search stopped");

// How long a command waits for its search before it shows the progress and
// lets the window go on answering.
constexpr std::chrono::milliseconds Moment(50);
constexpr int ProgressInterval = 100;

} // namespace

// One search on the thread pool: what it searches (the pane's text as it
// stood), what it found, and whether it is done. The thread and the window
// share it.
struct PaneFind::Job {
    enum Kind { Next, Previous, ReplaceAll };

    Job(Kind kind, TextSearch search, Side side) : kind(kind), search(std::move(search)), side(side) {}

    // On the thread pool.
    void Run()
    {
        if (kind == ReplaceAll) {
            plan = search.PlanReplaceAll(text, replacement, &control);
        } else {
            found = kind == Next ? search.Next(text, from, &control) : search.Previous(text, from, &control);
        }
        {
            const std::lock_guard lock(mutex);
            done = true;
            doneChanged.notify_all();
        }
        finished.finish();
    }
    bool WaitDone(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        return doneChanged.wait_for(lock, time, [this] { return done; });
    }
    // The line the search has reached, counted on from the last call.
    qsizetype LineReached()
    {
        const qsizetype position = std::clamp<qsizetype>(control.position.load(), 0, text.size());
        const qsizetype low = std::min(position, counted);
        const qsizetype crossed = QStringView(text).sliced(low, std::max(position, counted) - low).count(QChar(13));
        line += position >= counted ? crossed : -crossed;
        counted = position;
        return line;
    }

    const Kind kind;
    const TextSearch search;
    const Side side;
    QString text;
    qsizetype from = 0;
    QString replacement;
    // Replace searches on after replacing the selection.
    bool replaced = false;
    // The pane's document and its revision when the text was taken: a result
    // for another text is dropped.
    const QTextDocument *document = nullptr;
    int revision = 0;

    SearchControl control;
    FoundMatch found;
    ReplacePlan plan;

    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    // Tells the window's thread that the job is done.
    QPromise<void> finished;

    // For the progress, on the window's thread.
    qsizetype counted = 0;
    qsizetype line = 0;
    qsizetype lines = -1;
};

PaneFind::PaneFind(TranslationSession &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    m_progress = new QTimer(this);
    m_progress->setInterval(ProgressInterval);
    connect(m_progress, &QTimer::timeout, this, &PaneFind::ShowProgress);
    // An edit of the pane searched makes the text searched stale.
    for (Side side : {Side::Source, Side::Destination}) {
        connect(session.Document(side), &QTextDocument::contentsChanged, this, [this, side] {
            if (m_job && m_job->side == side)
                Stop();
        });
    }
}

PaneFind::~PaneFind()
{
    // The thread ends at its next line, its result unread.
    if (m_job)
        m_job->control.stop = true;
}

void PaneFind::SetQuery(const FindQuery &query)
{
    m_query = query;
}

bool PaneFind::Usable(const TextSearch &search)
{
    if (search.IsValid())
        return true;
    if (m_query.pattern.isEmpty()) {
        SetStatus(QString());
        emit PatternWanted();
    } else {
        SetStatus(QStringLiteral("Invalid pattern: ") + search.ErrorString());
    }
    return false;
}

void PaneFind::FindNext()
{
    Find(true);
}

void PaneFind::FindPrevious()
{
    Find(false);
}

void PaneFind::Find(bool forward)
{
    const TextSearch search(m_query.pattern, m_query.options);
    if (!Usable(search))
        return;
    const PaneBox *pane = m_session.Box(m_query.side);
    Find(search, m_query.side, forward ? pane->SelStart() + pane->SelLength() : pane->SelStart(), forward);
}

void PaneFind::Find(const TextSearch &search, Side side, qsizetype from, bool forward, bool replaced)
{
    auto job = std::make_shared<Job>(forward ? Job::Next : Job::Previous, search, side);
    job->from = from;
    job->replaced = replaced;
    Start(job);
}

bool PaneFind::Searching() const
{
    return m_job != nullptr;
}

// Runs the job on the thread pool; what it finds is shown at once when it
// ends within a moment, else when the watcher sees it done.
void PaneFind::Start(const std::shared_ptr<Job> &job)
{
    if (m_job) {
        m_job->control.stop = true;
        m_job.reset();
    }
    job->text = m_session.Box(job->side)->Text();
    job->document = m_session.Document(job->side);
    job->revision = job->document->revision();
    m_job = job;
    job->finished.start();
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, started = std::weak_ptr<Job>(job)] {
        watcher->deleteLater();
        if (m_job && m_job == started.lock())
            Finish();
    });
    watcher->setFuture(job->finished.future());
    QThreadPool::globalInstance()->start([job] { job->Run(); });
    if (job->WaitDone(Moment)) {
        Finish();
        return;
    }
    ShowProgress();
    m_progress->start();
    emit SearchingChanged(true);
}

void PaneFind::Stop()
{
    if (!m_job)
        return;
    m_job->control.stop = true;
    m_job.reset();
    m_progress->stop();
    emit SearchingChanged(false);
    SetStatus(Stopped);
}

void PaneFind::ShowProgress()
{
    if (!m_job)
        return;
    if (m_job->lines < 0)
        m_job->lines = QStringView(m_job->text).count(QChar(13)) + 1;
    SetStatus(QStringLiteral("Searching\u2026 line %1 of %2").arg(m_job->LineReached() + 1).arg(m_job->lines));
}

void PaneFind::Finish()
{
    const std::shared_ptr<Job> job = std::move(m_job);
    m_progress->stop();
    emit SearchingChanged(false);
    const QTextDocument *document = m_session.Document(job->side);
    if (document != job->document || document->revision() != job->revision) {
        SetStatus(Stopped);
        return;
    }
    const SearchEnd end = job->kind == Job::ReplaceAll ? job->plan.end : job->found.end;
    if (end != SearchEnd::Finished) {
        const qsizetype where = job->kind == Job::ReplaceAll ? job->plan.where : job->found.where;
        SetStatus(end == SearchEnd::Stopped ? Stopped
                                            : QStringLiteral("The pattern is too complex to search line %1")
                                                  .arg(LineNumberAt(job->text, where) + 1));
        return;
    }
    if (job->kind != Job::ReplaceAll) {
        Found(*job);
        return;
    }
    const ReplacePlan &plan = job->plan;
    if (plan.refused) {
        SetStatus(Refused);
        return;
    }
    if (!plan.edits.empty()) {
        const WaitCursor wait;
        m_session.Apply(job->side, plan.edits, OffsetAfter(plan.edits, m_session.Box(job->side)->SelStart()));
    }
    SetStatus(QString::number(plan.edits.size()) + QStringLiteral(" replaced"));
}

void PaneFind::Found(const Job &job)
{
    const FoundMatch &found = job.found;
    const bool forward = job.kind == Job::Next;
    if (!found.match.Found()) {
        SetStatus(QStringLiteral("Not found"));
        return;
    }
    m_session.Box(job.side)->ShowSelection(found.match.start, found.match.End());
    if (found.wrapped)
        SetStatus(forward ? QStringLiteral("Wrapped around to the start")
                          : QStringLiteral("Wrapped around to the end"));
    else
        SetStatus(job.replaced ? QStringLiteral("1 replaced") : QString());
}

void PaneFind::Replace()
{
    const TextSearch search(m_query.pattern, m_query.options);
    if (!Usable(search))
        return;
    const Side side = Side::Destination;
    const PaneBox *pane = m_session.Box(side);
    const SearchMatch match = search.At(pane->Text(), pane->SelStart(), pane->SelLength());
    if (!match.Found()) {
        FindNext();
        return;
    }
    const QString replacement = search.Replacement(m_query.replacement, match);
    if (search.Options().textsOnly && ShiftsFields(replacement)) {
        SetStatus(Refused);
        return;
    }
    m_session.Apply(side, {{match.start, match.End() - match.start, replacement}}, match.start + replacement.size());
    Find(search, side, match.start + replacement.size(), true, true);
}

void PaneFind::ReplaceAll()
{
    const TextSearch search(m_query.pattern, m_query.options);
    if (!Usable(search))
        return;
    // Matched aside, then applied in one edit here: all or nothing.
    auto job = std::make_shared<Job>(Job::ReplaceAll, search, Side::Destination);
    job->replacement = m_query.replacement;
    Start(job);
}

void PaneFind::SetStatus(const QString &text)
{
    m_status = text;
    emit StatusChanged(text);
}
