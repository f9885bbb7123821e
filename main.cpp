#include "window/frmlanguage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmLanguage window;
    window.show();
    return app.exec();
}
