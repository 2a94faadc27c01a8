#include "core/point_analysis.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <tuple>

#include "core/attribute_budget.h"
#include "core/numeric.h"

namespace lanyue {

namespace {

constexpr std::array<const char16_t*, kObjectiveCount> kObjectiveNames = {
    u"damage", u"attack", u"life", u"spirit", u"stamina", u"load", u"defence"};

std::size_t Index(Attribute attribute) { return static_cast<std::size_t>(attribute); }
std::size_t Index(Objective objective) { return static_cast<std::size_t>(objective); }
std::int64_t At(const SheetFigures& figures, Figure figure) {
    return figures[static_cast<std::size_t>(figure)];
}

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Overflow-free arithmetic for the search itself, which must not raise.
bool Sum64(std::int64_t a, std::int64_t b, std::int64_t& out) {
    return !__builtin_add_overflow(a, b, &out);
}
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

}  // namespace

const Field& AttributeField(Attribute attribute) { return *kAttributeFields[Index(attribute)]; }

void RaisedForm::setAttribute(Attribute attribute, std::int64_t value) {
    texts_[Index(attribute)] = IntToStr(value);
}

QString RaisedForm::editText(QStringView name) const {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i] && name == QStringView(kAttributeFields[i]->control)) return *texts_[i];
    return base_.editText(name);
}

namespace {

// The current attribute values, when all four edits pass their checks.
std::optional<std::array<std::int64_t, kAttributeCount>> CurrentAttributes(const FormValues& form) {
    std::array<std::int64_t, kAttributeCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::int32_t value = 0;
        if (!TryStrToInt(form.editText(kAttributeFields[i]->control), value)) return std::nullopt;
        values[i] = value;
    }
    return values;
}

}  // namespace

PointValues ComputePointValues(const FormValues& form, std::int64_t by) {
    return AtStandardPrecision([&]() -> PointValues {
        PointValues result;
        result.current = EvaluateSheet(form);
        if (!result.current.completed()) return result;
        const auto current = CurrentAttributes(form);  // a completed sheet passed the checks
        for (Attribute attribute : kAttributes) {
            AttributeRaise& raise = result.raises[Index(attribute)];
            std::int64_t value = 0;
            RaisedForm raised(form);
            if (Sum64((*current)[Index(attribute)], by, value)) {
                raised.setAttribute(attribute, value);
                raise.raised = EvaluateSheet(raised);
            } else {
                raise.raised.end = SheetEvaluation::End::Error;
                raise.raised.stopText = QString::fromUtf16(errors::kIntegerOverflow);
            }
            if (!raise.raised.completed()) continue;
            for (std::size_t i = 0; i < raise.change.size(); ++i)
                raise.change[i] =
                    FigureChange::Between(result.current.figures[i], raise.raised.figures[i]);
        }
        return result;
    });
}

QString ObjectiveName(Objective objective) {
    return QString::fromUtf16(kObjectiveNames[Index(objective)]);
}

std::optional<Objective> ObjectiveFromName(QStringView name) {
    for (std::size_t i = 0; i < kObjectiveNames.size(); ++i)
        if (name == QStringView(kObjectiveNames[i])) return static_cast<Objective>(i);
    return std::nullopt;
}

std::optional<std::int64_t> ObjectiveValue(const SheetFigures& f, Objective objective) {
    switch (objective) {
        case Objective::Damage: {
            std::int64_t sum = 0;
            if (!Sum64(At(f, Figure::DamageLower), At(f, Figure::DamageUpper), sum))
                return std::nullopt;
            return sum;
        }
        case Objective::Attack:
            return At(f, Figure::Attack);
        case Objective::Life:
            return At(f, Figure::Life);
        case Objective::Spirit:
            return At(f, Figure::Spirit);
        case Objective::Stamina:
            return At(f, Figure::Stamina);
        case Objective::Load:
            return At(f, Figure::Load);
        case Objective::Defence:
            return At(f, Figure::Defence);
    }
    return std::nullopt;
}

