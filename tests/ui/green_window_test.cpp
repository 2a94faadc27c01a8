// The green weapon window, driven through its controls: captions by type, the
// projection and its checks, the experience result, the settings file that
// every instance loads on creation and its computations save, and the load
// and save commands.
#include "ui/windows/green_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "core/curve.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/settings_file.h"
#include "test_support.h"
#include "ui/display/zoom.h"
#include "ui/widgets/chart_widget.h"
#include "ui/windows/growth_window.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::test::SendKey;
using lanyue::test::WriteFile;
using lanyue::ui::GreenWindow;

// The order is that of the result lines in the settings file, and each name is the file's key
// behind a two-letter prefix: "edPGXEnd" is saved as "PGXEnd". The projection test depends on
// both, as it finds the line by position and builds the key by cutting those two letters.
const QStringList kResultEdits = {"edPGXEnd", "edPGSEnd",  "edHGXEnd", "edHGSEnd",
                                  "edBGXEnd", "edBGSEnd",  "edDGXEnd", "edDGSEnd",
                                  "edFJEnd",  "edFJTXEnd", "edXiEnd"};
// Pairs of labels, first the one of the current value and then the one of the projected value.
// Both labels of a pair carry the same caption, so each expected caption appears twice in a row.
const QStringList kCaptionLabels = {"lblFJSH",    "lblFJEnd", "lblFJTX",
                                    "lblFJTXEnd", "lblXi",    "lblXiEnd"};
// What the eleven result edits show until a projection runs. With the designed values a projection
// writes "0-2" into edXiEnd, so comparing with this list shows whether one has run.
const QStringList kUntouchedResults(11, u"0"_s);

