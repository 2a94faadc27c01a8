// 方案 and 对手 in the windows: the 方案 tab of 分析 over builds and opponents
// in their folders beside config.txt (figures, side by side with the best
// marked, the matrix), its commands on the files and the main window, files
// dropped in by hand, and the main window's 对手 (its name after the credit
// line, Ctrl+1 … Ctrl+9). Every name box and confirmation is captured. The
// files' names start with a letter that fixes their order: how Chinese names
// sort is the platform's (by their sounds with ICU, by code point under Wine).
#include "ui/analysis/builds_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>

#include "core/analysis_text.h"
#include "core/builds.h"
#include "core/settings_file.h"
#include "core/share_code.h"
#include "test_support.h"
#include "ui/analysis/analysis_window.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

using test::SendKey;
using test::WriteFile;

class BuildsViewTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        RemoveFolders();
        // The trash of this run, not the user's. Under Wine the shell's
        // recycle bin would keep this program from ending: no trash there.
        dataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", WorkFile(u"data"_s).toUtf8());
#ifdef Q_OS_WIN
        SetTrashForTests([](const QString&) { return std::optional<QString>(); });
#endif
        ASSERT_TRUE(QDir().mkpath(BuildsFolder()));
        ASSERT_TRUE(QDir().mkpath(OpponentsFolder()));
        WriteFile(Build(u"a力量"_s), "DJ=99\r\nLL=300\r\n");
        WriteFile(Build(u"b体魄"_s), "DJ=99\r\nTP=300\r\n");
        WriteFile(Opponent(u"a首领"_s),
                  "DFFY=450\r\nDFYF=95\r\nDFDJ=99\r\nDFSHJM=5\r\nHit=5\r\n"
                  "JNGJ=120\r\nFJSH=5\r\n");
        WriteFile(Opponent(u"b天王"_s), "DFFY=900\r\nHit=1\r\n");
        CreateWindows();
        ShowMain();
    }
    void TearDown() override {
        WindowTest::TearDown();
        SetTrashForTests({});
        RemoveFolders();
        if (dataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome_);
    }
    static void RemoveFolders() {
        QDir(BuildsFolder()).removeRecursively();
        QDir(OpponentsFolder()).removeRecursively();
    }
    static QString Build(const QString& name) { return KeptFilePath(BuildsFolder(), name); }
    static QString Opponent(const QString& name) { return KeptFilePath(OpponentsFolder(), name); }

    // 分析 open on its 方案 tab, its answer shown.
    BuildsView* OpenTab() {
        Find<QPushButton>(main_.get(), "btnAnalysis")->click();
        auto* analysis = main_->findChild<AnalysisWindow*>();
        auto* tabs = Find<QTabWidget>(analysis, "tabAnalysis");
        view_ = Find<BuildsView>(analysis, "tabBuilds");
        test::ShowTab(tabs, view_);
        EXPECT_TRUE(Idle());
        return view_;
    }
    bool Idle() const { return test::WaitUntilIdle(main_->findChild<AnalysisWindow*>()); }
    QAbstractItemModel* Table(const char* name) const { return test::TableOf(view_, name); }
    QString Cell(const char* table, int row, int column, int role = Qt::DisplayRole) const {
        return test::CellText(Table(table), row, column, role);
    }
    QStringList Column(const char* table, int column) const {
        QStringList cells;
        for (int row = 0; row < test::RowCount(Table(table)); ++row)
            cells << Cell(table, row, column);
        return cells;
    }
    // The builds whose box is ticked, by name.
    QStringList Ticked() const {
        QStringList ticked;
        for (int row = 0; row < test::RowCount(Table("tblBuilds")); ++row)
            if (Cell("tblBuilds", row, 0, Qt::CheckStateRole).toInt() == Qt::Checked)
                ticked << Cell("tblBuilds", row, 0);
        return ticked;
    }
    void Tick(int row, bool checked) const {
        QAbstractItemModel* builds = Table("tblBuilds");
        EXPECT_TRUE(builds->setData(builds->index(row, 0), checked ? Qt::Checked : Qt::Unchecked,
                                    Qt::CheckStateRole));
    }
    // The name of the highlighted build, empty for none.
    QString Highlighted() const {
        const QModelIndexList rows =
            Find<QTableView>(view_, "tblBuilds")->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }
    QString Status() const { return Find<QLabel>(view_, "lblBuildsStatus")->text(); }
    void Click(const char* button) const { Find<QPushButton>(view_, button)->click(); }
    void SelectBuild(const QString& name) const {
        for (int row = 0; row < test::RowCount(Table("tblBuilds")); ++row)
            if (Cell("tblBuilds", row, 0) == name)
                Find<QTableView>(view_, "tblBuilds")->selectRow(row);
    }
    QString MainText(const char* name) const { return Find<QLineEdit>(main_.get(), name)->text(); }

    BuildsView* view_ = nullptr;
    QByteArray dataHome_;
};

