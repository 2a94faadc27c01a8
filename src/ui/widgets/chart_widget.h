// A small line chart of whole numbers over whole x, drawn with QPainter in
// the palette's colours: round ticks on both axes, a legend, a vertical
// marker at one x, a readout of every series' exact value at the x nearest
// the mouse, and optionally a second, dashed set of the same series (a
// compared file) with the x where a series and its twin cross marked.
// A value that is missing (its calculation did not complete) leaves a gap.
//
// It knows nothing of the core: the curve tab and the growth table hand it
// plain numbers.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace lanyue::ui {

struct ChartSeries {
    QString name;
    std::vector<std::optional<std::int64_t>> values;  // one per x; nullopt: a gap
};

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // `x` ascending; every series holds one value per x. `compared` is empty
    // or holds the twin of each of `series`, in the same order.
    void setData(std::vector<std::int64_t> x, std::vector<ChartSeries> series,
                 std::vector<ChartSeries> compared = {});
    void setXTitle(const QString& title);
    // The vertical line at the current value, headed by `label` and the
    // value; none when nullopt.
    void setMarker(std::optional<std::int64_t> x, const QString& label = {});

    const std::vector<std::int64_t>& xValues() const { return x_; }
    std::optional<std::int64_t> marker() const { return marker_; }
    // The x at which a series and its compared twin change places, ascending:
    // the first x where their order differs from the order before (or where
    // they meet after differing).
    const std::vector<std::int64_t>& crossings() const { return crossings_; }

    // The point under the mouse, when there is one.
    std::optional<std::size_t> hoveredIndex() const { return hovered_; }
    // The readout at a point: the x, then each series' exact value ("—" for
    // none), one per line.
    QString readoutText(std::size_t index) const;
    // Where the point with this x is drawn, in widget coordinates (the middle
    // of the plot's height).
    QPoint positionOf(std::int64_t x) const;

    // The chart as a PNG image; false when the file cannot be written.
    bool saveImage(const QString& path);

    // The colour of the series at `index`: hues spread around the circle,
    // light on a dark base and dark on a light one.
    static QColor SeriesColour(const QPalette& palette, int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    void findCrossings();
    std::optional<std::size_t> nearestIndex(double pixelX) const;

    std::vector<std::int64_t> x_;
    std::vector<ChartSeries> series_;
    std::vector<ChartSeries> compared_;
    std::vector<std::int64_t> crossings_;
    std::optional<std::int64_t> low_, high_;  // the extremes of every value drawn
    QString xTitle_;
    std::optional<std::int64_t> marker_;
    QString markerLabel_;
    std::optional<std::size_t> hovered_;
    QPoint mouse_;
};

}  // namespace lanyue::ui
