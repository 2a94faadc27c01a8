// The "分析" window, driven from the main window: its button, one non-modal
// instance, the live and debounced update as the main window's fields
// change, the status line that says what stops a figure, the planner's
// apply button, and never a message box.
#include "ui/analysis/analysis_window.h"

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <memory>
#include <ostream>

#include "core/settings_file.h"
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
    static QString CellText(QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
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
    auto* values = In<QTableWidget>(window, "tblPointValues");
    // Built-in sheet: +1 体魄 gives life 75 → 85, +10 筋骨 defence 280 → 297.
    EXPECT_EQ(CellText(values, 0, kLifeColumn), u"+10"_s);
    EXPECT_EQ(CellText(values, 6, kDefenceColumn), u"+17"_s);

    Type("edSMB", u"0"_s);  // life without its 20%: +8 per 体魄
    EXPECT_EQ(CellText(values, 0, kLifeColumn), u"+10"_s) << "updated before the pause";
    Settle(window);
    EXPECT_EQ(CellText(values, 0, kLifeColumn), u"+8"_s);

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
    EXPECT_EQ(CellText(In<QTableWidget>(window, "tblPointValues"), 5, kLifeColumn), u"—"_s);

    In<QLineEdit>(window, "edMindefence")->setText(u"100000"_s);
    Settle(window);
    EXPECT_TRUE(status->text().contains(u"达不到最低要求"_s));
    EXPECT_FALSE(In<QPushButton>(window, "btnApply")->isEnabled());
}

TEST_F(AnalysisWindowTest, ApplyWritesTheBestSplitAndTheFreePointsFollow) {
    AnalysisWindow* window = Open();
    auto* apply = In<QPushButton>(window, "btnApply");
    // Built-in sheet, 13 free points, damage: all of them on 元神.
    auto* plan = In<QTableWidget>(window, "tblPlan");
    EXPECT_EQ(CellText(plan, 0, 3), u"4"_s);
    EXPECT_EQ(CellText(plan, 1, 3), u"17"_s);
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
    EXPECT_EQ(CellText(plan, 1, 0), u"23"_s);
    apply->click();
    EXPECT_EQ(In<QLineEdit>(main_.get(), "edTP")->text(), u"23"_s);
}

}  // namespace