std::int64_t FreePoints(const FormValues& form) {
    AttributeBudgetInput input;
    input.level = form.editText(main_field::DJ.control);
    input.enlightenment = form.editText(main_field::CW.control);
    input.rebirthIndex = form.comboIndex(main_field::ZS.control);
    input.TP = form.editText(main_field::TP.control);
    input.LL = form.editText(main_field::LL.control);
    input.JG = form.editText(main_field::JG.control);
    input.YS = form.editText(main_field::YS.control);
    return ComputeAttributeBudget(input).freePoints;
}

namespace {

// The fields that no attribute changes, read once with the steps' own reads.
// When one fails, every split stops there.
using FixedFields = SheetInputs;

// A closed range of whole numbers, empty when lo > hi.
struct Span {
    std::int64_t lo = 0, hi = -1;
    bool empty() const { return lo > hi; }
    Span cut(Span other) const { return {std::max(lo, other.lo), std::min(hi, other.hi)}; }
};

std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }

// A figure that depends on the attributes only through one weighted sum,
// by that sum's offset from the current sheet's.
//
// The vitals are trunc(base × (1 + f)) with the base linear in the sum, so
// the offsets whose entry computes form one run, and over that run the value
// never falls (f ≥ −1) or never rises (f ≤ −1). `shaped` says the table has
// that form; the search relies on it.
struct Curve {
    std::array<std::int64_t, kAttributeCount> weights{};  // TP, LL, JG, YS
    std::vector<std::int64_t> value;
    std::vector<unsigned char> ok;  // the step computes it without an error
    Span computes;                  // the run of offsets whose entry computes
    bool rising = true;             // over `computes`, never falls as the sum grows
    bool falling = true;            // over `computes`, never rises as the sum grows
    bool shaped = true;
    // For each computing offset, the first and last offset of its run of
    // equal values.
    std::vector<std::int32_t> runFirst, runLast;

    std::size_t offset(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) const {
        return static_cast<std::size_t>(weights[0] * a + weights[1] * b + weights[2] * c +
                                        weights[3] * d);
    }
    std::int64_t at(std::int64_t s) const { return value[static_cast<std::size_t>(s)]; }

    // The offsets whose entry computes and lies in [low, high]: one span on a
    // shaped curve.
    Span within(std::int64_t low, std::int64_t high) const {
        const auto first = value.begin() + computes.lo, last = value.begin() + computes.hi + 1;
        const auto base = value.begin();
        if (rising)
            return {
                std::partition_point(first, last, [&](auto v) { return v < low; }) - base,
                std::partition_point(first, last, [&](auto v) { return v <= high; }) - base - 1};
        return {std::partition_point(first, last, [&](auto v) { return v > high; }) - base,
                std::partition_point(first, last, [&](auto v) { return v >= low; }) - base - 1};
    }

    // The computing offsets whose value is at least the one at `s`, on a
    // shaped curve.
    Span atLeastAt(std::int64_t s) const {
        if (rising) return {runFirst[std::size_t(s)], computes.hi};
        return {computes.lo, runLast[std::size_t(s)]};
    }

    void finish() {
        const auto begin = ok.begin(), end = ok.end();
        const auto first = std::find(begin, end, 1);
        const auto last = std::find(first, end, 0);
        computes = {first - begin, (last - begin) - 1};
        shaped = std::find(last, end, 1) == end;
        for (std::int64_t s = computes.lo + 1; s <= computes.hi; ++s) {
            rising = rising && at(s) >= at(s - 1);
            falling = falling && at(s) <= at(s - 1);
        }
        shaped = shaped && (rising || falling);
        runFirst.assign(value.size(), 0);
        runLast.assign(value.size(), 0);
        for (std::int64_t s = computes.lo; s <= computes.hi; ++s)
            runFirst[std::size_t(s)] = s > computes.lo && at(s) == at(s - 1)
                                           ? runFirst[std::size_t(s - 1)]
                                           : std::int32_t(s);
        for (std::int64_t s = computes.hi; s >= computes.lo; --s)
            runLast[std::size_t(s)] = s < computes.hi && at(s) == at(s + 1)
                                          ? runLast[std::size_t(s + 1)]
                                          : std::int32_t(s);
    }
};

