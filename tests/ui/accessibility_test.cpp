// The windows as Qt's accessibility interface gives them to a screen reader
// (AT-SPI on Linux, UI Automation on Windows): every control named after
// what it holds, the labels tied to their inputs, table rows and columns
// named, status lines as status bars, and the keys between windows and tabs.
#include "ui/base/accessibility.h"

#include <QtCore/qtestsupport_core.h>
#include <QtWidgets/qtestsupport_widgets.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>

#include "core/analysis_text.h"
#include "test_support.h"
#include "ui/analysis/analysis_window.h"
#include "ui/windows/window_builder.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

struct SpokenCase {
    const char* name;
    const char16_t* caption;
    const char16_t* side;
    const char16_t* groupTitle;
    const char16_t* spoken;
};

class Spoken : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(Spoken, NamesAFieldAsItsPlaceTellsItApart) {
    const SpokenCase& c = GetParam();
    EXPECT_EQ(SpokenName(c.caption, c.side, c.groupTitle), QString::fromUtf16(c.spoken));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, Spoken,
    ::testing::Values(
        SpokenCase{"Plain", u"力量", u"", u"", u"力量"},
        SpokenCase{"Colon", u"凤羽:", u"", u"", u"凤羽"},
        SpokenCase{"LowerBound", u"武器下限", u"", u"", u"武器 下限"},
        SpokenCase{"UpperBound", u"护符PG上限", u"", u"", u"护符PG 上限"},
        SpokenCase{"BoundInside", u"生命上限增加", u"", u"", u"生命上限增加"},
        SpokenCase{"BoundAlone", u"下限", u"", u"", u"下限"},
        SpokenCase{"Side", u"普攻下限", u"当前", u"当前数据", u"当前 普攻 下限"},
        SpokenCase{"SideSaidAlready", u"当前等级", u"当前", u"当前数据", u"当前等级"},
        SpokenCase{"TitleDropped", u"到达等级普攻下限", u"到达", u"到达等级", u"到达 普攻 下限"},
        SpokenCase{"TypeCaption", u"附加火焰伤害:", u"到达", u"到达等级", u"到达 附加火焰伤害"}),
    test::RowName());

QString NameOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

bool IsInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractButton*>(widget) &&
            !qobject_cast<const QPushButton*>(widget) && widget->focusPolicy() != Qt::NoFocus);
}

// The controls a player works: edits, lists, boxes and buttons (Qt's own
// parts of a combo box, spin box, tab bar or scroll area aside).
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window) continue;
        const QWidget* parent = widget->parentWidget();
        const bool part =
            widget->objectName().startsWith(u"qt_"_s) ||
            (parent && (qobject_cast<const QComboBox*>(parent) ||
                        qobject_cast<const QAbstractSpinBox*>(parent) ||
                        qobject_cast<const QAbstractItemView*>(parent) ||
                        parent->inherits("QTabBar") || parent->objectName().startsWith(u"qt_"_s)));
        if (part) continue;
        if (IsInput(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QAbstractItemView*>(widget))
            controls << widget;
    }
    return controls;
}

// Every control named; no two inputs alike; none named after its group.
void ExpectSpokenApart(QWidget* window) {
    QSet<QString> inputs;
    for (QWidget* control : Controls(window)) {
        const QString name = NameOf(control);
        const QString what = control->objectName() + u" ("_s +
                             QLatin1String(control->metaObject()->className()) + u") in "_s +
                             window->objectName();
        EXPECT_FALSE(name.isEmpty()) << what.toStdString();
        if (!IsInput(control) || name.isEmpty()) continue;
        EXPECT_FALSE(inputs.contains(name)) << what.toStdString() << " " << name.toStdString();
        inputs.insert(name);
        for (auto* group = qobject_cast<QGroupBox*>(control->parentWidget()); group;
             group = nullptr)
            EXPECT_NE(name, group->title()) << what.toStdString();
    }
}

