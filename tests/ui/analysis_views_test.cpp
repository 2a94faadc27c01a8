// The "明细" and "对比" views over a window held in memory and over the real
// main window: what they show after refresh(), the one-open-figure rule of
// the step tree, the file dialog and config.txt as the comparison's other
// side, and that nothing ever opens a box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <ostream>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "core/memory_form.h"
#include "core/settings_file.h"
#include "test_support.h"
#include "ui/analysis/compare_view.h"
#include "ui/analysis/explain_view.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::MemoryForm;
using lanyue::ui::CompareView;
using lanyue::ui::ExplainView;

template <class Child>
Child* Find(QWidget* parent, const char* name) {
    Child* child = parent->findChild<Child*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A view shown, as its tab shows it, once it has computed what it shows.
void ShowAndWait(QWidget& view) {
    view.show();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(&view));
}
// Refreshed, once it has computed again.
void RefreshAndWait(ExplainView& view) {
    view.refresh();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(&view));
}

QStringList TopLevelTexts(const QTreeView* tree) {
    QStringList texts;
    for (int i = 0; i < tree->model()->rowCount(); ++i)
        texts << tree->model()->index(i, 0).data().toString();
    return texts;
}

// A figure's entry in the tree.
QModelIndex Figure(const QTreeView* tree, int row) { return tree->model()->index(row, 0); }

