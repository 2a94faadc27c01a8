#include "core/point_analysis.h"

#include <algorithm>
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
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b > 0 ? kMin64 : kMax64;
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
    const StandardFloatingPoint standard;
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
        for (std::size_t i = 0; i < raise.change.size(); ++i) {
            std::int64_t change = 0;
            if (!__builtin_sub_overflow(raise.raised.figures[i], result.current.figures[i],
                                        &change))
                raise.change[i] = change;
        }
    }
    return result;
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

// A figure that depends on the attributes only through one weighted sum,
// by that sum's offset from the current sheet's.
struct Curve {
    std::array<std::int64_t, kAttributeCount> weights{};  // TP, LL, JG, YS
    std::vector<std::int64_t> value;
    std::vector<unsigned char> ok;  // the step computes it without an error
    bool allOk = true;
    bool rising = true;  // never falls as the sum grows (and every entry ok)
    std::int64_t low = kMax64, high = kMin64;

    std::size_t offset(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) const {
        return static_cast<std::size_t>(weights[0] * a + weights[1] * b + weights[2] * c +
                                        weights[3] * d);
    }
    // The first offset whose value is at least `target` (value.size() when none);
    // only for a rising curve.
    std::int64_t firstAtLeast(std::int64_t target) const {
        return std::lower_bound(value.begin(), value.end(), target) - value.begin();
    }
    void finish() {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!ok[i]) {
                allOk = rising = false;
                continue;
            }
            low = std::min(low, value[i]);
            high = std::max(high, value[i]);
            if (i > 0 && value[i] < value[i - 1]) rising = false;
        }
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
    bool defenceRising = true;
    Curve life, spirit, stamina;
};

