/*
 * Checks the growth of green weapons, the input checks before it, the captions by type and the
 * experience per durability point. A projection is made by filling a MemoryForm, reading it into a
 * sheet, checking the sheet and then projecting it, and Project takes the examples through that
 * path. GrowthStepSum is tested alone for its edges. Tests that format decimals set the shared
 * separator first.
 */
#include "core/green_calc.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/fields.h"
#include "core/memory_form.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

struct StepCase {
    std::int64_t from, to, step, increment, expected;
};

class GrowthSteps : public ::testing::TestWithParam<StepCase> {};

// Adds the increment once for each multiple of step that is above from and not above to. From 88
// to 96 with step 5 these are 90 and 95, so an increment of 2 gives 4.
TEST_P(GrowthSteps, CountMultiplesAboveFromUpToTo) {
    const StepCase& c = GetParam();
    EXPECT_EQ(GrowthStepSum(c.from, c.to, c.step, c.increment), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, GrowthSteps,
                         ::testing::Values(StepCase{88, 96, 8, 1, 1},   // only 96
                                           StepCase{96, 99, 8, 1, 0},   // nothing
                                           StepCase{87, 88, 8, 1, 1},   // 88 counts
                                           StepCase{88, 96, 5, 2, 4},   // 90 and 95
                                           StepCase{88, 96, 3, 2, 6},   // 90, 93, 96
                                           StepCase{88, 88, 1, 1, 0},   // no levels
                                           StepCase{96, 88, 1, 1, 0},   // backwards
                                           StepCase{9, 99, 0, 7, 0},    // step 0 never grows
                                           StepCase{-10, 10, 5, 1, 4},  // -5, 0, 5, 10
                                           StepCase{0, 10, -5, 1,
                                                    2}),  // a negative step counts like its size
                         [](const auto& row) {
                             // GoogleTest needs a different name for each row. The increment is
                             // not part of the name, so two rows may not differ in the increment
                             // alone.
                             return "From" + test::NameNumber(row.param.from) + "To" +
                                    test::NameNumber(row.param.to) + "Step" +
                                    test::NameNumber(row.param.step);
                         });

// The designed window values, then the type and any changed fields.
GreenProjection Project(
    int type, std::initializer_list<std::pair<const char*, const char16_t*>> fields = {}) {
    MemoryForm form(kGreenFields);
    form.setComboIndex(u"cmbType"_s, type);
    for (const auto& [name, text] : fields)
        form.setEditText(QString::fromLatin1(name), QString::fromUtf16(text));
    const GreenWeaponSheet sheet = ReadGreenSheet(form);
    // An ASSERT macro cannot stand here, since it returns without a value and this function
    // returns one.
    EXPECT_EQ(FirstFailingGreenCheck(sheet), nullptr);
    return ProjectGreenGrowth(sheet);
}

// Joining the values lets one comparison cover a whole projection and show all of it on failure.
QString Joined(const GreenProjection& projection) {
    return QStringList(projection.begin(), projection.end()).join(u", "_s);
}

// The designed levels are 88 and 96. With type 0 the first value grows from 41 to 45 and the
// second from 61 to 67; without a type both stay.
TEST(GreenProjection, WorkedExamples) {
    EXPECT_EQ(Joined(Project(-1)), u"41, 61, 25, 44, 0, 0, 1, 5, 5, 8, 0-2"_s);
    EXPECT_EQ(Joined(Project(0)), u"45, 67, 25, 44, 0, 0, 1, 5, 6, 8, 0-2"_s);
    EXPECT_EQ(Joined(Project(4)), u"41, 61, 25, 44, 4, 6, 1, 5, 6, 8, 0-2"_s);
    EXPECT_EQ(Joined(Project(1, {{"edLevelInit", u"9"}, {"edLevelEnd", u"99"}})),
              u"71, 106, 55, 89, 0, 0, 1, 5, 12, 13, 0-3"_s);
    // An index beyond the list grows like no type.
    EXPECT_EQ(&GreenGrowthTable(7), &GreenGrowthTable(-1));
}

TEST(GreenProjection, SameLevelKeepsValuesAndShowsZeroAsZeroToOne) {
    EXPECT_EQ(Joined(Project(0, {{"edLevelEnd", u"88"}})),
              u"41, 61, 25, 44, 0, 0, 1, 5, 5, 7, 0-1"_s);
    // The ninth and eleventh values are zero here and show as 0-1, while the zeros in fifth and
    // sixth place stay plain. One step of growth turns the 0-1 into the 0-2 of the examples above.
    EXPECT_EQ(Joined(Project(-1, {{"edFJ", u"0"}, {"edLevelEnd", u"88"}})),
              u"41, 61, 25, 44, 0, 0, 1, 5, 0-1, 7, 0-1"_s);
}

// With type 3 the third value grows by 4 and the fourth by 6. The unreadable text counts as 0 and
// so ends at 4, while 44 becomes 50.
TEST(GreenProjection, UnparsableOptionalValueCountsAsZero) {
    EXPECT_EQ(Joined(Project(3, {{"edHGX", u"abc"}})), u"41, 61, 4, 50, 0, 0, 1, 5, 6, 8, 0-2"_s);
}

struct CheckCase {
    const char* name;
    const char* edit;
    const char16_t* text;
    const char* failing;  // nullptr: accepted
};

class GreenChecks : public ::testing::TestWithParam<CheckCase> {};

// One edit is changed on an otherwise valid form, so the failing field can only come from that
// edit.
TEST_P(GreenChecks, FirstFailingEdit) {
    const CheckCase& c = GetParam();
    MemoryForm form(kGreenFields);
    form.setEditText(QString::fromLatin1(c.edit), QString::fromUtf16(c.text));
    const Field* failing = FirstFailingGreenCheck(ReadGreenSheet(form));
    // A null name becomes an empty QString, which lets accepted rows go through the same
    // comparison.
    EXPECT_EQ(failing ? failing->controlName() : QString(), QString::fromLatin1(c.failing));
    if (failing) {
        EXPECT_EQ(failing->checkText(), u"输入有误!"_s);
    }
}

// Attack values must be above zero, while fire and drain may be zero but not negative. Levels run
// from 9 to 99, and the target may not be below the current level, so 87 fails against the
// designed 88. A current level of 100 is above the target as well, yet the current level is the
// field reported.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GreenChecks,
    ::testing::Values(CheckCase{"ZeroAttack", "edPGX", u"0", "edPGX"},
                      CheckCase{"TextAttackCountsAsZero", "edPGX", u"abc", "edPGX"},
                      CheckCase{"ZeroUpperAttack", "edPGS", u"0", "edPGS"},
                      CheckCase{"ZeroFireAccepted", "edHGX", u"0", nullptr},
                      CheckCase{"NegativeFire", "edHGS", u"-1", "edHGS"},
                      CheckCase{"NegativeDrain", "edXi", u"-1", "edXi"},
                      CheckCase{"CurrentLevelNine", "edLevelInit", u"9", nullptr},
                      CheckCase{"CurrentLevelEight", "edLevelInit", u"8", "edLevelInit"},
                      CheckCase{"CurrentLevelHundred", "edLevelInit", u"100", "edLevelInit"},
                      CheckCase{"TargetNinetyNine", "edLevelEnd", u"99", nullptr},
                      CheckCase{"TargetHundred", "edLevelEnd", u"100", "edLevelEnd"},
                      CheckCase{"TargetBelowCurrent", "edLevelEnd", u"87", "edLevelEnd"}),
    test::RowName());

