#include "assist/filedrop.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

bool CarriesUrls(const QMimeData *data)
{
    return data && data->hasUrls();
}

QString FirstLocalFile(const QMimeData *data)
{
    if (!data)
        return QString();
    for (QUrl url : data->urls()) {
        // file://otherhost/x names a file elsewhere; as a local path it would
        // read as //otherhost/x, which is /otherhost/x here.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost"))
            continue;
        url.setHost(QString());
        return url.toLocalFile();
    }
    return QString();
}

bool AcceptAsCopy(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

FileDrops::FileDrops(frmLanguage &window, const TranslationSession &session)
    : QObject(&window), m_window(window),
      m_sourceViewport(session.Box(Side::Source)->Widget()->viewport()),
      m_destinationViewport(session.Box(Side::Destination)->Widget()->viewport())
{
    // Drags reach a pane's viewport; the pane gives them to its widget.
    m_sourceViewport->installEventFilter(this);
    m_destinationViewport->installEventFilter(this);
}

// Dragged files are taken by the whole pane, without Qt's drop caret; any
// other drag is text, handled as QPlainTextEdit does.
bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    if (!CarriesUrls(drop->mimeData()))
        return QObject::eventFilter(watched, event);
    if (AcceptAsCopy(drop) && type == QEvent::Drop) {
        const QString path = FirstLocalFile(drop->mimeData());
        const bool source = watched == m_sourceViewport;
        // Queued: the drop ends, and the dragging program goes on, before the
        // load and its question.
        QMetaObject::invokeMethod(
            &m_window,
            [window = &m_window, path, source] {
                if (source)
                    window->OpenSourceFile(path);
                else
                    window->OpenDestinationFile(path);
            },
            Qt::QueuedConnection);
    }
    return true;
}
