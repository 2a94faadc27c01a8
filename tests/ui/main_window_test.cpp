// The main window, driven through its own controls: the layout, the free
// attribute points and the spinners, the calculation's log, messages, error
// box and save, the start-up steps, the settings commands and the armour set
// list. Every dialog is captured; config.txt lives beside the test binary and
// is removed around each case, and each case runs in an empty current
// directory so that no stray 套装防御.txt is picked up.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <ostream>

#include "core/character_calc.h"
#include "core/settings_file.h"
#include "test_support.h"
#include "ui/widgets/spinner.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::test::RowName;
using lanyue::test::SendKey;
using lanyue::test::WriteFile;
using lanyue::ui::Spinner;

// Shown several times in one calculation when the level is too low: the default level 1 brings it
// up four times.
const QString kLevelWarning = u"不支持低于60J的计算！"_s;
// The line that opens each block a calculation writes to the log.
const QString kSeparator = u"--------------------------------------"_s;
// A bare name, looked up in the current directory. Each case runs in its own empty directory, so a
// list exists only if the test writes one with WorkFile().
const QString kSetListName = u"套装防御.txt"_s;

// A settings or set list file from lines of text, GBK, CR LF after each.
QByteArray GbkLines(const QStringList& lines) {
    // The result of EncodeGbk() is dereferenced unchecked, so the lines may hold only characters
    // that GBK has. The list {"DJ=70"} becomes the bytes of DJ=70 followed by CR LF.
    QByteArray bytes;
    for (const QString& line : lines) bytes += *lanyue::EncodeGbk(line) + "\r\n";
    return bytes;
}

// A missing file and an empty one both give an empty array, so tests that care about absence ask
// QFile::exists() instead.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a user's pick in the drop-down list does: select, then `activated`.
void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Needed because setCurrentIndex() does not emit activated(), and the window's handlers for
    // rebirth and armour set answer to that signal.
    emit combo->activated(index);
}

// The entries of a file written by the window from its defaults after the
// window was shown (the free points show «13» then), in component order.
const QStringList kDefaultEntries = {
    "LL=4",    "TP=3",     "JG=7",    "YS=4",     "HFX=0",   "HFS=0", "WQX=16",   "WQS=31",
    "HGX=0",   "HGS=0",    "BGX=10",  "BGS=22",   "DGX=0",   "DGS=0", "BGFX=0",   "BGFS=0",
    "HGFX=0",  "HGFS=0",   "DGFX=0",  "DGFS=0",   "SMS=0",   "TLS=0", "JQS=0",    "SMB=20",
    "TLB=0",   "JQB=0",    "DJ=1",    "CW=1",     "SXD=13",  "ZS=0",  "WQCY=0",   "FTK=52",
    "FKJ=136", "FXZ=43",   "FYYD=10", "FYQT=28",  "TZFY=-1", "XZ=0",  "DFFY=450", "DFYF=95",
    "DFDJ=99", "DFSHJM=5", "Hit=5",   "JNGJ=120", "FJSH=5",
};

// The log as the window shows it: the damage entry as its four lines.
const QStringList kDefaultLog =
    lanyue::LogEntryText(lanyue::test::BuiltInValuesLog().join(QLatin1Char('\n')))
        .split(QLatin1Char('\n'));

// The start-up's windows, the main window not yet shown.
class MainWindowTest : public lanyue::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The windows are created but not shown. Reading the set list and config.txt belongs to
        // the first show, so a test writes those files first and then calls ShowMain().
        if (!HasFatalFailure()) CreateWindows();
    }

    template <class W = QWidget>
    W* Get(const char* name) const {
        return Find<W>(main_.get(), name);
    }
    // This helper and those below use the found control without a check, so the name has to exist
    // and belong to a control of that type.
    QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
    QString TextOf(const char* name) const { return Get<QLineEdit>(name)->text(); }
    // setText() emits textChanged() as typing does, so the handlers for the free points run. It
    // also works on disabled and hidden fields.
    void Type(const char* name, const QString& text) const { Get<QLineEdit>(name)->setText(text); }
    void Click(const char* name) const { Get<QPushButton>(name)->click(); }

    QStringList LogLines() const {
        const QString text = Get<QPlainTextEdit>("mmoResult")->toPlainText();
        // Splitting an empty string gives a list with one empty entry. Returning an empty list
        // instead lets a test use isEmpty() for a log without any lines.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
};

// Looks at the window before its first show, so size, position and flags are those set by its
// construction.
TEST_F(MainWindowTest, WindowHasItsCaptionSizeFontAndNoMaximiseButton) {
    EXPECT_EQ(main_->objectName(), u"frmMain"_s);
    EXPECT_EQ(main_->windowTitle(), u"澜岳属性计算"_s);
    EXPECT_EQ(main_->size(), QSize(410, 681));
    EXPECT_EQ(main_->pos(), QPoint(291, 29));
    const Qt::WindowFlags flags = main_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(main_->font().pixelSize(), 12);
    EXPECT_EQ(Get<QLabel>("Label42")->font().pixelSize(), 12);
    EXPECT_EQ(Get<QPlainTextEdit>("mmoResult")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(Get<QPlainTextEdit>("mmoResult")->isReadOnly());
    const QString credit = Get<QLabel>("Label29")->text();
    EXPECT_FALSE(credit.isEmpty());
    // The credit has to fit the 241 pixels its label has in the layout table below.
    EXPECT_LE(Get<QLabel>("Label29")->fontMetrics().horizontalAdvance(credit), 241);
}

// One row of the layout table. The geometry is relative to the parent, and a null parent stands
// for the main window itself.
struct PlaceCase {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry;
    const char* text;  // caption or default text; nullptr: not looked at
};

class MainWindowPlaces : public MainWindowTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MainWindowPlaces, ControlHasItsKindPlaceAndText) {
    const PlaceCase& row = GetParam();
    QWidget* widget = Get(row.name);
    ASSERT_NE(widget, nullptr);
    // metaObject() names the exact class with its namespace, so a subclass in place of the
    // expected control fails. The spinners are therefore listed as lanyue::ui::Spinner.
    EXPECT_STREQ(widget->metaObject()->className(), row.className);
    EXPECT_EQ(widget->parentWidget()->objectName(),
              row.parent ? QString::fromLatin1(row.parent) : main_->objectName());
    EXPECT_EQ(widget->geometry(), row.geometry);
    if (!row.text) return;
    const QString expected = QString::fromUtf8(row.text);
    QString actual;
    // The four classes do not derive from one another, so at most one cast succeeds. Check boxes
    // are covered by QAbstractButton. If none matches, `actual` stays empty and a row with a text
    // fails.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) actual = edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) actual = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) actual = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) actual = group->title();
    EXPECT_EQ(actual, expected);
}

// Short names for the three group boxes that serve as parents in the table.
constexpr const char* kB = "grpBaseInfo";
constexpr const char* kD = "GroupBox1";
constexpr const char* kS = "GroupBox2";