bool FitsCheck(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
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

    t.tpOk.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) t.tpOk[k] = FitsCheck(base.TP + std::int64_t(k));

    // The normal damage alone: a zero elemental bound adds nothing and cannot fail.
    t.llOk.assign(n, 0);
    t.pgLower.assign(n, 0);
    t.pgUpper.assign(n, 0);
    t.pgTotal.assign(n, 0);
    t.normalLower.assign(n, 0);
    t.normalUpper.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        CharacterSheet s = base;
        s.LL = base.LL + std::int64_t(k);
        if (!FitsCheck(s.LL)) continue;
        try {
            const AttackBounds pg = ComputePG(s);
            const std::int64_t total = Add(pg.lower, pg.upper);
            const DamageEstimate damage =
                ComputeDamageEstimate(s.DJ, 0, pg.lower, pg.upper, {}, fixed.opponent);
            t.pgLower[k] = pg.lower;
            t.pgUpper[k] = pg.upper;
            t.pgTotal[k] = total;
            t.normalLower[k] = damage.actualNormalLower;
            t.normalUpper[k] = damage.actualNormalUpper;
            t.llOk[k] = 1;
        } catch (const Error&) {
        }
    }

    // The elemental damage alone: a zero attack against a nonzero defence has
    // no normal damage, and without additional damage or reduction the
    // total is the elemental part.
    OpponentSheet elementOnly = fixed.opponent;
    elementOnly.DFFY = 1;
    elementOnly.FJSH = 0;
    elementOnly.DFSHJM = 0;
    t.ysOk.assign(n, 0);
    t.ygLower.assign(n, 0);
    t.ygUpper.assign(n, 0);
    t.ygTotal.assign(n, 0);
    t.elementLower.assign(n, 0);
    t.elementUpper.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        CharacterSheet s = base;
        s.YS = base.YS + std::int64_t(k);
        if (!FitsCheck(s.YS)) continue;
        try {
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
            t.ysOk[k] = 1;
        } catch (const Error&) {
        }
    }

    t.jgOk.assign(n, 0);
    t.defence.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        CharacterSheet s = base;
        s.JG = base.JG + std::int64_t(k);
        if (!FitsCheck(s.JG)) continue;
        try {
            t.defence[k] = ComputeDefence(s).defence;
            t.jgOk[k] = 1;
        } catch (const Error&) {
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!t.jgOk[k] || (k > 0 && t.defence[k] < t.defence[k - 1])) t.defenceRising = false;
    }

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
        s.*keep = base.*keep;
        for (std::size_t k = 0; k < size; ++k) {
            s.*unitAttribute = base.*unitAttribute + std::int64_t(k);
            try {
                c.value[k] = ComputeVitals(s).*field;
                c.ok[k] = 1;
            } catch (const Error&) {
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

bool PairAt(const Tables& t, std::size_t b, std::size_t d, PairFigures& p) {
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

// Whether the ordered search holds for this sheet: every per-value entry of
// TP, JG and the vitals computes, life plus 元神 stays within 64 bits, and
// each vital or the defence that the request looks at never falls as its
// sum or 筋骨 grows. (LL and YS entries may fail; the search skips them.)
bool OrderHolds(const Tables& t, const Minimums& minimums, Objective objective) {
    auto used = [&](Objective o) { return objective == o || minimums[Index(o)].has_value(); };
    if (std::find(t.tpOk.begin(), t.tpOk.end(), 0) != t.tpOk.end()) return false;
    if (std::find(t.jgOk.begin(), t.jgOk.end(), 0) != t.jgOk.end()) return false;
    if (!t.life.allOk || !t.spirit.allOk || !t.stamina.allOk) return false;
    if (t.lifeGainsSoul) {
        std::int64_t sum = 0;
        if (!Sum64(t.life.high, t.current[3] + t.points, sum) ||
            !Sum64(t.life.low, t.current[3], sum))
            return false;
    }
    if (used(Objective::Life) && !t.life.rising) return false;
    if (used(Objective::Spirit) && !t.spirit.rising) return false;
    if (used(Objective::Stamina) && !t.stamina.rising) return false;
    if (used(Objective::Defence) && !t.defenceRising) return false;
    return true;
}

// The ordered search. For a pair (LL + b, YS + d) the other R = P − b − d
// points go to TP and JG, a + c = R. Along that line, with c the points on
// JG: life's sum 8a + 3b + 3c + d falls by 5 per point of c, stamina's by 1,
// spirit's grows by 1, defence grows with c, and attack, damage and load
// stay. A rising figure over a monotone sum turns each minimum into one
// bound on c, so the qualifying c form one interval [lo, hi], and the
// objective is best at one of its ends: life and stamina at lo, spirit and
// defence at hi, the others anywhere. The tie rule wants the most points on
// JG among the best, which is hi, or for life and stamina the last c whose
// value still equals the one at lo.
Best SearchInOrder(const Tables& t, const Minimums& minimums, Objective objective,
                   const std::stop_token& stop) {
    Best best;
    const std::int64_t P = t.points;
    const std::int64_t ys0 = t.current[3];
    const auto& mLife = minimums[Index(Objective::Life)];
    const auto& mSpirit = minimums[Index(Objective::Spirit)];
    const auto& mStamina = minimums[Index(Objective::Stamina)];
    const auto& mDefence = minimums[Index(Objective::Defence)];
    const auto& mLoad = minimums[Index(Objective::Load)];
    if (mLoad && t.load < *mLoad) return best;
    const std::int64_t none = kMax64;
    // Each minimum on a monotone sum as the least sum offset that meets it.
    const std::int64_t spiritFrom = mSpirit ? t.spirit.firstAtLeast(*mSpirit) : 0;
    const std::int64_t staminaFrom = mStamina ? t.stamina.firstAtLeast(*mStamina) : 0;
    if (mSpirit && spiritFrom == std::int64_t(t.spirit.value.size())) return best;
    if (mStamina && staminaFrom == std::int64_t(t.stamina.value.size())) return best;
    std::int64_t defenceFrom = 0;
    if (mDefence) {
        defenceFrom =
            std::lower_bound(t.defence.begin(), t.defence.end(), *mDefence) - t.defence.begin();
        if (defenceFrom > P) return best;
    }
    const auto lifeSize = std::int64_t(t.life.value.size());

    for (std::int64_t d = 0; d <= P; ++d) {
        if (!t.ysOk[d]) continue;
        if (stop.stop_requested()) return Best{};
        const std::int64_t soul = t.lifeGainsSoul ? ys0 + d : 0;
        std::int64_t lifeFrom = 0;
        if (mLife) {
            lifeFrom = t.life.firstAtLeast(SaturatingSub(*mLife, soul));
            if (lifeFrom == lifeSize) continue;
        }
        for (std::int64_t b = 0; b <= P - d; ++b) {
            if (!t.llOk[b]) continue;
            PairFigures pair;
            if (!PairAt(t, b, d, pair) || !PairQualifies(pair, minimums, objective)) continue;
            std::int64_t pairValue = none;
            if (objective == Objective::Attack) pairValue = pair.attack;
            if (objective == Objective::Damage) pairValue = *pair.damage;
            if (objective == Objective::Load) pairValue = t.load;
            if (pairValue != none && best.found && pairValue < best.value) continue;

            const std::int64_t R = P - b - d;
            // With a = R − c the sums are: life 8R − 5c + 3b + d, spirit
            // R + c + 2b + 8d, stamina 4R − c + 2b + d.
            const std::int64_t lifeTop = 8 * R + 3 * b + d;
            const std::int64_t staminaTop = 4 * R + 2 * b + d;
            const std::int64_t spiritBase = R + 2 * b + 8 * d;
            std::int64_t lo = 0, hi = R;
            if (mLife) hi = std::min(hi, FloorDiv(lifeTop - lifeFrom, 5));
            if (mStamina) hi = std::min(hi, staminaTop - staminaFrom);
            if (mSpirit) lo = std::max(lo, spiritFrom - spiritBase);
            if (mDefence) lo = std::max(lo, defenceFrom);
            if (lo > hi) continue;

            std::int64_t c = hi;
            std::int64_t value = pairValue;
            switch (objective) {
                case Objective::Damage:
                case Objective::Attack:
                case Objective::Load:
                    break;
                case Objective::Spirit:
                    value = t.spirit.value[spiritBase + hi];
                    break;
                case Objective::Defence:
                    value = t.defence[hi];
                    break;
                case Objective::Life: {
                    const std::int64_t atLo = t.life.value[lifeTop - 5 * lo];
                    value = atLo + soul;
                    if (best.found && value < best.value) continue;
                    c = std::min(hi, FloorDiv(lifeTop - t.life.firstAtLeast(atLo), 5));
                    break;
                }
                case Objective::Stamina: {
                    value = t.stamina.value[staminaTop - lo];
                    if (best.found && value < best.value) continue;
                    c = std::min(hi, staminaTop - t.stamina.firstAtLeast(value));
                    break;
                }
            }
            best.consider(value, R - c, b, c, d);
        }
    }
    return best;
}

}  // namespace

PlanResult PlanPoints(const FormValues& form, const PlanRequest& request, PlanSearch search,
                      std::stop_token stop) {
    const StandardFloatingPoint standard;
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
        result.enumerated =
            search == PlanSearch::Enumerate || !OrderHolds(tables, minimums, request.objective);
        best = result.enumerated ? Enumerate(tables, minimums, request.objective, stop)
                                 : SearchInOrder(tables, minimums, request.objective, stop);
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
}

}  // namespace lanyue
