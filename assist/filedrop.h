#pragma once

// Files dragged onto a pane: a drag that carries URLs (text/uri-list) opens
// a file in the pane; it never puts the URLs' text into the pane.

#include <QObject>
#include <QString>

class QDropEvent;
class QMimeData;

// Whether the data carries URLs, local files or others.
bool CarriesUrls(const QMimeData *data);

// The path of the first URL that names a file on this machine; empty when
// none does (a web address, a file on another host).
QString FirstLocalFile(const QMimeData *data);

// Accepts a drag or drop of URLs as a copy, so that the pointer shows a copy
// and the dragging program never deletes what it dragged. A drag that offers
// no copy is refused. Returns whether it was accepted.
bool AcceptAsCopy(QDropEvent *event);

class TranslationSession;
class frmLanguage;

// Files dragged onto either pane of `session` open in that pane through the
// Open steps of `window`, whose translation it is, once the drop has ended;
// other drags reach the pane.
class FileDrops : public QObject
{
    Q_OBJECT
public:
    FileDrops(frmLanguage &window, const TranslationSession &session);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLanguage &m_window;
    QObject *m_sourceViewport;
    QObject *m_destinationViewport;
};