// These cases do not show the window, so edSXD still holds its designed 1 and not the computed 13.
// Some places overlap by design: Label13 and edDGFX lie where chkWQCY is, and they start hidden.
INSTANTIATE_TEST_SUITE_P(
    Layout, MainWindowPlaces,
    ::testing::Values(
        PlaceCase{"grpBaseInfo", "QGroupBox", nullptr, {8, 8, 401, 217}, "基本信息"},
        PlaceCase{"Label21", "QLabel", kB, {8, 22, 30, 12}, "等级:"},
        PlaceCase{"edDJ", "QLineEdit", kB, {40, 19, 48, 20}, "1"},
        PlaceCase{"UpDown1", "lanyue::ui::Spinner", kB, {88, 19, 12, 20}, nullptr},
        PlaceCase{"Label41", "QLabel", kB, {104, 22, 30, 12}, "参悟:"},
        PlaceCase{"edCW", "QLineEdit", kB, {136, 19, 48, 20}, "1"},
        PlaceCase{"udCW", "lanyue::ui::Spinner", kB, {184, 19, 12, 20}, nullptr},
        PlaceCase{"Label42", "QLabel", kB, {200, 22, 42, 12}, "属性点:"},
        PlaceCase{"edSXD", "QLineEdit", kB, {245, 19, 35, 20}, "1"},
        PlaceCase{"cmbZS", "QComboBox", kB, {296, 18, 82, 20}, nullptr},
        PlaceCase{"lblTP", "QLabel", kB, {8, 45, 30, 12}, "体魄:"},
        PlaceCase{"edTP", "QLineEdit", kB, {40, 43, 49, 20}, "3"},
        PlaceCase{"UpDown2", "lanyue::ui::Spinner", kB, {89, 43, 11, 20}, nullptr},
        PlaceCase{"lblLL", "QLabel", kB, {104, 45, 30, 12}, "力量:"},
        PlaceCase{"edLL", "QLineEdit", kB, {136, 43, 49, 20}, "4"},
        PlaceCase{"UpDown3", "lanyue::ui::Spinner", kB, {185, 43, 11, 20}, nullptr},
        PlaceCase{"lblJG", "QLabel", kB, {200, 45, 30, 12}, "筋骨:"},
        PlaceCase{"edJG", "QLineEdit", kB, {232, 43, 49, 20}, "7"},
        PlaceCase{"UpDown4", "lanyue::ui::Spinner", kB, {281, 43, 11, 20}, nullptr},
        PlaceCase{"lblYS", "QLabel", kB, {296, 45, 30, 12}, "元神:"},
        PlaceCase{"edYS", "QLineEdit", kB, {328, 43, 49, 20}, "4"},
        PlaceCase{"UpDown5", "lanyue::ui::Spinner", kB, {377, 43, 11, 20}, nullptr},
        PlaceCase{"lblWQ", "QLabel", kB, {8, 69, 24, 12}, "武器"},
        PlaceCase{"edWQX", "QLineEdit", kB, {40, 67, 49, 20}, "16"},
        PlaceCase{"Label3", "QLabel", kB, {104, 69, 12, 12}, "->"},
        PlaceCase{"edWQS", "QLineEdit", kB, {136, 67, 49, 20}, "31"},
        PlaceCase{"lblHF", "QLabel", kB, {188, 69, 42, 12}, "护符PG:"},
        PlaceCase{"edHFX", "QLineEdit", kB, {232, 67, 49, 20}, "0"},
        PlaceCase{"Label2", "QLabel", kB, {296, 69, 12, 12}, "->"},
        PlaceCase{"edHFS", "QLineEdit", kB, {328, 67, 49, 20}, "0"},
        PlaceCase{"Label5", "QLabel", kB, {8, 93, 24, 12}, "冰攻"},
        PlaceCase{"edBGX", "QLineEdit", kB, {40, 91, 49, 20}, "10"},
        PlaceCase{"Label6", "QLabel", kB, {104, 93, 12, 12}, "->"},
        PlaceCase{"edBGS", "QLineEdit", kB, {136, 91, 49, 20}, "22"},
        PlaceCase{"Label10", "QLabel", kB, {200, 93, 30, 12}, "附加:"},
        PlaceCase{"edBGFX", "QLineEdit", kB, {232, 91, 49, 20}, "0"},
        PlaceCase{"Label9", "QLabel", kB, {296, 93, 12, 12}, "->"},
        PlaceCase{"edBGFS", "QLineEdit", kB, {328, 91, 49, 20}, "0"},
        PlaceCase{"Label1", "QLabel", kB, {8, 117, 24, 12}, "火攻"},
        PlaceCase{"edHGX", "QLineEdit", kB, {40, 115, 49, 20}, "0"},
        PlaceCase{"Label4", "QLabel", kB, {104, 117, 12, 12}, "->"},
        PlaceCase{"edHGS", "QLineEdit", kB, {136, 115, 49, 20}, "0"},
        PlaceCase{"Label11", "QLabel", kB, {200, 117, 24, 12}, "附加"},
        PlaceCase{"edHGFX", "QLineEdit", kB, {232, 115, 49, 20}, "0"},
        PlaceCase{"Label12", "QLabel", kB, {296, 117, 12, 12}, "->"},
        PlaceCase{"edHGFS", "QLineEdit", kB, {328, 115, 49, 20}, "0"},
        PlaceCase{"Label7", "QLabel", kB, {8, 141, 24, 12}, "毒攻"},
        PlaceCase{"edDGX", "QLineEdit", kB, {40, 139, 49, 20}, "0"},
        PlaceCase{"Label8", "QLabel", kB, {104, 141, 12, 12}, "->"},
        PlaceCase{"edDGS", "QLineEdit", kB, {136, 139, 49, 20}, "0"},
        PlaceCase{"Label13", "QLabel", kB, {200, 141, 24, 12}, "附加"},
        PlaceCase{"edDGFX", "QLineEdit", kB, {232, 139, 49, 20}, "0"},
        PlaceCase{"Label14", "QLabel", kB, {296, 141, 12, 12}, "->"},
        PlaceCase{"edDGFS", "QLineEdit", kB, {328, 139, 49, 20}, "0"},
        PlaceCase{"chkWQCY", "QCheckBox", kB, {200, 139, 97, 17}, "五气朝原"},
        PlaceCase{"Label15", "QLabel", kB, {8, 165, 78, 12}, "生命上限增加:"},
        PlaceCase{"edSMS", "QLineEdit", kB, {88, 163, 38, 20}, "0"},
        PlaceCase{"Label16", "QLabel", kB, {136, 165, 78, 12}, "体力上限增加:"},
        PlaceCase{"edTLS", "QLineEdit", kB, {216, 163, 38, 20}, "0"},
        PlaceCase{"Label17", "QLabel", kB, {261, 165, 78, 12}, "精气上限增加:"},
        PlaceCase{"edJQS", "QLineEdit", kB, {341, 163, 38, 20}, "0"},
        PlaceCase{"Label18", "QLabel", kB, {8, 189, 78, 12}, "生命增加比例:"},
        PlaceCase{"edSMB", "QLineEdit", kB, {88, 187, 30, 20}, "20"},
        PlaceCase{"Label23", "QLabel", kB, {119, 188, 6, 12}, "%"},
        PlaceCase{"Label19", "QLabel", kB, {136, 189, 78, 12}, "体力增加比例:"},
        PlaceCase{"edTLB", "QLineEdit", kB, {216, 187, 32, 20}, "0"},
        PlaceCase{"Label30", "QLabel", kB, {250, 189, 6, 12}, "%"},
        PlaceCase{"Label20", "QLabel", kB, {261, 189, 78, 12}, "精气增加比例:"},
        PlaceCase{"edJQB", "QLineEdit", kB, {341, 187, 30, 20}, "0"},
        PlaceCase{"Label31", "QLabel", kB, {373, 188, 6, 12}, "%"},
        PlaceCase{"GroupBox1", "QGroupBox", nullptr, {8, 227, 401, 65}, "防御"},
        PlaceCase{"Label24", "QLabel", kD, {8, 17, 30, 12}, "头盔:"},
        PlaceCase{"edFTK", "QLineEdit", kD, {40, 15, 49, 20}, "52"},
        PlaceCase{"Label25", "QLabel", kD, {115, 17, 18, 12}, "甲:"},
        PlaceCase{"edFKJ", "QLineEdit", kD, {136, 15, 49, 20}, "136"},
        PlaceCase{"Label26", "QLabel", kD, {211, 17, 18, 12}, "靴:"},
        PlaceCase{"edFXZ", "QLineEdit", kD, {232, 15, 49, 20}, "43"},
        PlaceCase{"Label27", "QLabel", kD, {296, 17, 30, 12}, "腰带:"},
        PlaceCase{"edFYYD", "QLineEdit", kD, {328, 15, 49, 20}, "10"},
        PlaceCase{"Label28", "QLabel", kD, {8, 41, 30, 12}, "其他:"},
        PlaceCase{"edFYQT", "QLineEdit", kD, {40, 39, 49, 20}, "28"},
        PlaceCase{"Label22", "QLabel", kD, {103, 41, 30, 12}, "套装:"},
        PlaceCase{"cmbTZFY", "QComboBox", kD, {137, 39, 188, 20}, nullptr},
        PlaceCase{"chkXZ", "QCheckBox", kD, {329, 40, 56, 17}, "仙族"},
        PlaceCase{"btnLoadConfig", "QPushButton", nullptr, {9, 301, 75, 25}, "装载配置"},
        PlaceCase{"btnSaveConfig", "QPushButton", nullptr, {89, 301, 75, 25}, "保存配置"},
        PlaceCase{"btnCal", "QPushButton", nullptr, {243, 301, 75, 25}, "计算"},
        PlaceCase{"btnLWJS", "QPushButton", nullptr, {323, 301, 75, 25}, "绿武计算"},
        PlaceCase{"GroupBox2", "QGroupBox", nullptr, {8, 331, 402, 94}, "伤害计算"},
        PlaceCase{"Label38", "QLabel", kS, {8, 16, 54, 12}, "技能攻击:"},
        PlaceCase{"edJNGJ", "QLineEdit", kS, {64, 14, 49, 20}, "120"},
        PlaceCase{"Label39", "QLabel", kS, {114, 16, 6, 12}, "%"},
        PlaceCase{"Label36", "QLabel", kS, {138, 16, 66, 12}, "技能攻击数:"},
        PlaceCase{"edHit", "QLineEdit", kS, {204, 14, 48, 20}, "5"},
        PlaceCase{"Label40", "QLabel", kS, {280, 16, 54, 12}, "附加伤害:"},
        PlaceCase{"edFJSH", "QLineEdit", kS, {336, 14, 49, 20}, "5"},
        PlaceCase{"Label34", "QLabel", kS, {6, 40, 54, 12}, "对方等级:"},
        PlaceCase{"edDFDJ", "QLineEdit", kS, {64, 38, 49, 20}, "99"},
        PlaceCase{"Label32", "QLabel", kS, {138, 40, 54, 12}, "对方普防:"},
        PlaceCase{"edDFFY", "QLineEdit", kS, {204, 38, 49, 20}, "450"},
        PlaceCase{"Label33", "QLabel", kS, {280, 40, 54, 12}, "对方元防:"},
        PlaceCase{"edDFYF", "QLineEdit", kS, {336, 38, 49, 20}, "95"},
        PlaceCase{"Label37", "QLabel", kS, {386, 40, 6, 12}, "%"},
        PlaceCase{"Label35", "QLabel", kS, {8, 64, 78, 12}, "对方伤害减免:"},
        PlaceCase{"edDFSHJM", "QLineEdit", kS, {88, 62, 25, 20}, "5"},
        PlaceCase{"mmoResult", "QPlainTextEdit", nullptr, {8, 432, 400, 210}, nullptr},
        PlaceCase{"Label29", "QLabel", nullptr, {8, 662, 241, 12}, nullptr},
        PlaceCase{"btnClose", "QPushButton", nullptr, {335, 654, 75, 25}, "退出"},
        PlaceCase{"btnAnalysis", "QPushButton", nullptr, {255, 654, 75, 25}, "分析"}),
    RowName());

