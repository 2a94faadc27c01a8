/*
 * Holds the designed state of the two settings windows as constant tables and looks values up in
 * them. Each row carries its value as text whatever the kind of control, and a combo box may add
 * its items joined by line feeds. ComboItems splits those items into a list, and DesignedValue
 * searches whichever table the caller passes in; both build their QStrings anew on each call.
 */
#include "core/form_tables.h"

#include <cstring>

namespace lanyue {

namespace {
// Short aliases for the table rows; the unnamed namespace keeps such short names from clashing
// with other files.
constexpr SettingsKind E = SettingsKind::Edit;
constexpr SettingsKind C = SettingsKind::ComboBox;
constexpr SettingsKind K = SettingsKind::CheckBox;
}  // namespace

// clang-format off
const std::array<ControlDefault, 45> kMainSettingsControls = {{
    {"edLL", E, u"4"},       {"edTP", E, u"3"},      {"edJG", E, u"7"},        {"edYS", E, u"4"},
    {"edHFX", E, u"0"},      {"edHFS", E, u"0"},     {"edWQX", E, u"16"},      {"edWQS", E, u"31"},
    {"edHGX", E, u"0"},      {"edHGS", E, u"0"},     {"edBGX", E, u"10"},      {"edBGS", E, u"22"},
    {"edDGX", E, u"0"},      {"edDGS", E, u"0"},     {"edBGFX", E, u"0"},      {"edBGFS", E, u"0"},
    {"edHGFX", E, u"0"},     {"edHGFS", E, u"0"},    {"edDGFX", E, u"0"},      {"edDGFS", E, u"0"},
    {"edSMS", E, u"0"},      {"edTLS", E, u"0"},     {"edJQS", E, u"0"},       {"edSMB", E, u"20"},
    {"edTLB", E, u"0"},      {"edJQB", E, u"0"},     {"edDJ", E, u"1"},        {"edCW", E, u"1"},
    {"edSXD", E, u"1"},      {"cmbZS", C, u"0", u"未转\n一转\n二转"},  {"chkWQCY", K, u"0"},     {"edFTK", E, u"52"},
    {"edFKJ", E, u"136"},    {"edFXZ", E, u"43"},    {"edFYYD", E, u"10"},     {"edFYQT", E, u"28"},
    {"cmbTZFY", C, u"-1"}, {"chkXZ", K, u"0"},    {"edDFFY", E, u"450"},    {"edDFYF", E, u"95"},
    {"edDFDJ", E, u"99"},    {"edDFSHJM", E, u"5"},  {"edHit", E, u"5"},       {"edJNGJ", E, u"120"},
    {"edFJSH", E, u"5"},
}};
// clang-format on

// clang-format off
const std::array<ControlDefault, 29> kGreenSettingsControls = {{
    {"cmbType", C, u"-1", u"苗刀\n精刚剑\n娥眉刺\n乾坤刺\n如意\n钩爪斧\n狼牙槊"}, {"edLevelInit", E, u"88"}, {"edPGX", E, u"41"},    {"edPGS", E, u"61"},
    {"edHGX", E, u"25"},      {"edHGS", E, u"44"},       {"edBGX", E, u"0"},     {"edBGS", E, u"0"},
    {"edDGX", E, u"1"},       {"edDGS", E, u"5"},        {"edFJ", E, u"5"},      {"edFJTX", E, u"7"},
    {"edXi", E, u"0"},        {"edPGXEnd", E, u"0"},     {"edPGSEnd", E, u"0"},  {"edHGXEnd", E, u"0"},
    {"edHGSEnd", E, u"0"},    {"edBGXEnd", E, u"0"},     {"edBGSEnd", E, u"0"},  {"edDGXEnd", E, u"0"},
    {"edDGSEnd", E, u"0"},    {"edFJEnd", E, u"0"},      {"edFJTXEnd", E, u"0"}, {"edXiEnd", E, u"0"},
    {"edLevelEnd", E, u"96"}, {"edLWDJ", E, u"38"},      {"edLWJY", E, u""},     {"chkFY", K, u"0"},
    {"edFYJY", E, u"420"},
}};
// clang-format on

QStringList ComboItems(const ControlDefault& control) {
    // Splitting an empty string would give a list with one empty item, so that case returns an
    // empty list. The three items of cmbZS come out in order, with 未转 at index 0.
    const QString items = QString::fromUtf16(control.items);
    return items.isEmpty() ? QStringList() : items.split(QLatin1Char('\n'));
}

// The match is exact and case-sensitive, and the first matching row wins.
QString DesignedValue(std::span<const ControlDefault> table, const char* name) {
    for (const ControlDefault& control : table)
        if (std::strcmp(control.name, name) == 0) return QString::fromUtf16(control.value);
    // An unknown name gives a null QString, not an error, so a misspelt name shows up only as an
    // empty value.
    return QString();
}

}  // namespace lanyue