// The current sheet first, then each build by name, each with its twelve
// figures; all of them side by side; each against each opponent.
TEST_F(BuildsViewTest, ShowsEveryBuildAgainstEveryOpponent) {
    OpenTab();
    EXPECT_EQ(Column("tblBuilds", 0), (QStringList{u"当前"_s, u"a力量"_s, u"b体魄"_s}));
    const SheetEvaluation strength = EvaluateSheet(LoadBuild(Build(u"a力量"_s)));
    for (int i = 0; i < kFigureCount; ++i)
        EXPECT_EQ(Cell("tblBuilds", 1, 1 + i), IntToStr(strength.figures[std::size_t(i)]));
    EXPECT_EQ(Cell("tblBuilds", 0, 0, Qt::ToolTipRole), u"主窗口的当前数据"_s);
    EXPECT_EQ(Ticked(), (QStringList{u"当前"_s, u"a力量"_s, u"b体魄"_s}));

    QAbstractItemModel* side = Table("tblSideBySide");
    ASSERT_EQ(side->columnCount(), 4);
    EXPECT_EQ(test::HeaderText(side, 2), u"a力量"_s);
    // Life: the 体魄 build's is the best, and marked so by its sign, its
    // colour and its words.
    const int life = int(FigureIndex(Figure::Life));
    EXPECT_EQ(Cell("tblSideBySide", life, 0), u"生命"_s);
    const SheetEvaluation physique = EvaluateSheet(LoadBuild(Build(u"b体魄"_s)));
    EXPECT_EQ(Cell("tblSideBySide", life, 3), u"★"_s + IntToStr(physique[Figure::Life]));
    EXPECT_EQ(Cell("tblSideBySide", life, 3, Qt::AccessibleDescriptionRole), u"最高"_s);
    EXPECT_TRUE(side->index(life, 3).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Cell("tblSideBySide", life, 2).startsWith(u"★"_s));
    EXPECT_FALSE(side->index(life, 2).data(Qt::BackgroundRole).isValid());
    // A screen reader hears the best cell with its figure, its build and why.
    QAccessibleTableInterface* sideCells =
        QAccessible::queryAccessibleInterface(Find<QTableView>(view_, "tblSideBySide"))
            ->tableInterface();
    ASSERT_NE(sideCells, nullptr);
    QAccessibleInterface* best = sideCells->cellAt(life, 3);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->text(QAccessible::Description), u"最高"_s);
    EXPECT_EQ(test::HeaderName(best->tableCellInterface()->rowHeaderCells()), u"生命"_s);
    EXPECT_EQ(test::HeaderName(best->tableCellInterface()->columnHeaderCells()), u"b体魄"_s);
    const int defence = int(FigureIndex(Figure::Defence));
    for (int column = 1; column < 4; ++column)
        EXPECT_FALSE(Cell("tblSideBySide", defence, column).startsWith(u"★"_s))
            << "a tie is no best";

    QAbstractItemModel* matrix = Table("tblMatrix");
    ASSERT_EQ(matrix->rowCount(), 3);
    ASSERT_EQ(matrix->columnCount(), 3);
    EXPECT_EQ(test::HeaderText(matrix, 1), u"a首领"_s);
    EXPECT_EQ(test::HeaderText(matrix, 2), u"b天王"_s);
    EXPECT_EQ(test::HeaderText(matrix, 1, Qt::Vertical), u"a力量"_s) << "a row named by its build";
    MemoryForm against = LoadBuild(Build(u"a力量"_s));
    ApplyOpponent(&against, ReadOpponent({u"b天王"_s, Opponent(u"b天王"_s)}));
    const SheetEvaluation cell = EvaluateSheet(against);
    EXPECT_EQ(Cell("tblMatrix", 1, 2),
              IntToStr(cell[Figure::DamageLower]) + u'-' + IntToStr(cell[Figure::DamageUpper]));
    EXPECT_TRUE(Cell("tblMatrix", 1, 2, Qt::ToolTipRole)
                    .contains(u"生命 "_s + IntToStr(cell[Figure::Life])));
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// The current row follows the main window; a file dropped into the folder
// by hand appears, one taken away goes, one changed in place is read again.
TEST_F(BuildsViewTest, FollowsTheMainWindowAndTheFolders) {
    OpenTab();
    Find<QLineEdit>(main_.get(), "edDJ")->setText(u"99"_s);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell("tblBuilds", 0, 1 + int(FigureIndex(Figure::Load))),
              IntToStr(EvaluateSheet(*main_)[Figure::Load]));
    WriteFile(Build(u"c元神"_s), "DJ=99\r\nYS=300\r\n");
    QFile::remove(Build(u"b体魄"_s));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return Idle() &&
                   Column("tblBuilds", 0) == QStringList{u"当前"_s, u"a力量"_s, u"c元神"_s};
        },
        10000))
        << Column("tblBuilds", 0).join(u' ').toStdString();

    const int life = 1 + int(FigureIndex(Figure::Life));
    const QString before = Cell("tblBuilds", 1, life);
    WriteFile(Build(u"a力量"_s), "DJ=99\r\nTP=900\r\n");
    const QString after = IntToStr(EvaluateSheet(LoadBuild(Build(u"a力量"_s)))[Figure::Life]);
    ASSERT_NE(before, after);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Idle() && Cell("tblBuilds", 1, life) == after; }, 10000))
        << Cell("tblBuilds", 1, life).toStdString();
}

