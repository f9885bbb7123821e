#include "window/filedrop.h"

#include <QDropEvent>
#include <QMimeData>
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
