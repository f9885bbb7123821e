#pragma once

// Find and replace in the panes of a translation, with no widget of its own:
// the last query (what is sought, what replaces it, the options and the pane
// searched) and the commands that use it. A match found is selected in its
// pane as the user would select it, so caret tracking and Auto select follow
// it. Replacing works in the Destination only, each Replace or Replace all
// one undo step through the session's one edit path.
//
// A search runs on the thread pool over the pane's text as it stood; the
// caller waits a moment for it, then goes on answering while the status
// tells how far it is. Stop(), a new search or an edit of the pane searched
// stop it, and a stopped search changes nothing.

#include "analysis/search.h"
#include "analysis/side.h"

#include <QObject>
#include <QString>

#include <memory>

class QTimer;
class TranslationSession;

// What Find next, Find previous, Replace and Replace all work with.
struct FindQuery {
    QString pattern;
    QString replacement;
    SearchOptions options;
    // The pane searched; Replace and Replace all work in the Destination.
    Side side = Side::Destination;
};

class PaneFind : public QObject
{
    Q_OBJECT
public:
    explicit PaneFind(TranslationSession &session, QObject *parent = nullptr);
    ~PaneFind() override;

    const FindQuery &Query() const { return m_query; }
    // The query the next command uses; a search running goes on with the old one.
    void SetQuery(const FindQuery &query);

    // From the end of the pane's selection to the next match, round past the
    // end once; Find previous from its start back.
    void FindNext();
    void FindPrevious();
    // The match selected in the Destination replaced and the next one found;
    // with none selected, only Find next.
    void Replace();
    // Every match of the Destination replaced, in one edit, or none.
    void ReplaceAll();

    // What the last command came to, as the Find window's status line says it.
    QString Status() const { return m_status; }
    // Whether a search is running.
    bool Searching() const;
    // Stops the running search, if any: it changes nothing.
    void Stop();

signals:
    void StatusChanged(const QString &status);
    // A search went on aside (true) or is over (false).
    void SearchingChanged(bool searching);
    // A command was given while the query has no pattern.
    void PatternWanted();

private:
    struct Job;
    // False, and the status tells why, when the search cannot run.
    bool Usable(const TextSearch &search);
    void Find(bool forward);
    void Find(const TextSearch &search, Side side, qsizetype from, bool forward, bool replaced = false);
    void Start(const std::shared_ptr<Job> &job);
    void Finish();
    void Found(const Job &job);
    void ShowProgress();
    void SetStatus(const QString &text);

    TranslationSession &m_session;
    FindQuery m_query;
    QString m_status;
    // The running search; none while idle.
    std::shared_ptr<Job> m_job;
    QTimer *m_progress = nullptr;
};
