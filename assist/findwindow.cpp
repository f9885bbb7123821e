#include "assist/findwindow.h"

#include "assist/beside.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace {

template <typename Control>
Control *Named(Control *control, const QString &name)
{
    control->setAccessibleName(name);
    return control;
}

// Applying a Replace all of many matches takes a moment on a large text.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

const QString Refused =
    QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields");
const QString Stopped = QStringLiteral("Search stopped");

// How long the window waits for a search before it shows its progress and
// goes on answering.
constexpr std::chrono::milliseconds Moment(50);
constexpr int ProgressInterval = 100;

} // namespace

// One search on the thread pool: what it searches (the pane's text as it
// stood), what it found, and whether it is done. The thread and the window
// share it.
struct FindWindow::Job {
    enum Kind { Next, Previous, ReplaceAll };

    Job(Kind kind, TextSearch search, PaneBox *pane) : kind(kind), search(std::move(search)), pane(pane) {}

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
    PaneBox *const pane;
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
    // Tells the window, on its own thread, that the job is done.
    QPromise<void> finished;

    // For the progress, on the window's thread.
    qsizetype counted = 0;
    qsizetype line = 0;
    qsizetype lines = -1;
};

FindWindow::FindWindow(frmLanguage &window)
    : QDialog(&window, Qt::Tool), m_window(window)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    BuildControls();
    AddShortcuts(&window);
    UpdateButtons();
    m_progress = new QTimer(this);
    m_progress->setInterval(ProgressInterval);
    connect(m_progress, &QTimer::timeout, this, &FindWindow::ShowProgress);
    m_stop = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    m_stop->setEnabled(false);
    connect(m_stop, &QShortcut::activated, this, &FindWindow::Stop);
    // An edit of the pane searched makes the text searched stale.
    for (PaneBox *pane : {window.rtbS, window.rtbD}) {
        connect(pane->Widget(), &QPlainTextEdit::textChanged, this, [this, pane] {
            if (m_job && m_job->pane == pane)
                Stop();
        });
    }
}

FindWindow::~FindWindow()
{
    // The thread ends at its next line, its result unread.
    if (m_job)
        m_job->control.stop = true;
}

void FindWindow::BuildControls()
{
    m_find = Named(new QLineEdit(this), QStringLiteral("Find"));
    m_replace = Named(new QLineEdit(this), QStringLiteral("Replace with"));
    // A selection or a replacement of any length, never cut at Qt's 32,767.
    for (QLineEdit *field : {m_find, m_replace})
        field->setMaxLength(std::numeric_limits<int>::max());
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(m_replace);

    m_matchCase = Named(new QCheckBox(QStringLiteral("Match &case"), this), QStringLiteral("Match case"));
    m_wholeWords = Named(new QCheckBox(QStringLiteral("&Whole words"), this), QStringLiteral("Whole words"));
    m_regularExpression = Named(new QCheckBox(QStringLiteral("Regular e&xpression"), this),
                                QStringLiteral("Regular expression"));
    m_textsOnly = Named(new QCheckBox(QStringLiteral("In &texts only"), this), QStringLiteral("In texts only"));
    m_textsOnly->setChecked(true);

    auto *paneGroup = new QGroupBox(QStringLiteral("Search in"), this);
    m_source = Named(new QRadioButton(QStringLiteral("&Source"), paneGroup), QStringLiteral("Source"));
    m_destination = Named(new QRadioButton(QStringLiteral("&Destination"), paneGroup),
                          QStringLiteral("Destination"));
    m_destination->setChecked(true);
    auto *paneLayout = new QVBoxLayout(paneGroup);
    paneLayout->addWidget(m_source);
    paneLayout->addWidget(m_destination);
    connect(m_source, &QRadioButton::toggled, this, &FindWindow::UpdateButtons);

    auto *next = Named(new QPushButton(QStringLiteral("Find &next"), this), QStringLiteral("Find next"));
    auto *previous = Named(new QPushButton(QStringLiteral("Find pre&vious"), this),
                           QStringLiteral("Find previous"));
    m_replaceButton = Named(new QPushButton(QStringLiteral("&Replace"), this), QStringLiteral("Replace"));
    m_replaceAllButton = Named(new QPushButton(QStringLiteral("Replace &all"), this),
                               QStringLiteral("Replace all"));
    auto *close = Named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Close"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindWindow::FindNext);
    connect(previous, &QPushButton::clicked, this, &FindWindow::FindPrevious);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindWindow::Replace);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindWindow::ReplaceAll);
    connect(close, &QPushButton::clicked, this, [this] {
        Stop();
        hide();
    });

    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1, 1, 2);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1, 1, 2);
    auto *checks = new QVBoxLayout;
    for (QCheckBox *check : {m_matchCase, m_wholeWords, m_regularExpression, m_textsOnly})
        checks->addWidget(check);
    fields->addLayout(checks, 2, 1);
    fields->addWidget(paneGroup, 2, 2, Qt::AlignTop);
    fields->addWidget(m_status, 3, 0, 1, 3);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {next, previous, m_replaceButton, m_replaceAllButton, close})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
}

// On the main window; Qt keeps them working while this tool window is active.
void FindWindow::AddShortcuts(QWidget *window)
{
    const auto add = [this, window](QKeySequence keys, auto action) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // From the main window they open this one for the pane in use; in this
    // one they only move the focus.
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Open(false, QApplication::activeWindow() != this); });
    add(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { Open(true, QApplication::activeWindow() != this); });
    add(QKeySequence(Qt::Key_F3), &FindWindow::FindNext);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindWindow::FindPrevious);
}