// The step rows of one figure, each as "name|formula|value|rounding|result".
QStringList StepRows(const QModelIndex& figure) {
    const QAbstractItemModel* model = figure.model();
    QStringList rows;
    for (int i = 0; i < model->rowCount(figure); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << model->index(i, c, figure).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

void SetArmour(MemoryForm& form, const char16_t* each) {
    for (const char* name : {"edFTK", "edFKJ", "edFXZ", "edFYYD", "edFYQT"})
        form.setEditText(QString::fromLatin1(name), QString::fromUtf16(each));
}

TEST(ExplainView, ShowsEachFigureWithItsChineseSteps) {
    lanyue::test::CapturedDialogs& dialogs = lanyue::test::CaptureDialogs();
    MemoryForm form(lanyue::kMainFields);
    form.setEditText(u"edJG"_s, u"10"_s);
    SetArmour(form, u"10");
    ExplainView view(form);
    ShowAndWait(view);
    QTreeView* tree = Find<QTreeView>(&view, "treeSteps");
    EXPECT_EQ(TopLevelTexts(tree),
              QStringList({"PG下限 = 16", "PG上限 = 32", "YG下限 = 10", "YG上限 = 24", "总攻 = 82",
                           "生命 = 86", "精气 = 63", "体力 = 54", "负重 = 155", "防御 = 55",
                           "总伤下限 = 60", "总伤上限 = 134"}));
    const QStringList defence = StepRows(Figure(tree, 9));
    EXPECT_EQ(
        defence.value(0),
        "输入：筋骨 = 10，头盔 = 10，甲 = 10，靴 = 10，腰带 = 10，其他 = 10，仙族 = 未勾选||||");
    EXPECT_TRUE(defence.contains("除数|仙族 180，否则 200|200||"));
    EXPECT_TRUE(defence.contains("筋骨倍率|商 + 1|1.050000001|单精度舍入|1.049999952"));
    EXPECT_TRUE(defence.contains("筋骨加成|筋骨 整除 3|3||"));
    EXPECT_TRUE(defence.contains("防御|装备部分 + 筋骨加成|55.49999619|四舍六入五成双|55"));
    EXPECT_TRUE(defence.contains("比率|防御 ÷ 装备防御和|1.1|单精度舍入|1.100000024，显示为 1.10"));
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"十二项数值均已算出。"_s);
    // One line a row: a formula cut short for want of room is whole in its tooltip.
    EXPECT_TRUE(tree->uniformRowHeights());
    EXPECT_FALSE(tree->wordWrap());
    const QModelIndex formula = tree->model()->index(3, 1, Figure(tree, 9));
    EXPECT_FALSE(formula.data().toString().isEmpty());
    EXPECT_EQ(formula.data(Qt::ToolTipRole), formula.data());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A sheet for the walk over the view: the built-in values with some edits
// and ticks changed by settings key, and how many figures it reaches.
struct WordsSheet {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    int figuresReached;
};

void PrintTo(const WordsSheet& sheet, std::ostream* os) { *os << sheet.name; }

class ExplainViewWords : public ::testing::TestWithParam<WordsSheet> {};

// What a player reads in 明细 (every row of every figure, open or not, its
// tooltips, the headers, the hint and the check box) holds no identifier of
// the code, on sheets that take each branch and stop at each place.
TEST_P(ExplainViewWords, ShowNoIdentifierOfTheCode) {
    lanyue::test::CaptureDialogs();
    MemoryForm form(lanyue::kMainFields);
    for (const auto& [key, value] : GetParam().values) {
        const lanyue::Field* field =
            lanyue::FieldForKey(lanyue::kMainFields, QString::fromLatin1(key));
        ASSERT_NE(field, nullptr) << key;
        form.setValue(*field, QString::fromUtf8(value));
    }
    ExplainView view(form);
    ShowAndWait(view);
    QTreeView* tree = Find<QTreeView>(&view, "treeSteps");
    const QAbstractItemModel* model = tree->model();
    ASSERT_EQ(model->rowCount(), GetParam().figuresReached);

    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    texts << Find<QLabel>(&view, "lblHint")->text()
          << Find<QCheckBox>(&view, "chkExpandAll")->text();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex figure = Figure(tree, i);
        texts << figure.data().toString();
        for (int j = 0; j < model->rowCount(figure); ++j) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex step = model->index(j, c, figure);
                texts << step.data().toString() << step.data(Qt::ToolTipRole).toString();
            }
        }
    }
    for (const QString& text : texts)
        EXPECT_EQ(lanyue::test::ForeignWords(text), QStringList()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ExplainViewWords,
    ::testing::Values(
        WordsSheet{"BuiltIn", {}, 12},
        WordsSheet{"XianzuAndFiveEnergies", {{"XZ", "1"}, {"WQCY", "1"}}, 12},
        WordsSheet{"Negatives", {{"DJ", "-10"}, {"YS", "-30"}, {"JG", "-7"}, {"TP", "-3"}}, 12},
        // Actual normal damage above 0; elemental damage below 0.
        WordsSheet{
            "DamageBothSidesOfZero", {{"FJSH", "400"}, {"DFYF", "500"}, {"DFDJ", "300"}}, 12},
        WordsSheet{"PowersOfTen", {{"DFYF", "1e-20"}, {"JNGJ", "1e-30"}, {"SMB", "1e-25"}}, 12},
        WordsSheet{"NoArmour",
                   {{"FTK", "0"}, {"FKJ", "0"}, {"FXZ", "0"}, {"FYYD", "0"}, {"FYQT", "0"}},
                   9},
        WordsSheet{"NoElementalAttack", {{"BGX", "0"}, {"HGX", "0"}, {"DGX", "0"}}, 2},
        WordsSheet{"BadHiddenField", {{"BGFX", "x"}}, 5},
        WordsSheet{"BadOpponentField", {{"DFYF", "x"}}, 10},
        WordsSheet{"BadCoreField", {{"TP", ""}}, 0}),
    lanyue::test::RowName());

