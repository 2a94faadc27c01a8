#include "core/analysis_text.h"

#include <array>
#include <utility>

#include "core/numeric.h"

namespace lanyue {

namespace {

struct FigureText {
    const char16_t* name;
    const char16_t* label;
};

constexpr std::array<FigureText, kFigureCount> kFigureTexts = {{
    {u"PGLower", u"PG下限"},
    {u"PGUpper", u"PG上限"},
    {u"YGLower", u"YG下限"},
    {u"YGUpper", u"YG上限"},
    {u"Attack", u"总攻"},
    {u"Life", u"生命"},
    {u"Spirit", u"精气"},
    {u"Stamina", u"体力"},
    {u"Load", u"负重"},
    {u"Defence", u"防御"},
    {u"DamageLower", u"总伤下限"},
    {u"DamageUpper", u"总伤上限"},
}};

// The captions beside the controls, without their colons; a lower and an
// upper box that share one caption are told apart by 下限 and 上限, and
// the hidden additional ranges by their row's element.
constexpr std::pair<const char16_t*, const char16_t*> kInputLabels[] = {
    {u"LL", u"力量"},
    {u"TP", u"体魄"},
    {u"JG", u"筋骨"},
    {u"YS", u"元神"},
    {u"HFX", u"护符PG下限"},
    {u"HFS", u"护符PG上限"},
    {u"WQX", u"武器下限"},
    {u"WQS", u"武器上限"},
    {u"HGX", u"火攻下限"},
    {u"HGS", u"火攻上限"},
    {u"BGX", u"冰攻下限"},
    {u"BGS", u"冰攻上限"},
    {u"DGX", u"毒攻下限"},
    {u"DGS", u"毒攻上限"},
    {u"BGFX", u"附加冰攻下限"},
    {u"BGFS", u"附加冰攻上限"},
    {u"HGFX", u"附加火攻下限"},
    {u"HGFS", u"附加火攻上限"},
    {u"DGFX", u"附加毒攻下限"},
    {u"DGFS", u"附加毒攻上限"},
    {u"SMS", u"生命上限增加"},
    {u"TLS", u"体力上限增加"},
    {u"JQS", u"精气上限增加"},
    {u"SMB", u"生命增加比例%"},
    {u"TLB", u"体力增加比例%"},
    {u"JQB", u"精气增加比例%"},
    {u"DJ", u"等级"},
    {u"CW", u"参悟"},
    {u"SXD", u"属性点"},
    {u"ZS", u"转生"},
    {u"WQCY", u"五气朝原"},
    {u"FTK", u"头盔"},
    {u"FKJ", u"甲"},
    {u"FXZ", u"靴"},
    {u"FYYD", u"腰带"},
    {u"FYQT", u"其他"},
    {u"TZFY", u"套装"},
    {u"XZ", u"仙族"},
    {u"DFFY", u"对方普防"},
    {u"DFYF", u"对方元防%"},
    {u"DFDJ", u"对方等级"},
    {u"DFSHJM", u"对方伤害减免"},
    {u"Hit", u"技能攻击数"},
    {u"JNGJ", u"技能攻击%"},
    {u"FJSH", u"附加伤害"},
};

const FigureText& TextOf(Figure figure) { return kFigureTexts[static_cast<std::size_t>(figure)]; }

}  // namespace

QString FigureName(Figure figure) { return QString::fromUtf16(TextOf(figure).name); }

QString FigureLabel(Figure figure) { return QString::fromUtf16(TextOf(figure).label); }

std::optional<Figure> FigureNamed(QStringView name) {
    for (int i = 0; i < kFigureCount; ++i)
        if (name == QStringView(kFigureTexts[static_cast<std::size_t>(i)].name))
            return static_cast<Figure>(i);
    return std::nullopt;
}

QString InputLabel(QStringView key) {
    for (const auto& [inputKey, label] : kInputLabels)
        if (key == QStringView(inputKey)) return QString::fromUtf16(label);
    return key.toString();
}

QString SignedChange(std::int64_t change) {
    return change > 0 ? QLatin1Char('+') + IntToStr(change) : IntToStr(change);
}

}  // namespace lanyue