// The lines of a settings file as text, without their line ends.
QStringList FileLines(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty list, so a test that expects lines fails on its
    // size check or its search instead of stopping here.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = lanyue::DecodeGbk(file.readAll()).split(u"\r\n"_s);
    // The last line ends in \r\n too, so the split leaves an empty string behind it: "Type=0\r\n"
    // gives "Type=0" and "". Only that one is dropped; an empty line further up stays and would
    // upset the line count.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

// Green weapon windows opened one at a time, as "绿武计算" makes them.
class GreenWindowTest : public lanyue::test::WindowTest {
protected:
    // The default type lets a test that only needs focus or key events reach a control of whatever
    // class by its object name.
    template <class W = QWidget>
    W* Get(const QString& name) const {
        return Find<W>(green_.get(), qPrintable(name));
    }
    QLineEdit* Edit(const QString& name) const { return Get<QLineEdit>(name); }
    QComboBox* Type() const { return Get<QComboBox>(u"cmbType"_s); }
    QCheckBox* Phoenix() const { return Get<QCheckBox>(u"chkFY"_s); }
    // click() does nothing on a disabled button and does not move the focus. A focus seen after a
    // click was therefore set by the window itself, which the tests of failed checks rely on.
    void Click(const QString& button) const { Get<QPushButton>(button)->click(); }

    // Picks a type from the keyboard, as a user does.
    void Pick(int index) const {
        // Home gives a known start whatever was picked before, also when nothing was. Pick(0) is
        // Home alone, Pick(4) is Home and four times Down. Keys are needed because setCurrentIndex
        // leaves the captions as they are.
        SendKey(Type(), Qt::Key_Home);
        for (int i = 0; i < index; ++i) SendKey(Type(), Qt::Key_Down);
        // A failed ASSERT returns from Pick only; the calling test goes on with the wrong type, so
        // its later failures may follow from this one.
        ASSERT_EQ(Type()->currentIndex(), index);
    }

    // The texts come back in the order of the names given, so expected lists must be written in
    // that same order.
    QStringList Texts(const QStringList& names) const {
        QStringList texts;
        for (const QString& name : names) texts.append(Edit(name)->text());
        return texts;
    }
    QStringList Results() const { return Texts(kResultEdits); }
    QStringList Captions() const {
        QStringList texts;
        for (const QString& name : kCaptionLabels) texts.append(Get<QLabel>(name)->text());
        return texts;
    }
    QStringList AllEditTexts() const {
        QStringList texts;
        // Takes in inputs and results alike. Two calls on the same window can be compared item by
        // item, as findChildren keeps its order while no child is added, removed or restacked.
        for (const QLineEdit* edit : green_->findChildren<QLineEdit*>()) texts.append(edit->text());
        return texts;
    }
    QString FocusName() const {
        // QWidget::focusWidget() is the child that last took the focus inside this window, so the
        // answer does not depend on the window being the active one. No such child gives an empty
        // name.
        return green_->focusWidget() ? green_->focusWidget()->objectName() : QString();
    }
};

// These are also the captions of 苗刀, the type at index 0. Seeing them does not tell whether that
// type was picked or nothing was, so caption tests first pick a type with other captions.
QStringList DesignedCaptions() {
    return {"附加毒素伤害:", "附加毒素伤害:", "附加小体伤害:", "附加小体伤害:", "吸体:", "吸体:"};
}

TEST_F(GreenWindowTest, FirstOpeningReportsTheMissingFileAndKeepsTheDesignedValues) {
    // Without the flag, the error about the missing settings file would not be left in dialogs_:
    // other tests open a window with no file there and then expect no errors.
    OpenGreen(/*keepCreationDialogs=*/true);
    EXPECT_EQ(dialogs_->errors,
              QStringList{"Cannot open file " + lanyue::test::Native(GreenConfigPath()) + "."});
    EXPECT_TRUE(dialogs_->messages.isEmpty());

    // -1 is the combo box's "nothing picked", which is also what a save writes as Type=-1.
    EXPECT_EQ(Type()->currentIndex(), -1);
    EXPECT_EQ(Type()->currentText(), QString());
    EXPECT_EQ(Captions(), DesignedCaptions());
    // The experience result edLWJY is the one edit here that starts empty. The projection tests
    // start from these values and set only the type and the levels, so a changed default changes
    // their results as well.
    EXPECT_EQ(
        Texts({"edLevelInit", "edPGX", "edPGS", "edHGX", "edHGS", "edBGX", "edBGS", "edDGX",
               "edDGS", "edFJ", "edFJTX", "edXi", "edLevelEnd", "edLWDJ", "edLWJY", "edFYJY"}),
        QStringList({"88", "41", "61", "25", "44", "0", "0", "1", "5", "5", "7", "0", "96", "38",
                     "", "420"}));
    EXPECT_EQ(Results(), kUntouchedResults);
    EXPECT_FALSE(Phoenix()->isChecked());
    // The percentage has its designed text, 420, but cannot be edited until the phoenix box is
    // ticked.
    EXPECT_FALSE(Edit("edFYJY")->isEnabled());
    // Opening a window only reads. The file comes into being with the first computation that
    // succeeds.
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

// The start-up's hidden green window: a missing GreenConfig.txt shows its
// error box, a file that is there loads without one, and no window is made.
TEST_F(GreenWindowTest, TheStartUpLoadReportsOnlyAMissingFile) {
    // Counted before the first load and compared after the second, so a window left behind by
    // either of them, hidden or not, shows as a difference.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    lanyue::ui::LoadGreenSettingsAtStart();
    EXPECT_EQ(dialogs_->errors,
              QStringList{"Cannot open file " + lanyue::test::Native(GreenConfigPath()) + "."});
    // Emptied so that the check after the second load judges that load alone.
    dialogs_->errors.clear();
    // A form held in memory with the same fields as the window, so that a valid file can be
    // written without opening a green window, which would spoil the count of windows.
    lanyue::MemoryForm saved(lanyue::kGreenFields);
    lanyue::SaveFormSettings(&saved, GreenConfigPath());
    lanyue::ui::LoadGreenSettingsAtStart();
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(GreenWindowTest, IsAFixedDialogWithThePickOnlyTypeListFocused) {
    GreenWindow& window = OpenGreen();
    EXPECT_EQ(window.objectName(), QString("frmGreen"));
    EXPECT_EQ(window.windowTitle(), QString("绿武计算"));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), QSize(363, 469));
    EXPECT_EQ(window.maximumSize(), QSize(363, 469));
    EXPECT_EQ(window.pos(), QPoint(410, 178));
    // The mask holds both hints, so this fails when either button is present.
    EXPECT_FALSE(window.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.font().pixelSize(), 12);

    QStringList items;
    for (int i = 0; i < Type()->count(); ++i) items.append(Type()->itemText(i));
    EXPECT_EQ(items,
              QStringList({"苗刀", "精刚剑", "娥眉刺", "乾坤刺", "如意", "钩爪斧", "狼牙槊"}));
    EXPECT_FALSE(Type()->isEditable());

    // Button1 belongs to the window and is drawn over the experience group.
    auto* button1 = Get<QPushButton>("Button1");
    auto* group3 = Get<QGroupBox>("GroupBox3");
    EXPECT_EQ(button1->parentWidget(), &window);
    EXPECT_TRUE(group3->geometry().contains(button1->geometry()));
    // Among siblings Qt paints later children over earlier ones, so the higher index means that
    // the button is drawn on top. This holds only because both have the window as their parent,
    // which is checked first.
    EXPECT_GT(window.children().indexOf(button1), window.children().indexOf(group3));

    // The focus is read after show(), when the window has settled which control starts with it.
    window.show();
    EXPECT_EQ(FocusName(), "cmbType");
}

TEST_F(GreenWindowTest, TabVisitsTheControlsGroupByGroupSkippingTheDisabledPercentage) {
    GreenWindow& window = OpenGreen();
    window.show();
    QStringList visited{FocusName()};
    // The starting control and 34 steps make the 35 names expected below. The loop ends early when
    // nothing has the focus, since SendKey needs a target; the list is then too short and the
    // comparison fails.
    for (int i = 0; i < 34 && window.focusWidget(); ++i) {
        SendKey(window.focusWidget(), Qt::Key_Tab);
        visited.append(FocusName());
    }
    // edFYJY would come after chkFY but is missing, as the box is not ticked and the edit is
    // disabled. A new control in the window needs its place in this list and one more step in the
    // loop.
    EXPECT_EQ(
        visited,
        QStringList({"cmbType",    "edLevelInit",   "edPGX",         "edPGS",     "edHGX",
                     "edHGS",      "edBGX",         "edBGS",         "edDGX",     "edDGS",
                     "edFJ",       "edFJTX",        "edXi",          "btnCal",    "edPGXEnd",
                     "edPGSEnd",   "edHGXEnd",      "edHGSEnd",      "edBGXEnd",  "edBGSEnd",
                     "edDGXEnd",   "edDGSEnd",      "edFJEnd",       "edFJTXEnd", "edXiEnd",
                     "edLevelEnd", "edLWDJ",        "edLWJY",        "btnLWJS",   "chkFY",
                     "Button2",    "btnLoadConfig", "btnSaveConfig", "btnGrowth", "Button1"}));
}

// Neither Enter nor Esc presses a button or closes the window.
struct KeyCase {
    const char* name;
    const char* focus;
    // A Qt::Key value. The cases use both Key_Return, the main key, and Key_Enter, the one on the
    // keypad, since Qt reports them as different keys.
    int key;
};

class GreenWindowKeys : public GreenWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GreenWindowKeys, DoNothing) {
    GreenWindow& window = OpenGreen();
    window.show();
    QWidget* target = Get(GetParam().focus);
    // The focus is set as well as the key sent, because a dialog's handling of Enter can depend on
    // which button has the focus.
    target->setFocus();
    SendKey(target, GetParam().key);
    EXPECT_TRUE(window.isVisible());
    // Each way a key could have pressed a button leaves its own trace: 计算 would fill the results,
    // the experience button would fill edLWJY, and either would write the settings file.
    EXPECT_EQ(Results(), kUntouchedResults);
    EXPECT_EQ(Edit("edLWJY")->text(), QString());
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

// The cases cover the type list, edits and the buttons themselves. A focused btnCal is the hardest
// one, since an ordinary dialog button would take Return as a click.
INSTANTIATE_TEST_SUITE_P(EnterAndEsc, GreenWindowKeys,
                         ::testing::Values(KeyCase{"EscInTypeList", "cmbType", Qt::Key_Escape},
                                           KeyCase{"EscInEdit", "edPGX", Qt::Key_Escape},
                                           KeyCase{"EnterInEdit", "edPGX", Qt::Key_Return},
                                           KeyCase{"EnterInTargetLevel", "edLevelEnd",
                                                   Qt::Key_Enter},
                                           KeyCase{"EnterOnCalculate", "btnCal", Qt::Key_Return},
                                           KeyCase{"EnterOnExperience", "btnLWJS", Qt::Key_Return},
                                           KeyCase{"EscOnClose", "Button2", Qt::Key_Escape}),
                         lanyue::test::RowName());

TEST_F(GreenWindowTest, CloseButtonAndCloseBoxCloseWithoutSaving) {
    for (const bool useButton : {true, false}) {
        SCOPED_TRACE(useButton ? "关闭" : "close box");
        GreenWindow& window = OpenGreen();
        window.show();
        // A changed value that no computation has saved; if closing did save, the file would now
        // appear.
        Edit("edPGX")->setText("50");
        if (useButton)
            Click("Button2");
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
        // Rejected is also the result a QDialog starts with, so this rules out that closing
        // accepts the dialog.
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(GreenConfigPath()));
    }
}