TEST(ExplainView, OpensOneFigureAtATimeUnlessAllAreAsked) {
    MemoryForm form(lanyue::kMainFields);
    ExplainView view(form);
    ShowAndWait(view);
    QTreeView* tree = Find<QTreeView>(&view, "treeSteps");
    QCheckBox* all = Find<QCheckBox>(&view, "chkExpandAll");
    const int figures = tree->model()->rowCount();
    ASSERT_EQ(figures, 12);
    tree->expand(Figure(tree, 0));
    tree->expand(Figure(tree, 9));
    EXPECT_FALSE(tree->isExpanded(Figure(tree, 0)));
    EXPECT_TRUE(tree->isExpanded(Figure(tree, 9)));

    RefreshAndWait(view);  // the open figure stays open
    EXPECT_TRUE(tree->isExpanded(Figure(tree, 9)));
    EXPECT_FALSE(tree->isExpanded(Figure(tree, 0)));

    all->setChecked(true);
    for (int i = 0; i < figures; ++i) EXPECT_TRUE(tree->isExpanded(Figure(tree, i)));
    RefreshAndWait(view);
    for (int i = 0; i < figures; ++i) EXPECT_TRUE(tree->isExpanded(Figure(tree, i)));

    tree->setCurrentIndex(tree->model()->index(1, 0, Figure(tree, 3)));
    all->setChecked(false);
    for (int i = 0; i < figures; ++i) EXPECT_EQ(tree->isExpanded(Figure(tree, i)), i == 3) << i;
}

// The columns open as wide as the view itself makes them once every step
// shows, though no figure is open yet; the last column takes the rest.
TEST(ExplainView, OpensWithColumnsWideEnoughForEveryStep) {
    MemoryForm form(lanyue::kMainFields);
    ExplainView view(form);
    view.resize(1600, 4000);  // every step row on screen, for the view's own measure
    ShowAndWait(view);
    QTreeView* tree = Find<QTreeView>(&view, "treeSteps");
    QHeaderView* header = tree->header();
    QList<int> opened;
    for (int c = 0; c < 4; ++c) opened << header->sectionSize(c);

    RefreshAndWait(view);  // a refresh keeps the widths
    for (int c = 0; c < 4; ++c) EXPECT_EQ(header->sectionSize(c), opened[c]) << c;

    Find<QCheckBox>(&view, "chkExpandAll")->setChecked(true);
    for (int c = 0; c < 4; ++c) {
        const int before = header->sectionSize(c);
        tree->resizeColumnToContents(c);
        EXPECT_GE(opened[c], header->sectionSize(c)) << c;
        EXPECT_GT(opened[c], header->sectionSizeHint(c)) << c;  // wider than the header alone
        header->resizeSection(c, before);
    }
}

TEST(ExplainView, ShowsTheFiguresReachedAndWhatStoppedTheRest) {
    lanyue::test::CapturedDialogs& dialogs = lanyue::test::CaptureDialogs();
    MemoryForm form(lanyue::kMainFields);
    ExplainView view(form);
    ShowAndWait(view);
    SetArmour(form, u"0");
    RefreshAndWait(view);
    QTreeView* tree = Find<QTreeView>(&view, "treeSteps");
    EXPECT_EQ(tree->model()->rowCount(), 9);  // up to 负重
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"计算在此停止：Floating point division by zero."_s);

    form.setEditText(u"edTP"_s, QString());
    RefreshAndWait(view);
    EXPECT_EQ(tree->model()->rowCount(), 0);
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"计算在此停止：体魄值输入有误!"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The views read the real main window's edits as they are when refreshed.
TEST(ExplainView, ReadsTheMainWindow) {
    lanyue::test::CaptureDialogs();
    lanyue::ui::MainWindow window;
    ExplainView view(window);
    ShowAndWait(view);
    Find<QLineEdit>(&window, "edDJ")->setText(u"99"_s);
    RefreshAndWait(view);
    EXPECT_EQ(Figure(Find<QTreeView>(&view, "treeSteps"), 8).data().toString(), u"负重 = 645"_s);
}

class CompareViewTest : public lanyue::test::WindowTest {
protected:
    // A settings file written from the built-in values with some edits changed.
    QString SaveSettings(const QString& path, const QList<std::pair<const char*, QString>>& edits) {
        MemoryForm form(lanyue::kMainFields);
        for (const auto& [name, text] : edits) form.setEditText(QString::fromLatin1(name), text);
        lanyue::SaveFormSettings(&form, path);
        return path;
    }