// A renamed build keeps the highlight and its tick, wherever its new name
// sorts it; a build not ticked stays so.
TEST_F(BuildsViewTest, ARenamedBuildKeepsTheHighlightAndItsTick) {
    OpenTab();
    // b体魄's box, from the keyboard.
    auto* builds = Find<QTableView>(view_, "tblBuilds");
    builds->setCurrentIndex(builds->model()->index(2, 0));
    SendKey(builds, Qt::Key_Space);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Ticked(), (QStringList{u"当前"_s, u"a力量"_s}));
    SelectBuild(u"a力量"_s);
    ASSERT_EQ(Highlighted(), u"a力量"_s);
    dialogs_->nextNames = {u"c力量"_s};
    Click("btnRenameBuild");
    EXPECT_EQ(Status(), u"已把方案「a力量」改名为「c力量」。"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return Idle() &&
                   Column("tblBuilds", 0) == QStringList{u"当前"_s, u"b体魄"_s, u"c力量"_s};
        },
        10000));
    EXPECT_EQ(Highlighted(), u"c力量"_s);
    EXPECT_EQ(Ticked(), (QStringList{u"当前"_s, u"c力量"_s}));
    EXPECT_EQ(test::HeaderText(Table("tblSideBySide"), 2), u"c力量"_s);
    // Enter on the highlight loads the renamed build.
    SendKey(Find<QTableView>(view_, "tblBuilds"), Qt::Key_Return);
    EXPECT_EQ(MainText("edLL"), u"300"_s);
    EXPECT_EQ(Status(), u"已把方案「c力量」载入主窗口。"_s);
}

