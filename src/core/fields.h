// The inputs of the two windows, each described once: its settings key, the
// control that holds it, how its text is read, the caption a player reads,
// its designed value and the message of its check. Everything else (the
// windows' tables, the calculations' reads, the analysis, the breakdown,
// lanyue-cli) names a field through its handle here, so a misspelt field
// fails to build.
//
// The two tables list each window's fields in component order, which fixes
// the order of the entries in a settings file.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>

namespace lanyue {

enum class SettingsKind : std::uint8_t { Edit, ComboBox, CheckBox };

// How a calculation reads a field's text.
enum class ParseRule : std::uint8_t {
    Whole,        // a 32-bit whole number; a bad text fails the check or raises
    WholeOrZero,  // a 32-bit whole number; a text that does not parse counts as 0
    Real,         // a real at extended precision; a bad text fails the check or raises
    Index,        // a combo box's selected item
    Tick,         // a check box's state
    Text,         // never parsed: a value the program writes, or a name
};

struct Field {
    const char16_t* key;      // the settings key: the control's name less its kind prefix
    const char16_t* control;  // the control's name
    SettingsKind kind;
    ParseRule parse;
    const char16_t* caption;  // as a player reads it, without a colon
    const char* meaning;      // for the code's readers
    // An edit's text; a combo box's index as text ("-1" for none); a check box's "1" or "0".
    const char16_t* designed;
    const char16_t* check = nullptr;  // the message its check shows; none when it has no check
    // A combo box's designed items, separated by "\n"; empty for a list the
    // program fills.
    const char16_t* items = u"";