    // A view shown, as its tab shows it, once it has compared.
    static void ShowAndWait(CompareView& view) {
        view.show();
        ASSERT_TRUE(lanyue::test::WaitUntilIdle(&view));
    }
    static void Settle(CompareView& view) { ASSERT_TRUE(lanyue::test::WaitUntilIdle(&view)); }

    static QString FigureRow(CompareView& view, int row) {
        const QAbstractItemModel* figures = lanyue::test::TableOf(&view, "tblFigures");
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << lanyue::test::CellText(figures, row, c);
        return cells.join(u'|');
    }
    static QString InputText(CompareView& view, int row, int column) {
        return lanyue::test::CellText(lanyue::test::TableOf(&view, "tblInputs"), row, column);
    }
    static int Rows(CompareView& view, const char* table) {
        return lanyue::test::RowCount(lanyue::test::TableOf(&view, table));
    }
    // Marked the higher of its pair: bold, as the table draws it.
    static bool Bold(CompareView& view, int row, int column) {
        return lanyue::test::TableOf(&view, "tblFigures")
            ->index(row, column)
            .data(Qt::FontRole)
            .value<QFont>()
            .bold();
    }
};

TEST_F(CompareViewTest, ComparesWithAChosenFile) {
    MemoryForm form(lanyue::kMainFields);
    CompareView view(form);
    ShowAndWait(view);
    dialogs_->nextOpenPath = SaveSettings(WorkFile(u"99J.txt"_s), {{"edDJ", u"99"_s}});
    Find<QPushButton>(&view, "btnChooseFile")->click();
    ASSERT_EQ(dialogs_->openRequests.size(), 1);
    EXPECT_EQ(view.comparedFile(), dialogs_->nextOpenPath);
    Settle(view);

    ASSERT_EQ(Rows(view, "tblInputs"), 1);
    EXPECT_EQ(InputText(view, 0, 0), u"等级"_s);
    EXPECT_EQ(InputText(view, 0, 1), u"99"_s);
    EXPECT_EQ(InputText(view, 0, 2), u"1"_s);

    EXPECT_EQ(FigureRow(view, 5), u"生命|310|75|-235"_s);
    EXPECT_EQ(FigureRow(view, 8), u"负重|645|155|-490"_s);
    EXPECT_EQ(FigureRow(view, 9), u"防御|280|280|0"_s);
    EXPECT_TRUE(Bold(view, 8, 1));  // the file's load is higher
    EXPECT_FALSE(Bold(view, 8, 2));
    EXPECT_FALSE(Bold(view, 9, 1));  // equal: neither
    EXPECT_FALSE(Bold(view, 9, 2));
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"有 1 项输入不同。"_s);

    // Current values that change follow on refresh; the file is read again.
    form.setEditText(u"edDJ"_s, u"99"_s);
    form.setChecked(u"chkXZ"_s, true);
    view.refresh();
    Settle(view);
    ASSERT_EQ(Rows(view, "tblInputs"), 1);
    EXPECT_EQ(InputText(view, 0, 0), u"仙族"_s);
    EXPECT_EQ(InputText(view, 0, 1), u"未勾选"_s);
    EXPECT_EQ(InputText(view, 0, 2), u"勾选"_s);
    EXPECT_EQ(FigureRow(view, 9), u"防御|280|281|+1"_s);
    EXPECT_TRUE(Bold(view, 9, 2));

    // A cancelled dialog keeps the file.
    const QString chosen = view.comparedFile();
    dialogs_->nextOpenPath.clear();
    Find<QPushButton>(&view, "btnChooseFile")->click();
    EXPECT_EQ(view.comparedFile(), chosen);
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// Life falls from near 2^63 to near −2^63: the change needs 65 bits, and
// the higher side is still the file's.
TEST_F(CompareViewTest, MarksTheHigherSideBeyondSixtyFourBits) {
    MemoryForm form(lanyue::kMainFields);
    form.setEditText(u"edDJ"_s, u"99"_s);
    form.setEditText(u"edTP"_s, u"2000000000"_s);
    form.setEditText(u"edSMB"_s, u"-5.5e10"_s);
    SaveSettings(ConfigPath(),
                 {{"edDJ", u"99"_s}, {"edTP", u"2000000000"_s}, {"edSMB", u"5.5e10"_s}});
    CompareView view(form);
    ShowAndWait(view);
    EXPECT_EQ(FigureRow(view, 5),
              u"生命|8800000145250000235|-8800000113249999765|-17600000258500000000"_s);
    EXPECT_EQ(
        lanyue::test::CellText(lanyue::test::TableOf(&view, "tblFigures"), 5, 1, Qt::ToolTipRole),
        u"较高"_s);
    EXPECT_TRUE(Bold(view, 5, 1));
    EXPECT_FALSE(Bold(view, 5, 2));
}

