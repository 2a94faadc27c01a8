/*
 * Turns figures, settings values and changes into the texts a user reads. One constant table,
 * indexed by Figure, serves the name and label lookups and is searched the other way by
 * FigureNamed. Settings values are worded by the kind of field their key belongs to, and changes
 * by a sign kept apart from the magnitude.
 */
#include "core/analysis_text.h"

#include <array>

#include "core/fields.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

struct FigureText {
    const char16_t* name;
    const char16_t* label;
};

// The rows must stand in the order of the Figure enumerators, because TextOf indexes by the
// enumerator's value without a check.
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

const FigureText& TextOf(Figure figure) { return kFigureTexts[static_cast<std::size_t>(figure)]; }

}  // namespace

QString FigureName(Figure figure) { return QString::fromUtf16(TextOf(figure).name); }

QString FigureLabel(Figure figure) { return QString::fromUtf16(TextOf(figure).label); }

// Matches the name exactly, case included; a label such as "总攻" gives nullopt.
std::optional<Figure> FigureNamed(QStringView name) {
    for (int i = 0; i < kFigureCount; ++i)
        if (name == QStringView(kFigureTexts[static_cast<std::size_t>(i)].name))
            return static_cast<Figure>(i);
    return std::nullopt;
}

QString TickText(bool ticked) { return ticked ? u"勾选"_s : u"未勾选"_s; }

QString SignedChange(FigureChange change) {
    // The magnitude carries no sign, so the sign is put in front; a zero change stays a bare "0".
    const QString digits = QString::number(change.magnitude);
    if (change.sign > 0) return QLatin1Char('+') + digits;
    if (change.sign < 0) return QLatin1Char('-') + digits;
    return digits;
}

QString SignedChange(std::int64_t before, std::int64_t after) {
    return SignedChange(FigureChange::Between(before, after));
}

QString ShownSettingValue(FieldTable table, QStringView key, const QString& value,
                          const QStringList& filledItems) {
    const Field* field = FieldForKey(table, key);
    // A combo box with neither items of its own nor filledItems skips this branch, and its raw
    // index is shown instead.
    if (field != nullptr && field->kind == SettingsKind::ComboBox &&
        (*field->items != 0 || !filledItems.isEmpty())) {
        // The field's own items win over filledItems when both exist.
        const QStringList items = *field->items != 0 ? field->comboItems() : filledItems;
        // Text that is no number becomes -1, which the range check turns into "（无）" like an index
        // past the end.
        const int index = StrToIntOr(value, -1);
        return index >= 0 && index < items.size() ? items[index] : u"（无）"_s;
    }
    // Just the exact text "1" counts as ticked; an empty value reads as not ticked.
    if (field != nullptr && field->kind == SettingsKind::CheckBox) return TickText(value == u"1");
    return value.isEmpty() ? u"（空）"_s : value;
}

QString ShownSettingValue(QStringView key, const QString& value) {
    return ShownSettingValue(kMainFields, key, value);
}

}  // namespace lanyue
