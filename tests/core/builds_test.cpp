/*
 * Tests the folders of kept builds and opponents with real files in temporary folders: listing,
 * reading, naming, saving, renaming and deleting them, and evaluating builds against opponents. A
 * build is read onto a copy of the current sheet, while an opponent is a short list of key and
 * value pairs laid over a sheet. Most reading failures come back as a problem text, whereas the
 * commands that save or rename throw an Error with the text. The deletion tests change
 * XDG_DATA_HOME, which belongs to the whole process, and put it back at their end.
 */
#include "core/builds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "core/memory_form.h"
#include "core/settings_file.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

// Returns void because ASSERT may only be used in such a function; a failure ends this function
// but not the calling test. Without text mode the bytes, line ends included, are written as given,
// and the file is closed when it goes out of scope.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing reads as empty, so only a comparison with bytes that are not empty also
// proves that the file exists.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Names(const QList<KeptFile>& files) {
    QStringList names;
    for (const KeptFile& file : files) names << file.name;
    return names;
}

TEST(KeptFiles, AreTheFoldersTextFilesByNameAsAPlayerSortsThem) {
    QTemporaryDir dir;
    // The digits are compared as numbers: 方案2 comes before 方案10, which a comparison by characters
    // would reverse. Only names ending in .txt count, so a.txt.bak is left out, and the listed
    // name drops the ending.
    for (const QString& name :
         {u"方案10.txt"_s, u"方案2.txt"_s, u"火攻流.txt"_s, u"notes.md"_s, u"a.txt.bak"_s})
        Write(dir.filePath(name), "DJ=99\r\n");
    QList<KeptFile> files = ListKeptFiles(dir.path());
    EXPECT_EQ(Names(files), (QStringList{u"方案2"_s, u"方案10"_s, u"火攻流"_s}));
    // A folder that does not exist is an empty list, not an error.
    EXPECT_TRUE(ListKeptFiles(dir.filePath(u"missing"_s)).isEmpty());
}

// Anything but a regular file is listed as what it is and never read: a
// link to a file outside, to a folder, to nowhere, and a folder.
TEST(KeptFiles, ThatAreNoRegularFilesAreListedAsSuch) {
    QTemporaryDir dir, outside;
    Write(dir.filePath(u"火攻流.txt"_s), "DJ=99\r\n");
    // A folder whose name ends like a text file's, so the name alone would let it through.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"x.txt"_s));
    QStringList expected{u"x"_s, u"火攻流"_s};
#ifndef Q_OS_WIN  // where QFile::link makes a shortcut, not a link
    Write(outside.filePath(u"passwd"_s), "DJ=1\r\n");
    ASSERT_TRUE(QFile::link(outside.filePath(u"passwd"_s), dir.filePath(u"passwd.txt"_s)));
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(u"folder link.txt"_s)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"none"_s), dir.filePath(u"dangling.txt"_s)));
    expected << u"dangling"_s << u"folder link"_s << u"passwd"_s;
#endif
    const QList<KeptFile> files = ListKeptFiles(dir.path());
    QStringList names = Names(files);
    names.sort();  // the order is another test's
    expected.sort();
    ASSERT_EQ(names, expected);
    for (const KeptFile& file : files) {
        EXPECT_EQ(file.problem,
                  file.name == u"火攻流"_s ? std::nullopt : std::optional(u"不是普通文件"_s))
            << file.name.toStdString();
        // Reading checks the path again and does not depend on the listing: the same problem comes
        // back and no sheet is made.
        const BuildReading reading = ReadBuildOnto(file.path, MemoryForm(kMainFields));
        EXPECT_EQ(reading.sheet.has_value(), !file.problem) << file.name.toStdString();
        if (file.problem) {
            EXPECT_EQ(reading.problem, *file.problem);
        }
    }
    // A path where nothing exists is no problem, as a new file could be made there. The dangling
    // link above differs: nothing is at its target, but the link itself takes the name.
    EXPECT_EQ(NotAFileProblem(dir.filePath(u"new.txt"_s)), std::nullopt);
}

