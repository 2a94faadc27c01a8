/*
 * Checks how a form's edits, combo boxes and check boxes are written to a GBK text file of
 * KEY=value lines and read back from it. The lower steps are tested first on plain bytes:
 * splitting into lines, matching a line to a key, cutting out the value and merging new entries
 * into old lines. The file tests then run whole saves and loads of an in-memory form against a
 * path in a temporary directory. A control's key is its name without the kind prefix, and a line
 * belongs to a key merely by beginning with it, so many cases turn on keys such as PGX and PGXEnd
 * that share lines. The last test compares loads and merges with a plain search, key by key, over
 * generated files.
 */
#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/numeric.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using test::ErrorOf;

// GBK bytes of the Chinese texts used below.
#define GBK_TAOZHUANG "\xCC\xD7\xD7\xB0"                     // 套装
// These are macros rather than constants so that neighbouring literals join into one, which lets B
// measure the whole with sizeof. The literal boundary also ends a hex escape, which would
// otherwise swallow any hex digits that follow it.
#define GBK_SET "10\xBC\xB6\xC8\xCB\xCD\xF5" GBK_TAOZHUANG   // 10级人王套装
#define GBK_SHIJIRENWANG "\xCA\xAE\xBC\xB6\xC8\xCB\xCD\xF5"  // 十级人王

// The size is passed because a QByteArray built from the pointer alone stops at the first NUL. B
// subtracts the terminator, so B("\0a\r\n") gives 4 bytes, the NUL among them.
QByteArray Bytes(const char* text, std::size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}
// A byte literal that may hold NUL bytes.
#define B(literal) Bytes(literal, sizeof(literal) - 1)

// A window in memory. Every change a load makes is logged, so a test sees the
// order of the passes and which handlers ran.
class FakeForm : public SettingsForm {
public:
    // Returns the form so that calls can be chained. The order of the chained calls is the
    // component order that saves and loads are checked against.
    FakeForm& edit(const QString& name, const QString& text = {}) {
        add(name, SettingsKind::Edit).text = text;
        return *this;
    }
    FakeForm& combo(const QString& name, int items, int index = -1) {
        State& state = add(name, SettingsKind::ComboBox);
        state.items = items;
        state.index = index;
        return *this;
    }
    FakeForm& check(const QString& name, bool checked = false) {
        add(name, SettingsKind::CheckBox).checked = checked;
        return *this;
    }

    QList<SettingsControl> settingsControls() const override { return controls_; }
    // The const operator[] of QMap returns a default value for an unknown name and inserts
    // nothing, so a control that was not added reads as empty text, index -1 and unchecked.
    QString editText(QStringView name) const override { return states_[name.toString()].text; }
    int comboIndex(QStringView name) const override { return states_[name.toString()].index; }
    bool isChecked(QStringView name) const override { return states_[name.toString()].checked; }

    void setEditText(const QString& name, const QString& text) override {
        states_[name].text = text;
        log.append(name + "=" + text);
    }
    void setChecked(const QString& name, bool checked) override {
        states_[name].checked = checked;
        log.append(name + (checked ? "=on" : "=off"));
    }
    void setComboIndex(const QString& name, int index) override {
        State& state = states_[name];
        // An index outside the items becomes -1, no selection: with 4 items, 3 is kept and 7 gives
        // -1. The log line below records the index that was stored, not the one asked for.
        state.index = index >= 0 && index < state.items ? index : -1;
        log.append(name + "=" + QString::number(state.index));
    }
    // Running the handler leaves only a log entry, so a test can tell whether and when it ran in
    // relation to the values being set.
    void runComboChange(const QString& name) override { log.append(name + " changed"); }

    QStringList log;

private:
    struct State {
        QString text;
        int items = 0;
        int index = -1;
        bool checked = false;
    };
    // The map sorts by name, so only the list keeps the component order. Both are filled here,
    // since a name that is only in the map would never be reported by settingsControls.
    State& add(const QString& name, SettingsKind kind) {
        controls_.append({name, kind});
        return states_[name];
    }

    QList<SettingsControl> controls_;
    QMap<QString, State> states_;
};

