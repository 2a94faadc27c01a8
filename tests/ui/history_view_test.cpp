// 历史 in the windows: what each command puts into it (each 计算 and 保存配置
// the bytes it wrote; a load, a 口令, a 方案, the planner and a restore the
// sheet they replace; the start's own load nothing), the undo and redo of
// whole-sheet steps in the main window, a failed history write said and
// never stopping the command, and the 历史 tab of 分析.
#include "ui/analysis/history_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>

#include "core/history.h"
#include "core/settings_file.h"
#include "test_support.h"
#include "ui/analysis/analysis_window.h"
#include "ui/base/folder_watch.h"
#include "ui/windows/share_commands.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

using test::WriteFile;

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Trigger(QWidget* window, const QKeySequence& keys) {
    for (QAction* action : window->actions()) {
        if (action->shortcut() == keys) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no action for " << keys.toString().toStdString();
}

class HistoryWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        WriteFile(ConfigPath(), "DJ=90\r\n");
        CreateWindows();
        ShowMain();
    }
    static QString MainHistory() { return BesideExecutable(u"config.history"_s); }
    static QString GreenHistory() { return BesideExecutable(u"GreenConfig.history"_s); }
    static QStringList Whats(const QString& path) {
        QStringList whats;
        for (const HistoryEntry& entry : ReadHistory(path).entries) whats << entry.what;
        return whats;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(main_.get(), name); }
    QString Status() const { return Find<QLabel>(main_.get(), "lblStatus")->text(); }

    // One 计算 for each strength, in order.
    void Calculate(const QStringList& strengths) const {
        for (const QString& strength : strengths) {
            Edit("edLL")->setText(strength);
            Find<QPushButton>(main_.get(), "btnCal")->click();
        }
    }
    // 分析 open on its 历史 tab, the history read.
    HistoryView* OpenTab() {
        Find<QPushButton>(main_.get(), "btnAnalysis")->click();
        analysis_ = main_->findChild<AnalysisWindow*>();
        tabs_ = Find<QTabWidget>(analysis_, "tabAnalysis");
        view_ = Find<HistoryView>(analysis_, "tabHistory");
        test::ShowTab(tabs_, view_);
        EXPECT_TRUE(test::WaitUntilIdle(analysis_));
        return view_;
    }
    QTableView* Table() const { return Find<QTableView>(view_, "tblHistory"); }
    QAbstractItemModel* Rows() const { return test::TableOf(view_, "tblHistory"); }
    // The table's own rows, unfiltered.
    QAbstractItemModel* AllRows() const {
        return qobject_cast<QSortFilterProxyModel*>(Rows())->sourceModel();
    }
    QString ChangeOf(int row) const {
        return test::CellText(Rows(), row, Rows()->columnCount() - 1);
    }
    // The highlighted row's change text, empty for none.
    QString Highlighted() const {
        const QModelIndexList rows = Table()->selectionModel()->selectedRows();
        return rows.size() == 1 ? ChangeOf(rows.first().row()) : QString();
    }
    QString TabStatus() const { return Find<QLabel>(view_, "lblHistoryStatus")->text(); }

    AnalysisWindow* analysis_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    HistoryView* view_ = nullptr;
};