// Every part of every figure, once per value of the attribute it depends on,
// computed by the calculation's own step functions. Index k means k points
// added to that attribute.
struct Tables {
    std::int64_t points = 0;
    std::array<std::int64_t, kAttributeCount> current{};
    bool lifeGainsSoul = false;  // 五气朝原: life + YS after the truncation
    std::int64_t load = 0;

    std::vector<unsigned char> tpOk, llOk, jgOk, ysOk;
    std::vector<std::int64_t> pgLower, pgUpper, pgTotal;
    std::vector<std::int64_t> normalLower, normalUpper;  // 实际普伤
    std::vector<std::int64_t> ygLower, ygUpper, ygTotal;
    std::vector<std::int64_t> elementLower, elementUpper;  // 元伤 as the total counts it (≥ 0)
    std::vector<std::int64_t> defence;
    Curve life, spirit, stamina;
};

bool FitsCheck(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Which of `n` sheets, `attribute` raised by 0 … n − 1 on `base`, pass that
// attribute's check and complete `fill(sheet, k)`, which records entry k of
// the tables; an error of the calculation leaves the entry out.
template <class Fill>
std::vector<unsigned char> RaiseTable(const CharacterSheet& base,
                                      std::int64_t CharacterSheet::*attribute, std::size_t n,
                                      Fill fill) {
    std::vector<unsigned char> ok(n, 0);
    CharacterSheet s = base;
    for (std::size_t k = 0; k < n; ++k) {
        s.*attribute = base.*attribute + std::int64_t(k);
        if (!FitsCheck(s.*attribute)) continue;
        try {
            fill(static_cast<const CharacterSheet&>(s), k);
            ok[k] = 1;
        } catch (const Error&) {
        }
    }
    return ok;
}

// Tables of `n` entries, all 0 until filled.
template <class... Table>
void Sized(std::size_t n, Table&... tables) {
    (tables.assign(n, 0), ...);
}

Tables BuildTables(const FixedFields& fixed,
                   const std::array<std::int64_t, kAttributeCount>& current, std::int64_t points) {
    Tables t;
    t.points = points;
    t.current = current;
    const auto n = static_cast<std::size_t>(points + 1);
    CharacterSheet base = fixed.sheet;
    base.TP = current[0];
    base.LL = current[1];
    base.JG = current[2];
    base.YS = current[3];
    t.lifeGainsSoul = base.WQCY;

    t.tpOk = RaiseTable(base, &CharacterSheet::TP, n, [](const CharacterSheet&, std::size_t) {});

    // The normal damage alone: a zero elemental bound adds nothing and cannot fail.
    Sized(n, t.pgLower, t.pgUpper, t.pgTotal, t.normalLower, t.normalUpper);
    t.llOk = RaiseTable(base, &CharacterSheet::LL, n, [&](const CharacterSheet& s, std::size_t k) {
        const AttackBounds pg = ComputePG(s);
        const std::int64_t total = Add(pg.lower, pg.upper);
        const DamageEstimate damage =
            ComputeDamageEstimate(s.DJ, 0, pg.lower, pg.upper, {}, fixed.opponent);
        t.pgLower[k] = pg.lower;
        t.pgUpper[k] = pg.upper;
        t.pgTotal[k] = total;
        t.normalLower[k] = damage.actualNormalLower;
        t.normalUpper[k] = damage.actualNormalUpper;
    });

    // The elemental damage alone: a zero attack against a nonzero defence has
    // no normal damage, and without additional damage or reduction the
    // total is the elemental part.
    OpponentSheet elementOnly = fixed.opponent;
    elementOnly.DFFY = 1;
    elementOnly.FJSH = 0;
    elementOnly.DFSHJM = 0;
    Sized(n, t.ygLower, t.ygUpper, t.ygTotal, t.elementLower, t.elementUpper);
    t.ysOk = RaiseTable(base, &CharacterSheet::YS, n, [&](const CharacterSheet& s, std::size_t k) {
        const AttackBounds yg = ComputeYG(s);
        const std::int64_t total = Add(yg.lower, yg.upper);
        const EstimateBounds estimate = ComputeEstimateYG(s);
        const DamageEstimate damage =
            ComputeDamageEstimate(s.DJ, s.YS, 0, 0, estimate, elementOnly);
        t.ygLower[k] = yg.lower;
        t.ygUpper[k] = yg.upper;
        t.ygTotal[k] = total;
        t.elementLower[k] = damage.totalLower;
        t.elementUpper[k] = damage.totalUpper;
    });

    Sized(n, t.defence);
    t.jgOk = RaiseTable(base, &CharacterSheet::JG, n, [&](const CharacterSheet& s, std::size_t k) {
        t.defence[k] = ComputeDefence(s).defence;
    });

    // Each vital by its weighted sum: the sheet's sum moved by the offset
    // through an attribute of weight 1 in it, the other two percentages
    // cleared so that only this vital can fail.
    auto curve = [&](const AttributeWeights& w, std::int64_t Vitals::*field,
                     std::int64_t CharacterSheet::*unitAttribute, Extended CharacterSheet::*keep) {
        Curve c;
        c.weights = {w.TP, w.LL, w.JG, w.YS};
        const auto& weights = c.weights;
        const auto size = static_cast<std::size_t>(
            *std::max_element(weights.begin(), weights.end()) * points + 1);
        c.value.assign(size, 0);
        c.ok.assign(size, 0);
        CharacterSheet s = base;
        s.WQCY = false;
        s.SMB = s.JQB = s.TLB = 0;
        auto fill = [&](std::int64_t k) {
            s.*unitAttribute = base.*unitAttribute + k;
            try {
                c.value[std::size_t(k)] = ComputeVitals(s).*field;
                c.ok[std::size_t(k)] = 1;
                return true;
            } catch (const Error&) {
                return false;
            }
        };
        // Without its percentage the vital is its base, which grows by 1 per
        // offset. An entry fails only where base × (1 + f) leaves 64 bits,
        // which grows with |base|, so the entries that compute are one run
        // around the offset of the smallest |base|: walk out from there to
        // the first failure on either side rather than raising an error for
        // every entry beyond (an error costs nearly as much as a calculation,
        // and a large percentage can make every entry fail).
        std::optional<std::int64_t> from;
        if (fill(0)) from = std::clamp<std::int64_t>(-c.value[0], 0, std::int64_t(size) - 1);
        c.value[0] = c.ok[0] = 0;
        s.*keep = base.*keep;
        if (!from) {  // the base itself fails: no shortcut
            for (std::size_t k = 0; k < size; ++k) fill(std::int64_t(k));
        } else if (fill(*from)) {
            for (std::int64_t k = *from + 1; k < std::int64_t(size) && fill(k); ++k) {
            }
            for (std::int64_t k = *from - 1; k >= 0 && fill(k); --k) {
            }
        }
        c.finish();
        return c;
    };
    static_assert(kLifeWeights.YS == 1 && kSpiritWeights.TP == 1 && kStaminaWeights.YS == 1);
    t.life = curve(kLifeWeights, &Vitals::life, &CharacterSheet::YS, &CharacterSheet::SMB);
    t.spirit = curve(kSpiritWeights, &Vitals::spirit, &CharacterSheet::TP, &CharacterSheet::JQB);
    t.stamina = curve(kStaminaWeights, &Vitals::stamina, &CharacterSheet::YS, &CharacterSheet::TLB);
    CharacterSheet plain = base;  // load is 5 × level + 150; the percentages play no part
    plain.SMB = plain.JQB = plain.TLB = 0;
    t.load = ComputeVitals(plain).load;
    return t;
}

// The figures that (b, d) alone decide: attack and damage. False when an
// addition of the calculation leaves 64 bits there, which ends it.
struct PairFigures {
    std::int64_t attack = 0, damageLower = 0, damageUpper = 0;
    std::optional<std::int64_t> damage;  // the sum, when it fits
};

inline bool PairAt(const Tables& t, std::size_t b, std::size_t d, PairFigures& p) {
    if (!Sum64(t.pgTotal[b], t.ygTotal[d], p.attack) ||
        !Sum64(t.normalLower[b], t.elementLower[d], p.damageLower) ||
        !Sum64(t.normalUpper[b], t.elementUpper[d], p.damageUpper))
        return false;
    std::int64_t sum = 0;
    p.damage = Sum64(p.damageLower, p.damageUpper, sum) ? std::optional(sum) : std::nullopt;
    return true;
}

using Minimums = std::array<std::optional<std::int64_t>, kObjectiveCount>;

struct Best {
    bool found = false;
    std::int64_t value = 0;
    std::int64_t a = 0, b = 0, c = 0, d = 0;

    // Higher first; among equals the fewest points on TP, then LL, then JG.
    void consider(std::int64_t v, std::int64_t na, std::int64_t nb, std::int64_t nc,
                  std::int64_t nd) {
        if (found && (v < value || (v == value && std::tie(na, nb, nc) >= std::tie(a, b, c))))
            return;
        found = true;
        value = v;
        a = na;
        b = nb;
        c = nc;
        d = nd;
    }
};

// Whether the pair's own figures can still meet the minimums and the objective.
bool PairQualifies(const PairFigures& p, const Minimums& minimums, Objective objective) {
    if (minimums[Index(Objective::Attack)] && p.attack < *minimums[Index(Objective::Attack)])
        return false;
    if (const auto& m = minimums[Index(Objective::Damage)]; m && (!p.damage || *p.damage < *m))
        return false;
    return objective != Objective::Damage || p.damage.has_value();
}

// Every split, every check: the reference order-free search.
Best Enumerate(const Tables& t, const Minimums& minimums, Objective objective,
               const std::stop_token& stop) {
    Best best;
    const std::int64_t P = t.points;
    const std::int64_t ys0 = t.current[3];
    for (std::int64_t d = 0; d <= P; ++d) {
        if (!t.ysOk[d]) continue;
        for (std::int64_t b = 0; b <= P - d; ++b) {
            if (!t.llOk[b]) continue;
            if (stop.stop_requested()) return Best{};
            PairFigures pair;
            if (!PairAt(t, b, d, pair) || !PairQualifies(pair, minimums, objective)) continue;
            const std::int64_t R = P - b - d;
            for (std::int64_t c = 0; c <= R; ++c) {
                const std::int64_t a = R - c;
                if (!t.tpOk[a] || !t.jgOk[c]) continue;
                const std::size_t sl = t.life.offset(a, b, c, d);
                const std::size_t ss = t.spirit.offset(a, b, c, d);
                const std::size_t st = t.stamina.offset(a, b, c, d);
                if (!t.life.ok[sl] || !t.spirit.ok[ss] || !t.stamina.ok[st]) continue;
                std::int64_t life = t.life.value[sl];
                if (t.lifeGainsSoul && !Sum64(life, ys0 + d, life)) continue;
                const std::array<std::int64_t, kObjectiveCount> figures = {
                    pair.damage.value_or(0), pair.attack, life,        t.spirit.value[ss],
                    t.stamina.value[st],     t.load,      t.defence[c]};
                bool meets = true;
                for (std::size_t i = 0; i < figures.size() && meets; ++i)
                    if (i != Index(Objective::Damage) && minimums[i] && figures[i] < *minimums[i])
                        meets = false;
                if (meets) best.consider(figures[Index(objective)], a, b, c, d);
            }
        }
    }
    return best;
}

// Whether the tables have the form that SearchByStructure relies on: TP's
// entries compute from 0 up to some value and not beyond (its only check is
// the 32-bit range, which it can leave only upwards), and every vital is
// shaped. The calculation's steps give nothing else.
bool Shaped(const Tables& t) {
    const auto firstFailure = std::find(t.tpOk.begin(), t.tpOk.end(), 0);
    return std::find(firstFailure, t.tpOk.end(), 1) == t.tpOk.end() && t.life.shaped &&
           t.spirit.shaped && t.stamina.shaped;
}

// The points on JG that its own figures allow (its check and the defence
// minimum), with the nearest allowed value on either side of every c, and on
// request the defence's range maxima over them.
class JgChoices {
public:
    JgChoices(const Tables& t, const std::optional<std::int64_t>& minimum, bool rangeMaxima)
        : defence_(t.defence) {
        const auto n = static_cast<std::int32_t>(t.points + 1);
        allowed_.assign(std::size_t(n), 0);
        next_.assign(std::size_t(n), n);
        previous_.assign(std::size_t(n), -1);
        for (std::int32_t c = 0; c < n; ++c)
            allowed_[c] = t.jgOk[c] && (!minimum || t.defence[c] >= *minimum);
        for (std::int32_t c = 0, last = -1; c < n; ++c)
            previous_[c] = last = allowed_[c] ? c : last;
        for (std::int32_t c = n - 1, last = n; c >= 0; --c)
            next_[c] = last = allowed_[c] ? c : last;
        if (!rangeMaxima) return;
        // best_[j][c]: the preferred c of [c, c + 2^j), by Prefer.
        best_.emplace_back(std::size_t(n));
        for (std::int32_t c = 0; c < n; ++c) best_[0][c] = c;
        for (std::int32_t width = 1; 2 * width <= n; width *= 2) {
            const std::vector<std::int32_t>& below = best_.back();
            std::vector<std::int32_t> level(std::size_t(n - 2 * width + 1));
            for (std::size_t c = 0; c < level.size(); ++c)
                level[c] = prefer(below[c], below[c + std::size_t(width)]);
            best_.push_back(std::move(level));
        }
    }

    bool allowed(std::int64_t c) const { return allowed_[std::size_t(c)]; }
    // The greatest allowed c ≤ hi, or −1.
    std::int64_t lastUpTo(std::int64_t hi) const { return previous_[std::size_t(hi)]; }
    // The least allowed c ≥ lo, or P + 1.
    std::int64_t firstFrom(std::int64_t lo) const { return next_[std::size_t(lo)]; }
    // The allowed c of [lo, hi] with the highest defence, the greatest c among
    // equals; a c that is not allowed when none is.
    std::int64_t bestDefence(std::int64_t lo, std::int64_t hi) const {
        const int level = std::bit_width(std::uint64_t(hi - lo + 1)) - 1;
        const auto& row = best_[std::size_t(level)];
        return prefer(row[std::size_t(lo)], row[std::size_t(hi - (std::int64_t{1} << level) + 1)]);
    }

private:
    std::int32_t prefer(std::int32_t x, std::int32_t y) const {
        if (allowed_[x] != allowed_[y]) return allowed_[x] ? x : y;
        if (defence_[x] != defence_[y]) return defence_[x] > defence_[y] ? x : y;
        return std::max(x, y);
    }

    const std::vector<std::int64_t>& defence_;
    std::vector<unsigned char> allowed_;
    std::vector<std::int32_t> next_, previous_;
    std::vector<std::vector<std::int32_t>> best_;
};

// A vital's sum over the splits with d points on YS, b on LL, c on JG and
// a = P − b − d − c on TP: base + bStep × b + step × c, each step a weight
// less the TP weight. Every weight set makes bStep a multiple of step, so the
// c that a run of sums allows move by a whole number per point of b and are
// worked out once per d.
struct Track {
    std::int64_t base = 0, bStep = 0, step = 0;
    std::int64_t shift = 0;  // −bStep / step, exact
    Span first;              // the c that `sums` allow at b = 0, not yet cut to 0 … R

    Track(const Curve& curve, Span sums, std::int64_t P, std::int64_t d)
        : base(curve.weights[0] * P + (curve.weights[3] - curve.weights[0]) * d),
          bStep(curve.weights[1] - curve.weights[0]),
          step(curve.weights[2] - curve.weights[0]),
          shift(-bStep / step),
          first(points(sums, 0)) {}

    std::int64_t sum(std::int64_t b, std::int64_t c) const { return base + bStep * b + step * c; }
    // The c whose sum at b lies in `sums`.
    Span points(Span sums, std::int64_t b) const {
        if (sums.empty()) return {};
        const std::int64_t at = base + bStep * b;
        if (step > 0) return {CeilDiv(sums.lo - at, step), FloorDiv(sums.hi - at, step)};
        return {CeilDiv(at - sums.hi, -step), FloorDiv(at - sums.lo, -step)};
    }
    // points(sums, b) for the sums given at construction, without a division.
    Span allowed(std::int64_t b) const { return {first.lo + shift * b, first.hi + shift * b}; }
};

constexpr bool WholeShift(const AttributeWeights& w) {
    return w.JG != w.TP && (w.LL - w.TP) % (w.JG - w.TP) == 0;
}
static_assert(WholeShift(kLifeWeights) && WholeShift(kSpiritWeights) &&
              WholeShift(kStaminaWeights));

// The search on shaped tables. For a pair (LL + b, YS + d) the other
// R = P − b − d points go to TP and JG, a = R − c. Each vital's computing
// entries that meet its minimum (and for life plus 元神, stay within 64 bits)
// are one run of sums, so one span of c along the line; TP's check is another.
// What JG alone decides is a fixed set of c (with a negative armour total the
// defence falls and rises by turns), searched through its nearest members.
// Over the span the objective is constant (damage, attack, load), a range
// maximum of the defence, or a vital that never falls or never rises with c:
// best at the last allowed c or at the first, and then, for the tie rule (the
// most points on JG among equals), at the last allowed c whose value still
// equals it. Each pair costs O(1), or O(log P) where it may win: O(P²) in all.
Best SearchByStructure(const Tables& t, const Minimums& minimums, Objective objective,
                       const std::stop_token& stop) {
    Best best;
    const std::int64_t P = t.points;
    const auto& mLife = minimums[Index(Objective::Life)];
    const auto& mSpirit = minimums[Index(Objective::Spirit)];
    const auto& mStamina = minimums[Index(Objective::Stamina)];
    const auto& mLoad = minimums[Index(Objective::Load)];
    if (mLoad && t.load < *mLoad) return best;
    const std::int64_t tpMost = (std::find(t.tpOk.begin(), t.tpOk.end(), 0) - t.tpOk.begin()) - 1;
    const JgChoices jg(t, minimums[Index(Objective::Defence)], objective == Objective::Defence);
    const Span spiritSums = t.spirit.within(mSpirit.value_or(kMin64), kMax64);
    const Span staminaSums = t.stamina.within(mStamina.value_or(kMin64), kMax64);
    if (spiritSums.empty() || staminaSums.empty()) return best;

    // The vital objective's table, and whether it never falls as c grows.
    const Curve* vital = nullptr;
    if (objective == Objective::Life) vital = &t.life;
    if (objective == Objective::Spirit) vital = &t.spirit;
    if (objective == Objective::Stamina) vital = &t.stamina;
    const bool vitalRises =
        vital && (vital->weights[2] > vital->weights[0] ? vital->rising : vital->falling);

    for (std::int64_t d = 0; d <= P; ++d) {
        if (!t.ysOk[d]) continue;
        if (stop.stop_requested()) return Best{};
        // Life as the split shows it adds 元神 after the table's value; the
        // sum must stay within 64 bits and meet the minimum.
        const std::int64_t soul = t.lifeGainsSoul ? t.current[3] + d : 0;
        std::int64_t lifeLow = soul < 0 ? kMin64 - soul : kMin64;
        const std::int64_t lifeHigh = soul > 0 ? kMax64 - soul : kMax64;
        if (mLife) {
            std::int64_t need = 0;
            if (!__builtin_sub_overflow(*mLife, soul, &need))
                lifeLow = std::max(lifeLow, need);
            else if (soul < 0)
                continue;  // beyond any value
        }
        const Span lifeSums = t.life.within(lifeLow, lifeHigh);
        if (lifeSums.empty()) continue;
        const Track life(t.life, lifeSums, P, d), spirit(t.spirit, spiritSums, P, d),
            stamina(t.stamina, staminaSums, P, d);
        const Track* track = objective == Objective::Life      ? &life
                             : objective == Objective::Spirit  ? &spirit
                             : objective == Objective::Stamina ? &stamina
                                                               : nullptr;
        const std::int64_t vitalAdds = objective == Objective::Life ? soul : 0;

        for (std::int64_t b = 0; b <= P - d; ++b) {
            if (!t.llOk[b]) continue;
            PairFigures pair;
            if (!PairAt(t, b, d, pair) || !PairQualifies(pair, minimums, objective)) continue;
            const std::int64_t R = P - b - d;
            const Span c = Span{std::max<std::int64_t>(0, R - tpMost), R}
                               .cut(life.allowed(b))
                               .cut(spirit.allowed(b))
                               .cut(stamina.allowed(b));
            if (c.empty()) continue;

            if (objective == Objective::Defence) {
                const std::int64_t at = jg.bestDefence(c.lo, c.hi);
                if (jg.allowed(at)) best.consider(t.defence[std::size_t(at)], R - at, b, at, d);
                continue;
            }
            if (!vital) {
                const std::int64_t value = objective == Objective::Attack   ? pair.attack
                                           : objective == Objective::Damage ? *pair.damage
                                                                            : t.load;
                const std::int64_t at = jg.lastUpTo(c.hi);
                if (at >= c.lo && !(best.found && value < best.value))
                    best.consider(value, R - at, b, at, d);
                continue;
            }
            if (vitalRises) {
                const std::int64_t at = jg.lastUpTo(c.hi);
                if (at >= c.lo)
                    best.consider(vital->at(track->sum(b, at)) + vitalAdds, R - at, b, at, d);
                continue;
            }
            const std::int64_t first = jg.firstFrom(c.lo);
            if (first > c.hi) continue;
            const std::int64_t entry = vital->at(track->sum(b, first));
            if (best.found && entry + vitalAdds < best.value) continue;
            const Span equal = track->points(vital->atLeastAt(track->sum(b, first)), b);
            const std::int64_t at = jg.lastUpTo(std::min(c.hi, equal.hi));
            best.consider(entry + vitalAdds, R - at, b, at, d);
        }
    }
    return best;
}

}  // namespace

