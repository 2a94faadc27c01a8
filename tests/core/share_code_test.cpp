/*
 * Pins down share codes, the short texts that carry the field values of one window to another
 * user. Most tests fill a MemoryForm, turn it into a code with MakeShareCode, read that with
 * ReadShareCode, and compare the entries or the bytes a settings file would hold. Literal codes
 * guard what earlier codes must keep meaning, while other tables cover damage, armour sets, codes
 * inside chat text, the fault reported and values that get no code. The kSheets table feeds both
 * the round trip and the damage test, so a row added there must pass both.
 */
#include "core/share_code.h"

#include <gtest/gtest.h>

#include <QList>
#include <ostream>
#include <string>
#include <utility>

#include "core/memory_form.h"
#include "core/settings_file.h"
#include "core/share_text.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using Values = QList<std::pair<QString, QString>>;

// A window in memory: the designed values, then each «key, value» as --set
// takes it.
MemoryForm Sheet(ShareWindow window, const Values& values) {
    // Each key must belong to the window's own table, because the result of FieldForKey is
    // dereferenced unchecked.
    const FieldTable fields = ShareFields(window);
    MemoryForm form(fields);
    for (const auto& [key, value] : values) form.setValue(*FieldForKey(fields, key), value);
    return form;
}

// What 保存配置 writes for the form into a new file.
QByteArray SavedBytes(const MemoryForm& form) {
    // Merging into an empty list stands for a file that does not exist yet, so only the form's
    // values shape the bytes.
    return SettingsFileBytes(MergeSettingsEntries({}, FormSettingsEntries(form)));
}

// Starts from a new form of the window and lays the reading over it, as a receiver would. Check
// reading.ok() first, as the round trip test does.
MemoryForm FormOf(ShareWindow window, const ShareCodeReading& reading) {
    MemoryForm form(ShareFields(window));
    ApplyShareCode(&form, reading);
    return form;
}

// The entries that differ from the designed values, «key=value».
QStringList Changed(ShareWindow window, const ShareCodeReading& reading) {
    // Compares texts, not numbers, so "007" and "7" are different values. The result keeps the
    // order of reading.entries, and expected lists must be written in that order: DJ comes after
    // SMB, for example. An emptied field shows as "TP=".
    QStringList changed;
    for (const auto& [key, value] : reading.entries)
        if (value != FieldForKey(ShareFields(window), key)->designedText())
            changed.append(key + u'=' + value);
    return changed;
}

struct SheetCase {
    const char* name;
    ShareWindow window;
    // Only the departures from the designed values; an empty list is the untouched window.
    Values values;
};

void PrintTo(const SheetCase& row, std::ostream* os) { *os << row.name; }

// A typical level-99 character: every value a whole number of a few digits.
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

