// The look of the calculator's windows on top of the platform's style: group
// boxes are drawn as the designed places assume, with the caption sitting on
// the frame's top line and the frame starting at the group's top, instead of
// a caption above a frame that would cross the first row of controls. Under
// Fusion, the edges of check boxes, radio buttons, edits, buttons and framed
// views take the theme's edge colour, so that they stand out from the window.
#pragma once

#include <QPalette>
#include <QProxyStyle>

namespace lanyue::ui {

class LanyueStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // The caption's left edge and the free space either side of it in the line.
    static constexpr int kCaptionLeft = 8;
    static constexpr int kCaptionGap = 2;

private:
    // `palette` with the window colour whose Fusion shade is the edge colour;
    // the last one made is kept, so that Fusion's cached pieces are reused.
    const QPalette& edgedPalette(const QPalette& palette) const;

    mutable qint64 edgedFrom_ = 0;
    mutable QPalette edged_;
};

}  // namespace lanyue::ui