PlanResult PlanPoints(const FormValues& form, const PlanRequest& request, PlanSearch search,
                      std::stop_token stop) {
    return AtStandardPrecision([&]() -> PlanResult {
        PlanResult result;
        const auto current = CurrentAttributes(form);
        if (!current) {
            result.status = PlanResult::Status::BadAttributes;
            result.stopText = EvaluateSheet(form).stopText;  // the attributes are checked first
            return result;
        }
        result.current = *current;
        if (request.points < 0 || request.points > kMaxPlanPoints) {
            result.status = PlanResult::Status::BadPoints;
            return result;
        }
        Minimums minimums;
        for (const PlanMinimum& minimum : request.minimums) {
            auto& m = minimums[Index(minimum.figure)];
            m = std::max(m.value_or(kMin64), minimum.value);
        }

        Best best;
        if (const auto fixed = ReadSheetInputs(form)) {
            const Tables tables = BuildTables(*fixed, *current, request.points);
            // Tables of another form cannot come from the steps; should one
            // appear, the enumeration keeps the answer exact.
            best = search == PlanSearch::Enumerate || !Shaped(tables)
                       ? Enumerate(tables, minimums, request.objective, stop)
                       : SearchByStructure(tables, minimums, request.objective, stop);
        }
        if (stop.stop_requested()) {
            result.status = PlanResult::Status::Stopped;
            return result;
        }
        if (!best.found) {
            result.status = PlanResult::Status::NoneQualifies;
            const SheetEvaluation now = EvaluateSheet(form);
            if (!now.completed()) result.stopText = now.stopText;
            return result;
        }
        result.status = PlanResult::Status::Found;
        result.added = {best.a, best.b, best.c, best.d};
        RaisedForm raised(form);
        for (Attribute attribute : kAttributes) {
            const std::size_t i = Index(attribute);
            result.values[i] = result.current[i] + result.added[i];
            raised.setAttribute(attribute, result.values[i]);
        }
        result.figures = EvaluateSheet(raised).figures;
        result.objectiveValue = best.value;
        return result;
    });
}

}  // namespace lanyue
