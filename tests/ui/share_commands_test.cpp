// 复制口令, 粘贴口令 and 复制结果 in the main window and the green weapon
// window, through their actions and the clipboard: a sheet crosses from one
// window to a fresh one whole (the armour set by its line), the confirmation
// names each change, and every clipboard without a good code, or a cancel,
// changes nothing and says why in the status line.
#include "ui/windows/share_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <ostream>

#include "core/gbk.h"
#include "core/settings_file.h"
#include "core/share_code.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

using test::WriteFile;

QByteArray GbkLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += *lanyue::EncodeGbk(line) + "\r\n";
    return bytes;
}

// Runs the window's action bound to `keys`, as the key press does.
void Press(QWidget* window, const QKeySequence& keys) {
    for (QAction* action : window->actions()) {
        if (action->shortcut() == keys) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no action for " << keys.toString().toStdString();
}

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString Clipboard() { return QGuiApplication::clipboard()->text(); }

class ShareCommandsTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        WriteFile(WorkFile(u"套装防御.txt"_s),
                  GbkLines({u"10级人王套装:52 136 43"_s, u"20级天王套装:70 180 60"_s}));
        CreateWindows();
        ShowMain();
    }

    QString Status(const QWidget* window) const {
        return Find<QLabel>(window, "lblStatus")->text();
    }
    void Type(const char* name, const QString& text) const {
        Find<QLineEdit>(main_.get(), name)->setText(text);
    }
    // The main window's values as 保存配置 writes them.
    QList<std::pair<QString, QString>> Entries(const SettingsForm& form) const {
        return FormSettingsEntries(form);
    }
};