// Captions depend on the type: bodySize names medium bodies for type 4 and small ones for type 5.
// Indexes outside the list give a null pointer, so callers must test it before reading a caption.
TEST(GreenCaptions, ByType) {
    EXPECT_EQ(QString::fromUtf16(GreenCaptionsFor(4)->extraDamage), u"附加冰冻伤害:"_s);
    EXPECT_EQ(QString::fromUtf16(GreenCaptionsFor(4)->bodySize), u"附加中体伤害:"_s);
    EXPECT_EQ(QString::fromUtf16(GreenCaptionsFor(5)->drain), u"吸血:"_s);
    EXPECT_EQ(QString::fromUtf16(GreenCaptionsFor(5)->bodySize), u"附加小体伤害:"_s);
    EXPECT_EQ(GreenCaptionsFor(-1), nullptr);
    EXPECT_EQ(GreenCaptionsFor(7), nullptr);
}

struct ExperienceCase {
    std::int32_t level;
    bool phoenix;
    // Hundredths of the factor, so 420 means 4.2. It only counts with phoenix set: level 38
    // without it stays at 1220.
    std::int32_t percent;
    const char* expected;
};

class Experience : public ::testing::TestWithParam<ExperienceCase> {
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
};

TEST_P(Experience, PerDurabilityPoint) {
    const ExperienceCase& c = GetParam();
    EXPECT_EQ(DurabilityExperience(c.level, c.phoenix, c.percent).text,
              QString::fromUtf8(c.expected));
}

// The rows follow (99 - level) × 20, multiplied by the factor for phoenix: level 38 gives 61 × 20
// = 1220, and × 4.2 = 5124. The share in brackets is the value divided by 1000. At INT32_MIN the
// difference 2147483747 is rounded to the single 2147483648, and × 20 gives 42949672960.
INSTANTIATE_TEST_SUITE_P(
    Levels, Experience,
    ::testing::Values(
        ExperienceCase{38, false, 420, "1220(1.22%)"}, ExperienceCase{38, true, 420, "5124(5.12%)"},
        // single(4.2) × 1800 = 7559.9995…, truncated.
        ExperienceCase{9, true, 420, "7559(7.56%)"}, ExperienceCase{60, true, 333, "2597(2.60%)"},
        // The share 1.125 lies exactly halfway and rounds up.
        ExperienceCase{84, true, 375, "1125(1.13%)"}, ExperienceCase{9, false, 0, "1800(1.80%)"},
        ExperienceCase{99, false, 0, "0(0.00%)"}, ExperienceCase{100, false, 0, "-20(-0.02%)"},
        ExperienceCase{0, false, 0, "1980(1.98%)"}, ExperienceCase{38, true, 0, "0(0.00%)"},
        // Far levels do not wrap; the base is rounded to single.
        ExperienceCase{INT32_MIN, false, 0, "42949672960(42949672.00%)"}),
    [](const auto& row) {
        // The percent is named only for phoenix rows, so the other rows each need a level of their
        // own.
        const ExperienceCase& c = row.param;
        return "Level" + test::NameNumber(c.level) +
               (c.phoenix ? "Phoenix" + test::NameNumber(c.percent) : std::string());
    });

TEST(Durability, FromNineToNinetyNine) {
    SetDecimalSeparator(QLatin1Char('.'));
    // Compared exactly, as this value has an exact single form. Adding in another order or
    // precision could change the last bits and fail here, even if the two decimals below stayed
    // the same.
    EXPECT_EQ(TotalDurability(), 25412.8515625f);
    EXPECT_EQ(FormatFloat(u"0.00", TotalDurability()), u"25412.85"_s);
}

}  // namespace
}  // namespace lanyue