TEST_F(HistoryWindowTest, EachWriteAndEachReplacedSheetGoesIn) {
    EXPECT_FALSE(QFile::exists(MainHistory())) << "the start's own load records nothing";
    Find<QPushButton>(main_.get(), "btnCal")->click();
    const QList<HistoryEntry> first = ReadHistory(MainHistory()).entries;
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].what, u"计算"_s);
    EXPECT_EQ(first[0].file, Read(ConfigPath())) << "the bytes config.txt got";
    EXPECT_EQ(first[0].values.size(), 12);

    dialogs_->nextSavePath = WorkFile(u"99J.txt"_s);
    Find<QPushButton>(main_.get(), "btnSaveConfig")->click();
    EXPECT_EQ(ReadHistory(MainHistory()).entries.last().file, Read(WorkFile(u"99J.txt"_s)));

    // A load records the sheet it replaces, then its 计算 the sheet loaded.
    WriteFile(WorkFile(u"other.txt"_s), "DJ=95\r\n");
    Edit("edLL")->setText(u"55"_s);
    dialogs_->nextOpenPath = WorkFile(u"other.txt"_s);
    Find<QPushButton>(main_.get(), "btnLoadConfig")->click();
    EXPECT_EQ(Whats(MainHistory()),
              (QStringList{u"计算"_s, u"保存配置"_s, u"装载配置前"_s, u"计算"_s}));
    const QList<HistoryEntry> entries = ReadHistory(MainHistory()).entries;
    EXPECT_TRUE(entries[2].file.contains("LL=55\r\n")) << "the sheet as it was before the load";
    EXPECT_TRUE(entries[3].file.contains("DJ=95\r\n"));

    // The green window's own.
    GreenWindow& green = OpenGreen();
    green.findChild<QPushButton*>(u"btnCal"_s)->click();
    EXPECT_EQ(Whats(GreenHistory()), QStringList{u"计算"_s});
    EXPECT_EQ(ReadHistory(GreenHistory()).entries.last().values.size(), 11);
    EXPECT_TRUE(dialogs_->errors.isEmpty()) << dialogs_->errors.join(u'\n').toStdString();
}