// A small green-window-like form: a key that begins another ("PGX", "PGXEnd"),
// all three kinds, the combo box not first.
FakeForm SampleForm() {
    FakeForm form;
    form.edit("edPGX", "41")
        .combo("cmbType", 7, 2)
        .edit("edPGXEnd", "50")
        .check("chkFY", true)
        .edit("edDJ", "88");
    return form;
}

// What saving SampleForm into a new or empty file must give: one line per control in component
// order, a set check box as 1, the combo box as its index, and CR LF after the last line too. It
// has to change together with SampleForm.
constexpr char kSampleEntries[] = "PGX=41\r\nType=2\r\nPGXEnd=50\r\nFY=1\r\nDJ=88\r\n";

// GoogleTest builds a new fixture for each test, so each one has its own directory, removed with
// the fixture. The path is only composed in SetUp; the file does not exist until a test or a save
// creates it, which the tests for a missing file rely on.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("config.txt");
    }
    // Opened without the Text flag, so the line ends under test reach the disk unchanged on every
    // platform. The file is closed on return, before the code under test opens it. A failed ASSERT
    // leaves only this helper, not the calling test.
    void WriteFile(const QByteArray& bytes) {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A missing file and an empty one both give an empty array; tests that must tell them apart
    // use QFileInfo::exists.
    QByteArray FileBytes() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
    QString path_;
};

struct SplitCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> lines;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// row type. It makes a failure show the row's name instead of a dump of its bytes.
void PrintTo(const SplitCase& row, std::ostream* os) { *os << row.name; }

class SettingsSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SettingsSplitTest, SplitsOnEveryLineEnd) {
    EXPECT_EQ(SplitTextLines(GetParam().bytes), GetParam().lines);
}

// CR LF counts as one line end, while a lone CR, a lone LF and LF followed by CR count each byte.
// So "a\r\n\r\n\n\rb" gives a, three blank lines and b. A NUL ends the text wherever it stands,
// even between CR and LF. Text after the last line end makes a line, but nothing after it makes
// none.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSplitTest,
    ::testing::Values(SplitCase{"CrLf", B("a\r\nb\r\n"), {"a", "b"}},
                      SplitCase{"LoneCr", B("a\rb"), {"a", "b"}},
                      SplitCase{"LoneLf", B("a\nb\n"), {"a", "b"}},
                      SplitCase{"LfThenCrIsTwoEnds", B("a\n\rb"), {"a", "", "b"}},
                      SplitCase{"BlankLinesKept", B("a\r\n\r\n\n\rb"), {"a", "", "", "", "b"}},
                      SplitCase{"NulEndsText", B("a\r\nb\0c\r\nd"), {"a", "b"}},
                      SplitCase{"NulBetweenCrAndLf", B("a\r\0\nb"), {"a"}},
                      SplitCase{"NoFinalLineEnd", B("a\r\nb"), {"a", "b"}},
                      SplitCase{"FinalLineEndAddsNoLine", B("a\r\n\r\n"), {"a", ""}},
                      SplitCase{"OnlyLineEnd", B("\r\n"), {""}}, SplitCase{"Empty", B(""), {}},
                      SplitCase{"LeadingNul", B("\0a\r\n"), {}},
                      SplitCase{"BlanksKept", B(" a \t\r\n"), {" a \t"}}),
    test::RowName());

// A match looks only at the start of the trimmed line and does not require an equals sign after
// the key, so FYJY=420 also belongs to FY. The trimming drops control bytes such as \x01 along
// with blanks and tabs.
TEST(SettingsMatchTest, TrimmedLineBeginsWithKeyCaseSensitive) {
    EXPECT_TRUE(SettingsLineMatchesKey("  PGX = 41  ", "PGX"));
    EXPECT_TRUE(SettingsLineMatchesKey("\t\x01PGXEnd=5", "PGX"));
    EXPECT_TRUE(SettingsLineMatchesKey("FYJY=420", "FY"));
    EXPECT_FALSE(SettingsLineMatchesKey("pgx=41", "PGX"));
    EXPECT_FALSE(SettingsLineMatchesKey("PG=41", "PGX"));
    EXPECT_FALSE(SettingsLineMatchesKey("", "PGX"));
}

struct ValueCase {
    const char* name;
    QByteArray line;
    QString text;
};

void PrintTo(const ValueCase& row, std::ostream* os) { *os << row.name; }

class SettingsValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SettingsValueTest, TakesTenBytesAfterTheFirstEquals) {
    EXPECT_EQ(SettingsValueText(GetParam().line), GetParam().text);
}

// The line is trimmed, at most ten bytes after the first equals sign are taken, and those are
// trimmed again. Nine blanks before "12" therefore leave "1". The limit counts bytes, not
// characters: five Chinese characters fit, but after a leading "a" only four do, and the half of
// the fifth is dropped. A lead byte that has no partner in the line itself becomes U+FFFD instead.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsValueTest,
    ::testing::Values(ValueCase{"BlanksAround", B("  PGX = 41  "), u"41"_s},
                      ValueCase{"CutAtTenBytes", B("LWJY=1940(1.94%)"), u"1940(1.94%"_s},
                      ValueCase{"LeadingBlank", B("DJ= 12"), u"12"_s},
                      ValueCase{"NoEqualsTakesTheLine", B("DJ"), u"DJ"_s},
                      ValueCase{"NoEqualsCutAtTen", B("  ABCDEFGHIJKL"), u"ABCDEFGHIJ"_s},
                      ValueCase{"FirstEqualsOnly", B("X=a=b"), u"a=b"_s},
                      ValueCase{"Empty", B("XZ="), QString()},
                      ValueCase{"TrimmedAfterCut", B("X=abc       xyz"), u"abc"_s},
                      ValueCase{"BlanksCountInTheTen", B("X=         12"), u"1"_s},
                      ValueCase{"ChineseWhole", B("N=" GBK_SHIJIRENWANG), u"十级人王"_s},
                      ValueCase{"CutAfterWholeCharacter", B("N=" GBK_SHIJIRENWANG GBK_TAOZHUANG),
                                u"十级人王套"_s},
                      ValueCase{"CutSplitsCharacter", B("N=a" GBK_SHIJIRENWANG GBK_TAOZHUANG),
                                u"a十级人王"_s},
                      ValueCase{"LoneLeadAtTheCut", B("N=123456789\xB0"), u"123456789\uFFFD"_s},
                      ValueCase{"InvalidByte", B("N=\x81 A"), u"\uFFFD A"_s},
                      ValueCase{"DanglingLead", B("N=ab\xB0"), u"ab\uFFFD"_s}),
    test::RowName());

// The search for PGX stops at PGXEnd=5, although an exact PGX line follows. A key without a line
// gives nullopt, which differs from the empty text of a line such as "XZ=": the first leaves a
// control as it is, the second is a value to apply.
TEST(SettingsFindTest, FirstMatchingLineCounts) {
    const SettingsLines lines = {"note", "PGXEnd=5", "PGX=41", "PGX=42"};
    EXPECT_EQ(FindSettingsValue(lines, "PGX"), u"5"_s);
    EXPECT_EQ(FindSettingsValue(lines, "PGXEnd"), u"5"_s);
    EXPECT_EQ(FindSettingsValue(lines, "DJ"), std::nullopt);
    EXPECT_EQ(FindSettingsValue({}, "DJ"), std::nullopt);
}

struct MergeCase {
    const char* name;
    SettingsLines oldLines;
    QList<std::pair<QString, QString>> entries;
    SettingsLines newLines;
};

void PrintTo(const MergeCase& row, std::ostream* os) { *os << row.name; }

class SettingsMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SettingsMergeTest, ReplacesInPlaceOrAppends) {
    EXPECT_EQ(MergeSettingsEntries(GetParam().oldLines, GetParam().entries), GetParam().newLines);
}