// A build is what 载入 puts on the current sheet: a file's keys change only
// their controls; a file that is no settings file says so, with no sheet.
TEST(Builds, AreReadOntoTheCurrentSheet) {
    QTemporaryDir dir;
    MemoryForm current(kMainFields);
    current.setValue(main_field::DJ, u"99"_s);
    const QString path = dir.filePath(u"b.txt"_s);
    Write(path, "LL=300\r\n");
    const BuildReading onlyStrength = ReadBuildOnto(path, current);
    // Must hold before the optional sheet is used below. LL comes from the file, while DJ keeps
    // the 99 of the current sheet instead of falling back to the designed value.
    ASSERT_TRUE(onlyStrength.sheet);
    EXPECT_EQ(onlyStrength.sheet->editText(u"edLL"_s), u"300"_s);
    EXPECT_EQ(onlyStrength.sheet->editText(u"edDJ"_s), u"99"_s);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The lengths are given because the bytes contain zeros, at which a plain C string would end;
    // Binary would then be the same as Empty. The UTF-16 text is split before the 3, since \03
    // would be read as a single octal escape. ForeignLines has a line of the form key=value, but
    // its key is unknown, so the form alone does not make a settings file.
    for (const Case& row : {Case{"Empty", ""}, Case{"Binary", QByteArray("\x00\x01\xFF\xFE", 4)},
                            Case{"Utf16", QByteArray("\xFF\xFEL\0L\0=\0"
                                                     "3\0",
                                                     10)},
                            Case{"ForeignLines", "hello\r\nworld=1\r\n"}}) {
        Write(path, row.bytes);
        const BuildReading reading = ReadBuildOnto(path, current);
        EXPECT_FALSE(reading.sheet) << row.name;
        EXPECT_EQ(reading.problem, u"不是设置文件"_s) << row.name;
    }
    EXPECT_EQ(ReadBuildOnto(dir.filePath(u"none.txt"_s), current).problem, u"无法读取：不存在"_s);
}

