/*
 * Draws the chart and answers mouse queries from one set of data that setData replaces as a whole.
 * setData finds the value range and the crossings once; what depends on the widget's size or font
 * is worked out afresh by layout() on each call. Painting, hovering and positionOf all go through
 * that same layout, so a pixel and a data point correspond the same way in each. Mouse events only
 * store a hovered index and request a repaint, and paintEvent then draws from back to front,
 * ending with the readout box.
 */
#include "ui/widgets/chart_widget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

constexpr int kMargin = 8;
constexpr int kSampleWidth = 24;  // the line drawn before a name in the legend and readout
constexpr int kLegendGap = 14;

// A 1-2-5 step that cuts `span` into about `parts` pieces; never below 1,
// since both axes count whole numbers.
double NiceStep(double span, int parts) {
    // Written as a negated test so that a NaN span is also caught here, before the division and
    // the logarithm.
    if (!(span > 0) || parts < 1) return 1;
    const double raw = span / parts;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // The fallback when the raw step exceeds 5 magnitudes. A span of 730 in 5 parts gives raw 146
    // and magnitude 100, so 200 is chosen; a raw step of 60 passes 10, 20 and 50 and stays at 100.
    double step = 10 * magnitude;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    }
    return std::max(1.0, step);
}

// A tick's label: the whole number, or a rounded one where a double cannot
// hold it exactly.
QString Number(double value) {
    // 9.0e15 lies just under 2^53, up to which a double holds every whole number. The early return
    // also keeps huge values away from the integer cast, which is undefined outside the 64-bit
    // range.
    if (std::abs(value) >= 9.0e15) return QString::number(value, 'g', 6);
    return QString::number(static_cast<std::int64_t>(value));
}

// The multiples of `step` from `from` to `to`, by index so that a step too
// small for the magnitude cannot stall; a few hundred at most.
std::vector<double> Ticks(double from, double to, double step) {
    std::vector<double> ticks;
    const double first = std::ceil(from / step) * step;
    // The 1e-9 keeps the last tick when rounding leaves the quotient a hair under a whole number.
    // From 3 to 17 by 5, first is 5 and count is floor(2.4) + 1 = 3, giving 5, 10 and 15. A range
    // holding no multiple gives a count of zero or less, and so no ticks.
    const double count = std::floor((to - first) / step + 1e-9) + 1;
    for (int i = 0; i < std::min(count, 500.0); ++i) ticks.push_back(first + i * step);
    return ticks;
}

QString ValueText(const std::optional<std::int64_t>& value) {
    return value ? QString::number(*value) : u"—"_s;
}

// Opens a range of one value (or of values a double cannot tell apart) so
// that the axis has a length.
void Widen(double& low, double& high) {
    if (high > low) return;
    // The pad grows with the value because adding 1 to a very large double may change nothing. A
    // lone 100 opens to 99..101, a lone 5000000 to 4999995..5000005.
    const double pad = std::max(1.0, std::abs(low) * 1e-6);
    low -= pad;
    high += pad;
}

// -1, 0 or 1 as a is below, at or above b; no difference that could overflow.
int Order(std::int64_t a, std::int64_t b) { return (a > b) - (a < b); }

// Legend, lines and readout samples all take their pens here, so a series and its compared twin
// share a colour and differ only in the dashes.
QPen SeriesPen(const QPalette& palette, int index, bool dashed, qreal width) {
    QPen pen(ChartWidget::SeriesColour(palette, index), width);
    if (dashed) pen.setStyle(Qt::DashLine);
    return pen;
}

}  // namespace

// The geometry of one moment, in widget coordinates. Both axis ranges must have a length, since
// the conversions below divide by it; layout() ensures that through Widen.
struct ChartWidget::Layout {
    QRectF plot;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1, xStep = 1, yStep = 1;
    std::vector<QRectF> legend;  // one per entry: the series, then the compared ones