TEST_F(ShareCommandsTest, ASheetCrossesToAFreshWindowWholeAfterItsChangesAreShown) {
    Type("edLL", u"50"_s);
    Type("edDFFY", u"人王"_s);
    auto* sets = Find<QComboBox>(main_.get(), "cmbTZFY");
    sets->setCurrentIndex(1);
    emit sets->activated(1);
    Find<QCheckBox>(main_.get(), "chkXZ")->setChecked(true);
    Press(main_.get(), CopyShareCodeKeys());
    const QString code = Clipboard();
    EXPECT_EQ(Status(main_.get()), u"已复制配置口令（%1 个字符）"_s.arg(code.size()));
    EXPECT_TRUE(code.startsWith(u"LYM1"_s)) << code.toStdString();
    const auto sent = Entries(*main_);

    // Into a fresh window, inside a chat line.
    CloseWindows();
    CreateWindows();
    ShowMain();
    SetClipboard(u"我的号：「"_s + code + u"」求指点"_s);
    Press(main_.get(), PasteShareCodeKeys());
    ASSERT_EQ(dialogs_->questions.size(), 1);
    const ChangesQuestion& question = dialogs_->questions.first();
    EXPECT_EQ(question.title, u"粘贴口令"_s);
    EXPECT_EQ(question.text, u"应用这个配置口令？它改变以下 8 项："_s);
    EXPECT_EQ(question.headers, (QStringList{u"项目"_s, u"现在"_s, u"口令中"_s}));
    // In the window's component order; the set by its line, the pieces it
    // filled, the free points that followed the strength.
    const QList<QStringList> rows = {
        {u"力量"_s, u"4"_s, u"50"_s},        {u"属性点"_s, u"13"_s, u"-33"_s},
        {u"头盔"_s, u"52"_s, u"70"_s},       {u"甲"_s, u"136"_s, u"180"_s},
        {u"靴"_s, u"43"_s, u"60"_s},         {u"套装"_s, u"（无）"_s, u"20级天王套装:70 180 60"_s},
        {u"仙族"_s, u"未勾选"_s, u"勾选"_s}, {u"对方普防"_s, u"450"_s, u"人王"_s},
    };
    EXPECT_EQ(question.rows, rows);
    EXPECT_EQ(question.acceptText, u"应用"_s);
    EXPECT_EQ(Entries(*main_), sent);
    EXPECT_EQ(Status(main_.get()), u"已应用配置口令：改变了 %1 项"_s.arg(question.rows.size()));
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

struct PasteCase {
    const char* name;
    const char16_t* clipboard;
    const char16_t* status;
};

void PrintTo(const PasteCase& row, std::ostream* os) { *os << row.name; }

// None of these asks or changes anything; the status says why.
const PasteCase kRefusedPastes[] = {
    {"Empty", u"", u"剪贴板中没有找到配置口令"},
    {"ChatWithoutACode", u"今天打到99级了 LY 加油", u"剪贴板中没有找到配置口令"},
    {"Damaged", u"LYM1GDEBRECH", u"配置口令已损坏，请重新复制完整的口令"},
    {"GreenCode", u"LYG1G8WVHKFP", u"这是绿武计算的配置口令，请在绿武计算中导入"},
    {"NewerVersion", u"LYM2ABCDEFG", u"这个配置口令来自更新版本的澜岳属性计算，请先升级"},
};

class RefusedPaste : public ShareCommandsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(RefusedPaste, ChangesNothingAndSaysWhy) {
    const auto before = Entries(*main_);
    SetClipboard(QString::fromUtf16(GetParam().clipboard));
    Press(main_.get(), PasteShareCodeKeys());
    EXPECT_EQ(Status(main_.get()), QString::fromUtf16(GetParam().status));
    EXPECT_TRUE(dialogs_->questions.isEmpty());
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(Entries(*main_), before);
}

INSTANTIATE_TEST_SUITE_P(Clipboards, RefusedPaste, ::testing::ValuesIn(kRefusedPastes),
                         [](const auto& row) { return std::string(row.param.name); });

// The window's own code, full-width and in lower case as a chat may turn
// it: it reads, and changes nothing.
TEST_F(ShareCommandsTest, TheWindowsOwnCodeChangesNothing) {
    Press(main_.get(), CopyShareCodeKeys());
    QString chat;
    for (const QChar c : Clipboard().toLower()) chat += QChar(c.unicode() - u'!' + u'！');
    SetClipboard(chat);
    Press(main_.get(), PasteShareCodeKeys());
    EXPECT_EQ(Status(main_.get()), u"配置口令与当前数据相同，没有改变"_s);
    EXPECT_TRUE(dialogs_->questions.isEmpty());
}

TEST_F(ShareCommandsTest, ACancelledPasteChangesNothing) {
    const auto before = Entries(*main_);
    SetClipboard(
        u"LYM10H84PR8H3AGRJWJK1H4254Q8K0P0G4GV217JCXN4J7772GMP1A20V2G9JGMT12H82D260KYPGMT"
        u"2402P6GXTC"_s);
    dialogs_->nextAnswer = false;
    Press(main_.get(), PasteShareCodeKeys());
    EXPECT_EQ(dialogs_->questions.size(), 1);
    EXPECT_EQ(Status(main_.get()), u"没有应用配置口令"_s);
    EXPECT_EQ(Entries(*main_), before);
}

// The summary ends with the very code that 复制口令 gives.
TEST_F(ShareCommandsTest, TheResultSummaryCarriesTheSheetsCode) {
    Type("edDJ", u"99"_s);
    Press(main_.get(), CopyShareCodeKeys());
    const QString code = Clipboard();
    Press(main_.get(), CopyResultSummaryKeys());
    EXPECT_EQ(Status(main_.get()), u"已复制结果和配置口令"_s);
    const QStringList lines = Clipboard().split(u'\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], u"澜岳属性计算"_s);
    EXPECT_EQ(lines[1], u"等级 99 · 未转 · 参悟 1"_s);
    EXPECT_EQ(lines[7], u"配置口令："_s + code);
    EXPECT_EQ(lines[8], QString());
    EXPECT_TRUE(dialogs_->messages.isEmpty()) << "no level warning box";
}

// A value with no GBK form has no code: the status says which, the
// clipboard keeps what it held, and no box opens.
TEST_F(ShareCommandsTest, ASheetWithoutACodeSaysSoInTheStatus) {
    SetClipboard(u"别的东西"_s);
    Type("edLL", u"\U0001F600"_s);
    for (const QKeySequence& keys : {CopyShareCodeKeys(), CopyResultSummaryKeys()}) {
        Press(main_.get(), keys);
        EXPECT_EQ(Status(main_.get()), u"无法生成配置口令：力量中有无法保存的字符"_s);
        EXPECT_EQ(Clipboard(), u"别的东西"_s);
    }
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

// The status stands after the credit line, clear of the zoom and of "分析",
// and goes after a while.
TEST_F(ShareCommandsTest, TheStatusStandsBesideTheCreditLineAndGoes) {
    auto* status = Find<QLabel>(main_.get(), "lblStatus");
    auto* zoom = Find<QLabel>(main_.get(), "lblZoom");
    const QRect analysis = Find<QPushButton>(main_.get(), "btnAnalysis")->geometry();
    const QRect log = Find<QWidget>(main_.get(), "mmoResult")->geometry();
    zoom->setText(u"屏幕放不下 120%，现为 100%"_s);  // as a small screen shows it
    zoom->show();
    SetClipboard(QString());
    Press(main_.get(), PasteShareCodeKeys());
    ASSERT_TRUE(status->isVisible());
    for (const QLabel* notice : {status, zoom}) {
        EXPECT_FALSE(notice->geometry().intersects(analysis));
        EXPECT_FALSE(notice->geometry().intersects(log));
        EXPECT_TRUE(main_->rect().contains(notice->geometry()));
    }
    EXPECT_FALSE(status->geometry().intersects(zoom->geometry()));
    auto* timer = main_->findChild<QTimer*>(u"tmrStatus"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    timer->start(1);  // its time is up
    EXPECT_TRUE(QTest::qWaitFor([status] { return !status->isVisible(); }, 5000));
}

TEST_F(ShareCommandsTest, AGreenWeaponCrossesToAFreshWindowAndItsCaptionsFollow) {
    GreenWindow& first = OpenGreen();
    auto* type = Find<QComboBox>(&first, "cmbType");
    type->setCurrentIndex(6);
    emit type->activated(6);
    Find<QLineEdit>(&first, "edPGX")->setText(u"50"_s);
    Press(&first, CopyShareCodeKeys());
    EXPECT_EQ(Clipboard(), u"LYG1EP888AD7QQ3H"_s);
    EXPECT_EQ(Status(&first), u"已复制配置口令（16 个字符）"_s);
    const QString caption = Find<QLabel>(&first, "lblFJSH")->text();
    const auto sent = Entries(first);

    GreenWindow& second = OpenGreen();  // in the place of the first
    Press(&second, PasteShareCodeKeys());
    ASSERT_EQ(dialogs_->questions.size(), 1);
    EXPECT_EQ(dialogs_->questions.first().rows,
              (QList<QStringList>{{u"绿武类型"_s, u"（无）"_s, u"狼牙槊"_s},
                                  {u"普攻下限"_s, u"41"_s, u"50"_s}}));
    EXPECT_EQ(Entries(second), sent);
    EXPECT_EQ(Find<QLabel>(&second, "lblFJSH")->text(), caption);
    EXPECT_EQ(Status(&second), u"已应用配置口令：改变了 2 项"_s);

    SetClipboard(u"LYM1GDEBRECG"_s);
    Press(&second, PasteShareCodeKeys());
    EXPECT_EQ(Status(&second), u"这是主窗口的配置口令，请在主窗口中导入"_s);
    EXPECT_TRUE(dialogs_->errors.isEmpty());
}

}  // namespace
}  // namespace lanyue::ui
