// The "分析" window, driven from the main window: its button, one non-modal
// instance, the live and debounced update as the main window's fields
// change, the status line that says what stops a figure, the planner's
// apply button, and never a message box.
#include "ui/analysis/analysis_window.h"

#include <QtCore/qtestsupport_core.h>
#include <QtWidgets/qtestsupport_widgets.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <memory>
#include <ostream>

#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using lanyue::ui::AnalysisWindow;

constexpr int kLifeColumn = 5;
constexpr int kDefenceColumn = 9;

// The start-up's windows with the main window shown; no case may raise a box.
class AnalysisWindowTest : public lanyue::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        CreateWindows();
        ShowMain();  // its first show reports the missing config.txt
    }

    void TearDown() override {
        EXPECT_TRUE(dialogs_->messages.isEmpty()) << dialogs_->messages.join(u'|').toStdString();
        EXPECT_TRUE(dialogs_->errors.isEmpty()) << dialogs_->errors.join(u'|').toStdString();
        WindowTest::TearDown();
    }

    AnalysisWindow* Open() {
        main_->findChild<QPushButton*>(u"btnAnalysis"_s)->click();
        auto* window = main_->findChild<AnalysisWindow*>();
        EXPECT_TRUE(window && lanyue::test::WaitUntilIdle(window));
        return window;
    }
    template <class W>
    W* In(QWidget* window, const char* name) const {
        return Find<W>(window, name);
    }
    void Type(const char* name, const QString& text) {
        In<QLineEdit>(main_.get(), name)->setText(text);
    }
    // Lets the debounce timer fire and the computations end, the way the
    // event loop would.
    static void Settle(AnalysisWindow* window) { ASSERT_TRUE(lanyue::test::WaitUntilIdle(window)); }
    static QString CellText(const QWidget* window, const char* table, int row, int column) {
        return lanyue::test::CellText(lanyue::test::TableOf(window, table), row, column);
    }
};

TEST_F(AnalysisWindowTest, ButtonSitsBesideExitFollowsTheBottomAndComesLastInTabOrder) {
    auto* button = In<QPushButton>(main_.get(), "btnAnalysis");
    EXPECT_EQ(button->text(), u"分析"_s);
    EXPECT_EQ(button->geometry(), QRect(255, 654, 75, 25));
    main_->resize(600, 800);
    EXPECT_EQ(button->geometry(), QRect(255, 654 + 800 - 681, 75, 25));
    EXPECT_EQ(In<QWidget>(main_.get(), "edDFSHJM")->nextInFocusChain(), button);
    for (const lanyue::SettingsControl& control : main_->settingsControls())
        EXPECT_NE(control.name, u"btnAnalysis"_s);
}