TEST_F(MainWindowTest, HiddenDisabledAndListControlsStartAsDesigned) {
    // The window must be on screen first. isVisible() is false for every child of a window that is
    // not shown, so the checks for hidden fields would otherwise prove nothing.
    ShowMain();
    for (const char* name : {"edBGFX", "edBGFS", "edHGFX", "edHGFS", "edDGFX", "edDGFS", "Label10",
                             "Label9", "Label11", "Label12", "Label13", "Label14"})
        EXPECT_FALSE(Get(name)->isVisible()) << name;
    EXPECT_TRUE(Edit("edBGX")->isVisible());
    EXPECT_FALSE(Edit("edSXD")->isEnabled());

    auto* zs = Get<QComboBox>("cmbZS");
    EXPECT_FALSE(zs->isEditable());
    ASSERT_EQ(zs->count(), 3);
    EXPECT_EQ(zs->itemText(0), u"未转"_s);
    EXPECT_EQ(zs->itemText(1), u"一转"_s);
    EXPECT_EQ(zs->itemText(2), u"二转"_s);
    EXPECT_EQ(zs->currentIndex(), 0);  // selected by the first show
    auto* sets = Get<QComboBox>("cmbTZFY");
    EXPECT_FALSE(sets->isEditable());
    // The working directory has no set list in this case, so the combo box has no entries.
    EXPECT_EQ(sets->count(), 0);
    EXPECT_FALSE(Get<QCheckBox>("chkWQCY")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("chkXZ")->isChecked());

    // Ties each spinner to the edit it steps and to its range. The attribute spinners start at
    // their minimum, while udCW starts at 1 although its range begins at 0.
    struct Range {
        const char* spinner;
        const char* buddy;
        int minimum, maximum, position;
    };
    // udCW's maximum is already that of "未转", set by the first show.
    for (const Range& range :
         {Range{"UpDown1", "edDJ", 1, 99, 1}, Range{"udCW", "edCW", 0, 20, 1},
          Range{"UpDown2", "edTP", 3, 600, 3}, Range{"UpDown3", "edLL", 4, 600, 4},
          Range{"UpDown4", "edJG", 7, 600, 7}, Range{"UpDown5", "edYS", 4, 600, 4}}) {
        auto* spinner = Get<Spinner>(range.spinner);
        EXPECT_EQ(spinner->buddy(), Edit(range.buddy)) << range.spinner;
        EXPECT_EQ(spinner->minimum(), range.minimum) << range.spinner;
        EXPECT_EQ(spinner->maximum(), range.maximum) << range.spinner;
        EXPECT_EQ(spinner->position(), range.position) << range.spinner;
    }
}

// The saved file lists its entries in this same order, each key being the control's name without
// its prefix: edLL gives LL, cmbZS gives ZS. Moving a control in the list would change the bytes
// that the save tests compare.
TEST_F(MainWindowTest, SettingsControlsFollowTheComponentOrder) {
    QStringList names;
    for (const lanyue::SettingsControl& control : main_->settingsControls()) names << control.name;
    EXPECT_EQ(names,
              QStringList({"edLL",   "edTP",    "edJG",    "edYS",   "edHFX",  "edHFS",  "edWQX",
                           "edWQS",  "edHGX",   "edHGS",   "edBGX",  "edBGS",  "edDGX",  "edDGS",
                           "edBGFX", "edBGFS",  "edHGFX",  "edHGFS", "edDGFX", "edDGFS", "edSMS",
                           "edTLS",  "edJQS",   "edSMB",   "edTLB",  "edJQB",  "edDJ",   "edCW",
                           "edSXD",  "cmbZS",   "chkWQCY", "edFTK",  "edFKJ",  "edFXZ",  "edFYYD",
                           "edFYQT", "cmbTZFY", "chkXZ",   "edDFFY", "edDFYF", "edDFDJ", "edDFSHJM",
                           "edHit",  "edJNGJ",  "edFJSH"}));
}

