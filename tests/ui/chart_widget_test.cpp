// The chart widget: the readout at the mouse, the crossings of a series and
// its compared twin, and colours that read on light and dark bases.
#include "ui/widgets/chart_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <cstdlib>
#include <limits>

#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::ui::ChartWidget;
using Values = std::vector<std::optional<std::int64_t>>;
constexpr std::nullopt_t kGap = std::nullopt;
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

void MoveMouse(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The readout names each value exactly, "—" in a gap, for the point nearest
// the mouse, a few pixels off it included.
TEST(ChartWidget, ReadoutGivesTheExactValuesOfThePointNearestTheMouse) {
    ChartWidget chart;
    chart.resize(500, 300);
    chart.setXTitle(u"等级"_s);
    chart.setData({10, 20, 30, 40},
                  {{u"甲"_s, Values{1, 123456789012, kGap, 7}}, {u"乙"_s, Values{-5, 0, 3, 4}}},
                  {{u"甲（对比）"_s, Values{2, 4, 3, 9}}, {u"乙（对比）"_s, Values{0, 0, 0, 0}}});
    struct Case {
        std::int64_t x;
        int offset;  // pixels right of the point
        const char* readout;
    };
    const Case cases[] = {
        {10, 0, "等级 10\n甲：1\n乙：-5\n甲（对比）：2\n乙（对比）：0"},
        {20, 3, "等级 20\n甲：123456789012\n乙：0\n甲（对比）：4\n乙（对比）：0"},
        {30, -3, "等级 30\n甲：—\n乙：3\n甲（对比）：3\n乙（对比）：0"},
        {40, 2, "等级 40\n甲：7\n乙：4\n甲（对比）：9\n乙（对比）：0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        MoveMouse(&chart, chart.positionOf(c.x) + QPoint(c.offset, 0));
        ASSERT_TRUE(chart.hoveredIndex().has_value());
        EXPECT_EQ(chart.xValues()[*chart.hoveredIndex()], c.x);
        EXPECT_EQ(chart.readoutText(*chart.hoveredIndex()), QString::fromUtf8(c.readout));
    }
    MoveMouse(&chart, QPoint(1, 1));  // over the legend, outside the plot
    EXPECT_FALSE(chart.hoveredIndex().has_value());
}

// Values whose span a double cannot resolve still draw, with exact readouts.
TEST(ChartWidget, DrawsValuesAtTheEdgesOfTheWholeNumbers) {
    ChartWidget chart;
    chart.resize(400, 240);
    chart.setData({-1, 0, 1}, {{u"a"_s, Values{kHighest - 1, kHighest, kGap}}});
    EXPECT_FALSE(chart.grab().isNull());
    EXPECT_EQ(chart.readoutText(1), u"x 0\na：9223372036854775807"_s);
}

struct CrossingCase {
    const char* name;
    Values series, compared;
    std::vector<std::int64_t> crossings;
};

class ChartCrossings : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(ChartCrossings, MarkWhereASeriesAndItsTwinChangePlaces) {
    ChartWidget chart;
    chart.setData({1, 2, 3, 4, 5}, {{u"a"_s, GetParam().series}}, {{u"b"_s, GetParam().compared}});
    EXPECT_EQ(chart.crossings(), GetParam().crossings);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ChartCrossings,
    ::testing::Values(CrossingCase{"Parallel", {1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {}},
                      CrossingCase{"OnceUpward", {1, 2, 4, 5, 6}, {3, 3, 3, 3, 3}, {3}},
                      CrossingCase{"AtAMeeting", {1, 3, 3, 5, 6}, {2, 3, 3, 4, 4}, {2}},
                      CrossingCase{"TouchingIsNoCrossing", {1, 3, 1, 1, 1}, {2, 3, 2, 2, 2}, {}},
                      CrossingCase{"AcrossAGap", {1, kGap, kGap, 5, 1}, {2, 2, 2, 2, 2}, {4, 5}},
                      CrossingCase{"EqualThroughout", {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {}},
                      CrossingCase{"ExtremesWithoutOverflow",
                                   {kLowest, kHighest, 0, 0, 0},
                                   {kHighest, kLowest, 0, 0, 0},
                                   {2}}),
    lanyue::test::RowName());

// Every series stands out from the base it is drawn on, light or dark.
TEST(ChartWidget, SeriesColoursContrastWithLightAndDarkBases) {
    for (const QColor base : {QColor(Qt::white), QColor(0x20, 0x20, 0x20)}) {
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        QList<QRgb> seen;
        for (int i = 0; i < 12; ++i) {
            const QColor colour = ChartWidget::SeriesColour(palette, i);
            EXPECT_GT(std::abs(colour.lightness() - base.lightness()), 60) << i;
            EXPECT_FALSE(seen.contains(colour.rgb())) << i;
            seen << colour.rgb();
        }
    }
}

}  // namespace