// Typed values here must fit the ten bytes that MakeShareCode accepts, or it throws and the row
// fails. -214748364 has exactly ten characters, and 人王套装甲 is five characters of two GBK bytes
// each. LWJY may be longer, as 1220(1.22%) with its eleven bytes shows, because that text is
// written by the program.
const SheetCase kSheets[] = {
    {"MainDesigned", ShareWindow::Main, {}},
    {"GreenDesigned", ShareWindow::Green, {}},
    {"MainLevel99", ShareWindow::Main, kLevel99},
    {"MainChineseTexts",
     ShareWindow::Main,
     {{u"LL"_s, u"力量"_s}, {u"SXD"_s, u"人王套装甲"_s}, {u"DFYF"_s, u"十级人王"_s}}},
    {"MainNegatives",
     ShareWindow::Main,
     {{u"TP"_s, u"-5"_s},
      {u"SMB"_s, u"-200"_s},
      {u"FTK"_s, u"-214748364"_s},
      {u"FKJ"_s, u"-999999999"_s},
      {u"FXZ"_s, u"9999999999"_s}}},
    {"MainNotCanonicalNumbers",
     ShareWindow::Main,
     {{u"LL"_s, u"007"_s},
      {u"TP"_s, u"+5"_s},
      {u"JG"_s, u" 5 "_s},
      {u"YS"_s, u"-0"_s},
      {u"DJ"_s, u"$FF"_s},
      {u"CW"_s, u"$FFFFFFFF"_s},
      {u"SMB"_s, u"5.5e10"_s},
      {u"FTK"_s, u"0000000001"_s}}},
    {"MainEmptyValues", ShareWindow::Main, {{u"TP"_s, QString()}, {u"SMB"_s, QString()}}},
    {"MainValuesLikeOthersDesigned",
     ShareWindow::Main,
     {{u"LL"_s, u"3"_s}, {u"TP"_s, u"4"_s}, {u"FJSH"_s, u"0"_s}}},
    {"MainEveryField4Digits",
     ShareWindow::Main,
     {{u"LL"_s, u"9999"_s},
      {u"TP"_s, u"9999"_s},
      {u"JG"_s, u"9999"_s},
      {u"YS"_s, u"9999"_s},
      {u"HFX"_s, u"-999"_s},
      {u"HFS"_s, u"9999"_s},
      {u"WQX"_s, u"9999"_s},
      {u"WQS"_s, u"9999"_s},
      {u"FJSH"_s, u"9999"_s},
      {u"ZS"_s, u"1"_s},
      {u"WQCY"_s, u"1"_s},
      {u"XZ"_s, u"1"_s}}},
    {"MainLastFieldOnly", ShareWindow::Main, {{u"FJSH"_s, u"6"_s}}},
    {"GreenTyped",
     ShareWindow::Green,
     {{u"Type"_s, u"6"_s},
      {u"LevelInit"_s, u"90"_s},
      {u"PGX"_s, u"-41"_s},
      {u"PGXEnd"_s, u"苗刀"_s},
      {u"LWJY"_s, u"1220(1.22%)"_s},
      {u"FY"_s, u"1"_s},
      {u"FYJY"_s, u"人王套装甲"_s}}},
    {"GreenEmptyValues", ShareWindow::Green, {{u"PGX"_s, QString()}, {u"LevelEnd"_s, QString()}}},
};

class ShareRoundTripTest : public ::testing::TestWithParam<SheetCase> {};

// The sheet read back from its code saves byte for byte as the sheet itself,
// and makes the very same code.
TEST_P(ShareRoundTripTest, ComesBackByteForByte) {
    const SheetCase& row = GetParam();
    const MemoryForm sent = Sheet(row.window, row.values);
    const QString code = MakeShareCode(row.window, sent);
    const ShareCodeReading reading = ReadShareCode(code, row.window);
    ASSERT_TRUE(reading.ok()) << code.toStdString();
    // The span has to cover the whole code; a shorter one would mean that trailing characters were
    // left out of the reading.
    EXPECT_EQ(reading.span.length, code.size());
    const MemoryForm received = FormOf(row.window, reading);
    // Comparing bytes catches a value that comes back equal in number but not in spelling, such as
    // "+5" turned into "5".
    EXPECT_EQ(SavedBytes(received), SavedBytes(sent));
    EXPECT_EQ(MakeShareCode(row.window, received), code);
}

INSTANTIATE_TEST_SUITE_P(Share, ShareRoundTripTest, ::testing::ValuesIn(kSheets), test::RowName());

// The codes this first version makes. Every later version reads each of them
// to these values: never change a row, only add.
struct FirstVersionCase {
    const char* name;
    ShareWindow window;
    QString code;
    QStringList changed;  // «key=value» of each field not at its designed value
    // Left at nullopt, the row demands that the code carries no armour set at all.
    std::optional<QString> armourSet = std::nullopt;
};

void PrintTo(const FirstVersionCase& row, std::ostream* os) { *os << row.name; }

class FirstVersionCodeTest : public ::testing::TestWithParam<FirstVersionCase> {};