TEST_F(AnalysisWindowTest, OneNonModalWindowThatASecondClickRaises) {
    AnalysisWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->windowTitle(), u"分析"_s);
    window->close();
    EXPECT_EQ(Open(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(main_->findChildren<AnalysisWindow*>().size(), 1);
}

TEST_F(AnalysisWindowTest, PointValuesFollowTheMainWindowAfterAPause) {
    AnalysisWindow* window = Open();
    // Built-in sheet: +1 体魄 gives life 75 → 85, +10 筋骨 defence 280 → 297.
    EXPECT_EQ(CellText(window, "tblPointValues", 0, kLifeColumn), u"+10"_s);
    EXPECT_EQ(CellText(window, "tblPointValues", 6, kDefenceColumn), u"+17"_s);
    const QAbstractItemModel* values = lanyue::test::TableOf(window, "tblPointValues");
    EXPECT_EQ(lanyue::test::HeaderText(values, 6, Qt::Vertical), u"筋骨 +10"_s);
    EXPECT_EQ(lanyue::test::HeaderText(values, 10), u"总伤\n下限"_s);
    EXPECT_TRUE(values->index(0, kLifeColumn).data(Qt::FontRole).value<QFont>().bold())
        << "a gain is bold";

    Type("edSMB", u"0"_s);  // life without its 20%: +8 per 体魄
    EXPECT_EQ(CellText(window, "tblPointValues", 0, kLifeColumn), u"+10"_s)
        << "updated before the pause";
    Settle(window);
    EXPECT_EQ(CellText(window, "tblPointValues", 0, kLifeColumn), u"+8"_s);

    Type("edLL", u"5"_s);  // one point spent: 12 left to plan
    Settle(window);
    EXPECT_EQ(In<QSpinBox>(window, "spnPoints")->value(), 12);
}

TEST_F(AnalysisWindowTest, StatusLineSaysWhatStopsAFigure) {
    AnalysisWindow* window = Open();
    auto* status = In<QLabel>(window, "lblStatus");

    Type("edBGX", u"abc"_s);
    Settle(window);
    EXPECT_TRUE(status->text().contains(u"冰攻下限不是整数"_s));
    EXPECT_TRUE(status->text().contains(u"'abc' is not a valid integer value"_s));
    Type("edBGX", u"10"_s);

    Type("edTP", QString());
    Settle(window);
    EXPECT_TRUE(status->text().contains(u"体魄值输入有误!"_s));
    Type("edTP", u"3"_s);

    // 力量 10 to 19 make PGLower 2 against a defence of -3.
    Type("edDJ", u"99"_s);
    Type("edWQX", u"1"_s);
    Type("edDFFY", u"-3"_s);
    Settle(window);
    EXPECT_TRUE(status->text().contains(u"力量 +10 无法计算：Floating point division by zero"_s));
    EXPECT_EQ(CellText(window, "tblPointValues", 5, kLifeColumn), u"—"_s);

    In<QLineEdit>(window, "edMindefence")->setText(u"100000"_s);
    Settle(window);
    EXPECT_TRUE(status->text().contains(u"达不到最低要求"_s));
    EXPECT_FALSE(In<QPushButton>(window, "btnApply")->isEnabled());
}

TEST_F(AnalysisWindowTest, ApplyWritesTheBestSplitAndTheFreePointsFollow) {
    AnalysisWindow* window = Open();
    auto* apply = In<QPushButton>(window, "btnApply");
    // Built-in sheet, 13 free points, damage: all of them on 元神.
    EXPECT_EQ(CellText(window, "tblPlan", 0, 3), u"4"_s);
    EXPECT_EQ(CellText(window, "tblPlan", 1, 3), u"17"_s);
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(In<QLineEdit>(main_.get(), "edTP")->text(), u"3"_s);
    EXPECT_EQ(In<QLineEdit>(main_.get(), "edYS")->text(), u"17"_s);
    EXPECT_EQ(In<QLineEdit>(main_.get(), "edSXD")->text(), u"0"_s);
    Settle(window);
    EXPECT_FALSE(apply->isEnabled()) << "nothing left to spend";

    // Twenty points of my own for life: all on 体魄, 8 life each.
    In<QCheckBox>(window, "chkFreePoints")->setChecked(false);
    In<QSpinBox>(window, "spnPoints")->setValue(20);
    In<QComboBox>(window, "cmbObjective")->setCurrentIndex(2);
    Settle(window);
    EXPECT_EQ(CellText(window, "tblPlan", 1, 0), u"23"_s);
    apply->click();
    EXPECT_EQ(In<QLineEdit>(main_.get(), "edTP")->text(), u"23"_s);
}

// Counts the computations the window starts away from its thread, without
// holding them.
class CountedComputations {
public:
    CountedComputations() {
        lanyue::ui::BackgroundJob::setTestGate([count = count_](std::stop_token) { ++*count; });
    }
    ~CountedComputations() { lanyue::ui::BackgroundJob::setTestGate({}); }
    CountedComputations(const CountedComputations&) = delete;
    CountedComputations& operator=(const CountedComputations&) = delete;

    int count() const { return count_->load(); }
    void reset() { count_->store(0); }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};

// The first figure's load in 明细, as its tree shows it.
QString ShownLoad(const QWidget* window) {
    const QAbstractItemModel* steps = lanyue::test::TableOf(window, "treeSteps");
    return steps && steps->rowCount() > 8 ? steps->index(8, 0).data().toString() : QString();
}

// On a small screen the page in front scrolls under the tab bar, which no
// scroll area holds, so that the tabs stay in reach.
TEST_F(AnalysisWindowTest, EachPageScrollsUnderTheTabBar) {
    AnalysisWindow* window = Open();
    auto* tabs = In<QTabWidget>(window, "tabAnalysis");
    for (const QWidget* up = tabs; up != window; up = up->parentWidget())
        EXPECT_EQ(qobject_cast<const QScrollArea*>(up), nullptr) << "the tab bar scrolls away";
    for (int i = 0; i < tabs->count(); ++i) {
        auto* page = qobject_cast<QScrollArea*>(tabs->widget(i));
        ASSERT_NE(page, nullptr) << tabs->tabText(i).toStdString();
        EXPECT_TRUE(page->widgetResizable());
    }
}

// A key computes the tab in front only; a tab out of sight keeps what it
// showed and computes when it shows.
TEST_F(AnalysisWindowTest, AKeyComputesTheTabInFrontAndAHiddenTabWhenItShows) {
    AnalysisWindow* window = Open();
    auto* tabs = In<QTabWidget>(window, "tabAnalysis");
    EXPECT_EQ(ShownLoad(window), QString()) << "明细 has never shown";
    tabs->setCurrentIndex(1);
    Settle(window);
    const QString load = ShownLoad(window);
    ASSERT_FALSE(load.isEmpty());

    tabs->setCurrentIndex(0);
    Settle(window);
    Type("edDJ", u"99"_s);
    Settle(window);
    EXPECT_EQ(ShownLoad(window), load) << "明细 is out of sight";
    tabs->setCurrentIndex(1);
    Settle(window);
    EXPECT_EQ(ShownLoad(window), u"负重 = 645"_s);

    // What one key starts, with each tab in front: 加点 its point values and
    // its plan; 曲线 its curves, then its table; 明细 and 对比 one computation;
    // 历史, which does not follow the sheet, none.
    struct Row {
        int tab;
        int computations;
    };
    CountedComputations counted;
    int points = 10;
    for (const Row row : {Row{0, 2}, Row{1, 1}, Row{2, 1}, Row{3, 2}, Row{5, 0}}) {
        tabs->setCurrentIndex(row.tab);
        Settle(window);
        counted.reset();
        Type("edLL", QString::number(++points));
        Settle(window);
        EXPECT_EQ(counted.count(), row.computations) << tabs->tabText(row.tab).toStdString();
    }
}

// Tab and Shift+Tab leave 加点's tables for the controls around them,
// instead of walking their cells.
TEST_F(AnalysisWindowTest, TabLeavesThePointsTables) {
    AnalysisWindow* window = Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* apply = In<QPushButton>(window, "btnApply");
    ASSERT_TRUE(apply->isEnabled());
    struct Row {
        const char* table;
        int key;
        const char* reached;
    };
    for (const Row row :
         {Row{"tblPlan", Qt::Key_Tab, "btnApply"}, Row{"tblPlan", Qt::Key_Backtab, "edMindefence"},
          Row{"tblPointValues", Qt::Key_Tab, "chkFreePoints"}}) {
        auto* table = In<QWidget>(window, row.table);
        table->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([table] { return table->hasFocus(); }));
        lanyue::test::SendKey(table, row.key);
        EXPECT_EQ(QApplication::focusWidget(), In<QWidget>(window, row.reached))
            << row.table << " " << row.key << ": "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
}

}  // namespace
