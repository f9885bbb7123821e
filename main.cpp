#include "window/frmlanguage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Ties the window to its launcher, so desktops show the launcher's icon.
    QApplication::setDesktopFileName(QStringLiteral("org.vek5.Language"));
    frmLanguage window;
    window.show();
    return app.exec();
}