// Entries are applied in order, each to every old line that begins with its key. With old lines
// PGX=1 and PGXEnd=2, the PGX entry takes both and the later PGXEnd entry takes its own back; in
// the reverse order a lone PGXEnd line ends as PGX=10. An entry is appended only if no old line
// matched, and appended lines are not matched by later entries. Lines without a matching key keep
// their bytes, even those that are not valid GBK.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsMergeTest,
    ::testing::Values(
        MergeCase{"NewFile", {}, {{"LL", "5"}, {"TP", ""}}, {"LL=5", "TP="}},
        MergeCase{"KeysInTheirPlacesRestAppended",
                  {"note", "PGX=1", "PGXEnd=2"},
                  {{"Type", "-1"}, {"PGX", "10"}, {"PGXEnd", "20"}, {"FY", "0"}},
                  {"note", "PGX=10", "PGXEnd=20", "Type=-1", "FY=0"}},
        MergeCase{"EveryMatchingLineReplaced",
                  {"DJ=1", "x", "  DJ = 2 "},
                  {{"DJ", "3"}},
                  {"DJ=3", "x", "DJ=3"}},
        MergeCase{"LaterKeyDecidesSharedLine",
                  {"PGXEnd=2"},
                  {{"PGXEnd", "20"}, {"PGX", "10"}},
                  {"PGX=10"}},
        MergeCase{"OnlyOldLinesAreMatched",
                  {},
                  {{"PGXEnd", "20"}, {"PGX", "10"}},
                  {"PGXEnd=20", "PGX=10"}},
        MergeCase{"CaseSensitive", {"pgx=1"}, {{"PGX", "2"}}, {"pgx=1", "PGX=2"}},
        MergeCase{"ValueUntrimmed", {}, {{"DJ", " 12 "}}, {"DJ= 12 "}},
        MergeCase{"ForeignLinesKeptByteForByte",
                  {B(GBK_TAOZHUANG "=" GBK_SET), B("\xFF\x81junk\t "), B("")},
                  {{"DJ", "88"}},
                  {B(GBK_TAOZHUANG "=" GBK_SET), B("\xFF\x81junk\t "), B(""), "DJ=88"}},
        MergeCase{"ChineseValue", {}, {{"N", "十级人王"}}, {B("N=" GBK_SHIJIRENWANG)}}),
    test::RowName());

struct MergeErrorCase {
    const char* name;
    QString value;
    QString message;
};

void PrintTo(const MergeErrorCase& row, std::ostream* os) { *os << row.name; }

class SettingsMergeErrorTest : public ::testing::TestWithParam<MergeErrorCase> {};

// The refused entry stands behind a good one, so the message must name the key that failed and not
// merely the first.
TEST_P(SettingsMergeErrorTest, RefusesValueThatWouldCorruptTheFile) {
    try {
        MergeSettingsEntries({"FJ=1"}, {{"DJ", "1"}, {"FJ", GetParam().value}});
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
}

const QString kNoGbk = u"Cannot save the value of FJ: it holds a character that GBK cannot store"_s;
const QString kLineBreak =
    u"Cannot save the value of FJ: it holds a line break or a NUL character"_s;

// A CR or LF would split the entry into two lines, and a NUL would end the text at the next load.
// U+FFFD is what undecodable bytes turn into on a load, so a form holding such a value is refused
// instead of having other bytes written for it.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsMergeErrorTest,
                         ::testing::Values(MergeErrorCase{"Emoji", u"1😀"_s, kNoGbk},
                                           MergeErrorCase{"ReplacementChar", u"\uFFFD"_s, kNoGbk},
                                           MergeErrorCase{"Cr", u"1\r"_s, kLineBreak},
                                           MergeErrorCase{"Lf", u"\n2"_s, kLineBreak},
                                           MergeErrorCase{"Nul", QString(QChar(0)), kLineBreak}),
                         test::RowName());

TEST_F(SettingsFileTest, NewFileHoldsEveryEntryInComponentOrder) {
    FakeForm form = SampleForm();
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), QByteArray(kSampleEntries));
}

// A control at its unset state still gets a line: -1 for a combo box without a selection and 0 for
// a cleared check box. Edit text is written with its blanks; trimming happens only on reading.
TEST_F(SettingsFileTest, UnsetComboAndClearedCheckBoxAreSaved) {
    FakeForm form;
    form.combo("cmbZS", 3).check("chkXZ", false).edit("edHit", "  7 ");
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), QByteArray("ZS=-1\r\nXZ=0\r\nHit=  7 \r\n"));
}

// The old file mixes LF and CR and has no final line end, yet every line is saved with CR LF. PGX
// and PGXEnd are replaced in place, the foreign line keeps its GBK bytes, and the keys without a
// line follow at the end in component order.
TEST_F(SettingsFileTest, SaveMergesIntoExistingFileWithCrLf) {
    WriteFile(B("note\nPGX=1\rPGXEnd=2\n" GBK_TAOZHUANG "=" GBK_SET));
    FakeForm form = SampleForm();
    form.setEditText("edDJ", u"十级人王"_s);
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), B("note\r\nPGX=41\r\nPGXEnd=50\r\n" GBK_TAOZHUANG "=" GBK_SET
                             "\r\nType=2\r\nFY=1\r\nDJ=" GBK_SHIJIRENWANG "\r\n"));
}