    double pixelX(double x) const {
        return plot.left() + (x - xMin) / (xMax - xMin) * plot.width();
    }
    double pixelY(double y) const {
        // Widget y grows downwards, so the value is measured up from the bottom edge.
        return plot.bottom() - (y - yMin) / (yMax - yMin) * plot.height();
    }
};

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events would arrive only while a button is held and the readout would
    // not follow the mouse.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget before it can
    // return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartWidget::setData(std::vector<std::int64_t> x, std::vector<ChartSeries> series,
                          std::vector<ChartSeries> compared) {
    x_ = std::move(x);
    series_ = std::move(series);
    compared_ = std::move(compared);
    // The old index could lie beyond the end of the new x values, and paintEvent uses it without a
    // further check.
    hovered_.reset();
    low_.reset();
    high_.reset();
    // Both sets feed one range, so they share a y axis and can be compared by eye. Gaps are
    // skipped; with no value at all the range stays unset and layout() falls back to 0..1.
    for (const auto* set : {&series_, &compared_}) {
        for (const ChartSeries& one : *set) {
            for (const auto& value : one.values) {
                if (!value) continue;
                low_ = low_ ? std::min(*low_, *value) : *value;
                high_ = high_ ? std::max(*high_, *value) : *value;
            }
        }
    }
    findCrossings();
    update();
}

void ChartWidget::setXTitle(const QString& title) {
    xTitle_ = title;
    update();
}

// The marker does not widen the x range. Outside the range its line is clipped away and its label
// is not drawn. It also survives setData, which leaves it alone.
void ChartWidget::setMarker(std::optional<std::int64_t> x, const QString& label) {
    marker_ = x;
    markerLabel_ = label;
    update();
}

QColor ChartWidget::SeriesColour(const QPalette& palette, int index) {
    // The golden angle keeps neighbouring series apart however many there are.
    const int hue = (210 + index * 137) % 360;
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    return darkBase ? QColor::fromHsv(hue, 130, 255) : QColor::fromHsv(hue, 230, 180);
}

// Walks each series beside its twin and records where the sign of their difference flips. The
// values are read with at(), so a series shorter than x_ throws instead of reading past its end.
void ChartWidget::findCrossings() {
    crossings_.clear();
    const std::size_t pairs = std::min(series_.size(), compared_.size());
    for (std::size_t s = 0; s < pairs; ++s) {
        int before = 0;  // the order before, once the two differ
        // Where they became equal on the way, when they did.
        bool met = false;
        std::int64_t meeting = 0;
        for (std::size_t i = 0; i < x_.size(); ++i) {
            const auto& a = series_[s].values.at(i);
            const auto& b = compared_[s].values.at(i);
            // A gap in either series leaves the remembered order standing, so a flip across the
            // gap is still found, at the first later x where both have values, unless they had
            // already met before it.
            if (!a || !b) continue;
            const int order = Order(*a, *b);
            if (order == 0) {
                // Only the first x of a run of equal values is kept.
                if (!met) meeting = x_[i];
                met = true;
                continue;
            }
            // Orders -1, 0, 0, 1 at x = 1, 2, 3, 4 record 2, where the two met; -1, 1 at x = 1, 2
            // also records 2, the first x after the flip. Touching and parting again, as in -1, 0,
            // -1, records nothing, and neither does a pair that starts out equal.
            if (before != 0 && order != before) crossings_.push_back(met ? meeting : x_[i]);
            met = false;
            before = order;
        }
    }
    // Each pair appended its own ascending run, so the whole must be sorted; unique then removes
    // only neighbouring duplicates, such as two pairs crossing at the same x.
    std::sort(crossings_.begin(), crossings_.end());
    crossings_.erase(std::unique(crossings_.begin(), crossings_.end()), crossings_.end());
}

