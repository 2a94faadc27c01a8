#include "ui/base/style.h"

#include <QPainter>
#include <QStyleOption>

namespace lanyue::ui {

void LanyueStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // A checkable group box keeps the platform's look; the windows have none.
    if (control != CC_GroupBox || !group || (group->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    const QFontMetrics& metrics = group->fontMetrics;
    const bool captioned = !group->text.isEmpty();
    // The frame's top line runs through the middle of the caption.
    const QRect frame = group->rect.adjusted(0, captioned ? metrics.height() / 2 : 0, 0, 0);
    // An etched line: a shadow line with a light line one pixel inside it.
    painter->setPen(group->palette.color(QPalette::Dark));
    painter->drawRect(frame.adjusted(0, 0, -2, -2));
    painter->setPen(group->palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, -1, -1));
    if (captioned) {
        const QRect caption(kCaptionLeft, group->rect.top(),
                            metrics.horizontalAdvance(group->text) + 2 * kCaptionGap,
                            metrics.height());
        painter->fillRect(caption, group->palette.window());
        proxy()->drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic,
                              group->palette, group->state & State_Enabled, group->text,
                              QPalette::WindowText);
    }
    painter->restore();
}

}  // namespace lanyue::ui