// An opponent file that holds none of the seven keys is no opponent.
TEST(Opponents, AreFilesHoldingOneOfTheSevenKeys) {
    QTemporaryDir dir;
    Write(dir.filePath(u"boss.txt"_s), "Hit=3\r\n");
    Write(dir.filePath(u"notes.txt"_s), "DJ=99\r\nLL=5\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"x.txt"_s));
    // Stays empty although two entries are passed over: a text file without an opponent's key and
    // a folder are simply no opponents and are not reported.
    QStringList problems;
    const QList<Opponent> opponents = ReadOpponents(dir.path(), &problems);
    ASSERT_EQ(opponents.size(), 1);
    EXPECT_EQ(opponents.first().name, u"boss"_s);
    EXPECT_TRUE(problems.isEmpty());
}

struct NameCase {
    const char* name;
    const char16_t* text;
    bool allowed;
};

// Device names are refused in either case and also before an extension, but COM10 is none. A
// zero-width space is accepted inside a name and refused as the whole of it. The length limit
// counts UTF-8 bytes: TooLong has just 84 characters, yet at three bytes each they take 252, and
// .txt makes that 256, past the usual limit of 255. The two long names of letters differ by one
// byte and mark where the room for the temporary file of a save runs out.
const NameCase kNames[] = {
    {"Chinese", u"火攻流 99级", true},
    {"DotInside", u"v1.2", true},
    {"ComTen", u"COM10", true},
    {"Empty", u"", false},
    {"Blank", u"   ", false},
    {"LeadingSpace", u" 火攻", false},
    {"Slash", u"a/b", false},
    {"Backslash", u"a\\b", false},
    {"Colon", u"a:b", false},
    {"Question", u"谁?", false},
    {"Tab", u"a\tb", false},
    {"TrailingDot", u"火攻.", false},
    {"DotDot", u"..", false},
    {"Device", u"con", false},
    {"DeviceWithExtension", u"LPT1.old", false},
    {"DeviceZero", u"COM0", false},
    {"DevicePrinterZero", u"lpt0", false},
    {"DeviceSuperscript", u"COM¹", false},
    {"ConsoleIn", u"CONIN$", false},
    {"ConsoleOut", u"conout$.txt", false},
    {"ZeroWidthSpaceAlone", u"\u200B", false},
    {"ZeroWidthSpaceInside", u"火\u200B攻", true},
    {"LineFeed", u"a\nb", false},
    {"Delete", u"a\u007Fb", false},
    {"LongestWithTheSavesTemporary",
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     true},
    {"OneByteTooLongForTheTemporary",
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     false},
    {"TooLong",
     u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六"
     u"七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四",
     false},
};

// The instantiation below runs as Names/KeptNames, so the plain tests named KeptNames do not
// collide with this fixture.
class KeptNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeptNames, AreRefusedWhereSomeSystemCannotNameAFileSo) {
    // No value means that the name is allowed; otherwise the text says why it is not, and a
    // failure prints it.
    const std::optional<QString> problem = KeptNameProblem(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(!problem.has_value(), GetParam().allowed)
        << problem.value_or(QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, KeptNames, ::testing::ValuesIn(kNames), test::RowName());

TEST(KeptNames, SayWhatIsWrong) {
    EXPECT_EQ(KeptNameProblem(u"a/b"), u"名字里不能有 \\ / : * ? \" < > | 这些字符"_s);
    EXPECT_EQ(KeptNameProblem(u"con"), u"“con”是 Windows 留给设备的名字"_s);
    EXPECT_EQ(KeptNameProblem(u""), u"名字不能是空的"_s);
}

// An opponent holds the seven keys its file has; other keys are ignored,
// values are read as a load reads them (cut at ten bytes).
TEST(Opponents, HoldTheSevenKeysTheirFileHas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"boss.txt"_s);
    // DJ is the player's own level and no opponent's key. JNGJ has eleven digits, of which ten are
    // kept.
    Write(path, "DJ=1\r\nHit=3\r\nDFFY=600\r\nJNGJ=12345678901\r\n");
    const Opponent boss = ReadOpponent({u"boss"_s, path});
    EXPECT_EQ(boss.name, u"boss"_s);
    // The pairs come in the order of the controls, not of the file, where Hit stands before DFFY.
    EXPECT_EQ(boss.values,
              (QList<std::pair<QString, QString>>{
                  {u"DFFY"_s, u"600"_s}, {u"Hit"_s, u"3"_s}, {u"JNGJ"_s, u"1234567890"_s}}));

    MemoryForm form(kMainFields);
    EXPECT_FALSE(HoldsOpponent(form, boss));
    ApplyOpponent(&form, boss);
    EXPECT_EQ(form.editText(u"edDFFY"), u"600"_s);
    EXPECT_EQ(form.editText(u"edHit"), u"3"_s);
    EXPECT_EQ(form.editText(u"edDJ"), u"1"_s) << "not an opponent's key";
    EXPECT_EQ(form.editText(u"edDFYF"), u"95"_s) << "a key the file lacks stays";
    EXPECT_TRUE(HoldsOpponent(form, boss));
    // An opponent without values would agree with any sheet, so the search must pass over it to
    // reach the boss. The result points into the list given, which therefore has to outlive it.
    const QList<Opponent> opponents = {Opponent{u"none"_s, {}}, boss};
    EXPECT_EQ(HeldOpponent(form, opponents), &opponents[1]) << "a file of no key is held by none";
    // One differing value is enough for the sheet to hold the opponent no longer.
    form.setEditText(u"edHit"_s, u"4"_s);
    EXPECT_EQ(HeldOpponent(form, opponents), nullptr);

    // Unlike reading a build, which returns a problem text, reading a missing opponent throws.
    EXPECT_THROW(ReadOpponent({u"gone"_s, dir.filePath(u"gone.txt"_s)}), Error);
}

TEST(Opponents, SaveTheirSevenValuesAndKeepTheFilesOtherLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"对手.txt"_s);
    MemoryForm form(kMainFields);
    form.setEditText(u"edDFFY"_s, u"人王"_s);
    SaveOpponent(form, path);
    // The four bytes after DFFY= are 人王 in the GB encoding, two for each character. A new file
    // gets all seven keys in control order.
    EXPECT_EQ(Read(path),
              "DFFY=\xC8\xCB\xCD\xF5\r\nDFYF=95\r\nDFDJ=99\r\nDFSHJM=5\r\nHit=5\r\n"
              "JNGJ=120\r\nFJSH=5\r\n");
    // An existing key is rewritten where it stands, the foreign line stays, and the six missing
    // keys follow at the end.
    Write(path, "note\r\nHit=9\r\n");
    SaveOpponent(form, path);
    EXPECT_EQ(Read(path),
              "note\r\nHit=5\r\nDFFY=\xC8\xCB\xCD\xF5\r\nDFYF=95\r\nDFDJ=99\r\n"
              "DFSHJM=5\r\nJNGJ=120\r\nFJSH=5\r\n");
}

