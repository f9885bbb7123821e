#include "window/frmlanguage.h"

void frmLanguage::ButtonClick(ToolbarButton *) {}

void frmLanguage::txtExample_DblClick() {}