void FindWindow::Open(bool replace)
{
    Open(replace, true);
}

void FindWindow::Open(bool replace, bool forPane)
{
    if (forPane) {
        PaneBox *pane = m_window.rtbS->Widget()->hasFocus() ? m_window.rtbS : m_window.rtbD;
        (pane == m_window.rtbS ? m_source : m_destination)->setChecked(true);
        const QString selected = pane->Text().mid(pane->SelStart(), pane->SelLength());
        if (!selected.isEmpty() && !selected.contains(QChar(13)))
            m_find->setText(m_regularExpression->isChecked() ? QRegularExpression::escape(selected)
                                                              : selected);
    }
    // Beside the window, so that the Source line a match brings stays in sight.
    OpenBeside(this, m_placed);
    QLineEdit *field = replace ? m_replace : m_find;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

QString FindWindow::Status() const
{
    return m_status->text();
}

PaneBox *FindWindow::SearchedPane() const
{
    return m_source->isChecked() ? m_window.rtbS : m_window.rtbD;
}

TextSearch FindWindow::Search() const
{
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    options.regularExpression = m_regularExpression->isChecked();
    options.textsOnly = m_textsOnly->isChecked();
    return TextSearch(m_find->text(), options);
}

// False, and the status says why, when the search cannot run.
bool FindWindow::Usable(const TextSearch &search)
{
    if (search.IsValid())
        return true;
    if (m_find->text().isEmpty()) {
        SetStatus(QString());
        Open(false, !isVisible());
    } else {
        SetStatus(QStringLiteral("Invalid pattern: ") + search.ErrorString());
    }
    return false;
}

void FindWindow::FindNext()
{
    Find(true);
}

void FindWindow::FindPrevious()
{
    Find(false);
}

void FindWindow::Find(bool forward)
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    PaneBox *pane = SearchedPane();
    Find(search, pane, forward ? pane->SelStart() + pane->SelLength() : pane->SelStart(), forward);
}

void FindWindow::Find(const TextSearch &search, PaneBox *pane, qsizetype from, bool forward, bool replaced)
{
    auto job = std::make_shared<Job>(forward ? Job::Next : Job::Previous, search, pane);
    job->from = from;
    job->replaced = replaced;
    Start(job);
}

bool FindWindow::Searching() const
{
    return m_job != nullptr;
}

// Runs the job on the thread pool; what it finds is shown at once when it
// ends within a moment, else when the progress timer sees it done.
void FindWindow::Start(const std::shared_ptr<Job> &job)
{
    if (m_job) {
        m_job->control.stop = true;
        m_job.reset();
    }
    job->text = job->pane->Text();
    job->document = job->pane->Widget()->document();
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
    m_stop->setEnabled(true);
}

void FindWindow::Stop()
{
    if (!m_job)
        return;
    m_job->control.stop = true;
    m_job.reset();
    m_progress->stop();
    m_stop->setEnabled(false);
    SetStatus(Stopped);
}

void FindWindow::reject()
{
    if (m_job)
        Stop();
    else
        QDialog::reject();
}

void FindWindow::ShowProgress()
{
    if (!m_job)
        return;
    if (m_job->lines < 0)
        m_job->lines = QStringView(m_job->text).count(QChar(13)) + 1;
    SetStatus(QStringLiteral("Searching\u2026 line %1 of %2").arg(m_job->LineReached() + 1).arg(m_job->lines));
}

void FindWindow::Finish()
{
    const std::shared_ptr<Job> job = std::move(m_job);
    m_progress->stop();
    m_stop->setEnabled(false);
    PaneBox *pane = job->pane;
    const QTextDocument *document = pane->Widget()->document();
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
        pane->Apply(plan.edits, OffsetAfter(plan.edits, pane->SelStart()));
    }
    SetStatus(QString::number(plan.edits.size()) + QStringLiteral(" replaced"));
}

void FindWindow::Found(const Job &job)
{
    const FoundMatch &found = job.found;
    const bool forward = job.kind == Job::Next;
    if (!found.match.Found()) {
        SetStatus(QStringLiteral("Not found"));
        return;
    }
    job.pane->ShowSelection(found.match.start, found.match.End());
    if (found.wrapped)
        SetStatus(forward ? QStringLiteral("Wrapped around to the start")
                          : QStringLiteral("Wrapped around to the end"));
    else
        SetStatus(job.replaced ? QStringLiteral("1 replaced") : QString());
}

void FindWindow::Replace()
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    PaneBox *pane = m_window.rtbD;
    const SearchMatch match = search.At(pane->Text(), pane->SelStart(), pane->SelLength());
    if (!match.Found()) {
        FindNext();
        return;
    }
    const QString replacement = search.Replacement(m_replace->text(), match);
    if (search.Options().textsOnly && ShiftsFields(replacement)) {
        SetStatus(Refused);
        return;
    }
    pane->Apply({{match.start, match.End() - match.start, replacement}}, match.start + replacement.size());
    Find(search, pane, match.start + replacement.size(), true, true);
}

void FindWindow::ReplaceAll()
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    // Matched aside, then applied in one edit here: all or nothing.
    auto job = std::make_shared<Job>(Job::ReplaceAll, search, m_window.rtbD);
    job->replacement = m_replace->text();
    Start(job);
}

void FindWindow::SetStatus(const QString &text)
{
    m_status->setText(text);
}

void FindWindow::UpdateButtons()
{
    const bool destination = !m_source->isChecked();
    m_replaceButton->setEnabled(destination);
    m_replaceAllButton->setEnabled(destination);
}
