/*
 * Pins down how an armour set's line is cut apart and how the list file is read. Single lines go
 * through SplitArmourSetLine and ArmourSetName directly. The list tests use a temporary directory,
 * once with a file of raw bytes and once with a path that does not exist.
 */
#include "core/armour_set.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>

#include "core/numeric.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

// Helmet, body armour and boots.
using Pieces = std::optional<QStringList>;

struct SplitCase {
    const char* name;
    QString line;
    // The three pieces in order, or nullopt for a line without a colon, which is not the same as
    // three empty pieces.
    Pieces pieces;
};

void PrintTo(const SplitCase& row, std::ostream* os) { *os << row.name; }

class ArmourSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ArmourSplitTest, SplitsAfterTheFirstColon) {
    const std::optional<ArmourPieces> pieces = SplitArmourSetLine(GetParam().line);
    const Pieces actual =
        pieces ? Pieces(QStringList{pieces->helmet, pieces->body, pieces->boots}) : std::nullopt;
    EXPECT_EQ(actual, GetParam().pieces);
}

// The rows fit one rule: helmet and body are each cut off at the next space, and what is left is
// the boots. So «52» has no space and is all boots, and «1 2 3 4» leaves «3 4» there. Blanks
// around a piece are trimmed, but a tab alone separates nothing.
INSTANTIATE_TEST_SUITE_P(
    Armour, ArmourSplitTest,
    ::testing::Values(
        SplitCase{"ThreeValues", u"10级人王套装:52 136 43"_s, QStringList{"52", "136", "43"}},
        SplitCase{"ExtraBlanks", u"10级人王套装: 52  136  43 "_s, QStringList{"52", "136", "43"}},
        SplitCase{"OneValueIsBoots", u"X:52"_s, QStringList{"", "", "52"}},
        SplitCase{"TwoValues", u"X:52 136"_s, QStringList{"52", "", "136"}},
        SplitCase{"FourValues", u"X:1 2 3 4"_s, QStringList{"1", "2", "3 4"}},
        SplitCase{"TabsDoNotSeparate", u"X:52\t136\t43"_s, QStringList{"", "", "52\t136\t43"}},
        SplitCase{"TabNextToSpaceTrimmed", u"X:52\t 136 \t43"_s, QStringList{"52", "136", "43"}},
        SplitCase{"LaterColonsAreText", u"A:B:1 2 3"_s, QStringList{"B:1", "2", "3"}},
        SplitCase{"NothingAfterColon", u"X:"_s, QStringList{"", "", ""}},
        SplitCase{"NoColon", u"--------"_s, std::nullopt},
        SplitCase{"FullWidthColonIsNoColon", u"X：1 2 3"_s, std::nullopt},
        SplitCase{"Empty", QString(), std::nullopt}),
    test::RowName());

TEST(ArmourSetNameTest, TextBeforeTheFirstColon) {
    EXPECT_EQ(ArmourSetName(u"10级人王套装:52 136 43"), u"10级人王套装"_s);
    EXPECT_EQ(ArmourSetName(u" A :B:C"), u" A "_s);
    // Qt holds a null QString equal to an empty one, so an empty name and a missing colon look
    // alike here.
    EXPECT_EQ(ArmourSetName(u":1 2 3"), QString());
    EXPECT_EQ(ArmourSetName(u"no colon"), QString());
}

TEST(ArmourSetListTest, LinesAsReadEmptyOnesIncluded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf16(kArmourSetFileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 10级人王套装:52 136 43 / (empty) /  套装 : 1 2 3 (blanks kept) / an invalid byte / NUL
    const char raw[] =
        "10\xBC\xB6\xC8\xCB\xCD\xF5\xCC\xD7\xD7\xB0:52 136 43\r\n\n \xCC\xD7\xD7\xB0 : 1 2 3 \r"
        "\xB0:1\r\n\0ignored\r\n";
    // The explicit length keeps the NUL inside the array, where a plain C string would end, and
    // leaves out the literal's own final NUL.
    const QByteArray bytes(raw, sizeof(raw) - 1);
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    // CR LF, a lone LF and a lone CR each end one line, and the NUL ends the list.
    EXPECT_EQ(ReadArmourSetList(path), QStringList({u"10级人王套装:52 136 43"_s, QString(),
                                                    u" 套装 : 1 2 3 "_s, u"\uFFFD:1"_s}));
}

TEST(ArmourSetListTest, UnreadableFileNamesThePathAsGiven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/missing/" + QString::fromUtf16(kArmourSetFileName);
    try {
        ReadArmourSetList(path);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Cannot open file " + test::Native(path));
    }
}

}  // namespace
}  // namespace lanyue
