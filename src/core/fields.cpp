/*
 * Checks the field tables while compiling and answers lookups on them at run time. The constexpr
 * helpers walk zero-terminated UTF-16 strings by hand, and the two static_asserts apply them to
 * the main and green tables, so a misnamed control, an unfitting parse rule or a repeated key
 * stops the build. FieldForKey can therefore return its first match in those tables.
 */
#include "core/fields.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

constexpr bool StartsWith(const char16_t* text, const char16_t* prefix, const char16_t*& rest) {
    // A text shorter than the prefix fails at its terminating zero, so nothing past its end is
    // read. `rest` is set only on success: "cmbX" with "cmb" leaves it at "X".
    for (; *prefix != 0; ++prefix, ++text)
        if (*text != *prefix) return false;
    rest = text;
    return true;
}

constexpr bool Equal(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    // True only when both strings ended together: "ab" against "abc" stops at zero against "c".
    return *a == *b;
}

// A settings key is the control's name less its kind prefix, and a parse
// rule fits the kind of control that holds the text.
constexpr bool Consistent(const Field& field) {
    const char16_t* prefix = field.kind == SettingsKind::Edit       ? u"ed"
                             : field.kind == SettingsKind::ComboBox ? u"cmb"
                                                                    : u"chk";
    const char16_t* rest = nullptr;
    if (!StartsWith(field.control, prefix, rest) || !Equal(rest, field.key)) return false;
    switch (field.kind) {
        case SettingsKind::Edit:
            // Any rule except the two for other controls passes, so a new number rule is accepted
            // here unchanged.
            return field.parse != ParseRule::Index && field.parse != ParseRule::Tick;
        case SettingsKind::ComboBox:
            return field.parse == ParseRule::Index;
        case SettingsKind::CheckBox:
            return field.parse == ParseRule::Tick;
    }
    return false;
}

constexpr bool AllConsistent(FieldTable table) {
    for (const Field* field : table)
        if (!Consistent(*field)) return false;
    return true;
}

constexpr bool KeysUnique(FieldTable table) {
    // Starting j after i compares each pair once and no key with itself.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (Equal(table[i]->key, table[j]->key)) return false;
    return true;
}

static_assert(AllConsistent(kMainFields) && KeysUnique(kMainFields));
static_assert(AllConsistent(kGreenFields) && KeysUnique(kGreenFields));

}  // namespace

QStringList Field::comboItems() const {
    const QString text = QString::fromUtf16(items);
    // Splitting an empty text would give a list of one empty item, not an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

const Field* FieldForKey(FieldTable table, QStringView key) {
    for (const Field* field : table)
        if (key == QStringView(field->key)) return field;
    return nullptr;
}

QString MainFieldCaption(QStringView key) {
    const Field* field = FieldForKey(kMainFields, key);
    // An unknown key stands in for its own caption, so the caller gets text without a null check.
    return field ? field->captionText() : key.toString();
}

QString NotParsedText(const Field& field) {
    // Only Real fields are told the text is not a number; the other rules share the whole-number
    // wording.
    return field.captionText() + (field.parse == ParseRule::Real ? u"不是数字"_s : u"不是整数"_s);
}

}  // namespace lanyue