TEST_P(FirstVersionCodeTest, ReadsToItsSheet) {
    // The codes are literals, not output of MakeShareCode. A change made to writer and reader
    // alike would still pass the round trip, but it fails here. The read gets no list of armour
    // sets, so the MainArmourSet row expects the line itself and no TZFY entry.
    const FirstVersionCase& row = GetParam();
    const ShareCodeReading reading = ReadShareCode(row.code, row.window);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(Changed(row.window, reading), row.changed);
    EXPECT_EQ(reading.armourSet, row.armourSet);
}

// Reading is wider than making: DFYF=十级人王套装 takes twelve GBK bytes, which MakeShareCode refuses,
// yet its code must go on reading. MainNumbersAtTheEdges holds the smallest 32-bit integer and
// both ends of the signed 64-bit range. One step beyond, CW=9223372036854775808 stands among the
// texts that are no numbers.
const FirstVersionCase kFirstVersionCodes[] = {
    {"MainDesigned", ShareWindow::Main, u"LYM1GDEBRECG"_s, {}},
    {"GreenDesigned", ShareWindow::Green, u"LYG1G8WVHKFP"_s, {}},
    // tests/cli/level99.txt
    {"MainLevel99File", ShareWindow::Main, u"LYM186RWR1S5R0FQ"_s, {u"DJ=99"_s}},
    {"MainChineseTexts",
     ShareWindow::Main,
     u"LYM14X30TDGDZ1SQCHJYDYQ6DFNXGQKBHF46ANTYBDJ6BSQTWSNYQP0A0RJW35"_s,
     {u"LL=力量"_s, u"SXD=人王套装甲"_s, u"DFYF=十级人王套装"_s}},
    {"MainNumbersAtTheEdges",
     ShareWindow::Main,
     u"LYM16AM1D1NRH00000200000FR000000000004000000000007R000000000004000000000007GT7VP6YF"_s,
     {u"TP=-5"_s, u"SMB=-200"_s, u"FTK=-2147483648"_s, u"FKJ=-9223372036854775808"_s,
      u"FXZ=9223372036854775807"_s}},
    {"MainTextsThatAreNoNumbers",
     ShareWindow::Main,
     u"LYM12FWR30DZRNKBZ40TJ1Y5MR0MTHN5RTPAC9GFWJ4CHQ5SS68S36CSQ68R36DHR6MT3EDSN70R3G8000001DZQ0W8MZYXM1C3"_s,
     {u"LL=007"_s, u"TP=+5"_s, u"JG= 5 "_s, u"YS=-0"_s, u"SMB=5.5e10"_s, u"DJ=$FF"_s,
      u"CW=9223372036854775808"_s, u"FTK=12345678901"_s}},
    {"MainEmptyValues", ShareWindow::Main, u"LYM1DE0PWJ61A6N1"_s, {u"TP="_s, u"SMB="_s}},
    {"MainTicksAndRebirth",
     ShareWindow::Main,
     u"LYM151WHKKNGZR9W0ZB"_s,
     {u"ZS=1"_s, u"WQCY=1"_s, u"XZ=1"_s, u"FJSH=6"_s}},
    {"MainArmourSet",
     ShareWindow::Main,
     u"LYM140G16587K8RK1F5PS35WVXECTZBV0EHN68G32CSP40T36DAFHR35"_s,
     {u"FTK=60"_s, u"FXZ=-1"_s},
     u"10级人王套装:52 136 43"_s},
    {"GreenTexts",
     ShareWindow::Green,
     u"LYG125D3ASR2YHGZ7PPV1QF64S34C1864Q34CH557VP8SF6ZBK6QTYRBSNRC1E0TQD"_s,
     {u"Type=6"_s, u"LevelInit=90"_s, u"PGX=-41"_s, u"PGXEnd=苗刀"_s, u"LWJY=1220(1.22%)"_s,
      u"FY=1"_s, u"FYJY=人王套装甲"_s}},
    {"GreenEmptyValues", ShareWindow::Green, u"LYG1DY0PWBKDPNHE"_s, {u"PGX="_s, u"LevelEnd="_s}},
};