// A renamed opponent keeps the highlight too; a deleted one goes.
TEST_F(BuildsViewTest, OpponentsAreRenamedAndDeleted) {
    OpenTab();
    auto* list = Find<QListWidget>(view_, "lstOpponents");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    dialogs_->nextNames = {u"c首领"_s};
    Click("btnRenameOpponent");
    EXPECT_EQ(Status(), u"已把对手「a首领」改名为「c首领」。"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Idle() && list->count() == 2 && list->item(1)->text() == u"c首领"_s; },
        10000));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), u"c首领"_s);
    EXPECT_TRUE(Find<QPushButton>(view_, "btnApplyOpponent")->isEnabled());
    EXPECT_EQ(test::HeaderText(Table("tblMatrix"), 2), u"c首领"_s);
    Click("btnDeleteOpponent");
    EXPECT_FALSE(QFile::exists(Opponent(u"c首领"_s)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle() && list->count() == 1; }, 10000));
    EXPECT_FALSE(Find<QPushButton>(view_, "btnApplyOpponent")->isEnabled());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// Beside many builds the status line stays under the builds' buttons, where
// the player looks after a command: the builds' table scrolls within itself.
TEST_F(BuildsViewTest, TheStatusLineStaysUnderTheBuildsButtons) {
    for (int i = 0; i < 30; ++i) WriteFile(Build(u"x%1"_s.arg(i, 2, 10, QChar(u'0'))), "DJ=99\r\n");
    OpenTab();
    auto* builds = Find<QTableView>(view_, "tblBuilds");
    ASSERT_EQ(test::RowCount(builds->model()), 33);
    EXPECT_GT(builds->verticalScrollBar()->maximum(), 0);
    EXPECT_LT(builds->height(), 33 * builds->rowHeight(0));
    const auto top = [this](const char* name) {
        QWidget* widget = Find<QWidget>(view_, name);
        return widget->mapTo(view_, QPoint(0, 0)).y();
    };
    auto* status = Find<QLabel>(view_, "lblBuildsStatus");
    EXPECT_GE(top("lblBuildsStatus"),
              top("grpBuilds") + Find<QGroupBox>(view_, "grpBuilds")->height());
    EXPECT_LE(top("lblBuildsStatus") + status->height(), top("grpSideBySide"));
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// A key refreshes the table where the player left it: scrolled down, with
// the current sheet's row highlighted.
TEST_F(BuildsViewTest, AKeyKeepsTheHighlightAndTheScroll) {
    for (int i = 0; i < 30; ++i) WriteFile(Build(u"x%1"_s.arg(i, 2, 10, QChar(u'0'))), "DJ=99\r\n");
    OpenTab();
    auto* builds = Find<QTableView>(view_, "tblBuilds");
    builds->selectRow(0);
    ASSERT_EQ(Highlighted(), u"当前"_s);
    QScrollBar* scroll = builds->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 0);
    Find<QLineEdit>(main_.get(), "edLL")->setText(u"66"_s);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell("tblBuilds", 0, 1 + int(FigureIndex(Figure::Attack))),
              IntToStr(EvaluateSheet(*main_)[Figure::Attack]));
    EXPECT_EQ(Highlighted(), u"当前"_s);
    EXPECT_EQ(scroll->value(), scrolled);
}

