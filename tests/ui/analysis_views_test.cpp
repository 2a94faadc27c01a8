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
#include <QTableWidget>
#include <QTreeWidget>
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

QStringList TopLevelTexts(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The step rows of one figure, each as "name|formula|value|rounding|result".
QStringList StepRows(QTreeWidgetItem* figure) {
    QStringList rows;
    for (int i = 0; i < figure->childCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << figure->child(i)->text(c);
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
    QTreeWidget* tree = Find<QTreeWidget>(&view, "treeSteps");
    EXPECT_EQ(TopLevelTexts(tree),
              QStringList({"PG下限 = 16", "PG上限 = 32", "YG下限 = 10", "YG上限 = 24", "总攻 = 82",
                           "生命 = 86", "精气 = 63", "体力 = 54", "负重 = 155", "防御 = 55",
                           "总伤下限 = 60", "总伤上限 = 134"}));
    const QStringList defence = StepRows(tree->topLevelItem(9));
    EXPECT_EQ(
        defence.value(0),
        "输入：筋骨 = 10，头盔 = 10，甲 = 10，靴 = 10，腰带 = 10，其他 = 10，仙族 = 未勾选||||");
    EXPECT_TRUE(defence.contains("除数|仙族 180，否则 200|200||"));
    EXPECT_TRUE(defence.contains("筋骨倍率|商 + 1|1.050000001|单精度舍入|1.049999952"));
    EXPECT_TRUE(defence.contains("筋骨加成|筋骨 整除 3|3||"));
    EXPECT_TRUE(defence.contains("防御|装备部分 + 筋骨加成|55.49999619|四舍六入五成双|55"));
    EXPECT_TRUE(defence.contains("比率|防御 ÷ 装备防御和|1.1|单精度舍入|1.100000024，显示为 1.10"));
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"十二项数值均已算出。"_s);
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
    QTreeWidget* tree = Find<QTreeWidget>(&view, "treeSteps");
    ASSERT_EQ(tree->topLevelItemCount(), GetParam().figuresReached);

    QStringList texts;
    for (int c = 0; c < tree->columnCount(); ++c) texts << tree->headerItem()->text(c);
    texts << Find<QLabel>(&view, "lblHint")->text()
          << Find<QCheckBox>(&view, "chkExpandAll")->text();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* figure = tree->topLevelItem(i);
        texts << figure->text(0);
        for (int j = 0; j < figure->childCount(); ++j) {
            for (int c = 0; c < tree->columnCount(); ++c)
                texts << figure->child(j)->text(c) << figure->child(j)->toolTip(c);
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
    QTreeWidget* tree = Find<QTreeWidget>(&view, "treeSteps");
    QCheckBox* all = Find<QCheckBox>(&view, "chkExpandAll");
    tree->topLevelItem(0)->setExpanded(true);
    tree->topLevelItem(9)->setExpanded(true);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(9)->isExpanded());

    view.refresh();  // the open figure stays open
    EXPECT_TRUE(tree->topLevelItem(9)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());

    all->setChecked(true);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
    view.refresh();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());

    tree->setCurrentItem(tree->topLevelItem(3)->child(1));
    all->setChecked(false);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_EQ(tree->topLevelItem(i)->isExpanded(), i == 3) << i;
}

// The columns open as wide as the view itself makes them once every step
// shows, though no figure is open yet; the last column takes the rest.
TEST(ExplainView, OpensWithColumnsWideEnoughForEveryStep) {
    MemoryForm form(lanyue::kMainFields);
    ExplainView view(form);
    view.resize(1600, 4000);  // every step row on screen, for the view's own measure
    view.show();
    QTreeWidget* tree = Find<QTreeWidget>(&view, "treeSteps");
    QHeaderView* header = tree->header();
    QList<int> opened;
    for (int c = 0; c < 4; ++c) opened << header->sectionSize(c);

    view.refresh();  // a refresh keeps the widths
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
    SetArmour(form, u"0");
    view.refresh();
    QTreeWidget* tree = Find<QTreeWidget>(&view, "treeSteps");
    EXPECT_EQ(tree->topLevelItemCount(), 9);  // up to 负重
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"计算在此停止：Floating point division by zero."_s);

    form.setEditText(u"edTP"_s, QString());
    view.refresh();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"计算在此停止：体魄值输入有误!"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The views read the real main window's edits as they are when refreshed.
