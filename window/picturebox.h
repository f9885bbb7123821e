#pragma once

// The picture box: a framed tile that shows a picture and what is drawn on
// it. Drawing (Cls, Print) goes into a persistent image the size of the
// box's inside, so it shows whenever the box is painted, also when it was
// drawn before the window first appeared. Both are made at the density of
// the box's screen (its device pixel ratio), and made again when the window
// moves to a screen of another density.

#include "window/twips.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <vector>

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

    // The picture as shown at the box's present density.
    QPixmap Picture() const;
    void SetPicture(const QPixmap &picture);
    // The picture in the file, at the density of the box's screen (with the
    // file's name@2x twin above one image pixel a pixel, see density.h).
    void LoadPicture(const QString &path);

    // Erases the drawing; the drawing position goes back to 0,0.
    void Cls();
    // Writes the text at the drawing position in the box's font and
    // foreground colour, then moves to the left edge one text line lower.
    void Print(const QString &text);

    // The persistent image: what the box shows inside its border, in the
    // screen's pixels (devicePixelRatio() tells how many a pixel).
    QImage Image() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // One Print since the last erase, kept to draw it again at another density.
    struct Printed
    {
        QPoint at;
        QFont font;
        QColor colour;
        QString text;
    };

    QImage &Canvas() const;
    void Draw(QImage &canvas, const Printed &printed) const;
    void Erase();
    QFont DrawingFont() const;
    void FitToPicture();

    QColor m_backColor;
    QString m_fontName;
    float m_fontSize = 8;
    bool m_autoRedraw = false;
    bool m_autoSize = false;
    // Either a fixed picture or a file, whose picture follows the density.
    QString m_pictureFile;
    mutable QPixmap m_picture;
    mutable qreal m_pictureRatio = 0; // the density m_picture was made for, from a file
    // Made lazily at the box's inside and density, also from const readers.
    mutable QImage m_image;
    std::vector<Printed> m_printed;
    int m_currentX = 0;
    int m_currentY = 0;
};