    QString keyText() const { return QString::fromUtf16(key); }
    QString controlName() const { return QString::fromUtf16(control); }
    QString captionText() const { return QString::fromUtf16(caption); }
    QString designedText() const { return QString::fromUtf16(designed); }
    QString checkText() const { return QString::fromUtf16(check); }
    // A combo box's designed items as a list.
    QStringList comboItems() const;
};

using FieldTable = std::span<const Field* const>;

// The main window's fields.
namespace main_field {
// clang-format off
inline constexpr Field LL{u"LL", u"edLL", SettingsKind::Edit, ParseRule::Whole, u"力量", "strength", u"4", u"力量值输入有误!"};
inline constexpr Field TP{u"TP", u"edTP", SettingsKind::Edit, ParseRule::Whole, u"体魄", "physique", u"3", u"体魄值输入有误!"};
inline constexpr Field JG{u"JG", u"edJG", SettingsKind::Edit, ParseRule::Whole, u"筋骨", "constitution", u"7", u"筋骨值输入有误!"};
inline constexpr Field YS{u"YS", u"edYS", SettingsKind::Edit, ParseRule::Whole, u"元神", "soul", u"4", u"元神值输入有误!"};
inline constexpr Field HFX{u"HFX", u"edHFX", SettingsKind::Edit, ParseRule::Whole, u"护符PG下限", "amulet physical attack, lower bound", u"0", u"护符下限值输入有误!"};
inline constexpr Field HFS{u"HFS", u"edHFS", SettingsKind::Edit, ParseRule::Whole, u"护符PG上限", "amulet physical attack, upper bound", u"0", u"护符上限值输入有误!"};
inline constexpr Field WQX{u"WQX", u"edWQX", SettingsKind::Edit, ParseRule::Whole, u"武器下限", "weapon attack, lower bound", u"16", u"武器下限值输入有误!"};
inline constexpr Field WQS{u"WQS", u"edWQS", SettingsKind::Edit, ParseRule::Whole, u"武器上限", "weapon attack, upper bound", u"31", u"武器上限值输入有误!"};
inline constexpr Field HGX{u"HGX", u"edHGX", SettingsKind::Edit, ParseRule::Whole, u"火攻下限", "fire attack, lower bound", u"0"};
inline constexpr Field HGS{u"HGS", u"edHGS", SettingsKind::Edit, ParseRule::Whole, u"火攻上限", "fire attack, upper bound", u"0"};
inline constexpr Field BGX{u"BGX", u"edBGX", SettingsKind::Edit, ParseRule::Whole, u"冰攻下限", "ice attack, lower bound", u"10"};
inline constexpr Field BGS{u"BGS", u"edBGS", SettingsKind::Edit, ParseRule::Whole, u"冰攻上限", "ice attack, upper bound", u"22"};
inline constexpr Field DGX{u"DGX", u"edDGX", SettingsKind::Edit, ParseRule::Whole, u"毒攻下限", "poison attack, lower bound", u"0"};
inline constexpr Field DGS{u"DGS", u"edDGS", SettingsKind::Edit, ParseRule::Whole, u"毒攻上限", "poison attack, upper bound", u"0"};
inline constexpr Field BGFX{u"BGFX", u"edBGFX", SettingsKind::Edit, ParseRule::Whole, u"附加冰攻下限", "additional ice attack, lower bound (hidden)", u"0"};
inline constexpr Field BGFS{u"BGFS", u"edBGFS", SettingsKind::Edit, ParseRule::Whole, u"附加冰攻上限", "additional ice attack, upper bound (hidden)", u"0"};
inline constexpr Field HGFX{u"HGFX", u"edHGFX", SettingsKind::Edit, ParseRule::Whole, u"附加火攻下限", "additional fire attack, lower bound (hidden)", u"0"};
inline constexpr Field HGFS{u"HGFS", u"edHGFS", SettingsKind::Edit, ParseRule::Whole, u"附加火攻上限", "additional fire attack, upper bound (hidden)", u"0"};
inline constexpr Field DGFX{u"DGFX", u"edDGFX", SettingsKind::Edit, ParseRule::Whole, u"附加毒攻下限", "additional poison attack, lower bound (hidden)", u"0"};
inline constexpr Field DGFS{u"DGFS", u"edDGFS", SettingsKind::Edit, ParseRule::Whole, u"附加毒攻上限", "additional poison attack, upper bound (hidden)", u"0"};
inline constexpr Field SMS{u"SMS", u"edSMS", SettingsKind::Edit, ParseRule::Whole, u"生命上限增加", "life bonus, flat", u"0"};
inline constexpr Field TLS{u"TLS", u"edTLS", SettingsKind::Edit, ParseRule::Whole, u"体力上限增加", "stamina bonus, flat", u"0"};
inline constexpr Field JQS{u"JQS", u"edJQS", SettingsKind::Edit, ParseRule::Whole, u"精气上限增加", "spirit bonus, flat", u"0"};
inline constexpr Field SMB{u"SMB", u"edSMB", SettingsKind::Edit, ParseRule::Real, u"生命增加比例", "life bonus, percent", u"20"};
inline constexpr Field TLB{u"TLB", u"edTLB", SettingsKind::Edit, ParseRule::Real, u"体力增加比例", "stamina bonus, percent", u"0"};
inline constexpr Field JQB{u"JQB", u"edJQB", SettingsKind::Edit, ParseRule::Real, u"精气增加比例", "spirit bonus, percent", u"0"};
inline constexpr Field DJ{u"DJ", u"edDJ", SettingsKind::Edit, ParseRule::Whole, u"等级", "character level", u"1", u"等级值输入有误!"};
inline constexpr Field CW{u"CW", u"edCW", SettingsKind::Edit, ParseRule::WholeOrZero, u"参悟", "enlightenment points", u"1"};
inline constexpr Field SXD{u"SXD", u"edSXD", SettingsKind::Edit, ParseRule::Text, u"属性点", "free attribute points (computed)", u"1"};
inline constexpr Field ZS{u"ZS", u"cmbZS", SettingsKind::ComboBox, ParseRule::Index, u"转生", "rebirth tier", u"0", nullptr, u"未转\n一转\n二转"};
inline constexpr Field WQCY{u"WQCY", u"chkWQCY", SettingsKind::CheckBox, ParseRule::Tick, u"五气朝原", "five energies skill: life gains the soul", u"0"};
inline constexpr Field FTK{u"FTK", u"edFTK", SettingsKind::Edit, ParseRule::Whole, u"头盔", "helmet defence", u"52"};
inline constexpr Field FKJ{u"FKJ", u"edFKJ", SettingsKind::Edit, ParseRule::Whole, u"甲", "body armour defence", u"136"};
inline constexpr Field FXZ{u"FXZ", u"edFXZ", SettingsKind::Edit, ParseRule::Whole, u"靴", "boots defence", u"43"};
inline constexpr Field FYYD{u"FYYD", u"edFYYD", SettingsKind::Edit, ParseRule::Whole, u"腰带", "belt defence", u"10"};
inline constexpr Field FYQT{u"FYQT", u"edFYQT", SettingsKind::Edit, ParseRule::Whole, u"其他", "other armour defence", u"28"};
inline constexpr Field TZFY{u"TZFY", u"cmbTZFY", SettingsKind::ComboBox, ParseRule::Index, u"套装", "armour set (from the set list)", u"-1"};
inline constexpr Field XZ{u"XZ", u"chkXZ", SettingsKind::CheckBox, ParseRule::Tick, u"仙族", "immortal race: defence divisor 180", u"0"};
inline constexpr Field DFFY{u"DFFY", u"edDFFY", SettingsKind::Edit, ParseRule::Whole, u"对方普防", "opponent defence", u"450", u"对方防御输入有误!"};
inline constexpr Field DFYF{u"DFYF", u"edDFYF", SettingsKind::Edit, ParseRule::Real, u"对方元防", "opponent element defence, percent", u"95", u"对方元防输入有误!"};
inline constexpr Field DFDJ{u"DFDJ", u"edDFDJ", SettingsKind::Edit, ParseRule::Whole, u"对方等级", "opponent level", u"99", u"对方等级输入有误!"};
inline constexpr Field DFSHJM{u"DFSHJM", u"edDFSHJM", SettingsKind::Edit, ParseRule::Whole, u"对方伤害减免", "opponent damage reduction per hit", u"5", u"对方伤害减免输入有误!"};
inline constexpr Field Hit{u"Hit", u"edHit", SettingsKind::Edit, ParseRule::Whole, u"技能攻击数", "hits of the skill", u"5", u"技能攻击数输入有误!"};
inline constexpr Field JNGJ{u"JNGJ", u"edJNGJ", SettingsKind::Edit, ParseRule::Real, u"技能攻击", "skill attack, percent", u"120", u"技能攻击输入有误!"};
inline constexpr Field FJSH{u"FJSH", u"edFJSH", SettingsKind::Edit, ParseRule::Whole, u"附加伤害", "additional damage per hit", u"5", u"附加伤害输入有误!"};
// clang-format on
}  // namespace main_field

// The green weapon window's fields.
namespace green_field {
inline constexpr char16_t kInputError[] = u"输入有误!";
// clang-format off
inline constexpr Field Type{u"Type", u"cmbType", SettingsKind::ComboBox, ParseRule::Index, u"绿武类型", "weapon kind", u"-1", nullptr, u"苗刀\n精刚剑\n娥眉刺\n乾坤刺\n如意\n钩爪斧\n狼牙槊"};
inline constexpr Field LevelInit{u"LevelInit", u"edLevelInit", SettingsKind::Edit, ParseRule::WholeOrZero, u"当前等级", "weapon level now", u"88", kInputError};
inline constexpr Field PGX{u"PGX", u"edPGX", SettingsKind::Edit, ParseRule::WholeOrZero, u"普攻下限", "physical attack now, lower bound", u"41", kInputError};
inline constexpr Field PGS{u"PGS", u"edPGS", SettingsKind::Edit, ParseRule::WholeOrZero, u"普攻上限", "physical attack now, upper bound", u"61", kInputError};
inline constexpr Field HGX{u"HGX", u"edHGX", SettingsKind::Edit, ParseRule::WholeOrZero, u"火攻下限", "fire attack now, lower bound", u"25", kInputError};
inline constexpr Field HGS{u"HGS", u"edHGS", SettingsKind::Edit, ParseRule::WholeOrZero, u"火攻上限", "fire attack now, upper bound", u"44", kInputError};
inline constexpr Field BGX{u"BGX", u"edBGX", SettingsKind::Edit, ParseRule::WholeOrZero, u"冰攻下限", "ice attack now, lower bound", u"0", kInputError};
inline constexpr Field BGS{u"BGS", u"edBGS", SettingsKind::Edit, ParseRule::WholeOrZero, u"冰攻上限", "ice attack now, upper bound", u"0", kInputError};
inline constexpr Field DGX{u"DGX", u"edDGX", SettingsKind::Edit, ParseRule::WholeOrZero, u"毒攻下限", "poison attack now, lower bound", u"1", kInputError};
inline constexpr Field DGS{u"DGS", u"edDGS", SettingsKind::Edit, ParseRule::WholeOrZero, u"毒攻上限", "poison attack now, upper bound", u"5", kInputError};
inline constexpr Field FJ{u"FJ", u"edFJ", SettingsKind::Edit, ParseRule::WholeOrZero, u"附加毒素伤害", "extra property: additional damage now", u"5", kInputError};
inline constexpr Field FJTX{u"FJTX", u"edFJTX", SettingsKind::Edit, ParseRule::WholeOrZero, u"附加小体伤害", "extra property: damage to a body size now, percent", u"7", kInputError};
inline constexpr Field Xi{u"Xi", u"edXi", SettingsKind::Edit, ParseRule::WholeOrZero, u"吸体", "extra property: drain now", u"0", kInputError};
inline constexpr Field PGXEnd{u"PGXEnd", u"edPGXEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级普攻下限", "projected physical attack, lower bound", u"0"};
inline constexpr Field PGSEnd{u"PGSEnd", u"edPGSEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级普攻上限", "projected physical attack, upper bound", u"0"};
inline constexpr Field HGXEnd{u"HGXEnd", u"edHGXEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级火攻下限", "projected fire attack, lower bound", u"0"};
inline constexpr Field HGSEnd{u"HGSEnd", u"edHGSEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级火攻上限", "projected fire attack, upper bound", u"0"};
inline constexpr Field BGXEnd{u"BGXEnd", u"edBGXEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级冰攻下限", "projected ice attack, lower bound", u"0"};
inline constexpr Field BGSEnd{u"BGSEnd", u"edBGSEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级冰攻上限", "projected ice attack, upper bound", u"0"};
inline constexpr Field DGXEnd{u"DGXEnd", u"edDGXEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级毒攻下限", "projected poison attack, lower bound", u"0"};
inline constexpr Field DGSEnd{u"DGSEnd", u"edDGSEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级毒攻上限", "projected poison attack, upper bound", u"0"};
inline constexpr Field FJEnd{u"FJEnd", u"edFJEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级附加毒素伤害", "projected additional damage", u"0"};
inline constexpr Field FJTXEnd{u"FJTXEnd", u"edFJTXEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级附加小体伤害", "projected damage to a body size", u"0"};
inline constexpr Field XiEnd{u"XiEnd", u"edXiEnd", SettingsKind::Edit, ParseRule::Text, u"到达等级吸体", "projected drain", u"0"};
inline constexpr Field LevelEnd{u"LevelEnd", u"edLevelEnd", SettingsKind::Edit, ParseRule::WholeOrZero, u"到达等级", "target weapon level", u"96", kInputError};
inline constexpr Field LWDJ{u"LWDJ", u"edLWDJ", SettingsKind::Edit, ParseRule::WholeOrZero, u"绿武等级", "weapon level of the experience", u"38"};
inline constexpr Field LWJY{u"LWJY", u"edLWJY", SettingsKind::Edit, ParseRule::Text, u"每点耐久经验", "experience per durability point (computed)", u""};
inline constexpr Field FY{u"FY", u"chkFY", SettingsKind::CheckBox, ParseRule::Tick, u"凤羽", "phoenix feather", u"0"};
inline constexpr Field FYJY{u"FYJY", u"edFYJY", SettingsKind::Edit, ParseRule::WholeOrZero, u"凤羽加成", "phoenix feather experience, percent", u"420"};
// clang-format on
}  // namespace green_field

// The main window's fields in component order. "未转" is selected by the
// first show, so the rebirth tier starts at index 0; the armour set list has
// no items until the set list file fills it.
// clang-format off
inline constexpr std::array<const Field*, 45> kMainFields = {
    &main_field::LL,   &main_field::TP,    &main_field::JG,   &main_field::YS,
    &main_field::HFX,  &main_field::HFS,   &main_field::WQX,  &main_field::WQS,
    &main_field::HGX,  &main_field::HGS,   &main_field::BGX,  &main_field::BGS,
    &main_field::DGX,  &main_field::DGS,   &main_field::BGFX, &main_field::BGFS,
    &main_field::HGFX, &main_field::HGFS,  &main_field::DGFX, &main_field::DGFS,
    &main_field::SMS,  &main_field::TLS,   &main_field::JQS,  &main_field::SMB,
    &main_field::TLB,  &main_field::JQB,   &main_field::DJ,   &main_field::CW,
    &main_field::SXD,  &main_field::ZS,    &main_field::WQCY, &main_field::FTK,
    &main_field::FKJ,  &main_field::FXZ,   &main_field::FYYD, &main_field::FYQT,
    &main_field::TZFY, &main_field::XZ,    &main_field::DFFY, &main_field::DFYF,
    &main_field::DFDJ, &main_field::DFSHJM, &main_field::Hit, &main_field::JNGJ,
    &main_field::FJSH,
};

// The green weapon window's fields in component order; no weapon type selected.
inline constexpr std::array<const Field*, 29> kGreenFields = {
    &green_field::Type,   &green_field::LevelInit, &green_field::PGX,     &green_field::PGS,
    &green_field::HGX,    &green_field::HGS,       &green_field::BGX,     &green_field::BGS,
    &green_field::DGX,    &green_field::DGS,       &green_field::FJ,      &green_field::FJTX,
    &green_field::Xi,     &green_field::PGXEnd,    &green_field::PGSEnd,  &green_field::HGXEnd,
    &green_field::HGSEnd, &green_field::BGXEnd,    &green_field::BGSEnd,  &green_field::DGXEnd,
    &green_field::DGSEnd, &green_field::FJEnd,     &green_field::FJTXEnd, &green_field::XiEnd,
    &green_field::LevelEnd, &green_field::LWDJ,    &green_field::LWJY,    &green_field::FY,
    &green_field::FYJY,
};
// clang-format on

// The field of `table` with this settings key; nullptr when none.
const Field* FieldForKey(FieldTable table, QStringView key);

// "未转"/"力量": the caption of a main-window field by settings key; the key
// itself for one the window does not have.
QString MainFieldCaption(QStringView key);

// How a field's text fails to parse, for a player: "力量不是整数".
QString NotParsedText(const Field& field);

}  // namespace lanyue
