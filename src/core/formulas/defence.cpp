#include "core/formulas/defence.h"

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

template <class Rec>
Defence ComputeDefence(const CharacterSheet& s, Rec& rec) {
    rec.input(kDefence, F::JG, X(s.JG));
    rec.input(kDefence, F::FTK, X(s.FTK));
    rec.input(kDefence, F::FKJ, X(s.FKJ));
    rec.input(kDefence, F::FXZ, X(s.FXZ));
    rec.input(kDefence, F::FYYD, X(s.FYYD));
    rec.input(kDefence, F::FYQT, X(s.FYQT));
    rec.input(kDefence, F::XZ, s.XZ ? 1 : 0);
    const std::int64_t armourTotal =
        WholeStep(rec, kDefence, u"armourTotal", u"装备防御和",
                  {u"FTK + FKJ + FXZ + FYYD + FYQT", u"{FTK} + {FKJ} + {FXZ} + {FYYD} + {FYQT}"},
                  Sum({s.FTK, s.FKJ, s.FXZ, s.FYYD, s.FYQT}));
    const std::int64_t d = WholeStep(rec, kDefence, u"d", u"除数",
                                     {u"XZ ? 180 : 200", u"{XZ} 180，否则 200"}, s.XZ ? 180 : 200);
    const float q = RealStep<R::Single>(rec, kDefence, u"q", u"商", {u"JG ÷ d", u"{JG} ÷ {d}"},
                                        Divide(X(s.JG), X(d)));
    const float m = RealStep<R::Single>(rec, kDefence, u"m", u"筋骨倍率", {u"q + 1", u"{q} + 1"},
                                        static_cast<Extended>(q) + 1);
    const float p =
        RealStep<R::Single>(rec, kDefence, u"p", u"装备部分",
                            {u"armourTotal × m", u"{armourTotal} × {m}"}, X(armourTotal) * m);
    const std::int64_t r =
        WholeStep(rec, kDefence, u"r", u"筋骨加成", {u"JG div 3", u"{JG} 整除 3"}, Div(s.JG, 3));
    Defence result;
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