// Builds outer, opponents inner; each cell the evaluation of the build with
// the opponent's values over it.
TEST(Matrix, PutsEveryBuildAgainstEveryOpponent) {
    std::vector<MemoryForm> builds(2, MemoryForm(kMainFields));
    builds[0].setEditText(u"edDJ"_s, u"99"_s);
    builds[1].setEditText(u"edDJ"_s, u"99"_s);
    builds[1].setEditText(u"edLL"_s, u"300"_s);
    const QList<Opponent> opponents = {{u"weak"_s, {{u"DFFY"_s, u"0"_s}}},
                                       {u"strong"_s, {{u"DFFY"_s, u"900"_s}, {u"Hit"_s, u"1"_s}}}};
    const std::vector<SheetEvaluation> cells = EvaluateMatrix(builds, opponents);
    ASSERT_EQ(cells.size(), 4u);
    for (std::size_t b = 0; b < 2; ++b) {
        for (qsizetype o = 0; o < 2; ++o) {
            // A fresh copy for each cell, so that the values of one opponent, such as Hit, do not
            // carry over to the next.
            MemoryForm against = builds[b];
            ApplyOpponent(&against, opponents[o]);
            // The cells lie in one flat list: build b against opponent o is at b × 2 + o, with 2
            // the number of opponents.
            EXPECT_EQ(cells[b * 2 + std::size_t(o)].figures, EvaluateSheet(against).figures);
        }
    }
    // Shows that the opponents matter at all; otherwise cells in a wrong order could pass.
    EXPECT_NE(cells[0].figures, cells[1].figures);
    EXPECT_EQ(EvaluateMatrix(builds, {}).size(), 2u) << "no opponent: each build as it is";

    std::stop_source stop;
    // With the stop requested before the start, the result is empty rather than partly filled.
    stop.request_stop();
    EXPECT_TRUE(EvaluateMatrix(builds, opponents, stop.get_token()).empty());
}

// A deleted file leaves its folder with its bytes kept: in the desktop's
// trash in the user's data folder, or where that cannot be, in 已删除 beside
// it, under a name of its own.
TEST(KeptFiles, DeletedGoToTheTrashOrBeside) {
    QTemporaryDir dir;
    // Kept for the end of the test. A null array means that the variable was not set, which is not
    // the same as set to an empty text.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString path = dir.filePath(u"火攻流.txt"_s);

    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toUtf8());
    Write(path, "DJ=99\r\n");
    std::optional<QString> went = DeleteKeptFile(path);
    ASSERT_TRUE(went.has_value());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Read(*went), "DJ=99\r\n");
#ifndef Q_OS_WIN
    EXPECT_TRUE(went->startsWith(dir.filePath(u"data/Trash/"_s))) << went->toStdString();

    // No data folder can be made under a file: no trash.
    Write(dir.filePath(u"file"_s), "");
    qputenv("XDG_DATA_HOME", dir.filePath(u"file/data"_s).toUtf8());
    // Deletes two files of one name with different bytes, so the second must get a name of its
    // own, 火攻流 (2).txt, without replacing the first.
    for (const char* bytes : {"DJ=1\r\n", "DJ=2\r\n"}) {
        Write(path, bytes);
        went = DeleteKeptFile(path);
        ASSERT_TRUE(went.has_value());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(Read(*went), bytes) << went->toStdString();
    }
    EXPECT_EQ(QDir(dir.filePath(u"已删除"_s)).entryList(QDir::Files),
              (QStringList{u"火攻流 (2).txt"_s, u"火攻流.txt"_s}));
    EXPECT_FALSE(QFileInfo::exists(u"files"_s)) << "nothing in the current folder";
#endif
    // The file was moved away above, so this deletion finds nothing and reports that with an empty
    // result.
    EXPECT_FALSE(DeleteKeptFile(path).has_value()) << "nothing left to delete";

    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