// Hidden behind another tab, 方案 computes nothing for a key; shown again,
// it shows the sheet of the moment.
TEST_F(BuildsViewTest, AHiddenTabComputesWhenShown) {
    OpenTab();
    auto* analysis = main_->findChild<AnalysisWindow*>();
    auto* tabs = Find<QTabWidget>(analysis, "tabAnalysis");
    tabs->setCurrentIndex(0);
    ASSERT_FALSE(view_->isVisible());
    const int life = 1 + int(FigureIndex(Figure::Life));
    const QString before = Cell("tblBuilds", 0, life);
    Find<QLineEdit>(main_.get(), "edTP")->setText(u"500"_s);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(view_->findChild<BackgroundJob*>()->isBusy());
    EXPECT_EQ(Cell("tblBuilds", 0, life), before) << "nothing computed while hidden";
    test::ShowTab(tabs, view_);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell("tblBuilds", 0, life), IntToStr(EvaluateSheet(*main_)[Figure::Life]));
    EXPECT_NE(Cell("tblBuilds", 0, life), before);
}

TEST_F(BuildsViewTest, SavesLoadsRenamesAndDeletesBuilds) {
    OpenTab();
    Find<QLineEdit>(main_.get(), "edLL")->setText(u"77"_s);
    dialogs_->nextNames = {u"a/b"_s};
    Click("btnSaveBuild");
    EXPECT_EQ(Status(), u"不能用这个名字：名字里不能有 \\ / : * ? \" < > | 这些字符。"_s);

    dialogs_->nextNames = {u"新方案"_s};
    Click("btnSaveBuild");
    EXPECT_EQ(dialogs_->nameLabels.last(), u"方案的名字："_s);
    EXPECT_EQ(Status(), u"已存为方案「新方案」。"_s);
    EXPECT_EQ(LoadBuild(Build(u"新方案"_s)).editText(u"edLL"), u"77"_s);

    // Over an existing build: its changes are shown first.
    Find<QLineEdit>(main_.get(), "edLL")->setText(u"88"_s);
    dialogs_->nextNames = {u"新方案"_s};
    dialogs_->nextAnswer = false;
    Click("btnSaveBuild");
    ASSERT_EQ(dialogs_->questions.size(), 1);
    EXPECT_EQ(dialogs_->questions[0].rows.first(), (QStringList{u"力量"_s, u"77"_s, u"88"_s}));
    EXPECT_EQ(Status(), u"没有替换方案「新方案」。"_s);
    EXPECT_EQ(LoadBuild(Build(u"新方案"_s)).editText(u"edLL"), u"77"_s);

    ASSERT_TRUE(Idle());
    SelectBuild(u"a力量"_s);
    Click("btnLoadBuild");
    EXPECT_EQ(MainText("edLL"), u"300"_s);
    EXPECT_EQ(MainText("edDJ"), u"99"_s);
    EXPECT_EQ(Status(), u"已把方案「a力量」载入主窗口。"_s);

    ASSERT_TRUE(Idle());
    SelectBuild(u"新方案"_s);
    dialogs_->nextNames = {u"b体魄"_s};
    Click("btnRenameBuild");
    EXPECT_EQ(Status(), u"已有名为「b体魄」的方案。"_s);
    dialogs_->nextNames = {u"d敏捷"_s};
    Click("btnRenameBuild");
    EXPECT_EQ(Status(), u"已把方案「新方案」改名为「d敏捷」。"_s);
    EXPECT_TRUE(QFile::exists(Build(u"d敏捷"_s)));

    ASSERT_TRUE(Idle());
    SelectBuild(u"d敏捷"_s);
    Click("btnDeleteBuild");
    EXPECT_FALSE(QFile::exists(Build(u"d敏捷"_s)));
    // To the trash, or where this machine's folders allow none, beside.
    EXPECT_TRUE(Status() == u"已把方案「d敏捷」移到回收站。"_s ||
                Status() == u"已把方案「d敏捷」移到「已删除」文件夹。"_s)
        << Status().toStdString();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Column("tblBuilds", 0), (QStringList{u"当前"_s, u"a力量"_s, u"b体魄"_s}));
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// Each row is what 载入 then 计算 give on the current sheet (a file with
// one key changes only that one); a file that is no build says why in its
// row, and 载入 refuses it in the same words; a build that changes nothing
// says so.
TEST_F(BuildsViewTest, EachRowIsWhatItsLoadGives) {
    WriteFile(Build(u"c只有力量"_s), "LL=300\r\n");
    WriteFile(Build(u"e空"_s), "");
    WriteFile(Build(u"f乱码"_s), QByteArray("\x00\xFF\xFE\x01garbage", 11));
    WriteFile(Build(u"g宽字"_s), QByteArray("\xFF\xFEL\0L\0=\0"
                                            "3\0",
                                            10));
    Find<QLineEdit>(main_.get(), "edDJ")->setText(u"99"_s);
    Find<QLineEdit>(main_.get(), "edTP")->setText(u"200"_s);
    OpenTab();
    const int life = 1 + int(FigureIndex(Figure::Life));
    ASSERT_EQ(Column("tblBuilds", 0).mid(3, 4),
              (QStringList{u"c只有力量"_s, u"e空"_s, u"f乱码"_s, u"g宽字"_s}));
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(Cell("tblBuilds", row, life), u"—"_s) << row;
        EXPECT_EQ(Cell("tblBuilds", row, 0, Qt::ToolTipRole), u"不是设置文件"_s) << row;
    }
    SelectBuild(u"e空"_s);
    Click("btnLoadBuild");
    EXPECT_EQ(Status(), u"无法载入方案「e空」：不是设置文件"_s);
    EXPECT_EQ(MainText("edTP"), u"200"_s);

    const QString shown = Cell("tblBuilds", 3, life);
    SelectBuild(u"c只有力量"_s);
    Click("btnLoadBuild");
    EXPECT_EQ(MainText("edLL"), u"300"_s);
    EXPECT_EQ(MainText("edTP"), u"200"_s) << "a key the file lacks keeps its value";
    EXPECT_EQ(IntToStr(EvaluateSheet(*main_)[Figure::Life]), shown);
    ASSERT_TRUE(Idle());
    SelectBuild(u"c只有力量"_s);
    Click("btnLoadBuild");
    EXPECT_EQ(Status(), u"方案「c只有力量」与主窗口的数据相同，没有改变。"_s);
