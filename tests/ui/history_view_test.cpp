// 历史 in the windows: what each command puts into it (each 计算 and 保存配置
// the bytes it wrote; a load, a 口令, a 方案, the planner and a restore the
// sheet they replace; the start's own load nothing), the undo and redo of
// whole-sheet steps in the main window, a failed history write said and
// never stopping the command, and the 历史 tab of 分析.
#include "ui/analysis/history_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "core/history.h"
#include "core/settings_file.h"
#include "test_support.h"
#include "ui/analysis/analysis_window.h"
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
    for (const char* strength : {"10", "20", "30"}) {
        Edit("edLL")->setText(QString::fromLatin1(strength));
        Find<QPushButton>(main_.get(), "btnCal")->click();
    }
    Find<QPushButton>(main_.get(), "btnAnalysis")->click();
    auto* analysis = main_->findChild<AnalysisWindow*>();
    auto* view = Find<HistoryView>(analysis, "tabHistory");
    Find<QTabWidget>(analysis, "tabAnalysis")->setCurrentWidget(view);
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    auto* table = Find<QTableWidget>(view, "tblHistory");
    ASSERT_EQ(table->rowCount(), 3);
    const int change = table->columnCount() - 1;
    EXPECT_EQ(table->item(0, 1)->text(), u"计算"_s);
    EXPECT_EQ(table->item(0, 2)->text(), u"90"_s);
    EXPECT_TRUE(table->item(0, change)->text().startsWith(u"力量 20→30"_s))
        << table->item(0, change)->text().toStdString();
    EXPECT_EQ(table->item(2, change)->text(), u"—"_s) << "the oldest has none before it";

    Find<QLineEdit>(view, "edHistoryFilter")->setText(u"10→20"_s);
    EXPECT_FALSE(table->isRowHidden(1));
    EXPECT_TRUE(table->isRowHidden(0));
    EXPECT_EQ(Find<QLabel>(view, "lblHistoryStatus")->text(), u"3 条中有 1 条含「10→20」。"_s);

    emit table->itemActivated(table->item(2, 0));  // the oldest: 力量 10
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
    Find<QTabWidget>(analysis, "tabAnalysis")->setCurrentWidget(view);
    ASSERT_TRUE(test::WaitUntilIdle(analysis));
    EXPECT_EQ(Find<QTableWidget>(view, "tblHistory")->rowCount(), 1);
    EXPECT_EQ(Find<QLabel>(view, "lblHistoryStatus")->text(), DamagedEntriesText(1));
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

}  // namespace
}  // namespace lanyue::ui
