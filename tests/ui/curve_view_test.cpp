// The "曲线" tab of the "分析" window: its table against the core's curve,
// the live update as the main window changes, the compared file, and the
// exports, which never wait for a real dialog; and never a box.
#include "ui/analysis/curve_view.h"

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <ostream>

#include "core/analysis_text.h"
#include "core/curve.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "test_support.h"
#include "ui/analysis/analysis_window.h"
#include "ui/widgets/chart_widget.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::ui::ChartWidget;
using lanyue::ui::CurveView;

// The "分析" window of the start-up's main window, on its "曲线" tab; no case
// may raise a box.
class CurveViewTest : public lanyue::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        CreateWindows();
        ShowMain();
        main_->findChild<QPushButton*>(u"btnAnalysis"_s)->click();
        window_ = main_->findChild<lanyue::ui::AnalysisWindow*>();
        ASSERT_NE(window_, nullptr);
        view_ = Find<CurveView>(window_, "tabCurve");
        ASSERT_NE(view_, nullptr);
        // Out of sight the tab computes nothing: it computes once in front.
        EXPECT_TRUE(view_->curves().current.empty());
        lanyue::test::ShowTab(Find<QTabWidget>(window_, "tabAnalysis"), view_);
        Settle();
        model_ = Find<QTableView>(view_, "tblCurve")->model();
    }

    void TearDown() override {
        EXPECT_TRUE(dialogs_->messages.isEmpty()) << dialogs_->messages.join(u'|').toStdString();
        EXPECT_TRUE(dialogs_->errors.isEmpty()) << dialogs_->errors.join(u'|').toStdString();
        WindowTest::TearDown();
    }

    void Type(const char* name, const QString& text) {
        Find<QLineEdit>(main_.get(), name)->setText(text);
    }
    // Lets the debounce timer fire and the curves be computed.
    void Settle() { ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_)); }
    void Choose(const lanyue::Field& field, int from, int to) {
        auto* combo = Find<QComboBox>(view_, "cmbCurveField");
        combo->setCurrentIndex(combo->findText(field.captionText()));
        Find<QSpinBox>(view_, "spnCurveFrom")->setValue(from);
        Find<QSpinBox>(view_, "spnCurveTo")->setValue(to);
        Settle();
    }
    // Ticks exactly these figures, and lets the table follow.
    void Show(std::initializer_list<lanyue::Figure> figures) {
        auto* list = Find<QListWidget>(view_, "lstCurveFigures");
        for (int i = 0; i < list->count(); ++i) {
            const bool on = std::find(figures.begin(), figures.end(),
                                      static_cast<lanyue::Figure>(i)) != figures.end();
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        Settle();
    }
    QStringList Row(int row) const {
        QStringList cells;
        for (int c = 0; c < model_->columnCount(); ++c)
            cells << model_->index(row, c).data().toString();
        return cells;
    }
    QStringList Header() const {
        QStringList cells;
        for (int c = 0; c < model_->columnCount(); ++c)
            cells << model_->headerData(c, Qt::Horizontal).toString();
        return cells;
    }
    // The rows the core's curve gives for these figures of `form` (and of
    // `compared`, when given), as the table shows them.
    static QList<QStringList> Expected(const lanyue::FormValues& form, const lanyue::Field& field,
                                       lanyue::CurveRange range,
                                       std::initializer_list<lanyue::Figure> figures,
                                       const lanyue::FormValues* compared = nullptr) {
        const auto mine = lanyue::ComputeCurve(form, field, range);
        const auto theirs =
            compared ? lanyue::ComputeCurve(*compared, field, range) : decltype(mine){};
        auto text = [](const lanyue::CurvePoint& point, lanyue::Figure figure) {
            return point.evaluation.completed() ? lanyue::IntToStr(point.evaluation[figure])
                                                : u"—"_s;
        };
        QList<QStringList> rows;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            QStringList row{lanyue::IntToStr(mine[i].x)};
            for (const auto figure : figures) row << text(mine[i], figure);
            if (compared)
                for (const auto figure : figures) row << text(theirs[i], figure);
            rows << row;
        }
        return rows;
    }
    QList<QStringList> Rows() const {
        QList<QStringList> rows;
        for (int r = 0; r < model_->rowCount(); ++r) rows << Row(r);
        return rows;
    }
    QString Status() const { return Find<QLabel>(view_, "lblCurveStatus")->text(); }
    ChartWidget* Chart() const { return Find<ChartWidget>(view_, "chartCurve"); }

    lanyue::ui::AnalysisWindow* window_ = nullptr;
    CurveView* view_ = nullptr;
    QAbstractItemModel* model_ = nullptr;
};