INSTANTIATE_TEST_SUITE_P(Share, FirstVersionCodeTest, ::testing::ValuesIn(kFirstVersionCodes),
                         test::RowName());

// Every change of one character, or of two neighbours swapped, is refused.
class ShareDamageTest : public ::testing::TestWithParam<SheetCase> {};

// Tries every damage at every place. For the 12-character code LYM1GDEBRECG that is 12 × 35
// substitutions, 13 × 36 insertions, 12 deletions and 11 swaps, 911 reads in all, so a long row in
// kSheets costs far more time than a short one.
TEST_P(ShareDamageTest, RefusesEveryOneCharacterChange) {
    const SheetCase& row = GetParam();
    const QString code = MakeShareCode(row.window, Sheet(row.window, row.values));
    // All ten digits and all 26 capitals. I, L, O and U come last and are tried too, so a slip
    // from 0 to O is covered.
    const QString letters = u"0123456789ABCDEFGHJKMNPQRSTVWXYZILOU"_s;
    // Names the kind of change and its position in the message, since one failing row can stem
    // from any of hundreds of damaged texts.
    const auto expectRefused = [&row](const QString& damaged, const char* change, qsizetype at) {
        EXPECT_FALSE(ReadShareCode(damaged, row.window).ok())
            << change << " at " << at << ": " << damaged.toStdString();
    };
    // Runs one step past the last character so that insertion at the very end is tried; the other
    // three changes check the bound themselves. Insertion at 0 puts a letter or digit before the
    // prefix, where a code may not begin.
    for (qsizetype i = 0; i <= code.size(); ++i) {
        for (QChar c : letters) {
            // Writing the same character again would leave the code whole, and it would rightly be
            // read.
            if (i < code.size() && c != code[i]) {
                QString changed = code;
                changed[i] = c;
                expectRefused(changed, "substitution", i);
            }
            expectRefused(QString(code).insert(i, c), "insertion", i);
        }
        if (i < code.size()) expectRefused(QString(code).remove(i, 1), "deletion", i);
        // Two equal neighbours are passed over, because swapping them changes nothing.
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            QString swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            expectRefused(swapped, "swap", i);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Share, ShareDamageTest, ::testing::ValuesIn(kSheets), test::RowName());

// The armour set travels as its line: chosen where the receiver's list has
// that line, else none, and the three defence values stand either way.
struct ArmourSetCase {
    const char* name;
    QStringList receiverSets;
    // "-1" means that no set is chosen, and such a row expects no TZFY entry among the changed
    // ones.
    QString index;  // TZFY as read
};

void PrintTo(const ArmourSetCase& row, std::ostream* os) { *os << row.name; }

class ShareArmourSetTest : public ::testing::TestWithParam<ArmourSetCase> {};

TEST_P(ShareArmourSetTest, TravelsAsItsLine) {
    // The sender picks index 1, the second line. Only the line can be matched at the other end,
    // since the same index may mean another set in the receiver's list.
    const QStringList senderSets = {u"A:1 2 3"_s, u"10级人王套装:52 136 43"_s};
    MemoryForm sent = Sheet(ShareWindow::Main, {{u"FTK"_s, u"60"_s}, {u"FXZ"_s, u"-1"_s}});
    // Gives the control its two items before index 1 is chosen, so that the index names an item
    // that exists.
    sent.setItemCount(main_field::TZFY.controlName(), static_cast<int>(senderSets.size()));
    sent.setValue(main_field::TZFY, u"1"_s);
    const QString code = MakeShareCode(ShareWindow::Main, sent, senderSets);
    const ShareCodeReading reading =
        ReadShareCode(code, ShareWindow::Main, GetParam().receiverSets);
    ASSERT_TRUE(reading.ok());
    // The line is reported in every row, NoList included, so a receiver without that set can still
    // be told which one was meant.
    EXPECT_EQ(reading.armourSet, senderSets[1]);
    // The expected order is FTK, FXZ, then TZFY, because Changed follows the order of the entries.
    QStringList changed = {u"FTK=60"_s, u"FXZ=-1"_s};
    if (GetParam().index != u"-1") changed.append(u"TZFY="_s + GetParam().index);
    EXPECT_EQ(Changed(ShareWindow::Main, reading), changed);
}

// The whole line has to match, values included: 10级人王套装:1 1 1 shares only its name with the sent
// line and yields "-1". Among equal lines the first wins, so FirstOfTwoEqualLines gives 1 and not
// 2.
INSTANTIATE_TEST_SUITE_P(
    Share, ShareArmourSetTest,
    ::testing::Values(
        ArmourSetCase{"SameList", {u"A:1 2 3"_s, u"10级人王套装:52 136 43"_s}, u"1"_s},
        ArmourSetCase{"OtherPlace", {u"10级人王套装:52 136 43"_s}, u"0"_s},
        ArmourSetCase{"FirstOfTwoEqualLines",
                      {u"B:4 5 6"_s, u"10级人王套装:52 136 43"_s, u"10级人王套装:52 136 43"_s},
                      u"1"_s},
        ArmourSetCase{"SameNameOtherValues", {u"10级人王套装:1 1 1"_s}, u"-1"_s},
        ArmourSetCase{"NoList", {}, u"-1"_s}),
    test::RowName());

// The control has five items but the sender's list has one line, so index 3 points at no line that
// could travel. The code must then equal that of the designed sheet, with no trace of the index.
TEST(ShareArmourSetTest, IndexOutsideTheSendersListTravelsAsNone) {
    MemoryForm sent = Sheet(ShareWindow::Main, {});
    sent.setItemCount(main_field::TZFY.controlName(), 5);
    sent.setValue(main_field::TZFY, u"3"_s);
    EXPECT_EQ(MakeShareCode(ShareWindow::Main, sent, {u"A:1 2 3"_s}),
              MakeShareCode(ShareWindow::Main, Sheet(ShareWindow::Main, {})));
}

// A code found inside a chat message, whatever surrounds it and however the
// chat changed its letters.
struct FindCase {
    const char* name;
    QString text;  // {} stands for the code
    QString code;  // the code as written into the text
    // Counted in QChars of the finished text. In ChineseAround, 我的99级配置 is seven of them, so the
    // code starts at 7.
    qsizetype start;
};

void PrintTo(const FindCase& row, std::ostream* os) { *os << row.name; }

class ShareFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(ShareFindTest, FindsAndReadsIt) {
    const FindCase& row = GetParam();
    const ShareCodeReading reading =
        ReadShareCode(QString(row.text).replace(u"{}"_s, row.code), ShareWindow::Main);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.span.start, row.start);
    // The length is that of the code as it stands in the text, so a caller can cut out or mark
    // exactly those characters, full-width ones included.
    EXPECT_EQ(reading.span.length, row.code.size());
    EXPECT_EQ(Changed(ShareWindow::Main, reading), QStringList{u"DJ=99"_s});
}

