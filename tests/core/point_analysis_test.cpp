#include "core/point_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "core/memory_form.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using Fields = std::vector<std::pair<QString, QString>>;

MemoryForm Sheet(const Fields& fields) {
    SetDecimalSeparator(QLatin1Char('.'));
    MemoryForm form(kMainFields);
    for (const auto& [name, text] : fields) {
        if (name.startsWith(u"chk"))
            form.setChecked(name, text == u"1");
        else
            form.setEditText(name, text);
    }
    return form;
}

Fields F(std::initializer_list<std::pair<const char*, const char*>> list) {
    Fields fields;
    for (const auto& [name, text] : list)
        fields.emplace_back(QString::fromLatin1(name), QString::fromUtf8(text));
    return fields;
}

const Fields kLevel99 =
    F({{"edDJ", "99"},   {"edTP", "100"},  {"edLL", "150"},  {"edJG", "80"},    {"edYS", "120"},
       {"edWQX", "300"}, {"edWQS", "520"}, {"edHFX", "40"},  {"edHFS", "90"},   {"edBGX", "100"},
       {"edBGS", "210"}, {"edHGX", "30"},  {"edHGS", "60"},  {"edSMB", "20"},   {"edJQB", "12.5"},
       {"edTLB", "7"},   {"edSMS", "300"}, {"edJQS", "150"}, {"edTLS", "80"},   {"edDFFY", "900"},
       {"edDFYF", "40"}, {"edDFDJ", "95"}, {"edHit", "3"},   {"edJNGJ", "160"}, {"chkWQCY", "1"}});

