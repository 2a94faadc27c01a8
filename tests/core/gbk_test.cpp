// One table for the GBK layer, whichever code page backend the platform
// builds it on: the places where GBK tables are known to differ (0x80, 0xFF,
// the codes GB18030 later gave to real characters, the user-defined areas),
// characters GBK cannot hold, and invalid and cut byte sequences.
#include "core/gbk.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>

#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

enum class Way {
    Both,        // the bytes decode to the text and the text encodes to the bytes
    DecodeOnly,  // invalid or cut bytes: no text encodes to them
    Refused,     // the text has no GBK form
};

struct GbkCase {
    const char* name;
    Way way;
    QByteArrayView bytes;
    QString text;
};

void PrintTo(const GbkCase& row, std::ostream* os) { *os << row.name; }

class GbkTable : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkTable, DecodesAndEncodes) {
    const GbkCase& c = GetParam();
    if (c.way != Way::Refused) {
        EXPECT_EQ(DecodeGbk(c.bytes), c.text);
    }
    if (c.way == Way::Both) {
        EXPECT_EQ(EncodeGbk(c.text), c.bytes.toByteArray());
    } else if (c.way == Way::Refused) {
        EXPECT_EQ(EncodeGbk(c.text), std::nullopt);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, GbkTable, ::testing::Values(
    GbkCase{"Empty",              Way::Both, "", u""_s},
    GbkCase{"Ascii",              Way::Both, "LL=10 \t~", u"LL=10 \t~"_s},
    GbkCase{"CommonHanzi",        Way::Both, "\xD6\xD0\xCE\xC4", u"中文"_s},
    GbkCase{"SettingsLine",       Way::Both, "\xCC\xD7\xD7\xB0=10\xBC\xB6\xC8\xCB\xCD\xF5\xCC\xD7\xD7\xB0",
                                             u"套装=10级人王套装"_s},
    GbkCase{"FirstTwoByteCode",   Way::Both, "\x81\x40", u"丂"_s},
    GbkCase{"TrailByte80",        Way::Both, "\x81\x80", u"亐"_s},
    GbkCase{"RareHanzi",          Way::Both, "\xFE\x4F", u"\uFA29"_s},
    GbkCase{"IdeographicSpace",   Way::Both, "\xA1\xA1", u"\u3000"_s},
    GbkCase{"MiddleDot",          Way::Both, "\xA1\xA4", u"\u00B7"_s},
    GbkCase{"EmDash",             Way::Both, "\xA1\xAA", u"\u2014"_s},
    GbkCase{"HorizontalBar",      Way::Both, "\xA8\x44", u"\u2015"_s},
    GbkCase{"LatinSmallEAcute",   Way::Both, "\xA8\xA6", u"é"_s},
    GbkCase{"EuroSingleByte80",   Way::Both, "\x80", u"€"_s},
    GbkCase{"SingleByteFF",       Way::Both, "\xFF", u"\uF8F5"_s},
    // GB18030 gave these codes real characters (€, ︐, ḿ, 𠂇); GBK keeps
    // them in the private use area.
    GbkCase{"GB18030EuroCode",    Way::Both, "\xA2\xE3", u"\uE76C"_s},
    GbkCase{"GB18030VerticalCode",Way::Both, "\xA6\xD9", u"\uE78D"_s},
    GbkCase{"GB18030MAcuteCode",  Way::Both, "\xA8\xBC", u"\uE7C7"_s},
    GbkCase{"GB18030HanziCode",   Way::Both, "\xFE\x51", u"\uE816"_s},
    GbkCase{"FullwidthSpaceCode", Way::Both, "\xA3\xA0", u"\uE5E5"_s},
    GbkCase{"UserDefinedAreaAA",  Way::Both, "\xAA\xA1", u"\uE000"_s},
    GbkCase{"UserDefinedAreaA1",  Way::Both, "\xA1\x40", u"\uE4C6"_s},
    GbkCase{"LastCode",           Way::Both, "\xFE\xFE", u"\uE4C5"_s},
    GbkCase{"LeadBeforeBlank",    Way::DecodeOnly, "\xB0 A", u"\uFFFD A"_s},
    GbkCase{"LeadBeforeDigit",    Way::DecodeOnly, "\x81\x30", u"\uFFFD" "0"_s},
    GbkCase{"LeadBefore7F",       Way::DecodeOnly, "\x81\x7F", u"\uFFFD\u007F"_s},
    GbkCase{"LeadBeforeFF",       Way::DecodeOnly, "\x81\xFF", u"\uFFFD\uF8F5"_s},
    GbkCase{"LeadLeadTrail",      Way::DecodeOnly, "\x81\x81\x40", u"\u4E96@"_s},
    GbkCase{"DanglingLeadByte",   Way::DecodeOnly, "A\xB0", u"A\uFFFD"_s},
    GbkCase{"DanglingAfterPair",  Way::DecodeOnly, "\xB0\xA1\xB0", u"啊\uFFFD"_s},
    GbkCase{"DanglingAfterInvalidPair", Way::DecodeOnly, "\x81\x30\x81", u"\uFFFD" "0\uFFFD"_s},
    GbkCase{"OnlyLeadByte",       Way::DecodeOnly, "\xFE", u"\uFFFD"_s},
    GbkCase{"Emoji",              Way::Refused, "", u"a😀"_s},
    GbkCase{"Hangul",             Way::Refused, "", u"한"_s},
    GbkCase{"MAcute",             Way::Refused, "", u"ḿ"_s},
    GbkCase{"VerticalComma",      Way::Refused, "", u"\uFE10"_s},
    GbkCase{"KatakanaMiddleDot",  Way::Refused, "", u"\u30FB"_s},
    GbkCase{"C1Control",          Way::Refused, "", u"\u0080"_s},
    GbkCase{"LoneSurrogate",      Way::Refused, "", QString(QChar(0xD800))},
    GbkCase{"ReplacementChar",    Way::Refused, "", u"\uFFFD"_s}),
    test::RowName());
// clang-format on

// ASCII texts skip the codec: the codec must agree that GBK's single bytes
// below 0x80 are ASCII, which a leading two-byte character makes it decide.
TEST(GbkTest, AsciiBytesDecodeAsThemselvesInsideGbkText) {
    for (int b = 1; b < 0x80; ++b) {
        const QByteArray bytes = QByteArray("\xB0\xA1") + char(b);
        EXPECT_EQ(DecodeGbk(bytes), u"啊"_s + QChar(b)) << "byte " << b;
        EXPECT_EQ(EncodeGbk(u"啊"_s + QChar(b)), bytes) << "byte " << b;
    }
}

}  // namespace
}  // namespace lanyue