// The folders' commands act on their own files only: never through a link
// (to a file outside, to nowhere), never into a 已删除 that is no folder,
// never over a name taken; each refusal says why and leaves every file.
TEST(KeptFiles, CommandsActOnlyOnTheFoldersOwnFiles) {
    // Two separate folders: whatever appears or changes in outside shows that a command has
    // followed a link.
    QTemporaryDir dir, outside;
    const QString builds = dir.filePath(u"方案"_s);
    MemoryForm sheet(kMainFields);
    sheet.setValue(main_field::DJ, u"99"_s);
    SaveKeptBuild(sheet, builds, u"甲"_s);  // the folder made as it saves
    EXPECT_EQ(ReadBuildOnto(KeptFilePath(builds, u"甲"_s), MemoryForm(kMainFields))
                  .sheet->editText(u"edDJ"_s),
              u"99"_s);
    const KeptFile renamed = RenameKeptFile({u"甲"_s, KeptFilePath(builds, u"甲"_s)}, u"乙"_s);
    EXPECT_EQ(renamed.path, KeptFilePath(builds, u"乙"_s));
    EXPECT_TRUE(QFileInfo(renamed.path).isFile());
    SaveKeptBuild(sheet, builds, u"丙"_s);
    // The name 丙 was taken just before, so the rename is refused rather than replacing that file.
    EXPECT_EQ(test::ErrorOf([&] { RenameKeptFile(renamed, u"丙"_s); }), u"已有同名的文件"_s);
    const QString opponents = dir.filePath(u"对手"_s);
    SaveKeptOpponent(sheet, opponents, u"boss"_s);
    EXPECT_EQ(test::ErrorOf([&] { SaveKeptOpponent(sheet, opponents, u"boss"_s); }),
              u"已有同名的文件"_s);
#ifndef Q_OS_WIN  // where QFile::link makes a shortcut, not a link
    const QString target = outside.filePath(u"target"_s);
    Write(target, "LL=1\r\n");
    // One link leads to a real file, whose bytes show whether it was written through, and one to
    // nothing, where writing through it would create the target.
    ASSERT_TRUE(QFile::link(target, KeptFilePath(builds, u"link"_s)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"nowhere"_s), KeptFilePath(builds, u"dangling"_s)));
    ASSERT_TRUE(QFile::link(target, KeptFilePath(opponents, u"link"_s)));
    for (const QString& name : {u"link"_s, u"dangling"_s})
        EXPECT_EQ(test::ErrorOf([&] { SaveKeptBuild(sheet, builds, name); }), u"不是普通文件"_s);
    EXPECT_EQ(test::ErrorOf([&] { SaveKeptOpponent(sheet, opponents, u"link"_s); }),
              u"不是普通文件"_s);
    EXPECT_EQ(test::ErrorOf([&] {
                  RenameKeptFile({u"link"_s, KeptFilePath(builds, u"link"_s)}, u"丁"_s);
              }),
              u"不是普通文件"_s);
    // A plain existence check follows the link and reports nothing there, so the link itself has
    // to be seen as taking the name.
    EXPECT_EQ(test::ErrorOf([&] { RenameKeptFile(renamed, u"dangling"_s); }), u"已有同名的文件"_s);
    EXPECT_FALSE(DeleteKeptFile(KeptFilePath(builds, u"link"_s)));
    EXPECT_EQ(Read(target), "LL=1\r\n");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(u"nowhere"_s)));

    // A 已删除 that leads out of the folder takes nothing.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    Write(dir.filePath(u"file"_s), "");
    // A folder cannot be made under a regular file, which rules out the trash and leaves only 已删除,
    // here a link to the other folder.
    qputenv("XDG_DATA_HOME", dir.filePath(u"file/data"_s).toUtf8());  // no trash
    ASSERT_TRUE(QFile::link(outside.path(), QDir(builds).filePath(u"已删除"_s)));
    // With neither place usable the deletion is refused, and the build must still be where it was.
    EXPECT_FALSE(DeleteKeptFile(renamed.path));
    EXPECT_TRUE(QFileInfo(renamed.path).isFile());
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files).contains(u"target"_s));
    // The one file is the target made above, so the build was not moved out through the link.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files).size(), 1);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
#endif
}

}  // namespace
}  // namespace lanyue