TEST(ExplainView, ReadsTheMainWindow) {
    lanyue::test::CaptureDialogs();
    lanyue::ui::MainWindow window;
    ExplainView view(window);
    Find<QLineEdit>(&window, "edDJ")->setText(u"99"_s);
    view.refresh();
    EXPECT_EQ(Find<QTreeWidget>(&view, "treeSteps")->topLevelItem(8)->text(0), u"负重 = 645"_s);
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

    QString FigureRow(CompareView& view, int row) {
        QTableWidget* figures = Find<QTableWidget>(&view, "tblFigures");
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << figures->item(row, c)->text();
        return cells.join(u'|');
    }
};

TEST_F(CompareViewTest, ComparesWithAChosenFile) {
    MemoryForm form(lanyue::kMainFields);
    CompareView view(form);
    dialogs_->nextOpenPath = SaveSettings(WorkFile(u"99J.txt"_s), {{"edDJ", u"99"_s}});
    Find<QPushButton>(&view, "btnChooseFile")->click();
    ASSERT_EQ(dialogs_->openRequests.size(), 1);
    EXPECT_EQ(view.comparedFile(), dialogs_->nextOpenPath);

    QTableWidget* inputs = Find<QTableWidget>(&view, "tblInputs");
    ASSERT_EQ(inputs->rowCount(), 1);
    EXPECT_EQ(inputs->item(0, 0)->text(), u"等级"_s);
    EXPECT_EQ(inputs->item(0, 1)->text(), u"99"_s);
    EXPECT_EQ(inputs->item(0, 2)->text(), u"1"_s);

    EXPECT_EQ(FigureRow(view, 5), u"生命|310|75|-235"_s);
    EXPECT_EQ(FigureRow(view, 8), u"负重|645|155|-490"_s);
    EXPECT_EQ(FigureRow(view, 9), u"防御|280|280|0"_s);
    QTableWidget* figures = Find<QTableWidget>(&view, "tblFigures");
    EXPECT_TRUE(figures->item(8, 1)->font().bold());  // the file's load is higher
    EXPECT_FALSE(figures->item(8, 2)->font().bold());
    EXPECT_FALSE(figures->item(9, 1)->font().bold());  // equal: neither
    EXPECT_FALSE(figures->item(9, 2)->font().bold());
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(), u"有 1 项输入不同。"_s);

    // Current values that change follow on refresh; the file is read again.
    form.setEditText(u"edDJ"_s, u"99"_s);
    form.setChecked(u"chkXZ"_s, true);
    view.refresh();
    ASSERT_EQ(inputs->rowCount(), 1);
    EXPECT_EQ(inputs->item(0, 0)->text(), u"仙族"_s);
    EXPECT_EQ(inputs->item(0, 1)->text(), u"未勾选"_s);
    EXPECT_EQ(inputs->item(0, 2)->text(), u"勾选"_s);
    EXPECT_EQ(FigureRow(view, 9), u"防御|280|281|+1"_s);
    EXPECT_TRUE(figures->item(9, 2)->font().bold());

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
    EXPECT_EQ(FigureRow(view, 5),
              u"生命|8800000145250000235|-8800000113249999765|-17600000258500000000"_s);
    QTableWidget* figures = Find<QTableWidget>(&view, "tblFigures");
    EXPECT_EQ(figures->item(5, 1)->toolTip(), u"较高"_s);
    EXPECT_TRUE(figures->item(5, 1)->font().bold());
    EXPECT_FALSE(figures->item(5, 2)->font().bold());
}

TEST_F(CompareViewTest, ComparesWithConfigTxtAndSaysWhenItIsMissing) {
    QFile::remove(ConfigPath());
    MemoryForm form(lanyue::kMainFields);
    CompareView view(form);
    EXPECT_EQ(view.comparedFile(), ConfigPath());
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"无法读取对比文件：Cannot open file %1."_s.arg(lanyue::test::Native(ConfigPath())));
    EXPECT_EQ(Find<QTableWidget>(&view, "tblFigures")->rowCount(), 0);

    SaveSettings(ConfigPath(), {});
    Find<QPushButton>(&view, "btnCompareConfig")->click();
    EXPECT_EQ(Find<QTableWidget>(&view, "tblInputs")->rowCount(), 0);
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
    EXPECT_EQ(FigureRow(view, 0), u"PG下限|—|—|—"_s);
    EXPECT_EQ(Find<QLabel>(&view, "lblStatus")->text(),
              u"对比文件的计算未完成：Floating point division by zero.\n"
              "当前数值的计算未完成：体魄值输入有误!"_s);
    QTableWidget* inputs = Find<QTableWidget>(&view, "tblInputs");
    ASSERT_GE(inputs->rowCount(), 1);
    EXPECT_EQ(inputs->item(0, 0)->text(), u"体魄"_s);
    EXPECT_EQ(inputs->item(0, 2)->text(), u"（空）"_s);
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

}  // namespace