// The code of the designed sheet with DJ=99, and its full-width form.
const QString kDj99 = u"LYM186RWR1S5R0FQ"_s;
// Each full-width character is a single QChar, like its ASCII form, so both spellings are 16 long.
const QString kDj99FullWidth = u"ＬＹＭ１８６ＲＷＲ１Ｓ５Ｒ０ＦＱ"_s;

// The last three rows put something like a code before the real one: a bare prefix, a code with
// its last character wrong, and a sound code of the other window. The search has to go on past
// each of them instead of stopping at the first candidate.
INSTANTIATE_TEST_SUITE_P(
    Share, ShareFindTest,
    ::testing::Values(FindCase{"Alone", u"{}"_s, kDj99, 0},
                      FindCase{"ChineseAround", u"我的99级配置{}，求指点"_s, kDj99, 7},
                      FindCase{"LowerCase", u"口令 {} 谢谢"_s, kDj99.toLower(), 3},
                      FindCase{"FullWidth", u"口令：{}。"_s, kDj99FullWidth, 3},
                      FindCase{"InAnAddress", u"https://example.com/?c={}&x=1"_s, kDj99, 23},
                      FindCase{"AfterAWordThatLooksLikeOne", u"LYMPH lym1 {}"_s, kDj99, 11},
                      FindCase{"AfterADamagedOne", u"LYM186RWR1S5R0FR 改正：{}"_s, kDj99, 20},
                      FindCase{"AfterOneOfTheOtherWindow", u"LYG1G8WVHKFP 和 {}"_s, kDj99, 15}),
    test::RowName());

