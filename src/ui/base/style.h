// The look of the calculator's windows on top of the platform's style: group
// boxes are drawn as the designed places assume, with the caption sitting on
// the frame's top line and the frame starting at the group's top, instead of
// a caption above a frame that would cross the first row of controls.
#pragma once

#include <QProxyStyle>

namespace lanyue::ui {

class LanyueStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // The caption's left edge and the free space either side of it in the line.
    static constexpr int kCaptionLeft = 8;
    static constexpr int kCaptionGap = 2;
};

}  // namespace lanyue::ui