// The steps depend on each other: the legend's rows fix the top of the plot, its height fixes the
// y step, the y labels fix the left edge, and only then is the width known that the x step needs.
ChartWidget::Layout ChartWidget::layout() const {
    Layout layout;
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();

    // The legend's entries flow left to right in rows across the top.
    double left = kMargin, top = kMargin;
    auto place = [&](const QString& name) {
        const double width = kSampleWidth + 4 + metrics.horizontalAdvance(name);
        // The first test keeps a name wider than the widget on the row it starts, instead of
        // leaving an empty row above it.
        if (left > kMargin && left + width > this->width() - kMargin) {
            left = kMargin;
            top += lineHeight + 2;
        }
        layout.legend.emplace_back(left, top, width, lineHeight);
        left += width + kLegendGap;
    };
    for (const ChartSeries& series : series_) place(series.name);
    for (const ChartSeries& series : compared_) place(series.name);
    // Without a legend, half a text line is still left free, because the topmost y label is
    // centred on the plot's top edge.
    const double plotTop =
        layout.legend.empty() ? kMargin + lineHeight / 2.0 : top + lineHeight + 2 * kMargin;
    // Leaves two text rows below the plot, one for the tick labels and one for the x title.
    const double plotBottom = height() - kMargin - 2 * lineHeight - 6;

    double yLow = low_ ? double(*low_) : 0, yHigh = high_ ? double(*high_) : 1;
    Widen(yLow, yHigh);
    // Aims at one tick per 2.5 text lines: a plot 200 pixels high with 16-pixel lines asks for 5
    // parts.
    layout.yStep =
        NiceStep(yHigh - yLow, std::max(2, int((plotBottom - plotTop) / (2.5 * lineHeight))));
    // The y range is rounded outwards to whole steps, so that ticks fall on both edges. Values
    // from 13 to 87 with a step of 20 give an axis from 0 to 100.
    layout.yMin = std::floor(yLow / layout.yStep) * layout.yStep;
    layout.yMax = std::ceil(yHigh / layout.yStep) * layout.yStep;

    int labelWidth = 0;
    for (const double y : Ticks(layout.yMin, layout.yMax, layout.yStep))
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(Number(y)));
    const double plotLeft = kMargin + labelWidth + 6;
    // Half a four-digit label is kept free on the right, since an x label is centred under its
    // tick and may stand at the very edge.
    const double plotRight = width() - kMargin - metrics.horizontalAdvance(u"0000"_s) / 2.0;
    layout.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight, plotBottom));

    // The first and last x are the extremes because x is ascending. Unlike y, this range is not
    // rounded to the step, so the lines fill the plot's width.
    layout.xMin = x_.empty() ? 0 : double(x_.front());
    layout.xMax = x_.empty() ? 1 : double(x_.back());
    Widen(layout.xMin, layout.xMax);
    const int xLabelWidth = std::max(metrics.horizontalAdvance(Number(layout.xMin)),
                                     metrics.horizontalAdvance(Number(layout.xMax)));
    layout.xStep = NiceStep(layout.xMax - layout.xMin,
                            std::max(2, int(layout.plot.width() / (xLabelWidth + 28))));
    return layout;
}

std::optional<std::size_t> ChartWidget::nearestIndex(double pixelX) const {
    if (x_.empty()) return std::nullopt;
    const Layout layout = this->layout();
    // The 4 pixels of slack let the first and last points be hit from just outside the plot.
    if (pixelX < layout.plot.left() - 4 || pixelX > layout.plot.right() + 4) return std::nullopt;
    const double x = layout.xMin + (pixelX - layout.plot.left()) / layout.plot.width() *
                                       (layout.xMax - layout.xMin);
    const auto after = std::lower_bound(x_.begin(), x_.end(), x,
                                        [](std::int64_t a, double b) { return double(a) < b; });
    std::size_t index = std::size_t(after - x_.begin());
    // lower_bound gives the first x at or after the mouse, and the one before it wins only if
    // strictly nearer. With 10, 20, 30, a mouse at 14 picks 10 and one at 15 picks 20. Past the
    // last x the index equals the size and steps back to the last point.
    if (index == x_.size() || (index > 0 && x - double(x_[index - 1]) < double(x_[index]) - x))
        --index;
    return index;
}

QPoint ChartWidget::positionOf(std::int64_t x) const {
    const Layout layout = this->layout();
    return QPoint(int(std::lround(layout.pixelX(double(x)))), int(layout.plot.center().y()));
}

// paintEvent splits this text and matches rows to series by position, so the order must stay: the
// x, the series, then the compared ones.
QString ChartWidget::readoutText(std::size_t index) const {
    if (index >= x_.size()) return {};
    QStringList lines;
    lines << (xTitle_.isEmpty() ? u"x"_s : xTitle_) + u" "_s + QString::number(x_[index]);
    for (const auto* set : {&series_, &compared_})
        for (const ChartSeries& series : *set)
            lines << series.name + u"："_s + ValueText(series.values.at(index));
    return lines.join(u'\n');
}