TEST_F(SettingsFileTest, EmptyFileGetsAllEntries) {
    WriteFile("");
    FakeForm form = SampleForm();
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), QByteArray(kSampleEntries));
}

// The merge has to succeed before the file is opened for writing, because opening it first could
// truncate the settings that are to survive the error.
TEST_F(SettingsFileTest, UnencodableValueNamesKeyAndLeavesFile) {
    const QByteArray old = "PGX=1\r\nnote\r\n";
    WriteFile(old);
    FakeForm form = SampleForm();
    form.setEditText("edPGXEnd", u"5😀"_s);
    EXPECT_EQ(ErrorOf([&] { SaveFormSettings(&form, path_); }),
              u"Cannot save the value of PGXEnd: it holds a character that GBK cannot store"_s);
    EXPECT_EQ(FileBytes(), old);
}

// A save creates the file but not its directory, and the error shows the path with the platform's
// separators.
TEST_F(SettingsFileTest, MissingDirectoryCannotBeCreated) {
    const QString path = dir_.filePath("missing/config.txt");
    FakeForm form = SampleForm();
    EXPECT_EQ(ErrorOf([&] { SaveFormSettings(&form, path); }),
              "Cannot create file " + QDir::toNativeSeparators(path));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfFileCannotBeCreated) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("config.txt"));
    FakeForm form = SampleForm();
    EXPECT_EQ(ErrorOf([&] { SaveFormSettings(&form, path_); }),
              "Cannot create file " + QDir::toNativeSeparators(path_));
}

// The load would raise an error for the missing file if it got that far, so the form must be
// tested for null before the file is touched.
TEST_F(SettingsFileTest, NullFormDoesNothing) {
    SaveFormSettings(nullptr, path_);
    LoadFormSettings(nullptr, path_);
    EXPECT_FALSE(QFileInfo::exists(path_));
}

// The file lists its keys in another order to show that the controls, not the lines, set the
// sequence. Each combo box is set and its handler run before any edit or check box is written, so
// a value that a handler puts into another control cannot outlast the loaded one. edPGXEnd is
// absent from the log because no line begins with its key.
TEST_F(SettingsFileTest, CombosFirstThenEditsAndCheckBoxesInComponentOrder) {
    WriteFile("DJ=12\r\nFY=0\r\nType=2\r\nPGX=41\r\nnote\r\n");
    FakeForm form = SampleForm();
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.log,
              QStringList({"cmbType=2", "cmbType changed", "edPGX=41", "chkFY=off", "edDJ=12"}));
}

// The blanks around the key and value do not prevent the match, and the save replaces the whole
// line in the same position. DJ has no line, so the load leaves its 7 and the save appends it.
TEST_F(SettingsFileTest, HandEditedLineLoadsAndIsRewrittenInItsPlace) {
    WriteFile("a\r\n  PGX = 41  \r\nb\r\n");
    FakeForm form;
    form.edit("edPGX").edit("edDJ", "7");
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.editText(u"edPGX"), u"41"_s);
    EXPECT_EQ(form.editText(u"edDJ"), u"7"_s);
    form.setEditText("edPGX", " 42 ");
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), QByteArray("a\r\nPGX= 42 \r\nb\r\nDJ=7\r\n"));
}

// The first line that begins with PGX is PGXEnd=5, so both edits get 5 and the line PGX=41 is not
// reached.
TEST_F(SettingsFileTest, LongerKeyBeforeShorterOneFeedsBoth) {
    WriteFile("PGXEnd=5\r\nPGX=41\r\n");
    FakeForm form = SampleForm();
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.editText(u"edPGX"), u"5"_s);
    EXPECT_EQ(form.editText(u"edPGXEnd"), u"5"_s);
}

TEST_F(SettingsFileTest, LfOnlyFileLoadsAndIsSavedWithCrLf) {
    WriteFile("note\nPGX=1\nDJ=2\n");
    FakeForm form;
    form.edit("edPGX").edit("edDJ");
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.editText(u"edPGX"), u"1"_s);
    EXPECT_EQ(form.editText(u"edDJ"), u"2"_s);
    SaveFormSettings(&form, path_);
    EXPECT_EQ(FileBytes(), QByteArray("note\r\nPGX=1\r\nDJ=2\r\n"));
}

