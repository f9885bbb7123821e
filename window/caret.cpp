#include "window/frmlanguage.h"

void frmLanguage::AnalyzeSelection(Pane) {}
