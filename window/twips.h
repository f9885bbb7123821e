#pragma once

// Places and sizes of the window's controls are twips held at single
// precision, 15 twips to one logical pixel. A control keeps the values it was
// given (half twips included) and applies whole pixels to its widget.

#include <QRect>
#include <QWidget>

inline constexpr float TwipsPerPixel = 15.0f;

inline int TwipsToPixels(float twips)
{
    return qRound(twips / TwipsPerPixel);
}

inline float PixelsToTwips(int pixels)
{
    return float(pixels) * TwipsPerPixel;
}

class TwipsGeometry
{
public:
    explicit TwipsGeometry(QWidget *widget) : m_widget(widget) {}

    float Left() const { return m_left; }
    float Top() const { return m_top; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    void SetLeft(float twips) { m_left = twips; Apply(); }
    void SetTop(float twips) { m_top = twips; Apply(); }
    void SetWidth(float twips) { m_width = twips; Apply(); }
    void SetHeight(float twips) { m_height = twips; Apply(); }
    void Move(float left, float top, float width, float height)
    {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        Apply();
    }

private:
    void Apply()
    {
        m_widget->setGeometry(TwipsToPixels(m_left), TwipsToPixels(m_top),
                              qMax(0, TwipsToPixels(m_width)), qMax(0, TwipsToPixels(m_height)));
    }

    QWidget *m_widget;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};