TEST_F(SettingsFileTest, EmptyFileChangesNothing) {
    WriteFile("");
    FakeForm form = SampleForm();
    LoadFormSettings(&form, path_);
    EXPECT_TRUE(form.log.isEmpty());
}

// The empty log shows that the file is read before any control is set, so a failed load leaves no
// half-filled form.
TEST_F(SettingsFileTest, MissingFileRaisesBeforeAnyChange) {
    FakeForm form = SampleForm();
    EXPECT_EQ(ErrorOf([&] { LoadFormSettings(&form, path_); }),
              "Cannot open file " + QDir::toNativeSeparators(path_));
    EXPECT_TRUE(form.log.isEmpty());
}

TEST_F(SettingsFileTest, ChineseValueRoundTrips) {
    FakeForm saved;
    saved.edit("edN", u"十级人王"_s).edit("edM", u"a十级人王套"_s);
    SaveFormSettings(&saved, path_);
    // A second form with empty edits is used so that the values can have come only from the file.
    FakeForm loaded;
    loaded.edit("edN").edit("edM");
    LoadFormSettings(&loaded, path_);
    EXPECT_EQ(loaded.editText(u"edN"), u"十级人王"_s);
    // 11 bytes: the cut drops the last character whole.
    EXPECT_EQ(loaded.editText(u"edM"), u"a十级人王"_s);
}

struct CheckCase {
    const char* name;
    const char* line;
    bool checked;
};

void PrintTo(const CheckCase& row, std::ostream* os) { *os << row.name; }

// Derives from WithParamInterface because TestWithParam would bring in a second ::testing::Test
// base next to the one of the fixture.
class SettingsCheckBoxTest : public SettingsFileTest,
                             public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SettingsCheckBoxTest, OnlyOneChecks) {
    WriteFile(GetParam().line);
    FakeForm form;
    // The box starts in the opposite state, so a load that did nothing would fail the row.
    form.check("chkXZ", !GetParam().checked);
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.isChecked(u"chkXZ"), GetParam().checked);
}

// The trimmed value is compared as text and not as a number: " 1 " checks the box, while 11 and 01
// clear it. An empty value clears it too, because the line is present.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsCheckBoxTest,
                         ::testing::Values(CheckCase{"One", "XZ=1", true},
                                           CheckCase{"OneWithBlanks", "XZ= 1 \r\n", true},
                                           CheckCase{"Yes", "XZ=yes", false},
                                           CheckCase{"Eleven", "XZ=11", false},
                                           CheckCase{"LeadingZero", "XZ=01", false},
                                           CheckCase{"Empty", "XZ=", false},
                                           CheckCase{"FirstLineCounts", "XZ=0\nXZ=1", false}),
                         test::RowName());

struct ComboCase {
    const char* name;
    const char* line;
    int before;
    int after;
};

void PrintTo(const ComboCase& row, std::ostream* os) { *os << row.name; }

class SettingsComboTest : public SettingsFileTest,
                          public ::testing::WithParamInterface<ComboCase> {};

// The handler runs even if the index stays the same, as in the row Unchanged, and it is the last
// log entry because it follows the setting of the index.
TEST_P(SettingsComboTest, SetsIndexAndAlwaysRunsHandler) {
    WriteFile(GetParam().line);
    FakeForm form;
    form.combo("cmbZS", 4, GetParam().before);
    LoadFormSettings(&form, path_);
    EXPECT_EQ(form.comboIndex(u"cmbZS"), GetParam().after);
    EXPECT_EQ(form.log.last(), u"cmbZS changed"_s);
}

// The combo box has 4 items, so 7 lies outside and leaves no selection, as does text that is not a
// number. A leading $ marks hexadecimal, so $3 selects 3. The -1 that a save writes for no
// selection loads back as no selection.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsComboTest,
                         ::testing::Values(ComboCase{"InRange", "ZS=2", 0, 2},
                                           ComboCase{"Unchanged", "ZS=1", 1, 1},
                                           ComboCase{"OutOfRange", "ZS=7", 1, -1},
                                           ComboCase{"NotANumber", "ZS=x", 1, -1},
                                           ComboCase{"Hexadecimal", "ZS=$3", 0, 3},
                                           ComboCase{"NoneSaved", "ZS=-1", 2, -1}),
                         test::RowName());