TEST(ShareFindTest, NotRightAfterALetterOrDigit) {
    // The full-width Ａ blocks a code just as the plain X does.
    EXPECT_EQ(FindShareCode(u"XLYM186RWR1S5R0FQ ＡLYM186RWR1S5R0FQ"), std::nullopt);
    // A Han character does not count as a letter here. Chinese is written without spaces, so a
    // code typed straight after a word must still be found, here at index 1.
    const std::optional<ShareCodeSpan> span = FindShareCode(u"码LYM186RWR1S5R0FQ");
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 1);
}

// What a reader is told when no code reads.
struct FaultCase {
    const char* name;
    QString text;
    ShareWindow window;
    ShareCodeFault fault;
};

void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

class ShareFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Covers only texts from which nothing can be read; the fault then tells the user why.
TEST_P(ShareFaultTest, NamesTheFault) {
    EXPECT_EQ(ReadShareCode(GetParam().text, GetParam().window).fault, GetParam().fault);
}

// The rows also fix which fault wins. A damaged main code read for the green window is Damaged,
// not OtherWindow, so the window is blamed only for a code that is whole. LYM2 at the start gives
// NewerVersion although the rest was taken from a version 1 code. For "LYM9 LYM1" the first
// candidate decides, so the answer is NewerVersion and not the Damaged of the second.
INSTANTIATE_TEST_SUITE_P(
    Share, ShareFaultTest,
    ::testing::Values(
        FaultCase{"Empty", QString(), ShareWindow::Main, ShareCodeFault::NoCode},
        FaultCase{"NoCode", u"今天打到一件好装备"_s, ShareWindow::Main, ShareCodeFault::NoCode},
        FaultCase{"PrefixAlone", u"LYM1"_s, ShareWindow::Main, ShareCodeFault::Damaged},
        FaultCase{"CheckOnly", u"LYM1G000000"_s, ShareWindow::Main, ShareCodeFault::Damaged},
        FaultCase{"LetterOutsideTheDigits", u"LYM186RWR1S5R0FQO"_s, ShareWindow::Main,
                  ShareCodeFault::Damaged},
        FaultCase{"GreenInMain", u"LYG1G8WVHKFP"_s, ShareWindow::Main, ShareCodeFault::OtherWindow},
        FaultCase{"MainInGreen", u"LYM186RWR1S5R0FQ"_s, ShareWindow::Green,
                  ShareCodeFault::OtherWindow},
        FaultCase{"DamagedBeforeOtherWindow", u"LYM186RWR1S5R0FR"_s, ShareWindow::Green,
                  ShareCodeFault::Damaged},
        FaultCase{"NewerVersion", u"LYM286RWR1S5R0FQ"_s, ShareWindow::Main,
                  ShareCodeFault::NewerVersion},
        FaultCase{"FirstFaultWhenNoneReads", u"LYM9 LYM1"_s, ShareWindow::Main,
                  ShareCodeFault::NewerVersion}),
    test::RowName());