#ifndef Q_OS_WIN  // where QFile::link makes a shortcut, not a link
    // A link is listed as what it is, never read nor written through.
    const QString outside = WorkFile(u"outside.txt"_s);
    WriteFile(outside, "LL=1\r\n");
    ASSERT_TRUE(QFile::link(outside, Build(u"h链接"_s)));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Idle() && Column("tblBuilds", 0).contains(u"h链接"_s); }, 10000));
    const int link = int(Column("tblBuilds", 0).indexOf(u"h链接"_s));
    EXPECT_EQ(Cell("tblBuilds", link, 0, Qt::ToolTipRole), u"不是普通文件"_s);
    dialogs_->nextNames = {u"h链接"_s};
    Click("btnSaveBuild");
    EXPECT_EQ(Status(), u"无法保存方案「h链接」：不是普通文件"_s);
    EXPECT_EQ(test::ReadFile(outside), QByteArray("LL=1\r\n"));
#endif
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

TEST_F(BuildsViewTest, MakesABuildFromACode) {
    OpenTab();
    QGuiApplication::clipboard()->setText(u"没有口令"_s);
    Click("btnBuildFromCode");
    EXPECT_EQ(Status(), u"剪贴板中没有找到配置口令。"_s);
    EXPECT_TRUE(dialogs_->nameLabels.isEmpty());
    QGuiApplication::clipboard()->setText(u"看看 LYM186RWR1S5R0FQ"_s);  // 等级 99
    dialogs_->nextNames = {u"朋友的号"_s};
    Click("btnBuildFromCode");
    EXPECT_EQ(Status(), u"已从口令新建方案「朋友的号」。"_s);
    EXPECT_EQ(LoadBuild(Build(u"朋友的号"_s)).editText(u"edDJ"), u"99"_s);
}