TEST_F(MainWindowTest, TabVisitsTheGroupsAndCommandsInDesignedOrder) {
    ShowMain();
    // QApplication::focusWidget() reports a widget only while its window is active, so the window
    // is activated before the focus is set.
    QApplication::setActiveWindow(main_.get());
    Edit("edDJ")->setFocus();
    QStringList visited;
    // There are 45 stops. The 46th round records edDJ again and so proves that the order closes
    // into a ring.
    for (int i = 0; i < 46; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        // The key goes to the control that was just recorded, and the next round reads where the
        // focus went.
        SendKey(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
              QStringList(
                  {"edDJ",          "edCW",     "cmbZS",       "edTP",   "edLL",    "edJG",
                   "edYS",          "edWQX",    "edWQS",       "edHFX",  "edHFS",   "edBGX",
                   "edBGS",         "edHGX",    "edHGS",       "edDGX",  "edDGS",   "edSMS",
                   "edTLS",         "edJQS",    "edSMB",       "edTLB",  "edJQB",   "chkWQCY",
                   "btnCal",        "btnClose", "mmoResult",   "edFTK",  "edFKJ",   "edFXZ",
                   "edFYYD",        "edFYQT",   "cmbTZFY",     "chkXZ",  "btnLWJS", "btnLoadConfig",
                   "btnSaveConfig", "edJNGJ",   "edHit",       "edFJSH", "edDFDJ",  "edDFFY",
                   "edDFYF",        "edDFSHJM", "btnAnalysis", "edDJ"}));
}

struct ResizeCase {
    const char* name;
    QSize client;
};

class MainWindowResize : public MainWindowTest, public ::testing::WithParamInterface<ResizeCase> {};

// Derives every expected place from the difference to the designed size of 410 x 681. The log
// grows both ways, the close button follows the corner, and the analysis button and the credit
// move only with the bottom edge.
TEST_P(MainWindowResize, OnlyTheLogCloseButtonAndCreditFollowTheEdges) {
    ShowMain();
    const QSize size = GetParam().client;
    main_->resize(size);
    QCoreApplication::processEvents();
    // Stops here if the window did not take the requested size, because the differences below are
    // computed from the request.
    ASSERT_EQ(main_->size(), size);
    // For 600 x 900 these are 190 and 219: the log becomes 590 x 429 and the close button moves to
    // 525, 873. For 410 x 600 dh is -81 and the log shrinks to a height of 129.
    const int dw = size.width() - 410;
    const int dh = size.height() - 681;
    EXPECT_EQ(Get("mmoResult")->geometry(), QRect(8, 432, 400 + dw, 210 + dh));
    EXPECT_EQ(Get("btnClose")->geometry(), QRect(335 + dw, 654 + dh, 75, 25));
    EXPECT_EQ(Get("btnAnalysis")->geometry(), QRect(255, 654 + dh, 75, 25));
    EXPECT_EQ(Get("Label29")->geometry(), QRect(8, 662 + dh, 241, 12));
    EXPECT_EQ(Get("grpBaseInfo")->geometry(), QRect(8, 8, 401, 217));
    EXPECT_EQ(Get("GroupBox2")->geometry(), QRect(8, 331, 402, 94));
    EXPECT_EQ(Get("btnCal")->geometry(), QRect(243, 301, 75, 25));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowResize,
                         ::testing::Values(ResizeCase{"Larger", {600, 900}},
                                           ResizeCase{"Wider", {700, 681}},
                                           ResizeCase{"Shorter", {410, 600}},
                                           ResizeCase{"Designed", {410, 681}}),
                         RowName());

// The inputs of the free-point calculation as they are typed, and the text and spinner maximum
// expected after the last of them.
struct BudgetCase {
    const char* name;
    const char* level;
    const char* enlightenment;
    int rebirth;
    const char *tp, *ll, *jg, *ys;
    const char* freePoints;
    int enlightenmentMaximum;
};

class MainWindowBudget : public MainWindowTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(MainWindowBudget, FollowsEveryInputChange) {
    ShowMain();
    const BudgetCase& row = GetParam();
    // Picked as a user would, since only activated() runs the rebirth handler that also sets the
    // maximum of udCW: 20, 30 or 40 for index 0, 1 or 2.
    Pick(Get<QComboBox>("cmbZS"), row.rebirth);
    Type("edDJ", QString::fromUtf8(row.level));
    Type("edCW", QString::fromUtf8(row.enlightenment));
    Type("edTP", QString::fromUtf8(row.tp));
    Type("edLL", QString::fromUtf8(row.ll));
    Type("edJG", QString::fromUtf8(row.jg));
    Type("edYS", QString::fromUtf8(row.ys));
    // Each Type() above recomputes the points, so the text passes through intermediate values and
    // only the last one is compared.
    EXPECT_EQ(TextOf("edSXD"), QString::fromUtf8(row.freePoints));
    EXPECT_EQ(Get<Spinner>("udCW")->maximum(), row.enlightenmentMaximum);
}

// The points are a total minus the four attributes. The defaults have 31 in total and use 3 + 4 +
// 7 + 4 = 18, which leaves 13. With "12a" for edLL that field counts as 0, so 14 are used and 17
// remain. In the level 99 row 500 are used and 105 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowBudget,
    ::testing::Values(BudgetCase{"Defaults", "1", "1", 0, "3", "4", "7", "4", "13", 20},
                      BudgetCase{"Level99Second", "99", "20", 2, "200", "100", "100", "100", "105",
                                 40},
                      BudgetCase{"FirstAt65", "65", "0", 1, "3", "4", "7", "4", "333", 30},
                      BudgetCase{"GarbageCountsZero", "1", "1", 0, "3", "12a", "7", "4", "17", 20}),
    RowName());

TEST_F(MainWindowTest, BudgetIsShownOnFirstShowAndNotBefore) {
    // The text from the design, which the first show replaces with the computed value.
    EXPECT_EQ(TextOf("edSXD"), u"1"_s);
    ShowMain();
    EXPECT_EQ(TextOf("edSXD"), u"13"_s);
}

// 等级 takes the focus at start with its text selected: the level a player
// types replaces the one shown.
TEST_F(MainWindowTest, TheLevelStartsFocusedWithItsTextSelected) {
    ShowMain();
    auto* level = Edit("edDJ");
    EXPECT_EQ(main_->focusWidget(), level);
    EXPECT_EQ(level->selectedText(), level->text());
    // The first 9 replaces the selected 1 and the second is added behind it, giving 99. Without
    // the selection the result would hold the old digit as well.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, u"9"_s);
        QApplication::sendEvent(level, &press);
    }
    EXPECT_EQ(level->text(), u"99"_s);
}

// setCurrentIndex() alone does not count as a pick: neither the free points nor the range of udCW
// follow, and the maximum stays at the 20 of index 0. Code that sets the rebirth itself has to run
// the handler too.
TEST_F(MainWindowTest, RebirthSetByTheProgramRecomputesNothing) {
    ShowMain();
    Type("edDJ", u"99"_s);
    const QString before = TextOf("edSXD");
    Get<QComboBox>("cmbZS")->setCurrentIndex(2);
    EXPECT_EQ(TextOf("edSXD"), before);
    EXPECT_EQ(Get<Spinner>("udCW")->maximum(), 20);
}

// One step from a start text. The result is the same whether it comes from an arrow button or from
// the arrow key in the edit.
struct StepCase {
    const char* name;
    const char* edit;
    const char* spinner;
    const char* start;
    int key;  // Qt::Key_Up or Qt::Key_Down, through the arrow buttons
    const char* result;
};