bool ChartWidget::saveImage(const QString& path) {
    // grab() renders through paintEvent, so a readout showing at that moment becomes part of the
    // image.
    const QPixmap image = grab();
    // QSaveFile replaces the target only on commit; if the PNG encoding fails, an existing file at
    // that path stays as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

QSize ChartWidget::sizeHint() const { return {480, 260}; }
QSize ChartWidget::minimumSizeHint() const { return {240, 160}; }

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    mouse_ = event->position().toPoint();
    // nearestIndex looks only at the horizontal position, so the rectangle test is what ends the
    // hover above and below the plot.
    const auto index = layout().plot.adjusted(-4, -4, 4, 4).contains(event->position())
                           ? nearestIndex(event->position().x())
                           : std::nullopt;
    // Over a point every move repaints, even with the index unchanged, because the box follows the
    // mouse. Outside the plot only the change to no point does.
    if (index != hovered_ || index) {
        hovered_ = index;
        update();
    }
}

void ChartWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_.reset();
    update();
}

void ChartWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Nothing measured from the font or palette is stored, so a repaint is enough to pick up the
    // new one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    const Layout layout = this->layout();
    const QRectF& plot = layout.plot;
    // Comes after the fill, so a widget too small for a plot still shows a plain background.
    if (plot.width() < 10 || plot.height() < 10) return;
    const QFontMetrics metrics = fontMetrics();
    painter.setRenderHint(QPainter::Antialiasing);

    // The legend.
    for (std::size_t i = 0; i < layout.legend.size(); ++i) {
        // Legend entries run through the series and then the compared ones: with 3 series, entry 4
        // is the twin of series 1 and takes its colour, dashed.
        const bool compared = i >= series_.size();
        const std::size_t s = compared ? i - series_.size() : i;
        const QString& name = compared ? compared_[s].name : series_[s].name;
        const QRectF& box = layout.legend[i];
        painter.setPen(SeriesPen(colours, int(s), compared, 2));
        painter.drawLine(QPointF(box.left(), box.center().y()),
                         QPointF(box.left() + kSampleWidth, box.center().y()));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(box.adjusted(kSampleWidth + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         name);
    }

    // The grid, the ticks and their labels.
    QColor gridColour = colours.color(QPalette::Mid);
    gridColour.setAlpha(90);
    const QPen gridPen(gridColour, 1);
    const QPen axisPen(colours.color(QPalette::Text), 1);
    for (const double y : Ticks(layout.yMin, layout.yMax, layout.yStep)) {
        const double py = layout.pixelY(y);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
        painter.drawText(QRectF(0, py - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, Number(y));
    }
    for (const double x : Ticks(layout.xMin, layout.xMax, layout.xStep)) {
        const double px = layout.pixelX(x);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        painter.drawText(QRectF(px - 50, plot.bottom() + 5, 100, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, Number(x));
    }
    painter.setPen(axisPen);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(plot.left(), plot.bottom() + 5 + metrics.height(), plot.width(),
                            metrics.height() + 2),
                     Qt::AlignHCenter | Qt::AlignBottom, xTitle_);

    painter.save();
    // The 3 extra pixels leave room for a dot on the edge: radius 2 plus half of the 2-pixel pen.
    painter.setClipRect(plot.adjusted(-3, -3, 3, 3));

    // The current value and the crossings behind the lines.
    QPen crossingPen(colours.color(QPalette::Text), 1, Qt::DotLine);
    for (const std::int64_t x : crossings_) {
        const double px = layout.pixelX(double(x));
        painter.setPen(crossingPen);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setBrush(colours.text());
        painter.drawPolygon(
            QPolygonF({QPointF(px, plot.bottom() - 8), QPointF(px + 4, plot.bottom() - 4),
                       QPointF(px, plot.bottom()), QPointF(px - 4, plot.bottom() - 4)}));
    }
    if (marker_) {
        const double px = layout.pixelX(double(*marker_));
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }

    // The series, each broken where a value is missing; lone points as dots.
    const bool dots = x_.size() <= std::size_t(plot.width() / 20);
    auto drawSet = [&](const std::vector<ChartSeries>& set, bool dashed) {
        for (std::size_t s = 0; s < set.size(); ++s) {
            const QPen pen = SeriesPen(colours, int(s), dashed, 2);
            painter.setPen(pen);
            painter.setBrush(pen.color());
            QPainterPath path;
            bool open = false;
            const auto& values = set[s].values;
            for (std::size_t i = 0; i < x_.size() && i < values.size(); ++i) {
                if (!values[i]) {
                    open = false;
                    continue;
                }
                const QPointF point(layout.pixelX(double(x_[i])),
                                    layout.pixelY(double(*values[i])));
                // A point with no neighbour on either side would add only a moveTo to the path,
                // which draws nothing, so it needs a dot to be seen.
                const bool alone =
                    (i == 0 || !values[i - 1]) && (i + 1 >= values.size() || !values[i + 1]);
                if (dots || alone) painter.drawEllipse(point, 2.0, 2.0);
                if (open)
                    path.lineTo(point);
                else
                    path.moveTo(point);
                open = true;
            }
            // The brush set for the dots would otherwise fill the area enclosed by the line.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    };
    drawSet(series_, false);
    drawSet(compared_, true);
    painter.restore();

    // The marker's label just inside the top of the plot, on the side with room.
    if (marker_ && double(*marker_) >= layout.xMin && double(*marker_) <= layout.xMax) {
        const double px = layout.pixelX(double(*marker_));
        const QString text = (markerLabel_.isEmpty() ? QString() : markerLabel_ + u" "_s) +
                             QString::number(*marker_);
        const double textWidth = metrics.horizontalAdvance(text) + 8;
        // At px 300 with a text width of 60 and the plot ending at 350, the right side would reach
        // 364, so the label starts at 236 instead.
        const double left = px + textWidth + 4 <= plot.right() ? px + 4 : px - 4 - textWidth;
        const QRectF label(left, plot.top() + 2, textWidth, metrics.height() + 2);
        QColor back = colours.color(QPalette::Base);
        back.setAlpha(220);
        painter.fillRect(label, back);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(label, Qt::AlignCenter, text);
    }

    if (!hovered_) return;
    // The readout: a line through the point, the values marked, and a box of
    // exact numbers beside the mouse.
    const std::size_t index = *hovered_;
    const double px = layout.pixelX(double(x_[index]));
    painter.setPen(QPen(colours.color(QPalette::Text), 1, Qt::DashLine));
    painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    auto markSet = [&](const std::vector<ChartSeries>& set) {
        for (std::size_t s = 0; s < set.size(); ++s) {
            if (!set[s].values.at(index)) continue;
            // The outline in the background colour sets the dot off from the lines it covers.
            painter.setPen(QPen(colours.color(QPalette::Base), 1));
            painter.setBrush(SeriesColour(colours, int(s)));
            painter.drawEllipse(QPointF(px, layout.pixelY(double(*set[s].values[index]))), 4, 4);
        }
    };
    markSet(series_);
    markSet(compared_);

    const QStringList lines = readoutText(index).split(u'\n');
    int textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int rowHeight = metrics.height();
    // Room for the line sample and the widest row, with a 6-pixel inset at either side.
    const QSizeF size(kSampleWidth + 4 + textWidth + 12, rowHeight * lines.size() + 8);
    QPointF corner(mouse_.x() + 14, mouse_.y() + 14);
    // Too far right, the box flips to the mouse's other side: in a widget 480 wide, a box of 120
    // at mouse x 400 would end at 534 and so starts at 266. Too low, it only slides up.
    if (corner.x() + size.width() > width()) corner.setX(mouse_.x() - 14 - size.width());
    if (corner.y() + size.height() > height()) corner.setY(height() - size.height() - 1);
    // Done last, so that a box larger than the widget loses its right or bottom part and not the
    // beginning of its text.
    corner.setX(std::max(0.0, corner.x()));
    corner.setY(std::max(0.0, corner.y()));
    const QRectF box(corner, size);
    painter.setPen(QPen(colours.color(QPalette::ToolTipText), 1));
    painter.setBrush(colours.toolTipBase());
    painter.drawRect(box);
    for (int row = 0; row < lines.size(); ++row) {
        const QRectF line(box.left() + 6, box.top() + 4 + row * rowHeight, box.width() - 12,
                          rowHeight);
        if (row > 0) {
            // Row 0 is the x and has no sample. With 2 series, rows 1 and 2 are theirs and row 3
            // is the first compared one.
            const bool compared = std::size_t(row - 1) >= series_.size();
            const int s = compared ? row - 1 - int(series_.size()) : row - 1;
            painter.setPen(SeriesPen(colours, s, compared, 2));
            painter.drawLine(QPointF(line.left(), line.center().y()),
                             QPointF(line.left() + kSampleWidth - 4, line.center().y()));
        }
        painter.setPen(colours.color(QPalette::ToolTipText));
        painter.drawText(line.adjusted(kSampleWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         lines[row]);
    }
}

}  // namespace lanyue::ui
