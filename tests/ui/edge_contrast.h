// How well a control's edge stands out from what it sits on, read from the
// pixels alone, so that a grab and a screenshot are measured alike.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>

#include "ui/base/theme.h"

namespace lanyue::test {

// The contrast (WCAG) of the edge of what is drawn in `shape` against the
// background just outside it. Each side is walked from outside inwards on
// the shape's middle row or column; the first pixel that visibly differs from
// the background there is the edge, and the stronger of it and the next
// counts (an anti-aliased line spreads over two). The weakest side is the
// result, 1 when a side shows nothing before the middle. `shape` must leave
// a pixel of background around it inside `image`.
inline double EdgeContrast(const QImage& image, const QRect& shape) {
    constexpr double kVisible = 1.1;
    const QPoint middle = shape.center();
    const QPoint starts[] = {{shape.left() - 1, middle.y()},
                             {shape.right() + 1, middle.y()},
                             {middle.x(), shape.top() - 1},
                             {middle.x(), shape.bottom() + 1}};
    const QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    double weakest = 21;
    for (int side = 0; side < 4; ++side) {
        const QPoint step = steps[side];
        const QColor background = image.pixelColor(starts[side]);
        auto contrast = [&](QPoint p) {
            return ui::ContrastRatio(image.pixelColor(p), background);
        };
        double edge = 1;
        const int length = QPoint::dotProduct(middle - starts[side], step);
        for (int i = 1; i < length; ++i) {
            const QPoint p = starts[side] + i * step;
            if (contrast(p) < kVisible) continue;
            edge = std::max(contrast(p), contrast(p + step));
            break;
        }
        weakest = std::min(weakest, edge);
    }
    return weakest;
}

}  // namespace lanyue::test