// The prefix is two characters long for an edit and three for a combo box or a check box, which is
// why the kind is needed besides the name.
TEST(SettingsKeyTest, DropsKindPrefixByLength) {
    EXPECT_EQ(SettingsKey({"edPGX", SettingsKind::Edit}), u"PGX"_s);
    EXPECT_EQ(SettingsKey({"cmbTZFY", SettingsKind::ComboBox}), u"TZFY"_s);
    EXPECT_EQ(SettingsKey({"chkFY", SettingsKind::CheckBox}), u"FY"_s);
}

TEST(SettingsDefaultPathTest, SitsBesideTheExecutable) {
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    // applicationFilePath needs an application object and Qt allows only one, so one is made only
    // if the test program has none. QCoreApplication keeps a reference to argc and uses argv, so
    // both are declared first and outlive it.
    if (QCoreApplication::instance() == nullptr) app.emplace(argc, argv);
    const QString exeDir = QFileInfo(QCoreApplication::applicationFilePath()).path();
    EXPECT_EQ(DefaultSettingsPath("config.txt"), exeDir + "/config.txt");
}

// A load and a save find each key's lines in one pass over the file; they
// agree with a key-by-key search of every line on files whose keys begin
// one another, repeat, hide behind blanks or stand on lines of junk.
TEST(SettingsOnePassTest, AgreesWithAKeyByKeySearch) {
    // Pieces and tails are joined at random: PGX with End=4 makes a PGXEnd line, pgx differs only
    // in case, and a tail without an equals sign makes the value come from the line itself, as in
    // PGXjunk.
    const QList<QByteArray> pieces = {"PGX", "PGXEnd", "DJ", "Type", "FY", "P", "pgx", "X"};
    const QList<QByteArray> tails = {"=1", "=22", " = 3 ", "", "=", "End=4", "=\t5", "junk"};
    // The fixed seed makes each run produce the same files, so the round printed with a failure
    // can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        // The upper 16 bits are used because the low bits of such a generator repeat after very
        // short periods. The result lies in 0 to bound - 1, so a file has 0 to 11 lines with up to
        // 2 leading blanks each.
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 200; ++round) {
        SettingsLines lines;
        const std::uint32_t count = next(12);
        for (std::uint32_t i = 0; i < count; ++i) {
            QByteArray line = QByteArray(qsizetype(next(3)), ' ');
            line += pieces[next(std::uint32_t(pieces.size()))];
            line += tails[next(std::uint32_t(tails.size()))];
            lines.append(line);
        }
        FakeForm loaded = SampleForm();
        // This side goes through the file bytes, the other asks FindSettingsValue for each key.
        // Both start from the same sample form, so keys without a line hold equal values and any
        // difference comes from the lookup.
        ApplySettingsBytes(&loaded, SettingsFileBytes(lines));
        FakeForm expected = SampleForm();
        ApplySettingsValues(&expected,
                            [&lines](const QString& key) { return FindSettingsValue(lines, key); });
        EXPECT_EQ(FormSettingsEntries(loaded), FormSettingsEntries(expected)) << round;

        // The save, against each entry replacing every line it matches in turn.
        const QList<std::pair<QString, QString>> entries = FormSettingsEntries(loaded);
        // Matches are tested against the untouched lines and results go into the copy, so a line
        // rewritten by one key can still be taken by a later one. Appending happens only at the
        // end, which keeps the indexes of both lists aligned.
        SettingsLines replaced = lines;
        for (const auto& [key, value] : entries) {
            bool matched = false;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!SettingsLineMatchesKey(lines[i], key.toLatin1())) continue;
                // Latin-1 is enough here because the keys, the generated lines and the sample
                // values are all ASCII, for which GBK has the same bytes.
                replaced[i] = key.toLatin1() + '=' + value.toLatin1();
                matched = true;
            }
            if (!matched) replaced.append(key.toLatin1() + '=' + value.toLatin1());
        }
        EXPECT_EQ(MergeSettingsEntries(lines, entries), replaced) << round;
    }
}

}  // namespace
}  // namespace lanyue