class MainWindowSpinner : public MainWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MainWindowSpinner, ArrowsStepWithinTheRangeAndKeysDoTheSame) {
    ShowMain();
    const StepCase& row = GetParam();
    for (bool viaKey : {false, true}) {
        // Set again in each round, because the first round has already changed the text.
        Type(row.edit, QString::fromUtf8(row.start));
        if (viaKey) {
            SendKey(Edit(row.edit), row.key);
        } else {
            auto* spinner = Get<Spinner>(row.spinner);
            (row.key == Qt::Key_Up ? spinner->upButton() : spinner->downButton())->click();
        }
        EXPECT_EQ(TextOf(row.edit), QString::fromUtf8(row.result)) << (viaKey ? "key" : "arrow");
    }
}

// The step is made first and the result is then brought into the range. From 700 down gives 699,
// which becomes 600 and not 599; from -3 up gives -2, which becomes 7. A leading blank is
// accepted, and "$1F" is read as hexadecimal 31, so one step down gives 30. The largest int steps
// to 600 without wrapping to a negative number.
INSTANTIATE_TEST_SUITE_P(
    Steps, MainWindowSpinner,
    ::testing::Values(
        StepCase{"Up", "edDJ", "UpDown1", "1", Qt::Key_Up, "2"},
        StepCase{"DownAtMinimumStays", "edDJ", "UpDown1", "1", Qt::Key_Down, "1"},
        StepCase{"UpAtMaximumStays", "edDJ", "UpDown1", "99", Qt::Key_Up, "99"},
        StepCase{"DownFromAboveRange", "edTP", "UpDown2", "700", Qt::Key_Down, "600"},
        StepCase{"UpFromBelowRange", "edJG", "UpDown4", "-3", Qt::Key_Up, "7"},
        StepCase{"LeadingBlank", "edLL", "UpDown3", " 12", Qt::Key_Up, "13"},
        StepCase{"Hexadecimal", "edYS", "UpDown5", "$1F", Qt::Key_Down, "30"},
        StepCase{"HugeDoesNotWrap", "edYS", "UpDown5", "2147483647", Qt::Key_Up, "600"},
        StepCase{"EnlightenmentAtRebirthMaximum", "edCW", "udCW", "20", Qt::Key_Up, "20"}),
    RowName());

// The spinner keeps the position of its last step apart from the edit's text, and falls back on it
// when the text cannot be read as a number.
TEST_F(MainWindowTest, SpinnerStepsFromItsOwnPositionWhenTheTextIsNoNumber) {
    ShowMain();
    auto* spinner = Get<Spinner>("UpDown1");
    // Two steps from 1 bring both the text and the spinner's own position to 3.
    spinner->upButton()->click();
    spinner->upButton()->click();
    ASSERT_EQ(TextOf("edDJ"), u"3"_s);
    Type("edDJ", u"abc"_s);
    // With "abc" in the edit the step starts from the kept 3 and writes 4. The empty text below
    // then steps down from 4 to 3.
    spinner->upButton()->click();
    EXPECT_EQ(TextOf("edDJ"), u"4"_s);
    Type("edDJ", QString());
    spinner->downButton()->click();
    EXPECT_EQ(TextOf("edDJ"), u"3"_s);
}

TEST_F(MainWindowTest, SpinnerStepRecomputesThePointsAndTypingIsNeverRefused) {
    ShowMain();
    Get<Spinner>("UpDown2")->upButton()->click();
    EXPECT_EQ(TextOf("edTP"), u"4"_s);
    // One more point in edTP leaves one fewer free: 13 becomes 12.
    EXPECT_EQ(TextOf("edSXD"), u"12"_s);
    // The spinner's range ends at 600 but does not limit typing. The points may go negative: 31 -
    // (700 + 4 + 7 + 4) = -684.
    Type("edTP", u"700"_s);
    EXPECT_EQ(TextOf("edTP"), u"700"_s);
    EXPECT_EQ(TextOf("edSXD"), u"-684"_s);
}

TEST_F(MainWindowTest, RebirthRangeBindsOnlyTheArrowsOfEnlightenment) {
    ShowMain();
    Pick(Get<QComboBox>("cmbZS"), 2);
    Type("edCW", u"39"_s);
    // The first click goes from 39 to 40, and the second stays there because 40 is the maximum for
    // index 2.
    Get<Spinner>("udCW")->upButton()->click();
    Get<Spinner>("udCW")->upButton()->click();
    ASSERT_EQ(TextOf("edCW"), u"40"_s);
    Pick(Get<QComboBox>("cmbZS"), 0);
    EXPECT_EQ(TextOf("edCW"), u"40"_s);  // the text stays and counts in full
    // Each point of edCW is worth one free point: the default 1 gives 13, so 40 gives 13 + 39 =
    // 52, although the arrows now stop at 20.
    EXPECT_EQ(TextOf("edSXD"), u"52"_s);
    EXPECT_EQ(Get<Spinner>("udCW")->maximum(), 20);
    Get<Spinner>("udCW")->downButton()->click();
    // The step down gives 39, which is above the new maximum and is brought to 20.
    EXPECT_EQ(TextOf("edCW"), u"20"_s);
}

// A complete calculation ends by writing config.txt. The file is compared byte for byte, so order,
// keys, encoding and line ends are all fixed here.
TEST_F(MainWindowTest, DefaultCalculationFillsTheLogWarnsAndSavesConfig) {
    ShowMain();
    Click("btnCal");
    EXPECT_EQ(dialogs_->messages, QStringList(4, kLevelWarning));
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(LogLines(), kDefaultLog);
    EXPECT_EQ(ReadBytes(ConfigPath()), GbkLines(kDefaultEntries));
}

TEST_F(MainWindowTest, SecondPressAppendsASecondBlockBelowTheFirst) {
    ShowMain();
    Click("btnCal");
    Click("btnCal");
    EXPECT_EQ(LogLines(), kDefaultLog + kDefaultLog);
}

TEST_F(MainWindowTest, LogKeepsWhatTheUserTypedIntoIt) {
    ShowMain();
    // The log is an ordinary editable text: the calculation adds its block after what is there and
    // does not rebuild the content.
    Get<QPlainTextEdit>("mmoResult")->setPlainText(u"note"_s);
    Click("btnCal");
    EXPECT_EQ(LogLines(), QStringList{"note"} + kDefaultLog);
}

// One input that stops the calculation part of the way, with the traces it leaves. The two
// counters show how far the calculation had come.
struct EarlyEndCase {
    const char* name;
    const char* field;
    const char* text;
    const char* message;  // the last message box; nullptr: none after the warnings
    const char* error;    // the error box; nullptr: none
    int warnings;         // level warnings before the end
    int logLines;         // lines of the default log that stay
};

class MainWindowEarlyEnd : public MainWindowTest,
                           public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(MainWindowEarlyEnd, KeepsTheLinesSoFarAndSavesNothing) {
    ShowMain();
    const EarlyEndCase& row = GetParam();
    Type(row.field, QString::fromUtf8(row.text));
    Click("btnCal");
    // The warnings come before the message that ends the calculation, so the list is built in that
    // order.
    QStringList messages(row.warnings, kLevelWarning);
    if (row.message) messages << QString::fromUtf8(row.message);
    EXPECT_EQ(dialogs_->messages, messages);
    EXPECT_EQ(dialogs_->errors,
              row.error ? QStringList{QString::fromUtf8(row.error)} : QStringList());
    // The lines already written stay in the log and match the start of a full default block.
    EXPECT_EQ(LogLines(), kDefaultLog.mid(0, row.logLines));
    // The save comes after the last step of the calculation, so an input that stops it leaves no
    // file behind.
    EXPECT_FALSE(QFile::exists(ConfigPath()));
    if (row.error) {
        EXPECT_EQ(dialogs_->titles.constLast(), lanyue::ui::ApplicationTitle());
    }
}

