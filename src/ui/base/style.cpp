#include "ui/base/style.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOption>

#include "ui/base/theme.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// Fusion draws these edges, and a spin box's, in its window colour darkened
// by 40 % (a check box's a tenth lighter again, a radio button's by 50 %),
// too faint on either theme's window; nothing else they draw takes the
// window colour.
constexpr int kFusionEdgeDarker = 140;

bool IsFusion(const QStyle* style) {
    return style->name().compare(u"fusion"_s, Qt::CaseInsensitive) == 0;
}

bool EdgeFromWindow(QStyle::PrimitiveElement element, const QWidget* widget) {
    switch (element) {
        case QStyle::PE_IndicatorCheckBox:
        case QStyle::PE_IndicatorRadioButton:
        case QStyle::PE_FrameLineEdit:
        case QStyle::PE_PanelButtonCommand:
            return true;
        case QStyle::PE_Frame:
            // A framed view's, not a popup's, whose panel is the window colour.
            return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
        default:
            return false;
    }
}

}  // namespace

const QPalette& LanyueStyle::edgedPalette(const QPalette& palette) const {
    if (palette.cacheKey() != edgedFrom_) {
        edged_ = palette;
        edged_.setColor(QPalette::Window, EdgeColour(palette).lighter(kFusionEdgeDarker));
        edgedFrom_ = palette.cacheKey();
    }
    return edged_;
}

void LanyueStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    if (!EdgeFromWindow(element, widget) || !IsFusion(baseStyle())) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A copy of the option, of its own kind, with the edged palette.
    auto draw = [&](auto copy) {
        copy.palette = edgedPalette(option->palette);
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    };
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        draw(*button);
    else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        draw(*frame);
    else
        draw(*option);
}

void LanyueStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    // A spin box draws its edge itself, and the line before its arrows.
    if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        spin && control == CC_SpinBox && IsFusion(baseStyle())) {
        QStyleOptionSpinBox edged = *spin;
        edged.palette = edgedPalette(spin->palette);
        QProxyStyle::drawComplexControl(control, &edged, painter, widget);
        return;
    }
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