// The designed sheet's code is short enough to type; a level-99 one to paste
// in any chat.
TEST(ShareCodeLengthTest, FitsAChatLine) {
    // The designed codes listed in kFirstVersionCodes have 12 characters each, so the limit of 20
    // leaves room for eight more.
    EXPECT_LE(MakeShareCode(ShareWindow::Main, Sheet(ShareWindow::Main, {})).size(), 20);
    EXPECT_LE(MakeShareCode(ShareWindow::Green, Sheet(ShareWindow::Green, {})).size(), 20);
    EXPECT_LE(MakeShareCode(ShareWindow::Main, Sheet(ShareWindow::Main, kLevel99)).size(), 100);
}

// A code is the sheet of the settings file it imports to: a value that file
// cannot hold, or that its load would cut, has no code, and the refusal
// names the field.
TEST(ShareCodeMakeTest, RefusesAValueTheSettingsFileCannotHold) {
    struct Case {
        const char* name;
        ShareWindow window;
        // Holds exactly one pair, because the field named by the refusal is compared with the
        // first key.
        Values values;
        // The complete message, which names the field by its label and not by its key: DFYF
        // appears as 对方元防.
        QString refusal;
    };
    // Two kinds of refusal: a character the file cannot hold, such as an emoji without a GBK form
    // or a line break, and a value of more than ten bytes. Bytes count, not characters: 十级人王套装 is
    // only six characters but twelve bytes in GBK.
    for (const Case& row : {
             Case{"NoGbkForm",
                  ShareWindow::Main,
                  {{u"DFYF"_s, u"😀"_s}},
                  u"对方元防中有无法保存的字符"_s},
             Case{"LineBreak",
                  ShareWindow::Main,
                  {{u"SXD"_s, u"a\nb"_s}},
                  u"属性点中有无法保存的字符"_s},
             Case{"ElevenDigits",
                  ShareWindow::Main,
                  {{u"LL"_s, u"12345678901"_s}},
                  u"力量的值超过 10 个字节，设置文件存不下"_s},
             Case{"SixHanCharacters",
                  ShareWindow::Main,
                  {{u"DFYF"_s, u"十级人王套装"_s}},
                  u"对方元防的值超过 10 个字节，设置文件存不下"_s},
             Case{"GreenElevenDigits",
                  ShareWindow::Green,
                  {{u"LevelEnd"_s, u"12345678901"_s}},
                  u"到达等级的值超过 10 个字节，设置文件存不下"_s},
         }) {
        const MemoryForm form = Sheet(row.window, row.values);
        // Declared outside the try block so that the checks below can use the caught error; its
        // empty message is always replaced before they run.
        Error refused(QString{});
        try {
            MakeShareCode(row.window, form);
            // Reached only if nothing was thrown. The failure is not fatal, and continue moves on
            // to the next row, as there is no error to examine.
            ADD_FAILURE() << row.name << ": a code was made";
            continue;
        } catch (const Error& error) {
            refused = error;
        }
        EXPECT_EQ(refused.message(), row.refusal) << row.name;
        // Fatal, unlike the check above, because the next line dereferences the field. A null here
        // ends the whole test, and the remaining rows are not tried.
        ASSERT_NE(refused.field(), nullptr) << row.name;
        EXPECT_EQ(refused.field()->keyText(), row.values.first().first) << row.name;
    }
    // A text the program writes (the experience of 计算经验) is never read
    // back by a calculation: it travels whole.
    EXPECT_NO_THROW(MakeShareCode(ShareWindow::Green,
                                  Sheet(ShareWindow::Green, {{u"LWJY"_s, u"7559(7.56%)"_s}})));
    // Ten bytes are what a load takes: they travel.
    EXPECT_NO_THROW(
        MakeShareCode(ShareWindow::Main, Sheet(ShareWindow::Main, {{u"LL"_s, u"1234567890"_s}})));
}

}  // namespace
}  // namespace lanyue