// Runs the command bound to `keys` in `window` (a shortcut or an action),
// as the key press does; false when the window binds nothing to them.
bool Press(QWidget* window, const QKeySequence& keys) {
    for (QShortcut* shortcut : window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
        if (shortcut->key() == keys) {
            emit shortcut->activated();
            return true;
        }
    }
    for (QAction* action : window->actions()) {
        if (action->shortcut() == keys) {
            action->trigger();
            return true;
        }
    }
    return false;
}

class Accessibility : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        CreateWindows();
        ShowMain();
    }
    QString Named(QWidget* window, const char* name) { return NameOf(Find(window, name)); }
};

TEST_F(Accessibility, MainWindowSpeaksEachFieldByItsCaption) {
    ExpectSpokenApart(main_.get());
    EXPECT_EQ(Named(main_.get(), "edLL"), u"力量"_s);
    EXPECT_EQ(Named(main_.get(), "edWQX"), u"武器 下限"_s);
    EXPECT_EQ(Named(main_.get(), "edWQS"), u"武器 上限"_s);
    EXPECT_EQ(Named(main_.get(), "mmoResult"), u"计算结果"_s);
    auto* spinner = Find(main_.get(), "UpDown3");
    EXPECT_EQ(NameOf(spinner->findChild<QWidget*>(u"up"_s)), u"力量 加一"_s);
    EXPECT_EQ(NameOf(spinner->findChild<QWidget*>(u"down"_s)), u"力量 减一"_s);
    // Each label that names something is tied to the input it tells about
    // and says that input's whole name, which a screen reader speaks for the
    // input; a mark that only decorates («->», «%») is tied to none. The
    // credit line and the lines after it (the zoom, the status) stand alone.
    for (QLabel* label : main_->findChildren<QLabel*>()) {
        if (QStringList{u"Label29"_s, u"lblZoom"_s, u"lblOpponent"_s, u"lblStatus"_s}.contains(
                label->objectName()))
            continue;
        const std::string what = label->objectName().toStdString();
        if (label->text() == u"->"_s || label->text() == u"%"_s) {
            EXPECT_EQ(label->buddy(), nullptr) << what;
            continue;
        }
        ASSERT_NE(label->buddy(), nullptr) << what;
        EXPECT_EQ(NameOf(label), label->buddy()->accessibleName()) << what;
    }
    EXPECT_EQ(Find<QLabel>(main_.get(), "lblWQ")->buddy(), Find(main_.get(), "edWQX"));
    EXPECT_EQ(NameOf(Find(main_.get(), "lblWQ")), u"武器 下限"_s);
}

TEST_F(Accessibility, GreenWindowSpeaksNowAndTargetApartAndFollowsTheType) {
    GreenWindow& green = OpenGreen();
    ExpectSpokenApart(&green);
    EXPECT_EQ(Named(&green, "edPGX"), u"当前 普攻 下限"_s);
    EXPECT_EQ(Named(&green, "edPGXEnd"), u"到达 普攻 下限"_s);
    EXPECT_EQ(Named(&green, "edLevelEnd"), u"到达等级"_s);
    EXPECT_EQ(Named(&green, "btnCal"), u"计算 到达等级"_s);
    EXPECT_EQ(Named(&green, "btnLWJS"), u"计算 经验"_s);
    auto* type = Find<QComboBox>(&green, "cmbType");
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(Named(&green, "edFJ"), u"当前 附加火焰伤害"_s);
    EXPECT_EQ(Named(&green, "edFJEnd"), u"到达 附加火焰伤害"_s);
    EXPECT_EQ(Named(&green, "edXiEnd"), u"到达 吸血"_s);
    // The labels say their fields' names, which follow the type.
    for (QLabel* label : green.findChildren<QLabel*>()) {
        if (label->buddy()) {
            EXPECT_EQ(NameOf(label), label->buddy()->accessibleName())
                << label->objectName().toStdString();
        }
    }
}

