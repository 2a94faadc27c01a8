/*
 * Checks a sheet's summary text, its share code and the list of changes a received code would
 * bring, each against fixed expected text. The table-driven tests build forms with Sheet and
 * differ only in their rows. Rows name just the fields that depart from the designed values, so a
 * change to a designed value also moves the expected text. The tables copy kLevel99 and kSets
 * while they are initialised, which happens in order of definition, so those two must stay above
 * them.
 */
#include "core/share_text.h"

#include <gtest/gtest.h>

#include <QList>
#include <ostream>
#include <utility>

#include "core/memory_form.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using Values = QList<std::pair<QString, QString>>;

// The designed values, then each «key, value» as --set takes it; a set list
// of two lines.
MemoryForm Sheet(ShareWindow window, const Values& values) {
    const FieldTable fields = ShareFields(window);
    MemoryForm form(fields);
    // Two items match the two lines of kSets, so TZFY can be 0 or 1. This runs for the Green
    // window as well.
    form.setItemCount(main_field::TZFY.controlName(), 2);
    // The lookup result is dereferenced unchecked, so every key in a row must be a field of that
    // row's window.
    for (const auto& [key, value] : values) form.setValue(*FieldForKey(fields, key), value);
    return form;
}

// Inputs that reappear in the expected summary: DJ 99 as 等级 99, ZS 2 as 二转, CW 40 as 参悟 40, DFFY
// 600 and DFYF 80 as 普防600元防80%.
const Values kLevel99 = {
    {u"LL"_s, u"285"_s},   {u"TP"_s, u"120"_s},    {u"JG"_s, u"90"_s},   {u"YS"_s, u"180"_s},
    {u"HFX"_s, u"12"_s},   {u"HFS"_s, u"25"_s},    {u"WQX"_s, u"180"_s}, {u"WQS"_s, u"260"_s},
    {u"HGX"_s, u"30"_s},   {u"HGS"_s, u"60"_s},    {u"SMS"_s, u"500"_s}, {u"TLS"_s, u"200"_s},
    {u"JQS"_s, u"300"_s},  {u"SMB"_s, u"35"_s},    {u"TLB"_s, u"10"_s},  {u"JQB"_s, u"20"_s},
    {u"DJ"_s, u"99"_s},    {u"CW"_s, u"40"_s},     {u"SXD"_s, u"0"_s},   {u"ZS"_s, u"2"_s},
    {u"WQCY"_s, u"1"_s},   {u"FTK"_s, u"320"_s},   {u"FKJ"_s, u"850"_s}, {u"FXZ"_s, u"290"_s},
    {u"FYYD"_s, u"150"_s}, {u"FYQT"_s, u"260"_s},  {u"XZ"_s, u"1"_s},    {u"DFFY"_s, u"600"_s},
    {u"DFYF"_s, u"80"_s},  {u"DFSHJM"_s, u"15"_s}, {u"Hit"_s, u"6"_s},   {u"JNGJ"_s, u"150"_s},
    {u"FJSH"_s, u"120"_s},
};

struct SummaryCase {
    // Also becomes the end of the test's name, so it must be unique in its table and made of
    // letters and digits.
    const char* name;
    Values values;
    const char16_t* summary;
};

// GoogleTest finds this overload through the row's namespace; without it a failure would dump the
// row's raw bytes.
void PrintTo(const SummaryCase& row, std::ostream* os) { *os << row.name; }

// The codes are written out in full, so a change in the encoding fails here even if reading and
// writing still agree with each other. Level99's code spans two adjacent literals, which join
// without a line break.
const SummaryCase kSummaries[] = {
    {"Designed",
     {},
     u"澜岳属性计算\n"
     u"等级 1 · 未转 · 参悟 1\n"
     u"体魄 3 · 力量 4 · 筋骨 7 · 元神 4\n"
     u"PG下限 16 · PG上限 32 · YG下限 10 · YG上限 24\n"
     u"总攻 82 · 生命 75 · 精气 57 · 体力 45\n"
     u"负重 155 · 防御 280 · 总伤下限 60 · 总伤上限 134\n"
     u"对99级普防450元防95%造成的伤害为(等级修正：4.0%)：总伤：60-134(输出总伤害)\n"
     u"配置口令：LYM1GDEBRECG\n"},
    {"Level99", kLevel99,
     u"澜岳属性计算\n"
     u"等级 99 · 二转 · 参悟 40\n"
     u"体魄 120 · 力量 285 · 筋骨 90 · 元神 180\n"
     u"PG下限 403 · PG上限 614 · YG下限 82 · YG上限 168\n"
     u"总攻 1267 · 生命 4180 · 精气 3132 · 体力 1870\n"
     u"负重 645 · 防御 2835 · 总伤下限 3737 · 总伤上限 7008\n"
     u"对99级普防600元防80%造成的伤害为(等级修正：102.0%)：总伤：3737-7008(输出总伤害)\n"
     u"配置口令：LYM10H84PR8H3AGRJWJK1H4254Q8K0P0G4GV217JCXN4J7772GMP1A20V2G9JGMT12H82D260KYPGMT"
     u"2402P6GXTC\n"},
    // What stops the press stands in place of the figures; the code still
    // carries the sheet, empty level and all.
    {"StoppedByACheck",
     {{u"LL"_s, u"x"_s}, {u"DJ"_s, QString()}},
     u"澜岳属性计算\n"
     u"等级 （空） · 未转 · 参悟 1\n"
     u"体魄 3 · 力量 x · 筋骨 7 · 元神 4\n"
     u"未能计算：力量值输入有误!\n"
     u"配置口令：LYM1FTY0DE0D20BVB9\n"},
};

class ResultSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ResultSummaryTest, SaysTheSheetAndItsResultsWithItsCode) {
    const SummaryCase& row = GetParam();
    EXPECT_EQ(ResultSummary(Sheet(ShareWindow::Main, row.values)), QString::fromUtf16(row.summary));
}

INSTANTIATE_TEST_SUITE_P(Sheets, ResultSummaryTest, ::testing::ValuesIn(kSummaries),
                         [](const auto& row) { return std::string(row.param.name); });

// The code at the end of a summary is the sheet's: read back, it gives the
// same summary.
TEST(ResultSummary, ItsCodeBringsTheSheetBack) {
    const MemoryForm sent = Sheet(ShareWindow::Main, kLevel99);
    const QString summary = ResultSummary(sent);
    // The whole summary goes in, not just its last line: the reader has to find the code among the
    // other text.
    const ShareCodeReading reading = ReadShareCode(summary, ShareWindow::Main);
    ASSERT_TRUE(reading.ok());
    MemoryForm received(kMainFields);
    ApplyShareCode(&received, reading);
    EXPECT_EQ(ResultSummary(received), summary);
    // The readable lines leave out inputs such as FKJ 850, so the settings entries are compared as
    // well.
    EXPECT_EQ(FormSettingsEntries(received), FormSettingsEntries(sent));
}

struct ChangesCase {
    const char* name;
    ShareWindow window;
    // The receiver's sheet before the code is applied, which gives the «before» side; sent gives
    // the «after» side.
    Values current;
    Values sent;
    // The receiver's own set list; the sender's is kSets in every row.
    QStringList receiverSets;
    QStringList changes;  // «caption: before → after»
};

void PrintTo(const ChangesCase& row, std::ostream* os) { *os << row.name; }

// TZFY is an index into this list: 0 is the 10级 line, 1 the 20级 line. Swapping them would break
// the armour rows below.
const QStringList kSets = {u"10级人王套装:52 136 43"_s, u"20级人王套装:80 200 60"_s};

// In ArmourSetTheReceiverLacks the sender's index 1 stands for the 20级 line; the receiver's list
// holds only the 10级 line, so the result is （无） and not whatever sits at the same index.
const ChangesCase kChanges[] = {
    {"SameSheetChangesNothing", ShareWindow::Main, kLevel99, kLevel99, {}, {}},
    // Items by their names, ticks by their state, empty texts said so; in
    // the window's component order, not the order they were typed in.
    {"MainFieldsAsThePlayerKnowsThem",
     ShareWindow::Main,
     {{u"TP"_s, QString()}},
     {{u"ZS"_s, u"1"_s}, {u"LL"_s, u"50"_s}, {u"XZ"_s, u"1"_s}, {u"TP"_s, u"7"_s}},
     {},
     {u"力量: 4 → 50"_s, u"体魄: （空） → 7"_s, u"转生: 未转 → 一转"_s, u"仙族: 未勾选 → 勾选"_s}},
    // The set travels as its line and is chosen in the receiver's list.
    {"ArmourSetByItsLine",
     ShareWindow::Main,
     {{u"TZFY"_s, u"0"_s}},
     {{u"TZFY"_s, u"1"_s}},
     kSets,
     {u"套装: 10级人王套装:52 136 43 → 20级人王套装:80 200 60"_s}},
    {"ArmourSetTheReceiverLacks",
     ShareWindow::Main,
     {{u"TZFY"_s, u"0"_s}},
     {{u"TZFY"_s, u"1"_s}},
     {kSets[0]},
     {u"套装: 10级人王套装:52 136 43 → （无）"_s}},
    {"GreenWeapon",
     ShareWindow::Green,
     {},
     {{u"Type"_s, u"6"_s}, {u"PGXEnd"_s, u"120"_s}, {u"FY"_s, u"1"_s}},
     {},
     {u"绿武类型: （无） → 狼牙槊"_s, u"到达等级普攻下限: 0 → 120"_s, u"凤羽: 未勾选 → 勾选"_s}},
};

class ShareCodeChangesTest : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(ShareCodeChangesTest, NameEachFieldFromWhatToWhat) {
    const ChangesCase& row = GetParam();
    const MemoryForm sender = Sheet(row.window, row.sent);
    const QString code = MakeShareCode(row.window, sender, kSets);
    const ShareCodeReading reading = ReadShareCode(code, row.window, row.receiverSets);
    // Holds for the missing armour set too: that shows up as a change, not as a failed reading.
    ASSERT_TRUE(reading.ok());
    QStringList changes;
    for (const ShareCodeChange& change :
         ShareCodeChanges(row.window, Sheet(row.window, row.current), reading, row.receiverSets))
        changes << change.caption + u": "_s + change.before + u" → "_s + change.after;
    // Comparing whole lists also catches a wrong order and any extra change, such as a field that
    // both sheets leave at its designed value.
    EXPECT_EQ(changes, row.changes);
}

INSTANTIATE_TEST_SUITE_P(Codes, ShareCodeChangesTest, ::testing::ValuesIn(kChanges),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace lanyue