// The tab opens on the level from its value now to 99 with 生命 and 总伤上限.
TEST_F(CurveViewTest, StartsOnTheLevelUpTo99MarkedAtItsValueNow) {
    using lanyue::Figure;
    EXPECT_EQ(Find<QComboBox>(view_, "cmbCurveField")->currentText(), u"等级"_s);
    EXPECT_EQ(Header(), QStringList({"等级", "生命", "总伤上限"}));
    EXPECT_EQ(Rows(), Expected(*main_, lanyue::main_field::DJ, {1, 99, 1},
                               {Figure::Life, Figure::DamageUpper}));
    EXPECT_EQ(Chart()->marker(), 1);
    EXPECT_EQ(Chart()->xValues().size(), 99u);
}

struct RangeCase {
    const char* name;
    const lanyue::Field* field;
    int from, to;
    std::int64_t step;  // the one that keeps the points within the limit
};

class CurveViewRanges : public CurveViewTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CurveViewRanges, TableEqualsTheCoreCurve) {
    using lanyue::Figure;
    const RangeCase& c = GetParam();
    Choose(*c.field, c.from, c.to);
    Show({Figure::PGLower, Figure::Defence, Figure::DamageUpper});
    EXPECT_EQ(Header(), QStringList({c.field->captionText(), "PG下限", "防御", "总伤上限"}));
    EXPECT_EQ(Rows(), Expected(*main_, *c.field, {c.from, c.to, c.step},
                               {Figure::PGLower, Figure::Defence, Figure::DamageUpper}));
    EXPECT_EQ(view_->curves().range.step, c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CurveViewRanges,
    ::testing::Values(RangeCase{"Strength", &lanyue::main_field::LL, 4, 104, 1},
                      // -24 divides by zero: one row of "—".
                      RangeCase{"OpponentDefenceThroughAFailure", &lanyue::main_field::DFFY, -30,
                                -20, 1},
                      RangeCase{"SkillAttackStepped", &lanyue::main_field::JNGJ, 0, 30000, 3},
                      RangeCase{"EmptyWhenReversed", &lanyue::main_field::DJ, 50, 10, 1}),
    lanyue::test::RowName());

TEST_F(CurveViewTest, StatusSaysWhereThePointsStop) {
    Choose(lanyue::main_field::DFFY, -30, -20);
    EXPECT_TRUE(Status().contains(u"有 1 点无法计算，首个在对方普防 -24"_s))
        << Status().toStdString();
    Choose(lanyue::main_field::DJ, 50, 10);
    EXPECT_TRUE(Status().contains(u"范围无效"_s)) << Status().toStdString();
}

TEST_F(CurveViewTest, FollowsTheMainWindowAfterAPause) {
    using lanyue::Figure;
    Choose(lanyue::main_field::TP, 3, 103);
    // The tab's own choices redraw the tab at once, not the whole window.
    EXPECT_FALSE(window_->findChild<QTimer*>(u"tmrRefresh"_s)->isActive());
    Type("edSMB", u"0"_s);
    Type("edTP", u"40"_s);
    Settle();
    EXPECT_EQ(Rows(), Expected(*main_, lanyue::main_field::TP, {3, 103, 1},
                               {Figure::Life, Figure::DamageUpper}));
    EXPECT_EQ(Chart()->marker(), 40);
    Type("edTP", u"abc"_s);
    Settle();
    EXPECT_EQ(Chart()->marker(), std::nullopt);
}

// A settings file's curve beside the current one, dashed, with the places
// where they cross in the status line.
TEST_F(CurveViewTest, ComparedFileAddsItsCurvesAndTheirCrossings) {
    using lanyue::Figure;
    lanyue::test::WriteFile(WorkFile(u"other.txt"_s), "SMB=0\r\nTP=30\r\n");
    dialogs_->nextOpenPath = WorkFile(u"other.txt"_s);
    Choose(lanyue::main_field::TP, 3, 60);
    Show({Figure::Life});
    Find<QPushButton>(view_, "btnCurveCompare")->click();
    Settle();

    lanyue::MemoryForm file = lanyue::CopyOfMainValues(*main_);
    file.setEditText(u"edSMB"_s, u"0"_s);
    EXPECT_EQ(Header(), QStringList({"体魄", "生命", "生命（对比）"}));
    EXPECT_EQ(Rows(), Expected(*main_, lanyue::main_field::TP, {3, 60, 1}, {Figure::Life}, &file));
    // The file's life gains no 20%: its curve stays below, they never cross.
    EXPECT_TRUE(Chart()->crossings().empty());

    Find<QPushButton>(view_, "btnCurveClearCompare")->click();
    Settle();
    EXPECT_EQ(Header(), QStringList({"体魄", "生命"}));

    dialogs_->nextOpenPath = WorkFile(u"missing.txt"_s);
    Find<QPushButton>(view_, "btnCurveCompare")->click();
    Settle();
    EXPECT_TRUE(Status().contains(u"无法读取对比文件"_s)) << Status().toStdString();
    Show({Figure::Life, Figure::Defence});  // redrawn, not read again: still said
    EXPECT_TRUE(Status().contains(u"无法读取对比文件"_s)) << Status().toStdString();
}

TEST_F(CurveViewTest, ExportsTheTableAsCsvAndTheChartAsPng) {
    using lanyue::Figure;
    Choose(lanyue::main_field::DFFY, -25, -23);
    Show({Figure::Life, Figure::DamageUpper});

    dialogs_->nextSavePath = WorkFile(u"curve.csv"_s);
    Find<QPushButton>(view_, "btnCurveExportTable")->click();
    QFile csv(WorkFile(u"curve.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(),
              "\xEF\xBB\xBF"
              "对方普防,生命,总伤上限\r\n-25,75,135\r\n-24,—,—\r\n-23,75,134\r\n");
    ASSERT_EQ(dialogs_->saveRequests.size(), 1);
    EXPECT_EQ(dialogs_->saveRequests[0].fileName, u"曲线-对方普防.csv"_s);
    EXPECT_TRUE(dialogs_->saveRequests[0].confirmOverwrite);

    dialogs_->nextSavePath = WorkFile(u"curve.png"_s);
    Find<QPushButton>(view_, "btnCurveExportImage")->click();
    const QImage image(WorkFile(u"curve.png"_s), "PNG");
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Chart()->size() * Chart()->devicePixelRatio());

    dialogs_->nextSavePath.clear();  // cancelled: nothing written
    QFile::remove(WorkFile(u"curve.png"_s));
    Find<QPushButton>(view_, "btnCurveExportImage")->click();
    EXPECT_FALSE(QFile::exists(WorkFile(u"curve.png"_s)));

    dialogs_->nextSavePath = WorkFile(u"no/such/folder/curve.csv"_s);
    Find<QPushButton>(view_, "btnCurveExportTable")->click();
    EXPECT_TRUE(Status().contains(u"无法写入表格文件"_s)) << Status().toStdString();
}

// The tab at the width 分析 gives it: the chart beside the controls where
// both fit, else above them; either way the chart has room, every button is
// in sight and nothing scrolls sideways.
struct WidthCase {
    const char* name;
    int width;
    bool chartAbove;
};

class CurveViewWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CurveViewWidths, ChartAndButtonsStayInSight) {
    lanyue::MemoryForm form(lanyue::kMainFields);
    CurveView view(form);
    view.resize(GetParam().width, 700);
    view.show();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(&view));
    ASSERT_LE(view.minimumSizeHint().width(), GetParam().width);
    auto inView = [&view](const QWidget* widget) {
        return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
    };
    const QRect chart = inView(view.findChild<ChartWidget*>(u"chartCurve"_s));
    const QRect list = inView(view.findChild<QListWidget*>(u"lstCurveFigures"_s));
    EXPECT_EQ(chart.bottom() < list.top(), GetParam().chartAbove);
    EXPECT_EQ(chart.left() > list.right(), !GetParam().chartAbove);
    EXPECT_GE(chart.width(), view.width() / 2);
    for (const QPushButton* button : view.findChildren<QPushButton*>())
        EXPECT_TRUE(view.rect().contains(inView(button))) << button->objectName().toStdString();
    EXPECT_EQ(view.findChild<QTableView*>(u"tblCurve"_s)->horizontalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(Views, CurveViewWidths,
                         ::testing::Values(WidthCase{"BesideAMovedMainWindow", 620, true},
                                           WidthCase{"Laptop", 900, false},
                                           WidthCase{"Wide", 1400, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
