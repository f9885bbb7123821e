#include "window/frmlanguage.h"
frmLanguage::frmLanguage(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("VEK-5 Language"));
}
