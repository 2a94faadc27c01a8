// The armour set list: one set per line, «name:helmet body boots». Picking a
// set fills the helmet, body armour and boots fields from its line.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lanyue {

inline constexpr char16_t kArmourSetFileName[] = u"套装防御.txt";

struct ArmourPieces {
    QString helmet;  // edFTK
    QString body;    // edFKJ
    QString boots;   // edFXZ
};

// Splits a set line after its first ":"; nullopt when the line holds no ":".
std::optional<ArmourPieces> SplitArmourSetLine(QStringView line);

// The set name: the text before the first ":", empty when there is none.
QString ArmourSetName(QStringView line);

// The lines of the set list file exactly as read (GBK, the line rules of a
// settings file), empty lines included; "Cannot open file %s" when the file
// cannot be read.
QStringList ReadArmourSetList(const QString& path);

}  // namespace lanyue