// A 口令 replaces the sheet: Ctrl+Z takes it back, Ctrl+Y does it again.
TEST_F(HistoryWindowTest, AWholeSheetStepIsUndoneAndRedone) {
    Trigger(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Status(), u"没有可撤销的整表更改"_s);
    const auto before = FormSettingsEntries(*main_);
    QGuiApplication::clipboard()->setText(u"LYM186RWR1S5R0FQ"_s);  // 等级 99
    Trigger(main_.get(), PasteShareCodeKeys());
    EXPECT_EQ(Edit("edDJ")->text(), u"99"_s);
    const auto after = FormSettingsEntries(*main_);
    EXPECT_EQ(Whats(MainHistory()), QStringList{u"口令前"_s});

    Trigger(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(FormSettingsEntries(*main_), before);
    EXPECT_EQ(Status(), u"已撤销：口令"_s);
    Trigger(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(FormSettingsEntries(*main_), after);
    EXPECT_EQ(Status(), u"已重做：口令"_s);
    EXPECT_EQ(Whats(MainHistory()), (QStringList{u"口令前"_s, u"撤销前"_s, u"重做前"_s}))
        << "no sheet is lost to an undo either";
}

// Where 历史 cannot be written, 计算 still saves, and the status says why.
TEST_F(HistoryWindowTest, AFailedHistoryWriteIsSaidAndStopsNothing) {
    ASSERT_TRUE(QDir().mkpath(MainHistory()));  // a folder where the file would be
    Edit("edDJ")->setText(u"99"_s);
    Find<QPushButton>(main_.get(), "btnCal")->click();
    EXPECT_TRUE(Read(ConfigPath()).contains("DJ=99\r\n"));
    EXPECT_TRUE(Status().startsWith(u"历史记录未能写入："_s)) << Status().toStdString();
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    QDir(MainHistory()).removeRecursively();
}

// The tab lists the entries newest first with what changed, filters them,
// and puts one back on Enter, recorded so that Ctrl+Z takes it back.
TEST_F(HistoryWindowTest, TheTabListsFiltersAndPutsAnEntryBack) {
    Calculate({u"10"_s, u"20"_s, u"30"_s});
    OpenTab();
    QAbstractItemModel* rows = Rows();
    ASSERT_EQ(test::RowCount(rows), 3);
    const int change = rows->columnCount() - 1;
    EXPECT_EQ(test::HeaderText(rows, change), u"与上一条相比"_s);
    EXPECT_EQ(test::CellText(rows, 0, 1), u"计算"_s);
    EXPECT_EQ(test::CellText(rows, 0, 2), u"90"_s);
    EXPECT_TRUE(ChangeOf(0).startsWith(u"力量 20→30；属性点 442→432"_s))
        << ChangeOf(0).toStdString();
    // Cut to its column when long, never wrapped: whole on hover and for a
    // screen reader.
    EXPECT_FALSE(Table()->wordWrap());
    EXPECT_EQ(test::CellText(rows, 0, change, Qt::ToolTipRole), ChangeOf(0));
    EXPECT_EQ(test::CellText(rows, 0, change, Qt::AccessibleDescriptionRole), ChangeOf(0));
    EXPECT_EQ(ChangeOf(2), u"—"_s) << "the oldest has none before it";
    QAccessibleTableInterface* cells =
        QAccessible::queryAccessibleInterface(Table())->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 3);
    QAccessibleInterface* cell = cells->cellAt(0, change);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Description), ChangeOf(0));
    EXPECT_EQ(test::HeaderName(cell->tableCellInterface()->columnHeaderCells()), u"与上一条相比"_s);
    EXPECT_EQ(test::HeaderName(cell->tableCellInterface()->rowHeaderCells()),
              test::CellText(rows, 0, 0))
        << "a row named by its time";
    EXPECT_EQ(TabStatus(), u"共 3 条历史。"_s);

    emit Table()->activated(rows->index(2, 0));  // the oldest: 力量 10
    EXPECT_EQ(Edit("edLL")->text(), u"10"_s);
    EXPECT_EQ(Whats(MainHistory()).last(), u"恢复前"_s);
    Trigger(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Edit("edLL")->text(), u"30"_s);
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// A file that is no history is moved aside at the next 计算, which the
// status says; an entry cut short after it is passed over by the tab, which
// says so once.
TEST_F(HistoryWindowTest, ADamagedHistoryIsSaid) {
    WriteFile(MainHistory(), "garbage\n");
    Find<QPushButton>(main_.get(), "btnCal")->click();
    const QStringList aside =
        QDir(BesideExecutable(QString())).entryList({u"config.history.bad-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    for (const QString& name : aside) QFile::remove(BesideExecutable(name));
    EXPECT_TRUE(Status().contains(u"历史文件已损坏，已移到 %1，新的历史已开始"_s.arg(aside[0])))
        << Status().toStdString();
    ASSERT_EQ(ReadHistory(MainHistory()).entries.size(), 1);

    WriteFile(MainHistory(), Read(MainHistory()) + "0123456789abcdef\t2026-12-18T10:4");
    Find<QPushButton>(main_.get(), "btnAnalysis")->click();
    auto* analysis = main_->findChild<AnalysisWindow*>();
    auto* view = Find<HistoryView>(analysis, "tabHistory");
    test::ShowTab(Find<QTabWidget>(analysis, "tabAnalysis"), view);
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    EXPECT_EQ(test::RowCount(test::TableOf(view, "tblHistory")), 1);
    EXPECT_EQ(Find<QLabel>(view, "lblHistoryStatus")->text(), DamagedEntriesText(1));
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

struct FilterCase {
    const char* name;
    QString text;
    QStringList changes;  // of the rows shown, newest first
};

void PrintTo(const FilterCase& row, std::ostream* os) { *os << row.name; }

class HistoryFilterTest : public HistoryWindowTest,
                          public ::testing::WithParamInterface<FilterCase> {};

// The filter keeps the rows with its text in any column, in either case.
TEST_P(HistoryFilterTest, KeepsTheRowsHoldingItsText) {
    const FilterCase& c = GetParam();
    Calculate({u"10"_s, u"20"_s, u"30"_s});
    Edit("edLL")->setText(u"40"_s);
    dialogs_->nextSavePath = WorkFile(u"saved.txt"_s);
    Find<QPushButton>(main_.get(), "btnSaveConfig")->click();
    OpenTab();
    ASSERT_EQ(test::RowCount(Rows()), 4);
    Find<QLineEdit>(view_, "edHistoryFilter")->setText(c.text);
    QStringList shown;
    for (int row = 0; row < test::RowCount(Rows()); ++row) shown << ChangeOf(row);
    EXPECT_EQ(shown, c.changes);
    EXPECT_EQ(TabStatus(),
              u"4 条中有 %1 条含「%2」。"_s.arg(c.changes.size()).arg(c.text.trimmed()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HistoryFilterTest,
    ::testing::Values(FilterCase{"InTheChange", u"10→20"_s, {u"力量 10→20；属性点 452→442"_s}},
                      FilterCase{"InTheSource", u"保存配置"_s, {u"力量 30→40；属性点 432→422"_s}},
                      FilterCase{"AroundSpaces", u"  20→30 "_s, {u"力量 20→30；属性点 442→432"_s}},
                      FilterCase{"InTheLevel",
                                 u"90"_s,
                                 {u"力量 30→40；属性点 432→422"_s, u"力量 20→30；属性点 442→432"_s,
                                  u"力量 10→20；属性点 452→442"_s, u"—"_s}},
                      FilterCase{"Nowhere", u"没有这个"_s, {}}),
    test::RowName());

// Enter on a filtered row puts back that row's entry; after the restore's
// own entry comes in above, the highlight is still on the entry restored, so
// that Enter again takes the same sheet, filtered or not.
TEST_F(HistoryWindowTest, ARestoreUnderTheFilterTakesItsRowAndKeepsTheHighlight) {
    Calculate({u"10"_s, u"20"_s, u"30"_s});
    Edit("edLL")->setText(u"35"_s);  // a sheet the history does not hold yet
    OpenTab();
    Find<QLineEdit>(view_, "edHistoryFilter")->setText(u"10→20"_s);
    ASSERT_EQ(test::RowCount(Rows()), 1);
    Table()->setFocus();
    Table()->setCurrentIndex(Rows()->index(0, 0));
    test::SendKey(Table(), Qt::Key_Return);
    EXPECT_EQ(Edit("edLL")->text(), u"20"_s) << "the entry of the row shown, not of row 0";
    EXPECT_EQ(Whats(MainHistory()).last(), u"恢复前"_s);

    ASSERT_TRUE(QTest::qWaitFor([this] { return test::RowCount(AllRows()) == 4; }, 10000))
        << "the restore's entry is listed";
    EXPECT_EQ(Highlighted(), u"力量 10→20；属性点 452→442"_s);
    Find<QLineEdit>(view_, "edHistoryFilter")->clear();
    ASSERT_EQ(test::RowCount(Rows()), 4);
    EXPECT_EQ(Highlighted(), u"力量 10→20；属性点 452→442"_s);
    EXPECT_EQ(Table()->currentIndex().row(), 2) << "one row lower, under the restore's entry";
    Edit("edLL")->setText(u"55"_s);
    test::SendKey(Table(), Qt::Key_Return);
    EXPECT_EQ(Edit("edLL")->text(), u"20"_s);
}

// 历史 reads its file when the file changes and the tab is shown, never for
// a change of the sheet; hidden, it reads when shown again.
TEST_F(HistoryWindowTest, ReadsOnlyForItsFileAndOnlyWhenShown) {
    Calculate({u"10"_s, u"20"_s});
    OpenTab();
    ASSERT_EQ(test::RowCount(Rows()), 2);
    // The calculations' own change of the file told and read first.
    auto* watch = view_->findChild<FolderWatch*>();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QTimer* settle : watch->findChildren<QTimer*>())
                if (settle->isActive()) return false;
            return test::WaitUntilIdle(analysis_);
        },
        10000));
    int reads = 0;
    QObject::connect(AllRows(), &QAbstractItemModel::modelReset, [&reads] { ++reads; });
    Edit("edLL")->setText(u"44"_s);
    ASSERT_TRUE(test::WaitUntilIdle(analysis_));
    EXPECT_EQ(reads, 0) << "a key reads nothing";

    tabs_->setCurrentIndex(0);
    int changes = 0;
    QObject::connect(watch, &FolderWatch::changed, [&changes] { ++changes; });
    Find<QPushButton>(main_.get(), "btnCal")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 10000));
    ASSERT_TRUE(test::WaitUntilIdle(analysis_));
    EXPECT_EQ(reads, 0) << "hidden, it only notes the change";
    EXPECT_EQ(test::RowCount(Rows()), 2);

    test::ShowTab(tabs_, view_);
    ASSERT_TRUE(test::WaitUntilIdle(analysis_));
    EXPECT_EQ(test::RowCount(Rows()), 3);
    EXPECT_TRUE(ChangeOf(0).startsWith(u"力量 20→44"_s)) << ChangeOf(0).toStdString();

    // Shown, a new entry comes in by itself.
    Calculate({u"50"_s});
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return test::WaitUntilIdle(analysis_) && test::RowCount(Rows()) == 4; }, 10000));
}

}  // namespace
}  // namespace lanyue::ui