// One row for each type in the list. Each of the three captions is expected on both labels of its
// pair.
struct CaptionCase {
    int index;
    const char* item;
    const char* extraDamage;
    const char* bodySize;
    const char* drain;
};

class GreenWindowCaptions : public GreenWindowTest,
                            public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(GreenWindowCaptions, FollowThePickedTypeAndLeaveTheEdits) {
    OpenGreen();
    const CaptionCase& c = GetParam();
    // 如意, at index 4, shares none of its three captions with another type, so coming from it every
    // caption has to change. For index 4 itself the test comes from index 1, which differs in all
    // three as well.
    Pick(c.index == 4 ? 1 : 4);  // the captions of another type must be replaced
    // Taken after the first pick, so the comparison covers just the pick under test.
    const QStringList edits = AllEditTexts();
    Pick(c.index);
    EXPECT_EQ(Type()->currentText(), QString(c.item));
    EXPECT_EQ(Captions(), QStringList({c.extraDamage, c.extraDamage, c.bodySize, c.bodySize,
                                       c.drain, c.drain}));
    EXPECT_EQ(AllEditTexts(), edits);
    // Picking a type computes nothing and so saves nothing.
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

// The rows have no name field, so their test names are built from the index, as in "Index4".
INSTANTIATE_TEST_SUITE_P(
    Types, GreenWindowCaptions,
    ::testing::Values(CaptionCase{0, "苗刀", "附加毒素伤害:", "附加小体伤害:", "吸体:"},
                      CaptionCase{1, "精刚剑", "附加火焰伤害:", "附加大体伤害:", "吸血:"},
                      CaptionCase{2, "娥眉刺", "附加火焰伤害:", "附加大体伤害:", "吸血:"},
                      CaptionCase{3, "乾坤刺", "附加火焰伤害:", "附加大体伤害:", "吸血:"},
                      CaptionCase{4, "如意", "附加冰冻伤害:", "附加中体伤害:", "吸精:"},
                      CaptionCase{5, "钩爪斧", "附加火焰伤害:", "附加小体伤害:", "吸血:"},
                      CaptionCase{6, "狼牙槊", "附加火焰伤害:", "附加大体伤害:", "吸血:"}),
    [](const auto& row) { return "Index" + std::to_string(row.param.index); });

TEST_F(GreenWindowTest, AnIndexSetByTheProgramChangesNoCaption) {
    OpenGreen();
    // setCurrentIndex changes the index without Qt's activated signal, which is kept for a choice
    // made by the user. Captions follow a user's pick or a load of settings, not a bare change of
    // the index.
    Type()->setCurrentIndex(4);
    EXPECT_EQ(Captions(), DesignedCaptions());
}

TEST_F(GreenWindowTest, ALoadedIndexOutsideTheListLeavesTheCaptions) {
    const QString path = WorkFile("other.txt");
    // The list has seven items, 0 to 6, so 9 names none of them and the load ends with nothing
    // picked.
    WriteFile(path, "Type=9\r\n");
    OpenGreen();
    // 如意 has captions unlike the designed ones, so a load that put the designed captions back
    // would be noticed.
    Pick(4);
    dialogs_->nextOpenPath = path;
    Click("btnLoadConfig");
    EXPECT_EQ(Type()->currentIndex(), -1);
    EXPECT_EQ(Captions(), QStringList({"附加冰冻伤害:", "附加冰冻伤害:", "附加中体伤害:",
                                       "附加中体伤害:", "吸精:", "吸精:"}));
}

TEST_F(GreenWindowTest, PhoenixBoxEnablesThePercentageAndKeepsItsText) {
    OpenGreen();
    // setText works on a disabled edit. 333 differs from the designed 420, so the last check would
    // notice if ticking or unticking put the default back.
    Edit("edFYJY")->setText("333");
    Phoenix()->click();
    EXPECT_TRUE(Edit("edFYJY")->isEnabled());
    Phoenix()->click();
    EXPECT_FALSE(Edit("edFYJY")->isEnabled());
    EXPECT_EQ(Edit("edFYJY")->text(), QString("333"));
}

struct ProjectionCase {
    const char* name;
    // -1 leaves the type list untouched; other values are list indexes for Pick.
    int type;
    const char* levelInit;
    const char* levelEnd;
    // In the order of kResultEdits. They are texts, since the last one can be a range such as
    // "0-3".
    QStringList results;
};

class GreenWindowProjection : public GreenWindowTest,
                              public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(GreenWindowProjection, WritesTheResultsAndSavesThem) {
    const ProjectionCase& c = GetParam();
    OpenGreen();
    if (c.type >= 0) Pick(c.type);
    Edit("edLevelInit")->setText(c.levelInit);
    Edit("edLevelEnd")->setText(c.levelEnd);
    Click("btnCal");
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(Results(), c.results);
    const QStringList lines = FileLines(GreenConfigPath());
    ASSERT_EQ(lines.size(), 29);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(lines[13 + i], kResultEdits[i].mid(2) + "=" + c.results[i]);
}

// From 88 to 96 without a type only edFJTX, from 7 to 8, and edXi, from 0 to "0-2", change. From 9
// to 99 with 精刚剑 the attack values that are not zero grow too, such as 41 to 71, while 1 and 5
// stay.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, GreenWindowProjection,
                         ::testing::Values(ProjectionCase{"NoType",
                                                          -1,
                                                          "88",
                                                          "96",
                                                          {"41", "61", "25", "44", "0", "0", "1",
                                                           "5", "5", "8", "0-2"}},
                                           ProjectionCase{"JingGangJian9To99",
                                                          1,
                                                          "9",
                                                          "99",
                                                          {"71", "106", "55", "89", "0", "0", "1",
                                                           "5", "12", "13", "0-3"}}),
                         lanyue::test::RowName());

