#include "assist/assists.h"
#include "window/frmlanguage.h"
#include "window/heap.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    KeepLargeBlocksApart();
    QApplication app(argc, argv);
    // Ties the window to its launcher, so desktops show the launcher's icon.
    QApplication::setDesktopFileName(QStringLiteral("org.vek5.Language"));
    // The program keeps no settings, but Qt's file dialog writes its history
    // to the user's settings: a folder that cannot be created keeps it unwritten.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral(":/no-settings"));
    frmLanguage window;
    // The translator's aids over the window: marks, spelling, drops, menus.
    new Assists(window);
    window.show();
    return app.exec();
}