TEST_F(CompareViewTest, ComparesWithConfigTxtAndSaysWhenItIsMissing) {
    QFile::remove(ConfigPath());
    MemoryForm form(lanyue::kMainFields);
    CompareView view(form);
    ShowAndWait(view);
    EXPECT_EQ(view.comparedFile(), ConfigPath());
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"无法读取对比文件：Cannot open file %1."_s.arg(lanyue::test::Native(ConfigPath())));
    EXPECT_EQ(Rows(view, "tblFigures"), 0);
    // Empty, the tables still have their column headers.
    const QAbstractItemModel* figures = lanyue::test::TableOf(&view, "tblFigures");
    EXPECT_EQ(figures->columnCount(), 4);
    EXPECT_EQ(lanyue::test::HeaderText(figures, 1), u"对比文件"_s);
    EXPECT_EQ(lanyue::test::HeaderText(lanyue::test::TableOf(&view, "tblInputs"), 0),
              u"不同的输入"_s);

    SaveSettings(ConfigPath(), {});
    Find<QPushButton>(&view, "btnCompareConfig")->click();
    Settle(view);
    EXPECT_EQ(Rows(view, "tblInputs"), 0);
    EXPECT_EQ(FigureRow(view, 11), u"总伤上限|134|134|0"_s);
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"输入与对比文件相同。"_s);
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

TEST_F(CompareViewTest, ShowsNoFiguresForASideThatStops) {
    MemoryForm form(lanyue::kMainFields);
    form.setEditText(u"edTP"_s, QString());
    SaveSettings(ConfigPath(), {{"edFTK", u"0"_s},
                                {"edFKJ", u"0"_s},
                                {"edFXZ", u"0"_s},
                                {"edFYYD", u"0"_s},
                                {"edFYQT", u"0"_s},
                                {"edTP", u"3"_s}});
    CompareView view(form);
    ShowAndWait(view);
    EXPECT_EQ(FigureRow(view, 0), u"PG下限|—|—|—"_s);
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"对比文件的计算未完成：Floating point division by zero.\n"
              "当前数值的计算未完成：体魄值输入有误!"_s);
    ASSERT_GE(Rows(view, "tblInputs"), 1);
    EXPECT_EQ(InputText(view, 0, 0), u"体魄"_s);
    EXPECT_EQ(InputText(view, 0, 2), u"（空）"_s);
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// Out of sight the view reads no file: a refresh marks it stale, and it
// compares once it shows.
TEST_F(CompareViewTest, AHiddenViewComparesWhenItShows) {
    MemoryForm form(lanyue::kMainFields);
    CompareView view(form);
    SaveSettings(ConfigPath(), {{"edDJ", u"99"_s}});
    view.refresh();
    EXPECT_FALSE(view.findChild<lanyue::ui::BackgroundJob*>()->isBusy());
    EXPECT_EQ(Rows(view, "tblFigures"), 0);
    ShowAndWait(view);
    EXPECT_EQ(Rows(view, "tblFigures"), 12);
    EXPECT_EQ(InputText(view, 0, 0), u"等级"_s);
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

}  // namespace