TEST_F(Accessibility, GrowthTableNamesEachRowByItsLevel) {
    GreenWindow green(main_.get());
    Find<QPushButton>(&green, "btnGrowth")->click();
    auto* growth = green.findChild<QWidget*>(u"frmGrowth"_s);
    ASSERT_NE(growth, nullptr);
    ExpectSpokenApart(growth);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Find(growth, "lblGrowthStatus"))->role(),
              QAccessible::StatusBar);
    auto* rows = Find<QAbstractItemView>(growth, "tblGrowth");
    ASSERT_GT(test::RowCount(rows->model()), 1);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(rows)->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleTableCellInterface* cell = table->cellAt(1, 1)->tableCellInterface();
    EXPECT_EQ(test::HeaderName(cell->rowHeaderCells()), test::CellText(rows->model(), 1, 0));
    EXPECT_EQ(test::HeaderName(cell->columnHeaderCells()), test::HeaderText(rows->model(), 1));
    EXPECT_FALSE(Find(growth, "chartGrowth")->accessibleDescription().isEmpty());
}

TEST_F(Accessibility, AnalysisNamesItsTablesRowsAndStatusAndTurnsTabsByKey) {
    Find<QPushButton>(main_.get(), "btnCal")->click();  // a config.txt to compare with
    main_->findChild<QPushButton*>(u"btnAnalysis"_s)->click();
    auto* analysis = main_->findChild<AnalysisWindow*>();
    ASSERT_NE(analysis, nullptr);
    auto* tabs = Find<QTabWidget>(analysis, "tabAnalysis");
    tabs->setCurrentIndex(2);  // 对比, which computes once in front
    Find<QPushButton>(analysis, "btnCompareConfig")->click();
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    ExpectSpokenApart(analysis);

    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(Find(analysis, "lblStatus"));
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_EQ(status->text(QAccessible::Name), Find<QLabel>(analysis, "lblStatus")->text());

    // A compared figure's cell is read with its row's figure and its column.
    auto* figures = Find<QAbstractItemView>(analysis, "tblFigures");
    ASSERT_GT(figures->model()->rowCount(), 0);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(figures)->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleTableCellInterface* cell = table->cellAt(0, 2)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(test::HeaderName(cell->rowHeaderCells()), test::CellText(figures->model(), 0, 0));
    EXPECT_EQ(test::HeaderName(cell->columnHeaderCells()), u"当前"_s);

    // 加点's tables: a point value is read with its attribute's step and its figure.
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    QAccessibleTableInterface* values =
        QAccessible::queryAccessibleInterface(Find(analysis, "tblPointValues"))->tableInterface();
    ASSERT_NE(values, nullptr);
    QAccessibleTableCellInterface* value = values->cellAt(4, 5)->tableCellInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(test::HeaderName(value->rowHeaderCells()), u"体魄 +10"_s);
    EXPECT_EQ(test::HeaderName(value->columnHeaderCells()), FigureLabel(Figure::Life));

    // The tabs turn both ways, and wrap.
    struct Turn {
        QKeyCombination keys;
        int tab;
    };
    for (const Turn& turn :
         {Turn{Qt::CTRL | Qt::Key_Tab, 1}, Turn{Qt::CTRL | Qt::Key_PageDown, 2},
          Turn{Qt::CTRL | Qt::Key_PageUp, 1}, Turn{Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 0},
          Turn{Qt::CTRL | Qt::Key_PageUp, 5}}) {
        ASSERT_TRUE(Press(analysis, QKeySequence(turn.keys)))
            << QKeySequence(turn.keys).toString().toStdString();
        EXPECT_EQ(tabs->currentIndex(), turn.tab)
            << QKeySequence(turn.keys).toString().toStdString();
    }
}

TEST_F(Accessibility, KeysOpenAnalysisAndComeBackToTheMainWindow) {
    ASSERT_TRUE(Press(main_.get(), OpenAnalysisKeys()));
    auto* analysis = main_->findChild<AnalysisWindow*>();
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(analysis->isVisible());
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    analysis->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(analysis));
    ASSERT_TRUE(Press(analysis, MainWindowKeys()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    GreenWindow green(main_.get());  // as "绿武计算" makes it
    EXPECT_TRUE(Press(&green, MainWindowKeys()));
}

}  // namespace
}  // namespace lanyue::ui