// 存为对手 keeps the seven values; the main window names the opponent it
// holds after its credit line, and Ctrl+N fills in the N-th.
TEST_F(BuildsViewTest, OpponentsAreKeptNamedAndFilledIn) {
    auto* held = Find<QLabel>(main_.get(), "lblOpponent");
    EXPECT_EQ(held->text(), u"对手：a首领"_s) << "the designed values are a首领's";
    EXPECT_TRUE(held->isVisible());
    Find<QLineEdit>(main_.get(), "edDFFY")->setText(u"600"_s);
    EXPECT_FALSE(held->isVisible());

    OpenTab();
    EXPECT_EQ(Find<QLabel>(view_, "lblHeldOpponent")->text(),
              u"主窗口的对手：无（伤害计算的数值与任何对手都不同）"_s);
    dialogs_->nextNames = {u"c侠客"_s};
    Click("btnSaveOpponent");
    EXPECT_EQ(Status(), u"已存为对手「c侠客」。"_s);
    const lanyue::Opponent saved = ReadOpponent({u"c侠客"_s, Opponent(u"c侠客"_s)});
    EXPECT_EQ(saved.values.size(), 7);
    EXPECT_TRUE(QTest::qWaitFor([held] { return held->text() == u"对手：c侠客"_s; }, 10000));

    // In the folder's order: a首领, b天王, c侠客.
    for (QShortcut* shortcut : main_->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_2)) emit shortcut->activated();
    EXPECT_EQ(MainText("edDFFY"), u"900"_s);
    EXPECT_EQ(MainText("edHit"), u"1"_s);
    EXPECT_EQ(MainText("edDFYF"), u"95"_s) << "a key b天王 lacks stays";
    EXPECT_EQ(held->text(), u"对手：b天王"_s);
    EXPECT_EQ(Find<QLabel>(main_.get(), "lblStatus")->text(), u"已填入对手「b天王」"_s);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Find<QLabel>(view_, "lblHeldOpponent")->text(), u"主窗口的对手：b天王"_s);

    auto* list = Find<QListWidget>(view_, "lstOpponents");
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(2);
    Click("btnApplyOpponent");
    EXPECT_EQ(MainText("edDFFY"), u"600"_s);
    EXPECT_EQ(Status(), u"已把对手「c侠客」填入主窗口。"_s);
}

// Up to eight builds side by side: a ninth tick is taken back.
TEST_F(BuildsViewTest, NoMoreThanEightSideBySide) {
    for (int i = 1; i <= 8; ++i)
        WriteFile(Build(u"x%1"_s.arg(i)), "DJ=" + QByteArray::number(90 + i) + "\r\n");
    OpenTab();
    ASSERT_EQ(test::RowCount(Table("tblBuilds")), 11);
    EXPECT_EQ(Table("tblSideBySide")->columnCount(), 1 + BuildsView::kMaxPicked);
    Tick(10, true);
    EXPECT_EQ(Status(), u"最多并排 8 个方案：先取消勾选一个。"_s);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell("tblBuilds", 10, 0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    Tick(0, false);
    ASSERT_TRUE(Idle());
    Tick(10, true);
    ASSERT_TRUE(Idle());
    QAbstractItemModel* side = Table("tblSideBySide");
    EXPECT_EQ(test::HeaderText(side, 1), u"a力量"_s) << "当前 no longer picked";
    EXPECT_EQ(test::HeaderText(side, 8), Cell("tblBuilds", 10, 0));
    EXPECT_EQ(Ticked().size(), BuildsView::kMaxPicked);
}

}  // namespace
}  // namespace lanyue::ui