// Bad attributes and a bad level are refused with their own message before any warning or log
// line. Bad ice or percent values are met later and end in the error box with the conversion's
// text. In ZeroArmour the five defence fields add up to nothing: -217 + 136 + 43 + 10 + 28 = 0,
// which leads to the division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowEarlyEnd,
    ::testing::Values(EarlyEndCase{"EmptyPhysique", "edTP", "", "体魄值输入有误!", nullptr, 0, 0},
                      EarlyEndCase{"BadLevel", "edDJ", "5x", "等级值输入有误!", nullptr, 0, 0},
                      EarlyEndCase{"BadIce", "edBGX", "abc", nullptr,
                                   "'abc' is not a valid integer value.", 2, 3},
                      EarlyEndCase{"BadLifePercent", "edSMB", "20%", nullptr,
                                   "'20%' is not a valid floating point value.", 4, 6},
                      EarlyEndCase{"ZeroArmour", "edFTK", "-217", nullptr,
                                   "Floating point division by zero.", 4, 10},
                      EarlyEndCase{"BadExtraDamage", "edFJSH", "x", "附加伤害输入有误!", nullptr, 4,
                                   11}),
    RowName());

// edBGFX is not visible, yet the file can fill it and the calculation still reads it. The text is
// loaded as it stands and fails only when it is converted, after six lines of the log.
TEST_F(MainWindowTest, HiddenFieldFromAFileEndsTheCalculationWithAnError) {
    WriteFile(ConfigPath(), GbkLines({"BGFX=oops"}));
    ShowMain();
    EXPECT_EQ(TextOf("edBGFX"), u"oops"_s);
    Click("btnCal");
    EXPECT_EQ(dialogs_->errors, QStringList{"'oops' is not a valid integer value."});
    EXPECT_EQ(LogLines(), kDefaultLog.mid(0, 6));
}

TEST_F(MainWindowTest, FirstShowWithoutConfigReportsItAndKeepsTheDefaults) {
    // With `true` the dialogs of the first show stay recorded. The plain ShowMain() used elsewhere
    // leaves the lists without them.
    ShowMain(true);
    EXPECT_EQ(dialogs_->errors,
              QStringList{u"Cannot open file %1."_s.arg(lanyue::test::Native(ConfigPath()))});
    EXPECT_EQ(dialogs_->titles, QStringList{lanyue::ui::ApplicationTitle()});
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    // The failed load is reported but does not keep the window from opening.
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(TextOf("edDJ"), u"1"_s);
    EXPECT_EQ(TextOf("edFTK"), u"52"_s);
    EXPECT_TRUE(LogLines().isEmpty());
}

// A second show neither reads config.txt again nor reports it as missing, so what the user typed
// survives hiding the window.
TEST_F(MainWindowTest, ShowStepsRunOnlyOnce) {
    ShowMain(true);
    main_->hide();
    Type("edDJ", u"70"_s);
    main_->show();
    // The one error comes from the first show.
    EXPECT_EQ(dialogs_->errors.size(), 1);
    EXPECT_EQ(TextOf("edDJ"), u"70"_s);
}

TEST_F(MainWindowTest, FirstShowLoadsConfigAndKeepsItsStoredFreePoints) {
    // SXD is given a value that does not fit the other entries, to tell a stored number from a
    // computed one. The attributes add up to 500, and the computed result would be 75.
    WriteFile(ConfigPath(), GbkLines({"DJ=99", "CW=20", "ZS=1", "TP=200", "LL=100", "JG=100",
                                      "YS=100", "SXD=999", "WQCY=1"}));
    ShowMain(true);
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(TextOf("edDJ"), u"99"_s);
    EXPECT_EQ(Get<QComboBox>("cmbZS")->currentIndex(), 1);
    EXPECT_EQ(Get<Spinner>("udCW")->maximum(), 30);  // the load ran the rebirth handler
    EXPECT_EQ(TextOf("edSXD"), u"999"_s);
    EXPECT_TRUE(Get<QCheckBox>("chkWQCY")->isChecked());
    // The first change after the load replaces the stored 999 with the computed value, which is 74
    // now that the attributes add up to 501.
    Type("edYS", u"101"_s);
    EXPECT_EQ(TextOf("edSXD"), u"74"_s);
}

// The set list has to be read before the settings: TZFY is an index into it, and selecting a set
// fills the three pieces that the file's own entries may then replace.
TEST_F(MainWindowTest, FirstShowFillsTheSetListThenTheFileOverridesTheSetPieces) {
    WriteFile(WorkFile(kSetListName),
              GbkLines({"10级人王套装:52 136 43", "-----", "", "20级天王套装:70 180 60"}));
    WriteFile(ConfigPath(), GbkLines({"TZFY=3", "FXZ=1"}));
    ShowMain();
    auto* sets = Get<QComboBox>("cmbTZFY");
    // Each line of the list becomes an entry, the dashes and the blank line included. Dropping
    // them would shift the indexes stored in saved files.
    ASSERT_EQ(sets->count(), 4);
    EXPECT_EQ(sets->itemText(2), QString());
    // The index counts from 0, so 3 is the fourth line, whose numbers fill the helmet and the
    // body.
    EXPECT_EQ(sets->currentIndex(), 3);
    EXPECT_EQ(TextOf("edFTK"), u"70"_s);
    EXPECT_EQ(TextOf("edFKJ"), u"180"_s);
    // The file's FXZ wins over the 60 that the set gives.
    EXPECT_EQ(TextOf("edFXZ"), u"1"_s);
}

TEST_F(MainWindowTest, SetIndexWithoutASetListSelectsNothingAndTheFileFillsThePieces) {
    WriteFile(ConfigPath(), GbkLines({"TZFY=3", "FTK=7", "FKJ=8", "FXZ=9"}));
    ShowMain();
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(Get<QComboBox>("cmbTZFY")->count(), 0);
    // An index beyond the list leaves the combo box without a selection and is not an error. The
    // pieces then come from the file's own entries.
    EXPECT_EQ(Get<QComboBox>("cmbTZFY")->currentIndex(), -1);
    EXPECT_EQ(TextOf("edFTK"), u"7"_s);
    EXPECT_EQ(TextOf("edFKJ"), u"8"_s);
    EXPECT_EQ(TextOf("edFXZ"), u"9"_s);
}

// Filling the combo box is not a pick: nothing gets selected and the helmet keeps its designed 52
// instead of the list's 60.
TEST_F(MainWindowTest, SetListAloneSelectsNothing) {
    WriteFile(WorkFile(kSetListName), GbkLines({"10级人王套装:60 150 50"}));
    ShowMain();
    EXPECT_EQ(Get<QComboBox>("cmbTZFY")->count(), 1);
    EXPECT_EQ(Get<QComboBox>("cmbTZFY")->currentIndex(), -1);
    EXPECT_EQ(TextOf("edFTK"), u"52"_s);
}

TEST_F(MainWindowTest, UnreadableSetListEndsTheShowStepsBeforeTheLoad) {
    // Without read permission; where permissions do not bind (root), a file
    // that opens but fails to read.
    const QString setList = WorkFile(kSetListName);
    WriteFile(setList, GbkLines({"10级人王套装:60 150 50"}));
    // Takes away all permissions, which is enough to make open() fail for an ordinary user.
    QFile::setPermissions(setList, QFileDevice::Permissions());
    // A process that permissions do not bind can still open the file. It is then replaced by a
    // link to /proc/self/mem, which on Linux opens but gives a read error at its start.
    if (QFile(setList).open(QIODevice::ReadOnly)) {
        QFile::remove(setList);
        ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, setList));
    }
    QFile probe(setList);
    // The comma expression reads first and then asks for the error, because some failures appear
    // only on reading. If the file can be read after all, the case is skipped, since it would
    // prove nothing.
    if (probe.open(QIODevice::ReadOnly) && (probe.readAll(), probe.error() == QFileDevice::NoError))
        GTEST_SKIP() << "no unreadable file can be made here";
    WriteFile(ConfigPath(), GbkLines({"DJ=70"}));
    ShowMain(true);
    // The message has the bare name and no folder, because that is how the window opens the list.
    EXPECT_EQ(dialogs_->errors, QStringList{u"Cannot open file %1."_s.arg(kSetListName)});
    EXPECT_EQ(Get<QComboBox>("cmbTZFY")->count(), 0);
    // config.txt holds 70 here. The level still shows 1, so the failed set list ended the steps
    // before the settings were loaded.
    EXPECT_EQ(TextOf("edDJ"), u"1"_s);
    EXPECT_TRUE(main_->isVisible());
}

