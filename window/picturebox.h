#pragma once

// The picture box: a framed tile that shows a picture and what is drawn on
// it. Drawing (Cls, Print) goes into a persistent image the size of the
// box's inside, so it shows whenever the box is painted, also when it was
// drawn before the window first appeared.

#include "window/twips.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QString>

class PictureBox : public QFrame, public TwipsGeometry
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);

    bool Visible() const;
    void SetVisible(bool visible);

    // A fixed single border, two pixels wide, or none.
    void SetBorder(bool fixedSingle);

    QColor BackColor() const { return m_backColor; }
    // Fills the whole box with the colour; what was drawn before is erased.
    void SetBackColor(const QColor &color);

    QString FontName() const { return m_fontName; }
    void SetFontName(const QString &name) { m_fontName = name; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float points) { m_fontSize = points; }

    // Off: drawing is not kept, the next repaint shows only colour and picture.
    bool AutoRedraw() const { return m_autoRedraw; }
    void SetAutoRedraw(bool on);
    // On: the box takes the size of its picture plus its border.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);

    // Erases the drawing; the drawing position goes back to 0,0.
    void Cls();
    // Writes the text at the drawing position in the box's font and
    // foreground colour, then moves to the left edge one text line lower.
    void Print(const QString &text);

    // The persistent image: what the box shows inside its border.
    QImage Image() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage &Canvas() const;
    void Erase();
    QFont DrawingFont() const;
    void FitToPicture();

    QColor m_backColor;
    QString m_fontName;
    float m_fontSize = 8;
    bool m_autoRedraw = false;
    bool m_autoSize = false;
    QPixmap m_picture;
    // Resized lazily to the box's inside, also from const readers.
    mutable QImage m_image;
    int m_currentX = 0;
    int m_currentY = 0;
};
