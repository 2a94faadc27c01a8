/*
 * Adds up the armour inputs, scales the total by a factor from JG, adds a third of JG, and divides
 * the result by the bare total for the ratio. Each step passes through a recorder, so one body
 * serves both the plain run and the recorded breakdown. The overload without a recorder runs under
 * AtStandardPrecision; the template leaves the precision to its caller.
 */
#include "core/formulas/defence.h"

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

template <class Rec>
Defence ComputeDefence(const CharacterSheet& s, Rec& rec) {
    const std::int64_t JG = Input(rec, kDefence, F::JG, s.JG);
    const std::int64_t FTK = Input(rec, kDefence, F::FTK, s.FTK);
    const std::int64_t FKJ = Input(rec, kDefence, F::FKJ, s.FKJ);
    const std::int64_t FXZ = Input(rec, kDefence, F::FXZ, s.FXZ);
    const std::int64_t FYYD = Input(rec, kDefence, F::FYYD, s.FYYD);
    const std::int64_t FYQT = Input(rec, kDefence, F::FYQT, s.FYQT);
    const bool XZ = Input(rec, kDefence, F::XZ, s.XZ);
    const std::int64_t armourTotal =
        WholeStep(rec, kDefence, u"armourTotal", u"装备防御和",
                  {u"FTK + FKJ + FXZ + FYYD + FYQT", u"{FTK} + {FKJ} + {FXZ} + {FYYD} + {FYQT}"},
                  Sum({FTK, FKJ, FXZ, FYYD, FYQT}));
    const std::int64_t d = WholeStep(rec, kDefence, u"d", u"除数",
                                     {u"XZ ? 180 : 200", u"{XZ} 180，否则 200"}, XZ ? 180 : 200);
    // q, m and p are each rounded to single before the next step widens them again, so merging
    // these steps could change the result.
    const float q = RealStep<R::Single>(rec, kDefence, u"q", u"商", {u"JG ÷ d", u"{JG} ÷ {d}"},
                                        Divide(X(JG), X(d)));
    const float m = RealStep<R::Single>(rec, kDefence, u"m", u"筋骨倍率", {u"q + 1", u"{q} + 1"},
                                        static_cast<Extended>(q) + 1);
    const float p =
        RealStep<R::Single>(rec, kDefence, u"p", u"装备部分",
                            {u"armourTotal × m", u"{armourTotal} × {m}"}, X(armourTotal) * m);
    const std::int64_t r =
        WholeStep(rec, kDefence, u"r", u"筋骨加成", {u"JG div 3", u"{JG} 整除 3"}, Div(JG, 3));
    Defence result;
    // The armour part keeps its fraction until this sum, where halves go to the even number: JG
    // 100, XZ false and an armour total of 1001 give p = 1501.5 and r = 33, and 1534.5 becomes
    // 1534.
    result.defence =
        RealStep<R::RoundHalfEven>(rec, kDefence, u"Defence", nullptr, {u"p + r", u"{p} + {r}"},
                                   static_cast<Extended>(p) + X(r));
    result.ratio = Ratio(result.defence, armourTotal, rec, kDefence,
                         {u"Defence ÷ armourTotal", u"{Defence} ÷ {armourTotal}"});
    return result;
}

Defence ComputeDefence(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeDefence(sheet, none);
    });
}

// The two recorders the press runs the steps with.
template Defence ComputeDefence(const CharacterSheet&, NoRecording&);
template Defence ComputeDefence(const CharacterSheet&, Breakdown&);

}  // namespace lanyue