// Only a calculation or the save command writes a file; closing drops the typed values without
// asking.
TEST_F(MainWindowTest, CloseButtonClosesWithoutSaving) {
    ShowMain();
    Type("edDJ", u"70"_s);
    Click("btnClose");
    EXPECT_FALSE(main_->isVisible());
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

TEST_F(MainWindowTest, GreenWeaponButtonOpensAFreshModalWindowAndDestroysIt) {
    ShowMain(true);
    lanyue::ui::GreenWindow* seen = nullptr;
    bool modal = false;
    // Has to be queued before the click. The click blocks in the modal window's own event loop,
    // and that loop is what runs this lambda.
    QTimer::singleShot(0, main_.get(), [&] {
        QWidget* active = QApplication::activeModalWidget();
        seen = dynamic_cast<lanyue::ui::GreenWindow*>(active);
        if (seen) {
            modal = seen->isModal() && seen->parentWidget() == main_.get();
            // Ends the modal loop so that Click() below returns. Without it the test would hang.
            seen->reject();
        }
    });
    Click("btnLWJS");
    // By now the window has been destroyed, so the pointer may only be compared with null. What
    // had to be read from the window was put in `modal` while it was open.
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(modal);
    // No green window is left among the children, so each press builds a new one and none pile up.
    EXPECT_TRUE(main_->findChildren<lanyue::ui::GreenWindow*>().isEmpty());
    // The last entry, because the main window's report of its own missing file was recorded first.
    EXPECT_EQ(dialogs_->errors.constLast(),
              u"Cannot open file %1."_s.arg(lanyue::test::Native(GreenConfigPath())));
}

// The suggestion is the level, a J and the part of the chosen set line before its colon. With no
// set chosen, or with a line that has no colon, only the level part remains.
TEST_F(MainWindowTest, SaveCommandSuggestsLevelAndSetBesideTheExecutable) {
    WriteFile(WorkFile(kSetListName), GbkLines({"10级人王套装:52 136 43", "无冒号"}));
    ShowMain();
    Type("edDJ", u"88"_s);
    Click("btnSaveConfig");
    Pick(Get<QComboBox>("cmbTZFY"), 0);
    Click("btnSaveConfig");
    Pick(Get<QComboBox>("cmbTZFY"), 1);
    Click("btnSaveConfig");
    ASSERT_EQ(dialogs_->saveRequests.size(), 3);
    EXPECT_EQ(dialogs_->saveRequests[0].fileName, u"88J.txt"_s);
    EXPECT_EQ(dialogs_->saveRequests[1].fileName, u"88J10级人王套装.txt"_s);
    EXPECT_EQ(dialogs_->saveRequests[2].fileName, u"88J.txt"_s);
    for (const lanyue::ui::FileDialogRequest& request : dialogs_->saveRequests) {
        EXPECT_EQ(request.directory, QCoreApplication::applicationDirPath());
        EXPECT_EQ(request.filter, u"*.txt(*.txt)"_s);
    }
    // No save path was prepared, so each captured dialog counts as cancelled and writes nothing.
    EXPECT_TRUE(QDir(workDirectory_.path()).entryList({"*J*.txt"}).isEmpty());  // all cancelled
}

TEST_F(MainWindowTest, SaveCommandWritesTheChosenFileAndCalculatesNothing) {
    ShowMain();
    // The path the captured save dialog answers with; while it is empty the dialog counts as
    // cancelled.
    dialogs_->nextSavePath = WorkFile(u"mine.txt"_s);
    Click("btnSaveConfig");
    // The same bytes that a calculation saves in config.txt, so both ways of saving have to share
    // one format.
    EXPECT_EQ(ReadBytes(WorkFile(u"mine.txt"_s)), GbkLines(kDefaultEntries));
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

// The folders in the chosen path do not exist and are not created on the way. The failure is
// reported with the full path in the platform's own notation.
TEST_F(MainWindowTest, SaveCommandReportsAFileThatCannotBeCreated) {
    ShowMain();
    dialogs_->nextSavePath = WorkFile(u"no/such/dir/x.txt"_s);
    Click("btnSaveConfig");
    EXPECT_EQ(
        dialogs_->errors,
        QStringList{u"Cannot create file %1."_s.arg(lanyue::test::Native(dialogs_->nextSavePath))});
}

TEST_F(MainWindowTest, LoadCommandCancelledChangesNothing) {
    ShowMain();
    Click("btnLoadConfig");
    ASSERT_EQ(dialogs_->openRequests.size(), 1);
    // The first open dialog has nothing to start from, so name, folder and filter are all empty. A
    // later one gets the last chosen file.
    EXPECT_EQ(dialogs_->openRequests[0].fileName, QString());
    EXPECT_EQ(dialogs_->openRequests[0].directory, QString());
    EXPECT_EQ(dialogs_->openRequests[0].filter, QString());
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

// Loading a file by command also calculates, and a calculation that succeeds saves. The chosen
// values therefore end up in config.txt and are the ones the next start shows.
TEST_F(MainWindowTest, LoadCommandLoadsThenCalculatesAndSavesConfig) {
    ShowMain();
    const QString chosen = WorkFile(u"chosen.txt"_s);
    WriteFile(chosen, GbkLines({"DJ=99", "YS=200", "HFX=50", "HFS=80", "BGX=100", "BGS=200"}));
    dialogs_->nextOpenPath = chosen;
    Click("btnLoadConfig");
    EXPECT_EQ(TextOf("edDJ"), u"99"_s);
    EXPECT_TRUE(dialogs_->messages.isEmpty());  // level 99: no warnings
    const QStringList log = LogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.constFirst(), kSeparator);
    // Checks that the last line begins with the three characters of the total's caption: mid(3)
    // cuts them off and the caption is put back. Written this way, a failure prints the whole
    // line.
    EXPECT_EQ(log.constLast(), u"总伤："_s + log.constLast().mid(3));
    const QByteArray saved = ReadBytes(ConfigPath());
    // The leading line break makes this match a whole entry. Without it the default DFDJ=99 would
    // satisfy the check as well.
    EXPECT_TRUE(saved.contains("\r\nDJ=99\r\n"));
    // LL is not in the chosen file. Its default is saved all the same, since a save writes every
    // control and not only what was loaded.
    EXPECT_TRUE(saved.startsWith("LL=4\r\n"));

    // An empty path makes the second dialog count as cancelled; only the request it was opened
    // with matters here.
    dialogs_->nextOpenPath.clear();
    Click("btnLoadConfig");
    ASSERT_EQ(dialogs_->openRequests.size(), 2);
    EXPECT_EQ(dialogs_->openRequests[1].fileName, chosen);  // starts from the last choice
}

// A load that fails ends the command: no calculation follows, so the log stays empty and
// config.txt is not written with the old values.
TEST_F(MainWindowTest, LoadCommandWithAMissingFileReportsItAndCalculatesNothing) {
    ShowMain();
    dialogs_->nextOpenPath = WorkFile(u"missing.txt"_s);
    Click("btnLoadConfig");
    EXPECT_EQ(
        dialogs_->errors,
        QStringList{u"Cannot open file %1."_s.arg(lanyue::test::Native(dialogs_->nextOpenPath))});
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

// Here the load itself succeeds, and the calculation after it refuses the attribute. As the save
// comes last, the bad value does not reach config.txt.
TEST_F(MainWindowTest, LoadCommandWhoseValuesFailLeavesConfigAsItWas) {
    ShowMain();
    const QString chosen = WorkFile(u"bad.txt"_s);
    WriteFile(chosen, GbkLines({"TP=x"}));
    dialogs_->nextOpenPath = chosen;
    Click("btnLoadConfig");
    EXPECT_EQ(dialogs_->messages, QStringList{u"体魄值输入有误!"_s});
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

// A line of the set list and the three piece values expected after it is picked.
struct SetPickCase {
    const char* name;
    const char* line;
    const char *helmet, *body, *boots;
};

class MainWindowSetPick : public MainWindowTest,
                          public ::testing::WithParamInterface<SetPickCase> {};

TEST_P(MainWindowSetPick, FillsHelmetBodyAndBootsOnly) {
    const SetPickCase& row = GetParam();
    WriteFile(WorkFile(kSetListName), GbkLines({QString::fromUtf8(row.line)}));
    ShowMain();
    // Set to values that neither the design nor the set has. The Plain line gives 52, 136 and 43,
    // which are also the defaults, so without this step the case would pass even if the pick did
    // nothing.
    Type("edFTK", u"9"_s);
    Type("edFKJ", u"8"_s);
    Type("edFXZ", u"7"_s);
    Pick(Get<QComboBox>("cmbTZFY"), 0);
    EXPECT_EQ(TextOf("edFTK"), QString::fromUtf8(row.helmet));
    EXPECT_EQ(TextOf("edFKJ"), QString::fromUtf8(row.body));
    EXPECT_EQ(TextOf("edFXZ"), QString::fromUtf8(row.boots));
    // The belt and the other armour are not part of a set line and keep their designed values.
    EXPECT_EQ(TextOf("edFYYD"), u"10"_s);
    EXPECT_EQ(TextOf("edFYQT"), u"28"_s);
}

// A line without a colon carries no numbers, so picking it leaves the 9, 8 and 7 typed before.
INSTANTIATE_TEST_SUITE_P(Lines, MainWindowSetPick,
                         ::testing::Values(SetPickCase{"Plain", "10级人王套装:52 136 43", "52",
                                                       "136", "43"},
                                           SetPickCase{"NoColon", "-----", "9", "8", "7"}),
                         RowName());

TEST_F(MainWindowTest, EditsShowTheStartOfTextsSetByTheProgram) {
    // Each text is wider than its edit; a plain setText would show its end.
    WriteFile(ConfigPath(), GbkLines({"DGS=1234567890", "SXD=9876543210"}));
    // One set with three ten-digit pieces, so that the pick at the end also fills its edits with
    // texts too wide for them.
    WriteFile(WorkFile(kSetListName), GbkLines({"长:1234567890 2345678901 3456789012"}));
    ShowMain();
    for (const char* name : {"edDGS", "edSXD"}) {
        // The full length shows that the text was taken whole. A cursor at 0 means its start is in
        // view, since QLineEdit scrolls to keep the cursor visible.
        EXPECT_EQ(TextOf(name).size(), 10) << name;
        EXPECT_EQ(Edit(name)->cursorPosition(), 0) << name;
    }

    const QString chosen = WorkFile(u"chosen.txt"_s);
    // The same check for the load command, which goes on to calculate. DGS differs in its last
    // digit from the value loaded at the start.
    WriteFile(chosen, GbkLines({"DJ=99", "DGX=1234567890", "DGS=1234567891"}));
    dialogs_->nextOpenPath = chosen;
    Click("btnLoadConfig");
    for (const char* name : {"edDGX", "edDGS"}) {
        EXPECT_EQ(TextOf(name).size(), 10) << name;
        EXPECT_EQ(Edit(name)->cursorPosition(), 0) << name;
    }

    // The third way a program sets texts: picking a set writes the three pieces.
    Pick(Get<QComboBox>("cmbTZFY"), 0);
    for (const char* name : {"edFTK", "edFKJ", "edFXZ"}) {
        EXPECT_EQ(TextOf(name).size(), 10) << name;
        EXPECT_EQ(Edit(name)->cursorPosition(), 0) << name;
    }
}

// The level as typed, a set line, and the file name that the save dialog should offer for them.
struct SuggestedNameCase {
    const char* name;
    const char* level;
    const char* setLine;
    const char* suggested;
};

class MainWindowSuggestedName : public MainWindowTest,
                                public ::testing::WithParamInterface<SuggestedNameCase> {};

TEST_P(MainWindowSuggestedName, ReplacesWhatAFileNameCannotHold) {
    const SuggestedNameCase& row = GetParam();
    WriteFile(WorkFile(kSetListName), GbkLines({QString::fromUtf8(row.setLine)}));
    ShowMain();
    Type("edDJ", QString::fromUtf8(row.level));
    Pick(Get<QComboBox>("cmbTZFY"), 0);
    Click("btnSaveConfig");
    ASSERT_EQ(dialogs_->saveRequests.size(), 1);
    EXPECT_EQ(dialogs_->saveRequests[0].fileName, QString::fromUtf8(row.suggested));
}

// Each character that a file name cannot hold becomes one underscore. "8:8/" turns into "8_8_",
// then come the J and X, the part of the set line before its colon. A tab is replaced as well,
// while blanks and dots stay, even the blank in front of the level.
INSTANTIATE_TEST_SUITE_P(
    Names, MainWindowSuggestedName,
    ::testing::Values(
        SuggestedNameCase{"Slash", "88", "人王/地王:52 136 43", "88J人王_地王.txt"},
        SuggestedNameCase{"Backslash", "88", "人王\\地王:52 136 43", "88J人王_地王.txt"},
        SuggestedNameCase{"WindowsReserved", "88", "a*b?c\"d<e>f|g:1 2 3", "88Ja_b_c_d_e_f_g.txt"},
        SuggestedNameCase{"ColonAndSlashInTheLevel", "8:8/", "X:1 2 3", "8_8_JX.txt"},
        SuggestedNameCase{"ControlCharacter", "88", "a\tb:1 2 3", "88Ja_b.txt"},
        SuggestedNameCase{"KeptAsTyped", " 88", "10级人王 套装.v2:52 136 43",
                          " 88J10级人王 套装.v2.txt"}),
    RowName());

TEST_F(MainWindowTest, LongSetLineIsCutInTheListAndShownWholeAsItsTooltip) {
    // 200 wide characters in the 12 pixel font, far more than the 401 pixels allowed for the list.
    const QString longLine = QString(200, QChar(u'长')) + u":52 136 43"_s;
    WriteFile(WorkFile(kSetListName), GbkLines({"10级人王套装:52 136 43", longLine}));
    ShowMain();
    auto* sets = Get<QComboBox>("cmbTZFY");
    ASSERT_EQ(sets->count(), 2);
    // Every entry has its whole line as a tooltip, also one that fits.
    EXPECT_EQ(sets->itemData(0, Qt::ToolTipRole).toString(), u"10级人王套装:52 136 43"_s);
    EXPECT_EQ(sets->itemData(1, Qt::ToolTipRole).toString(), longLine);

    sets->showPopup();
    // The view sits inside a window of its own while the list is open, and it is that window's
    // width that counts.
    const QWidget* popup = sets->view()->window();
    EXPECT_TRUE(popup->isVisible());
    // The lower bound keeps the list from being narrower than the combo box it belongs to.
    EXPECT_GE(popup->width(), sets->width());
    EXPECT_LE(popup->width(), 401);  // never wider than the defence group
    sets->hidePopup();
}

}  // namespace