TEST_F(GreenWindowTest, SavedFileHoldsEveryControlInWindowOrder) {
    OpenGreen();
    // Ticked so that FY is saved as 1, and the line is told apart from an unticked box.
    Phoenix()->click();
    Click("btnCal");
    // Compares the whole file, so a renamed, moved or added field fails here. Nothing is left out
    // for lack of a value: no type is saved as -1, and the experience not yet computed as "LWJY="
    // with nothing after it.
    EXPECT_EQ(FileLines(GreenConfigPath()),
              QStringList({"Type=-1",   "LevelInit=88", "PGX=41",    "PGS=61",    "HGX=25",
                           "HGS=44",    "BGX=0",        "BGS=0",     "DGX=1",     "DGS=5",
                           "FJ=5",      "FJTX=7",       "Xi=0",      "PGXEnd=41", "PGSEnd=61",
                           "HGXEnd=25", "HGSEnd=44",    "BGXEnd=0",  "BGSEnd=0",  "DGXEnd=1",
                           "DGSEnd=5",  "FJEnd=5",      "FJTXEnd=8", "XiEnd=0-2", "LevelEnd=96",
                           "LWDJ=38",   "LWJY=",        "FY=1",      "FYJY=420"}));
}

struct FailedCheckCase {
    const char* name;
    // The edit that gets the bad text. The edit expected to end up with the focus is a field of
    // its own, so a case can name another one there.
    const char* edit;
    const char* text;
    const char* focus;
};

class GreenWindowFailedCheck : public GreenWindowTest,
                               public ::testing::WithParamInterface<FailedCheckCase> {};