// Life near ±2^63 for some splits of a few points: 体魄 and 元神 near the
// 32-bit edge make the life sum so large that one more point of it moves
// life by less than 元神, so with 五气朝原 life plus 元神 leaves 64 bits on
// some splits and not on others, and the life table itself fails on the
// larger sums. The percentage is a single value, as the step rounds it; SMS
// puts the sum where life leaves 64 bits 20 points above the sheet's own.
Fields LifeAtThe64BitEdge(int sign) {
    const long double edge = sign * 9223372036854775807.0L;
    const std::int64_t soul = sign * std::int64_t{2'000'000'000};
    const std::int64_t sum = 8 * std::int64_t{2'000'000'000} + 2 * 99 + soul;  // LL = JG = 0
    const float f = static_cast<float>(edge / static_cast<long double>(sum) - 1);
    const auto crossing = static_cast<std::int64_t>(edge / (1 + static_cast<long double>(f)));
    Fields fields =
        F({{"edDJ", "99"}, {"edTP", "2000000000"}, {"edLL", "0"}, {"edJG", "0"}, {"chkWQCY", "1"}});
    fields.emplace_back(u"edYS"_s, QString::number(soul));
    fields.emplace_back(u"edSMS"_s, QString::number(crossing - 20 - sum));
    fields.emplace_back(u"edSMB"_s, QString::number(static_cast<std::int64_t>(f) * 100));
    return fields;
}

// Named sheets that reach each branch of the search: the built-in values; a
// realistic level-99 character; a sheet where raising 力量 makes PGLower 2
// against a defence of -3, a division by zero of the damage (力量 10 to 19
// fail); TP at the 32-bit edge, so no point can go to it; a negative life
// percentage, so life falls as its sum grows; a negative armour total, so
// defence falls as 筋骨 grows; no armour, so nothing completes; 仙族 with
// the hidden additional ranges; spirit and stamina that fall or stay flat as
// their sums grow; 筋骨 at the 32-bit edge; life at either 64-bit edge; life
// so large that it computes only where its base is 0, 20 points above the
// sheet's own; and a level of 60, where the warnings show.
struct NamedSheet {
    const char* name;
    Fields fields;
};

std::vector<NamedSheet> NamedSheets() {
    Fields level99WithHidden = kLevel99;
    for (auto [name, text] : {std::pair{"edBGFX", "25"},
                              {"edBGFS", "40"},
                              {"edDGFX", "-7"},
                              {"chkXZ", "1"},
                              {"edDFFY", "0"}})
        level99WithHidden.emplace_back(QString::fromLatin1(name), QString::fromLatin1(text));
    return {
        {"builtIn", {}},
        {"level99", kLevel99},
        {"raisedSheetFails", F({{"edDJ", "99"}, {"edWQX", "1"}, {"edHFX", "0"}, {"edDFFY", "-3"}})},
        {"attributeAtThe32BitEdge", F({{"edDJ", "99"}, {"edTP", "2147483647"}})},
        {"negativeLifePercentage", F({{"edDJ", "99"}, {"edSMB", "-150"}, {"edSMS", "40"}})},
        {"negativeArmour", F({{"edDJ", "99"}, {"edFTK", "-500"}})},
        {"noArmourNothingCompletes",
         F({{"edFTK", "0"}, {"edFKJ", "0"}, {"edFXZ", "0"}, {"edFYYD", "0"}, {"edFYQT", "0"}})},
        {"xianWithHiddenRanges", level99WithHidden},
        {"negativeSpiritAndStaminaPercentages",
         F({{"edDJ", "99"}, {"edJQB", "-230"}, {"edTLB", "-100"}, {"edFTK", "-40"}})},
        {"jgAtThe32BitEdge", F({{"edDJ", "99"}, {"edJG", "2147483640"}, {"edFTK", "-30"}})},
        {"lifeAtThe64BitEdge", LifeAtThe64BitEdge(1)},
        {"lifeAtTheNegative64BitEdge", LifeAtThe64BitEdge(-1)},
        {"lifeOnlyWhereItsBaseIsZero", F({{"edDJ", "99"},
                                          {"edTP", "3"},
                                          {"edLL", "4"},
                                          {"edJG", "7"},
                                          {"edYS", "4"},
                                          // base 24 + 198 + 12 + 21 + 4 − 279 = −20
                                          {"edSMS", "-279"},
                                          {"edSMB", "1e30"}})},
        {"level60Negatives", F({{"edDJ", "60"},
                                {"edLL", "-12"},
                                {"edYS", "-3"},
                                {"edJG", "-9"},
                                {"edDFDJ", "190"},
                                {"edDFYF", "420"}})},
    };
}

// A sheet of random but sane values, negatives now and then.
Fields RandomSheet(std::mt19937& rng) {
    auto pick = [&rng](int low, int high) {
        return QString::number(std::uniform_int_distribution<int>(low, high)(rng));
    };
    auto rarelyNegative = [&](int high) {
        return std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? pick(-high, 0) : pick(0, high);
    };
    Fields f = {
        {u"edDJ"_s, pick(40, 120)},
        {u"edTP"_s, pick(0, 300)},
        {u"edLL"_s, pick(-5, 300)},
        {u"edJG"_s, pick(0, 300)},
        {u"edYS"_s, pick(-5, 300)},
        {u"edWQX"_s, pick(1, 600)},
        {u"edWQS"_s, pick(1, 900)},
        {u"edHFX"_s, rarelyNegative(80)},
        {u"edHFS"_s, pick(0, 120)},
        {u"edBGX"_s, pick(1, 300)},
        {u"edBGS"_s, pick(1, 400)},
        {u"edDGX"_s, rarelyNegative(50)},
        {u"edSMB"_s, rarelyNegative(60)},
        {u"edJQB"_s, rarelyNegative(60)},
        {u"edTLB"_s, rarelyNegative(60)},
        {u"edSMS"_s, pick(0, 500)},
        {u"edFTK"_s, rarelyNegative(300)},
        {u"edFKJ"_s, pick(0, 300)},
        {u"edDFFY"_s, rarelyNegative(1200)},
        {u"edDFDJ"_s, pick(40, 140)},
        {u"edDFYF"_s, pick(0, 450)},
        {u"edJNGJ"_s, pick(0, 300)},
        {u"edHit"_s, pick(0, 6)},
        {u"edFJSH"_s, rarelyNegative(40)},
        {u"edDFSHJM"_s, pick(0, 30)},
        {u"chkWQCY"_s, pick(0, 1)},
        {u"chkXZ"_s, pick(0, 1)},
    };
    return f;
}

// A random sheet pushed to the edges that the search must survive: vitals
// that fall or stay flat as their sums grow (percentages of −100 and below),
// vitals that leave 64 bits on some splits (a percentage that puts ±2^63
// within the points' reach), negative armour totals near zero (the defence
// falls and rises by turns), attributes at the 32-bit edge, 元神 far below
// zero under 五气朝原.
Fields EdgeSheet(std::mt19937& rng, std::int64_t P) {
    Fields f = RandomSheet(rng);
    auto roll = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto set = [&f](const char16_t* name, const QString& text) {
        f.emplace_back(QString::fromUtf16(name), text);
    };
    auto number = [&f](const char16_t* name) {
        for (auto it = f.rbegin(); it != f.rend(); ++it)
            if (it->first == QStringView(name)) return it->second.toLongLong();
        return 0LL;
    };
    constexpr std::array<const char16_t*, 4> kAttributeEdits = {u"edTP", u"edLL", u"edJG", u"edYS"};
    for (const char16_t* name : kAttributeEdits) {
        if (roll(8) == 0) set(name, QString::number(2147483647 - roll(int(P) + 2)));
    }
    if (roll(6) == 0) set(u"edYS", QString::number(-2'000'000'000 + roll(1000)));
    if (roll(3) == 0) set(u"chkWQCY", u"1"_s);
    if (roll(3) == 0) {  // an armour total of −119 … 0
        std::int64_t rest = number(u"edFKJ");
        for (const char16_t* name : {u"edFXZ", u"edFYYD", u"edFYQT"}) {
            const int value = roll(100);
            set(name, QString::number(value));
            rest += value;
        }
        set(u"edFTK", QString::number(-roll(120) - rest));
    }

    struct Vital {
        const char16_t *percentage, *constant;
        std::array<std::int64_t, 4> weights;
        std::int64_t levelWeight;
    };
    constexpr std::array<Vital, 3> kVitals = {{{u"edSMB", u"edSMS", {8, 3, 3, 1}, 2},
                                               {u"edJQB", u"edJQS", {1, 2, 2, 8}, 0},
                                               {u"edTLB", u"edTLS", {4, 2, 3, 1}, 0}}};
    for (const Vital& vital : kVitals) {
        if (roll(4) == 0)  // a base that changes sign within the points' reach
            set(vital.constant, QString::number(-roll(3000)));
        switch (roll(6)) {
            case 0:
                set(vital.percentage, QString::number(-100 - roll(400)));
                break;
            case 1:
                set(vital.percentage, u"-100"_s);
                break;
            case 2: {
                // ±2^63 at a sum that some splits reach
                std::int64_t sum = number(vital.constant) + vital.levelWeight * number(u"edDJ");
                for (std::size_t i = 0; i < kAttributeEdits.size(); ++i)
                    sum += vital.weights[i] * number(kAttributeEdits[i]);
                sum += roll(int(P * vital.weights[0]) + 1);
                if (sum <= 0) break;
                const long double edge = (roll(2) ? 1 : -1) * 9223372036854775807.0L;
                const float fraction = static_cast<float>(edge / static_cast<long double>(sum) - 1);
                set(vital.percentage, QString::number(double(fraction) * 100, 'g', 17));
                break;
            }
            default:
                break;
        }
    }
    return f;
}

// Every split of P points, each evaluated as a whole sheet: the reference.
struct Enumeration {
    struct Split {
        std::int64_t a, b, c, d;
        std::optional<SheetFigures> figures;  // when the sheet completes
    };
    std::vector<Split> splits;

    Enumeration(const FormValues& form, std::int64_t P) {
        std::array<std::int64_t, kAttributeCount> current{};
        for (Attribute attribute : kAttributes)
            current[static_cast<std::size_t>(attribute)] =
                StrToInt(form.editText(AttributeField(attribute).control));
        for (std::int64_t a = 0; a <= P; ++a)
            for (std::int64_t b = 0; a + b <= P; ++b)
                for (std::int64_t c = 0; a + b + c <= P; ++c) {
                    const std::int64_t d = P - a - b - c;
                    RaisedForm raised(form);
                    const std::array<std::int64_t, kAttributeCount> added = {a, b, c, d};
                    for (Attribute attribute : kAttributes) {
                        const auto i = static_cast<std::size_t>(attribute);
                        raised.setAttribute(attribute, current[i] + added[i]);
                    }
                    const SheetEvaluation evaluation = EvaluateSheet(raised);
                    splits.push_back({a, b, c, d,
                                      evaluation.completed() ? std::optional(evaluation.figures)
                                                             : std::nullopt});
                }
    }

    // The best split by the documented rule, by brute force.
    std::optional<Split> best(Objective objective, const std::vector<PlanMinimum>& minimums) const {
        std::optional<Split> best;
        std::int64_t bestValue = 0;
        for (const Split& split : splits) {
            if (!split.figures) continue;
            bool meets = true;
            for (const PlanMinimum& m : minimums) {
                const auto value = ObjectiveValue(*split.figures, m.figure);
                meets = meets && value && *value >= m.value;
            }
            const auto value = ObjectiveValue(*split.figures, objective);
            if (!meets || !value) continue;
            if (!best || *value > bestValue ||
                (*value == bestValue &&
                 std::tie(split.a, split.b, split.c) < std::tie(best->a, best->b, best->c))) {
                best = split;
                bestValue = *value;
            }
        }
        return best;
    }

    // A value of the figure that some completing splits reach and others do
    // not, so that a minimum on it binds.
    std::optional<std::int64_t> bindingValue(Objective figure, double quantile) const {
        std::vector<std::int64_t> values;
        for (const Split& split : splits)
            if (split.figures)
                if (auto v = ObjectiveValue(*split.figures, figure)) values.push_back(*v);
        if (values.empty()) return std::nullopt;
        std::sort(values.begin(), values.end());
        return values[static_cast<std::size_t>(quantile * double(values.size() - 1))];
    }
};

constexpr std::array<Objective, kObjectiveCount> kObjectives = {
    Objective::Damage,  Objective::Attack, Objective::Life,   Objective::Spirit,
    Objective::Stamina, Objective::Load,   Objective::Defence};

// The planner, on both of its searches, against the brute force for every
// objective, without minimums and with one or two binding ones.
void ExpectPlannerMatchesEnumeration(const MemoryForm& form, std::int64_t P,
                                     const std::string& label) {
    const Enumeration reference(form, P);
    std::vector<std::vector<PlanMinimum>> minimumSets = {{}};
    for (std::size_t i = 0; i < kObjectives.size(); ++i) {
        const Objective first = kObjectives[i];
        const Objective second = kObjectives[(i + 3) % kObjectives.size()];
        const auto v1 = reference.bindingValue(first, 0.6);
        const auto v2 = reference.bindingValue(second, 0.3);
        if (v1) minimumSets.push_back({{first, *v1}});
        if (v1 && v2) minimumSets.push_back({{first, *v1}, {second, *v2}});
    }
    minimumSets.push_back({{Objective::Defence, 1'000'000'000}});  // out of reach
    for (Objective objective : kObjectives) {
        for (const auto& minimums : minimumSets) {
            const auto expected = reference.best(objective, minimums);
            for (PlanSearch search : {PlanSearch::Structured, PlanSearch::Enumerate}) {
                PlanRequest request;
                request.points = P;
                request.objective = objective;
                request.minimums = minimums;
                const PlanResult plan = PlanPoints(form, request, search);
                const std::string where =
                    label + " P=" + std::to_string(P) + " objective " +
                    ObjectiveName(objective).toStdString() + " minimums " +
                    std::to_string(minimums.size()) +
                    (search == PlanSearch::Enumerate ? " enumerated" : " structured");
                ASSERT_EQ(plan.found(), expected.has_value()) << where;
                if (!expected) {
                    EXPECT_EQ(plan.status, PlanResult::Status::NoneQualifies) << where;
                    continue;
                }
                EXPECT_EQ(plan.added,
                          (std::array{expected->a, expected->b, expected->c, expected->d}))
                    << where;
                EXPECT_EQ(plan.figures, *expected->figures) << where;
                EXPECT_EQ(plan.objectiveValue, ObjectiveValue(*expected->figures, objective))
                    << where;
            }
        }
    }
}

class PlannerAgainstEnumeration : public testing::TestWithParam<NamedSheet> {};

TEST_P(PlannerAgainstEnumeration, SameSplitForEveryObjectiveAndMinimum) {
    const MemoryForm form = Sheet(GetParam().fields);
    for (std::int64_t P : {0, 1, 6, 13}) ExpectPlannerMatchesEnumeration(form, P, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PlannerAgainstEnumeration, testing::ValuesIn(NamedSheets()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlannerAgainstEnumeration, RandomSheets) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 40; ++i) {
        const MemoryForm form = Sheet(RandomSheet(rng));
        ExpectPlannerMatchesEnumeration(form, 9, "random sheet " + std::to_string(i));
        if (testing::Test::HasFailure()) return;
    }
}

// The search against every split over the tables (which the tests above
// hold to whole-sheet evaluations) on random edge sheets with up to 40
// points, for every objective, with minimums taken from random splits'
// figures so that they bind.
TEST(PlannerAgainstEnumeration, RandomEdgeSheets) {
    std::mt19937 rng(20261217);
    auto roll = [&rng](std::int64_t n) {
        return std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng);
    };
    for (int i = 0; i < 50; ++i) {
        const std::int64_t P = roll(41);
        const MemoryForm form = Sheet(EdgeSheet(rng, P));
        std::vector<PlanMinimum> reached;
        for (int k = 0; k < 4; ++k) {
            const std::int64_t a = roll(P + 1), b = roll(P - a + 1), c = roll(P - a - b + 1);
            const std::array<std::int64_t, kAttributeCount> added = {a, b, c, P - a - b - c};
            RaisedForm raised(form);
            for (Attribute attribute : kAttributes) {
                const auto index = static_cast<std::size_t>(attribute);
                raised.setAttribute(
                    attribute,
                    StrToInt(form.editText(AttributeField(attribute).control)) + added[index]);
            }
            const SheetEvaluation evaluation = EvaluateSheet(raised);
            if (!evaluation.completed()) continue;
            for (Objective objective : kObjectives)
                if (const auto value = ObjectiveValue(evaluation.figures, objective))
                    reached.push_back({objective, *value});
        }
        auto pick = [&] { return reached[std::size_t(roll(std::int64_t(reached.size())))]; };
        for (Objective objective : kObjectives) {
            std::vector<std::vector<PlanMinimum>> minimumSets = {{}};
            if (!reached.empty()) {
                minimumSets.push_back({pick()});
                minimumSets.push_back({pick(), pick()});
            }
            for (const auto& minimums : minimumSets) {
                PlanRequest request;
                request.points = P;
                request.objective = objective;
                request.minimums = minimums;
                const PlanResult fast = PlanPoints(form, request);
                const PlanResult slow = PlanPoints(form, request, PlanSearch::Enumerate);
                const std::string where = "sheet " + std::to_string(i) + " P=" + std::to_string(P) +
                                          " " + ObjectiveName(objective).toStdString() +
                                          " minimums " + std::to_string(minimums.size());
                ASSERT_EQ(fast.status, slow.status) << where;
                ASSERT_EQ(fast.added, slow.added) << where;
                ASSERT_EQ(fast.objectiveValue, slow.objectiveValue) << where;
            }
        }
    }
}

// The sheets whose figures fall as points are added, and those at the 32-bit
// edge, with more points than the whole-sheet brute force can afford: the
// search against every split over the tables.
TEST(Planner, SheetsWhereFiguresFallAgreeWithTheEnumeration) {
    struct Row {
        const char* sheet;
        Objective objective;
        std::vector<PlanMinimum> minimums;
    };
    const std::vector<NamedSheet> sheets = NamedSheets();
    auto sheet = [&](const char* name) {
        for (const NamedSheet& s : sheets)
            if (std::string(s.name) == name) return Sheet(s.fields);
        ADD_FAILURE() << name;
        return Sheet({});
    };
    for (const Row& row : std::initializer_list<Row>{
             {"negativeLifePercentage", Objective::Life, {}},
             {"negativeLifePercentage", Objective::Damage, {{Objective::Life, -2000}}},
             {"negativeArmour", Objective::Defence, {}},
             {"negativeArmour", Objective::Life, {{Objective::Defence, -700}}},
             {"negativeSpiritAndStaminaPercentages",
              Objective::Spirit,
              {{Objective::Stamina, 0}, {Objective::Defence, -60}}},
             {"attributeAtThe32BitEdge", Objective::Damage, {}},
             {"jgAtThe32BitEdge", Objective::Defence, {{Objective::Life, 900}}},
             {"lifeAtThe64BitEdge", Objective::Life, {}},
         }) {
        PlanRequest request;
        request.points = 120;
        request.objective = row.objective;
        request.minimums = row.minimums;
        const MemoryForm form = sheet(row.sheet);
        const PlanResult fast = PlanPoints(form, request);
        const PlanResult slow = PlanPoints(form, request, PlanSearch::Enumerate);
        const std::string where = std::string(row.sheet) + " " +
                                  ObjectiveName(row.objective).toStdString() + " minimums " +
                                  std::to_string(row.minimums.size());
        EXPECT_EQ(fast.status, slow.status) << where;
        EXPECT_EQ(fast.added, slow.added) << where;
        EXPECT_EQ(fast.objectiveValue, slow.objectiveValue) << where;
    }
}

TEST(Planner, LargePointsAgreeBetweenTheTwoSearches) {
    const MemoryForm form = Sheet(kLevel99);
    PlanRequest request;
    request.points = 120;
    request.minimums = {{Objective::Life, 2600}, {Objective::Defence, 500}};
    for (Objective objective : kObjectives) {
        request.objective = objective;
        const PlanResult fast = PlanPoints(form, request);
        const PlanResult slow = PlanPoints(form, request, PlanSearch::Enumerate);
        EXPECT_EQ(fast.status, slow.status) << ObjectiveName(objective).toStdString();
        EXPECT_EQ(fast.added, slow.added) << ObjectiveName(objective).toStdString();
        EXPECT_EQ(fast.objectiveValue, slow.objectiveValue);
    }
}

TEST(Planner, RefusesWhatItCannotPlan) {
    PlanRequest request;
    request.points = 5;
    const PlanResult badAttribute = PlanPoints(Sheet(F({{"edLL", "4a"}})), request);
    EXPECT_EQ(badAttribute.status, PlanResult::Status::BadAttributes);
    EXPECT_EQ(badAttribute.stopText, u"力量值输入有误!"_s);

    for (std::int64_t points : {std::int64_t{-1}, kMaxPlanPoints + 1}) {
        request.points = points;
        EXPECT_EQ(PlanPoints(Sheet({}), request).status, PlanResult::Status::BadPoints);
    }

    request.points = 5;
    const PlanResult none = PlanPoints(
        Sheet(
            F({{"edFTK", "0"}, {"edFKJ", "0"}, {"edFXZ", "0"}, {"edFYYD", "0"}, {"edFYQT", "0"}})),
        request);
    EXPECT_EQ(none.status, PlanResult::Status::NoneQualifies);
    EXPECT_EQ(none.stopText, u"Floating point division by zero"_s);
}

// A search asked to stop gives no split, in either order.
TEST(Planner, StopsWhenAsked) {
    std::stop_source source;
    source.request_stop();
    PlanRequest request;
    request.points = 200;
    for (PlanSearch search : {PlanSearch::Structured, PlanSearch::Enumerate}) {
        const PlanResult plan = PlanPoints(Sheet({}), request, search, source.get_token());
        EXPECT_EQ(plan.status, PlanResult::Status::Stopped);
        EXPECT_FALSE(plan.found());
    }
}

TEST(Planner, ResultOnTheBuiltInSheet) {
    // Built-in values, 13 free points: all on 力量 and 元神 for damage; the
    // tie rule leaves nothing on TP or JG.
    PlanRequest request;
    request.points = FreePoints(Sheet({}));
    ASSERT_EQ(request.points, 13);
    const PlanResult plan = PlanPoints(Sheet({}), request);
    ASSERT_TRUE(plan.found());
    EXPECT_EQ(plan.current, (std::array<std::int64_t, 4>{3, 4, 7, 4}));
    EXPECT_EQ(plan.values[0] + plan.values[1] + plan.values[2] + plan.values[3], 18 + 13);
    EXPECT_EQ(plan.added[0], 0);
}

TEST(FreePoints, FollowTheRebirthTier) {
    MemoryForm form = Sheet(F({{"edDJ", "99"},
                               {"edCW", "20"},
                               {"edTP", "200"},
                               {"edLL", "100"},
                               {"edJG", "100"},
                               {"edYS", "100"}}));
    EXPECT_EQ(FreePoints(form), 40);
    form.setComboIndex(u"cmbZS"_s, 2);
    EXPECT_EQ(FreePoints(form), 105);
}

TEST(PointValues, ChangesOfTheBuiltInSheet) {
    const PointValues values = ComputePointValues(Sheet({}), 1);
    ASSERT_TRUE(values.current.completed());
    // +1 体魄: life 63 × 1.2 = 75.6 → 71 × 1.2 = 85.2, spirit +1, stamina +4.
    const auto& tp = values.raises[0].change;
    EXPECT_EQ(tp[static_cast<std::size_t>(Figure::Life)], (FigureChange{1, 10}));
    EXPECT_EQ(tp[static_cast<std::size_t>(Figure::Spirit)], (FigureChange{1, 1}));
    EXPECT_EQ(tp[static_cast<std::size_t>(Figure::Stamina)], (FigureChange{1, 4}));
    EXPECT_EQ(tp[static_cast<std::size_t>(Figure::Attack)], FigureChange{});
    for (const AttributeRaise& raise : values.raises) {
        EXPECT_TRUE(raise.raised.completed());
        EXPECT_EQ(raise.change[static_cast<std::size_t>(Figure::Load)], FigureChange{});
    }
}

TEST(PointValues, RaisedSheetThatFailsGivesNoNumbers) {
    // 力量 4 + 6 = 10 makes PGLower 2 against a defence of -3.
    const PointValues values = ComputePointValues(
        Sheet(F({{"edDJ", "99"}, {"edWQX", "1"}, {"edHFX", "0"}, {"edDFFY", "-3"}})), 6);
    ASSERT_TRUE(values.current.completed());
    const AttributeRaise& ll = values.raises[1];
    EXPECT_FALSE(ll.raised.completed());
    EXPECT_EQ(ll.raised.stopText, u"Floating point division by zero"_s);
    for (const auto& change : ll.change) EXPECT_FALSE(change.has_value());
    EXPECT_TRUE(values.raises[0].raised.completed());

    const PointValues edge = ComputePointValues(Sheet(F({{"edTP", "2147483647"}})), 1);
    EXPECT_EQ(edge.raises[0].raised.stopText, u"体魄值输入有误!"_s);
}

TEST(PointValues, NothingWhenTheSheetStops) {
    const PointValues values = ComputePointValues(Sheet(F({{"edHit", "x"}})), 1);
    EXPECT_FALSE(values.current.completed());
    EXPECT_EQ(values.current.stopText, u"技能攻击数输入有误!"_s);
    for (const AttributeRaise& raise : values.raises) EXPECT_EQ(raise.raised.figuresReached, 0);
}

TEST(Names, FiguresAndObjectives) {
    QStringList figures;
    for (int i = 0; i < kFigureCount; ++i) figures << FigureName(static_cast<Figure>(i));
    EXPECT_EQ(figures.join(u' '),
              u"PGLower PGUpper YGLower YGUpper Attack Life Spirit Stamina "
              u"Load Defence DamageLower DamageUpper"_s);
    for (Objective objective : kObjectives)
        EXPECT_EQ(ObjectiveFromName(ObjectiveName(objective)), objective);
    EXPECT_FALSE(ObjectiveFromName(u"Damage"));
}

}  // namespace
}  // namespace lanyue
