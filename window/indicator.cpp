// The kind indicator: the tile over the toolbar's `color` button, filled in
// the colour of the caret's field kind and labelled with it.

#include "window/frmlanguage.h"

#include "window/picturebox.h"
#include "window/toolbarbox.h"

#include <QColor>

namespace {

struct KindColour
{
    const char16_t *key;
    QColor colour;
};

const KindColour KindColours[] = {
    {u"NOTHING", QColor(255, 255, 255)},
    {u"KEYWORD", QColor(255, 100, 100)},
    {u"TEXT", QColor(100, 255, 100)},
    {u"INFO", QColor(100, 100, 255)},
};

// Only spaces go; tabs and every other character stay.
QString WithoutOuterSpaces(const QString &label)
{
    qsizetype first = 0;
    qsizetype end = label.size();
    while (first < end && label[first] == u' ')
        ++first;
    while (end > first && label[end - 1] == u' ')
        --end;
    return label.mid(first, end - first);
}

QColor ColourOf(const QString &key)
{
    for (const KindColour &kind : KindColours) {
        if (key == QStringView(kind.key))
            return kind.colour;
    }
    return QColor(0, 0, 0);
}

} // namespace

void frmLanguage::ShowKind(QString label)
{
    const QString key = WithoutOuterSpaces(label);
    const QColor colour = ColourOf(key);
    picColor->Cls();
    picColor->SetBackColor(colour);
    picColor->SetFontName(QStringLiteral("Arial"));
    picColor->SetFontSize(8);
    picColor->Print(QStringLiteral(" "));
    picColor->Print(label);
    picColor->setAccessibleDescription(key);
}

// The tile covers the `color` button exactly, in the toolbar's coordinates.
void frmLanguage::SetUpIndicator()
{
    const QString color = QStringLiteral("color");
    picColor->SetLeft(Toolbar->Buttons(color)->Left());
    picColor->SetTop(Toolbar->Buttons(color)->Top());
    picColor->SetWidth(Toolbar->Buttons(color)->Width());
    picColor->SetHeight(Toolbar->Buttons(color)->Height());
    picColor->raise();
    ShowKind(QStringLiteral("  NOTHING"));
}