TEST_P(GreenWindowFailedCheck, ShowsTheMessageAndFocusesTheEdit) {
    const FailedCheckCase& c = GetParam();
    GreenWindow& window = OpenGreen();
    window.show();
    Edit(c.edit)->setText(c.text);
    Click("btnCal");
    // The list is compared whole, so a second message box for the same bad input would fail too.
    EXPECT_EQ(dialogs_->messages, QStringList{"输入有误!"});
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    // The type list has the focus when the window opens and click() does not move it, so the
    // window must have sent it to the edit at fault.
    EXPECT_EQ(FocusName(), QString(c.focus));
    // The checks come before any writing: a failed one leaves both the result edits and the
    // settings file alone.
    EXPECT_EQ(Results(), kUntouchedResults);
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

// The target level 87 is one below the designed current level of 88, the nearest value that has to
// be refused.
INSTANTIATE_TEST_SUITE_P(
    Checks, GreenWindowFailedCheck,
    ::testing::Values(FailedCheckCase{"ZeroOrdinaryAttack", "edPGX", "0", "edPGX"},
                      FailedCheckCase{"TargetBelowCurrent", "edLevelEnd", "87", "edLevelEnd"}),
    lanyue::test::RowName());

struct ExperienceCase {
    const char* name;
    const char* level;
    bool phoenix;
    const char* percent;
    const char* result;
};

class GreenWindowExperience : public GreenWindowTest,
                              public ::testing::WithParamInterface<ExperienceCase> {};

TEST_P(GreenWindowExperience, WritesTheResultAndSavesIt) {
    const ExperienceCase& c = GetParam();
    OpenGreen();
    Edit("edLWDJ")->setText(c.level);
    // The percentage is set in each case, also where the box stays unticked and the edit is
    // disabled, so that a case can show it being ignored.
    Edit("edFYJY")->setText(c.percent);
    if (c.phoenix) Phoenix()->click();
    Click("btnLWJS");
    EXPECT_EQ(Edit("edLWJY")->text(), QString(c.result));
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_TRUE(FileLines(GreenConfigPath()).contains(u"LWJY="_s + c.result));
    // The experience and the projection are separate computations. This one saves every control,
    // but leaves the projection's results as they were.
    EXPECT_EQ(Results(), kUntouchedResults);
}

// Level 38 gives 1220, and the bracket shows a thousandth of that as a percentage. With the box
// ticked 420 percent applies: 1220 × 4.2 = 5124, shown as 5.12%. Unticked, 999 in the edit makes
// no difference.
INSTANTIATE_TEST_SUITE_P(
    Levels, GreenWindowExperience,
    ::testing::Values(ExperienceCase{"Designed", "38", false, "420", "1220(1.22%)"},
                      ExperienceCase{"Phoenix420", "38", true, "420", "5124(5.12%)"},
                      ExperienceCase{"UntickedIgnoresPercentage", "38", false, "999",
                                     "1220(1.22%)"}),
    lanyue::test::RowName());

TEST_F(GreenWindowTest, TotalDurabilityReadsNothingAndSavesNothing) {
    OpenGreen();
    // No number can be read from this level, so a total that used it would not come out as the
    // fixed text below. The phoenix box is ticked for the same reason.
    Edit("edLWDJ")->setText("abc");
    Phoenix()->click();
    Click("Button1");
    EXPECT_EQ(dialogs_->messages, QStringList{"25412.85"});
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(Edit("edLWJY")->text(), QString());
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

TEST_F(GreenWindowTest, ReopeningShowsWhatWasLastSavedNotWhatWasTyped) {
    OpenGreen();
    // Picked before the computation, so it is part of what gets saved; the changes after the
    // computation are not.
    Pick(4);
    Click("btnLWJS");  // saves 1220(1.22%), eleven bytes
    Edit("edPGX")->setText("50");
    Phoenix()->click();

    OpenGreen(/*keepCreationDialogs=*/true);
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    // 41 was in the edit when the experience was saved. The 50 typed afterwards went with the
    // first window.
    EXPECT_EQ(Edit("edPGX")->text(), QString("41"));
    // The saved text is one byte over the limit, so only its closing bracket is lost: the load
    // cuts the value short and does not reject it.
    EXPECT_EQ(Edit("edLWJY")->text(), QString("1220(1.22%"));  // a load reads at most 10 bytes
    EXPECT_EQ(Type()->currentIndex(), 4);
    // A load updates the captions along with the index, unlike setCurrentIndex called alone.
    EXPECT_EQ(Captions()[0], QString("附加冰冻伤害:"));
    EXPECT_FALSE(Phoenix()->isChecked());
}

TEST_F(GreenWindowTest, CreationRestoresTypeCaptionsAndPhoenixBox) {
    // Only four of the 29 keys are present, which is no error. XiEnd=0-9 is a value that
    // projecting the designed levels would replace by "0-2", so it shows whether opening computes.
    WriteFile(GreenConfigPath(), "Type=4\r\nFY=1\r\nPGX=77\r\nXiEnd=0-9\r\n");
    OpenGreen(/*keepCreationDialogs=*/true);
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(Type()->currentText(), QString("如意"));
    EXPECT_EQ(Captions(), QStringList({"附加冰冻伤害:", "附加冰冻伤害:", "附加中体伤害:",
                                       "附加中体伤害:", "吸精:", "吸精:"}));
    EXPECT_TRUE(Phoenix()->isChecked());
    EXPECT_TRUE(Edit("edFYJY")->isEnabled());
    EXPECT_EQ(Edit("edPGX")->text(), QString("77"));
    EXPECT_EQ(Edit("edXiEnd")->text(), QString("0-9"));  // nothing is computed on creation
}

TEST_F(GreenWindowTest, LoadCommandLoadsThenProjectsAndRemembersTheFile) {
    const QString path = WorkFile("88J苗刀.txt");
    // PGXEnd=999 is a false result that the projection must overwrite. The keys that are missing
    // leave their edits alone, so the expected results build on the designed values for the rest.
    WriteFile(path, "Type=0\r\nPGX=50\r\nPGXEnd=999\r\nFY=1\r\n");
    OpenGreen();
    dialogs_->nextOpenPath = path;
    Click("btnLoadConfig");
    // Asserted, not expected, because the lines below index into the list of requests.
    ASSERT_EQ(dialogs_->openRequests.size(), 1);
    EXPECT_EQ(dialogs_->openRequests[0].fileName, QString());
    EXPECT_EQ(dialogs_->openRequests[0].directory, QString());
    EXPECT_EQ(dialogs_->openRequests[0].filter, QString());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_EQ(Type()->currentIndex(), 0);
    EXPECT_TRUE(Edit("edFYJY")->isEnabled());
    // 54 in the place of the loaded 999 shows that the projection ran after the load and not
    // before it.
    EXPECT_EQ(Results(),
              QStringList({"54", "67", "25", "44", "0", "0", "1", "5", "6", "8", "0-2"}));
    // The projection saves to the window's own settings file, so values loaded from elsewhere
    // become what the next window opens with.
    EXPECT_TRUE(FileLines(GreenConfigPath()).contains("PGX=50"));

    // An empty path stands for a cancelled dialog. Only the request matters here: it has to
    // suggest the file loaded before.
    dialogs_->nextOpenPath.clear();
    Click("btnLoadConfig");
    ASSERT_EQ(dialogs_->openRequests.size(), 2);
    EXPECT_EQ(dialogs_->openRequests[1].fileName, path);
}

TEST_F(GreenWindowTest, LoadCommandWithFailingValuesKeepsTheLoadedResults) {
    const QString path = WorkFile("bad.txt");
    // PGX=0 fails the check on the ordinary attack, while PGXEnd=7 is a result that came from the
    // file and not from a projection.
    WriteFile(path, "PGX=0\r\nPGXEnd=7\r\n");
    GreenWindow& window = OpenGreen();
    window.show();
    dialogs_->nextOpenPath = path;
    Click("btnLoadConfig");
    EXPECT_EQ(dialogs_->messages, QStringList{"输入有误!"});
    EXPECT_EQ(FocusName(), "edPGX");
    // The load itself stays in force when the projection after it is refused: the 7 is neither
    // computed anew nor set back to 0.
    EXPECT_EQ(Edit("edPGXEnd")->text(), QString("7"));
    // Saving belongs to a successful projection, so the bad values do not reach the window's own
    // settings file.
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
}

TEST_F(GreenWindowTest, LoadCommandCancelledOrMissingFileChangesNothing) {
    // The empty answer is a cancelled dialog, the other a chosen path with no file behind it. Only
    // the second one is reported.
    for (const QString& answer : {QString(), WorkFile("missing.txt")}) {
        SCOPED_TRACE(answer.toStdString());
        OpenGreen();
        const QStringList edits = AllEditTexts();
        dialogs_->nextOpenPath = answer;
        Click("btnLoadConfig");
        // Covers the results too: had the projection run after the failed load, edXiEnd would have
        // changed from "0" to "0-2".
        EXPECT_EQ(AllEditTexts(), edits);
        EXPECT_TRUE(dialogs_->messages.isEmpty());
        EXPECT_EQ(dialogs_->errors,
                  answer.isEmpty()
                      ? QStringList()
                      : QStringList{"Cannot open file " + lanyue::test::Native(answer) + "."});
        EXPECT_FALSE(QFile::exists(GreenConfigPath()));
    }
}

TEST_F(GreenWindowTest, SaveCommandSuggestsLevelAndTypeBesideTheExecutable) {
    const QString path = WorkFile("mine.txt");
    OpenGreen();
    // The first dialog is cancelled, while no type is picked; it serves only to record the name
    // suggested in that state.
    dialogs_->nextSavePath = QString();
    Click("btnSaveConfig");
    Pick(0);
    dialogs_->nextSavePath = path;
    Click("btnSaveConfig");

    ASSERT_EQ(dialogs_->saveRequests.size(), 2);
    // The name is the current level, "J" and the type's caption. Without a type that last part is
    // empty, so 88 gives "88J.txt".
    EXPECT_EQ(dialogs_->saveRequests[0].fileName, QString("88J.txt"));
    EXPECT_EQ(dialogs_->saveRequests[1].fileName, QString("88J苗刀.txt"));
    for (const auto& request : dialogs_->saveRequests) {
        EXPECT_EQ(request.directory, QCoreApplication::applicationDirPath());
        EXPECT_EQ(request.filter, QString("*.txt(*.txt)"));
    }
    const QStringList lines = FileLines(path);
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines.constFirst(), QString("Type=0"));
    // The chosen file is the only one in the directory, so the cancelled save left nothing behind.
    EXPECT_EQ(QDir(workDirectory_.path()).entryList(QDir::Files), QStringList{"mine.txt"});
    EXPECT_EQ(Results(), kUntouchedResults);  // no computation follows a save
    EXPECT_FALSE(QFile::exists(GreenConfigPath()));
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

TEST_F(GreenWindowTest, EditsShowTheStartOfLoadedTexts) {
    // Both texts are wider than their edits; a plain setText would show the end.
    WriteFile(GreenConfigPath(), "FJ=1234567890\r\nXiEnd=1234567890\r\n");
    OpenGreen();
    for (const char* name : {"edFJ", "edXiEnd"}) {
        // Ten digits just fit the limit of ten bytes for a loaded value, so the whole text must
        // arrive.
        EXPECT_EQ(Edit(name)->text(), QString("1234567890")) << name;
        // An edit scrolls to keep its cursor in view, so a cursor at position 0 means that the
        // start of the text shows.
        EXPECT_EQ(Edit(name)->cursorPosition(), 0) << name;
    }
}

// "成长表" sits left of "关闭" in a place of its own; it is no settings control.
TEST_F(GreenWindowTest, GrowthButtonSitsLeftOfCloseOverNothing) {
    GreenWindow& window = OpenGreen();
    auto* growth = Get<QPushButton>("btnGrowth");
    EXPECT_EQ(growth->text(), QString("成长表"));
    EXPECT_EQ(growth->geometry(), QRect(197, 432, 75, 25));
    EXPECT_EQ(growth->parentWidget(), &window);
    EXPECT_EQ(growth->font(), Get<QPushButton>("Button2")->font());
    // Direct children only, because geometry() is relative to the parent: a control inside a group
    // box has other coordinates and could not be compared with the button's.
    for (const QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own has its geometry in screen coordinates and covers
        // nothing in this window.
        if (other == growth || other->isWindow()) continue;
        EXPECT_FALSE(other->geometry().intersects(growth->geometry()))
            << other->objectName().toStdString();
    }
    // The settings controls are what a save writes out, so a button among them would add a line to
    // the file.
    for (const lanyue::SettingsControl& control : window.settingsControls())
        EXPECT_NE(control.name, QString("btnGrowth"));
}

struct GrowthCase {
    const char* name;
    int type;  // -1: none picked
    // Object names of edits with the texts to put in them before the table is opened.
    QList<QPair<const char*, const char*>> edits;
    QStringList captions;  // of the eleven quantities
    // One row for each level, both ends included; 0 when the values fail the checks.
    int rows;
};

// For a window with no type picked: the same three last captions as the designed labels, but
// without their colons.
const QStringList kPlainCaptions = {"普攻下限",     "普攻上限",     "火攻下限", "火攻上限",
                                    "冰攻下限",     "冰攻上限",     "毒攻下限", "毒攻上限",
                                    "附加毒素伤害", "附加小体伤害", "吸体"};

class GrowthTableWindow : public GreenWindowTest, public ::testing::WithParamInterface<GrowthCase> {
protected:
    // The window's table, row by row, each row "level|value|...".
    static QStringList TableRows(const QAbstractItemModel* table) {
        QStringList rows;
        for (int r = 0; r < lanyue::test::RowCount(table); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << lanyue::test::CellText(table, r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The expected rows come from the core's own table, computed anew from what the window's
    // controls hold at the call. The test thus checks that the window shows that table, not that
    // its numbers are right.
    static QStringList CoreRows(const lanyue::FormValues& form) {
        QStringList rows;
        for (const lanyue::GrowthRow& row : lanyue::GrowthTable(lanyue::ReadGreenSheet(form)))
            rows << (QStringList{QString::number(row.level)} +
                     QStringList(row.values.begin(), row.values.end()))
                        .join(u'|');
        return rows;
    }
};

TEST_P(GrowthTableWindow, ShowsTheProjectionLevelByLevelAndFollowsTheWindow) {
    const GrowthCase& c = GetParam();
    GreenWindow& window = OpenGreen();
    window.show();
    if (c.type >= 0) Pick(c.type);
    for (const auto& [name, text] : c.edits) Edit(name)->setText(text);
    Click("btnGrowth");
    // Looked up as a child of the green window, which therefore owns it and takes it along when
    // destroyed.
    auto* growth = window.findChild<lanyue::ui::GrowthWindow*>();
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->objectName(), QString("frmGrowth"));
    EXPECT_EQ(growth->windowTitle(), QString("成长表"));
    EXPECT_TRUE(growth->isVisible());
    // Not modal, so the green window can still be edited while the table is open; the live update
    // below needs that.
    EXPECT_EQ(growth->windowModality(), Qt::NonModal);

    QAbstractItemModel* table = lanyue::test::TableOf(growth, "tblGrowth");
    ASSERT_NE(table, nullptr);
    QStringList header;
    for (int i = 0; i < table->columnCount(); ++i) header << lanyue::test::HeaderText(table, i);
    EXPECT_EQ(header, QStringList{"等级"} + c.captions);
    // From 88 to 96 there are 9 rows, from 9 to 99 there are 91.
    EXPECT_EQ(lanyue::test::RowCount(table), c.rows);
    EXPECT_EQ(TableRows(table), CoreRows(window));
    const QString status = Find<QLabel>(growth, "lblGrowthStatus")->text();
    // Holds in both directions: the message must be there when there are no rows, and must not be
    // there when there are some.
    EXPECT_EQ(status == "输入有误!", c.rows == 0) << status.toStdString();

    // Live: a new target level, then a second click brings the same window.
    Edit("edLevelEnd")->setText("99");
    // No button is clicked in between, so the table has to follow the edit by itself. The designed
    // sheet now runs from 88 to 99; the failing one still has PGX at 0 and stays empty on both
    // sides.
    EXPECT_EQ(TableRows(table), CoreRows(window));
    Click("btnGrowth");
    EXPECT_EQ(window.findChildren<lanyue::ui::GrowthWindow*>().size(), 1);
    // Even values that fail the checks bring no message box here: they are reported in the status
    // label only.
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, GrowthTableWindow,
    ::testing::Values(GrowthCase{"Designed", -1, {}, kPlainCaptions, 9},
                      GrowthCase{
                          "RuYi9To99",
                          4,
                          {{"edLevelInit", "9"}, {"edLevelEnd", "99"}},
                          {"普攻下限", "普攻上限", "火攻下限", "火攻上限", "冰攻下限", "冰攻上限",
                           "毒攻下限", "毒攻上限", "附加冰冻伤害", "附加中体伤害", "吸精"},
                          91},
                      GrowthCase{"FailingCheck", -1, {{"edPGX", "0"}}, kPlainCaptions, 0}),
    lanyue::test::RowName());

// 成长表 at a zoom, opened at it or zoomed while open: the zoom's font, each
// quantity's caption whole beside its box, rows as tall as their text, and a
// size that follows the zoom.
class GrowthTableZoom : public GreenWindowTest, public ::testing::WithParamInterface<int> {
protected:
    lanyue::ui::GrowthWindow* Open() {
        // Each call opens a new green window and with it a new table window, which lets the test
        // see one that is created after the zoom was set.
        GreenWindow& window = OpenGreen();
        Click("btnGrowth");
        return window.findChild<lanyue::ui::GrowthWindow*>();
    }
};

TEST_P(GrowthTableZoom, LaysOutAtTheZoom) {
    const int zoom = GetParam();
    lanyue::ui::GrowthWindow* growth = Open();
    ASSERT_NE(growth, nullptr);
    // Taken before the zoom changes, as the base that ZoomedFont scales from. Read later, it would
    // already be scaled and the expected font would be scaled twice.
    const QFont designed = growth->font();
    auto check = [&](const lanyue::ui::GrowthWindow* shown) {
        EXPECT_EQ(shown->font(), lanyue::ui::ZoomedFont(designed, zoom));
        auto* list = Find<QListWidget>(shown, "lstGrowthQuantities");
        // The width the list needs for its widest item must fit the visible area, or captions
        // would be cut off.
        EXPECT_LE(list->sizeHintForColumn(0), list->viewport()->width());
        auto* table = Find<QTableView>(shown, "tblGrowth");
        EXPECT_GE(table->rowHeight(0), table->fontMetrics().height());
        // The headers take the zoom too, and each column holds its widest text.
        EXPECT_EQ(table->horizontalHeader()->font(), table->font());
        const QAbstractItemModel* rows = table->model();
        for (int c = 0; c < rows->columnCount(); ++c) {
            int widest = 0;
            for (int r = 0; r < rows->rowCount(); ++r)
                widest = std::max(widest, table->fontMetrics().horizontalAdvance(
                                              lanyue::test::CellText(rows, r, c)));
            // Strictly greater, so that there is some room beside the widest text and not just an
            // exact fit.
            EXPECT_GT(table->columnWidth(c), widest) << c;
        }
    };
    lanyue::ui::Display::instance().setZoom(zoom);
    {
        SCOPED_TRACE("zoomed while open");
        check(growth);
        // Hidden, so that no placement beside the green window narrows it.
        growth->hide();
        // Goes back to the default and then to the zoom again, so that the two sizes compared come
        // from the same hidden window.
        lanyue::ui::Display::instance().setZoom(lanyue::kDefaultZoom);
        const QSize atDefault = growth->size();
        lanyue::ui::Display::instance().setZoom(zoom);
        const QSize atZoom = growth->size();
        if (zoom > lanyue::kDefaultZoom) {
            EXPECT_GT(atZoom.width(), atDefault.width());
            EXPECT_GT(atZoom.height(), atDefault.height());
        } else {
            // For a smaller zoom only the width is required to shrink; the height is left
            // unchecked.
            EXPECT_LT(atZoom.width(), atDefault.width());
        }
    }
    SCOPED_TRACE("opened at the zoom");
    // The display is still at the zoom from the block above, so this window is laid out at it from
    // the start and gets no change of zoom while open.
    check(Open());
}

// 80 takes the branch for smaller zooms. The default zoom itself cannot be added as a case: it
// would take that branch too, where the width must be strictly smaller.
INSTANTIATE_TEST_SUITE_P(Zooms, GrowthTableZoom, ::testing::Values(80, 150, 200));

// A quantity the weapon does not have yet ("0-N") is a gap in the chart.
TEST_F(GreenWindowTest, GrowthChartLeavesOutRangesNotYetRolled) {
    GreenWindow& window = OpenGreen();
    Click("btnGrowth");
    auto* growth = window.findChild<lanyue::ui::GrowthWindow*>();
    ASSERT_NE(growth, nullptr);
    auto* list = Find<QListWidget>(growth, "lstGrowthQuantities");
    // The list has its quantities in the order of the core's constants, so Xi serves as the row
    // number.
    list->item(lanyue::Xi)->setCheckState(Qt::Checked);
    auto* chart = Find<lanyue::ui::ChartWidget>(growth, "chartGrowth");
    // The first point is level 88. Both ordinary attack values are read out though the test ticks
    // only Xi, so they are ticked from the start; Xi gets a dash in place of a number.
    EXPECT_EQ(chart->readoutText(0), QString("等级 88\n普攻下限：41\n普攻上限：61\n吸体：—"));
    // The marker stands at the designed current level, 88, not at the target, 96.
    EXPECT_EQ(chart->marker(), 88);
}

}  // namespace
