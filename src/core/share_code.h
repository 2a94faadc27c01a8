// 配置口令: a whole sheet of one window as one short line of letters and
// digits, for chat groups and forums. Making one reads the window's settings
// values, keeps those that differ from the designed values, packs them into
// bits (whole numbers as numbers, every other text as its GBK bytes), writes
// the bits five to a character and appends a checksum. Reading finds the code
// in a longer text, checks its prefix and checksum, unpacks it and gives back
// every field's settings value, ready for ApplySettingsValues. The format is
// in docs/files.md; a code of this first version must read the same forever.
//
// The armour set travels as its line of 套装防御.txt, not as its index: the
// maker is given the sender's set list and the reader the receiver's.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/fields.h"
#include "core/form_values.h"

namespace lanyue {

enum class ShareWindow : std::uint8_t { Main, Green };

// kMainFields or kGreenFields.
FieldTable ShareFields(ShareWindow window);
// The window whose fields `table` is: Green for kGreenFields, else Main.
ShareWindow ShareWindowOf(FieldTable table);

// The code of a window's values, in upper case. `armourSets` is the sender's
// set list (the items of cmbTZFY), from which a chosen set travels as its
// line; a green window has none. A code carries the sheet that the settings
// file it imports to loads, so a value that file cannot hold (no GBK form, a
// line break) or an input that its load would cut (more bytes than a load
// takes) has no code: raises an error naming the field, in the player's
// words («力量的值超过 10 个字节，设置文件存不下»). A text the program writes
// (the experience) travels whole: no calculation reads it back.
QString MakeShareCode(ShareWindow window, const FormValues& values,
                      const QStringList& armourSets = {});

// Where a code stands in a text, in its characters.
struct ShareCodeSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The first code at or after `from`: its prefix, not right after another
// letter or digit, and the letters and digits that follow it. Full-width
// letters and digits count as their half-width forms, and case does not
// matter. nullopt when the text holds none.
std::optional<ShareCodeSpan> FindShareCode(QStringView text, qsizetype from = 0);

enum class ShareCodeFault : std::uint8_t {
    NoCode,        // the text holds no code
    Damaged,       // a character is wrong, missing or added
    OtherWindow,   // a code of the other window
    NewerVersion,  // made by a later version of the program
};

struct ShareCodeReading {
    std::optional<ShareCodeFault> fault;
    ShareCodeSpan span;  // the code read, or the first one found when none reads
    // Every field of the window with its settings value, in component order;
    // the designed value for one the code does not carry. The armour set is
    // the index of its line in the receiver's list, or -1 when it has none.
    QList<std::pair<QString, QString>> entries;
    // The set line the code carries, whether or not the receiver has it.
    std::optional<QString> armourSet;

    bool ok() const { return !fault.has_value(); }
};

// Reads the first code of `text` that reads for this window; when none does,
// the fault of the first code found (NoCode when there is none). `armourSets`
// is the receiver's set list.
ShareCodeReading ReadShareCode(QStringView text, ShareWindow window,
                               const QStringList& armourSets = {});

// What a player is told of a fault, in the window that reads the code.
QString ShareCodeFaultText(ShareCodeFault fault, ShareWindow window);

}  // namespace lanyue
