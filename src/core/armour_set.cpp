#include "core/armour_set.h"

#include "core/numeric.h"
#include "core/text_file.h"

namespace lanyue {

namespace {

QStringView Trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.sliced(begin, end - begin);
}

// The text before the first space of `rest`, trimmed, and `rest` moved past
// that space and trimmed; empty (and `rest` kept) when there is no space. Only
// a space separates values: a tab stays inside the value.
QString TakeValue(QStringView& rest) {
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0) return QString();
    QString value = Trimmed(rest.first(space)).toString();
    rest = Trimmed(rest.sliced(space + 1));
    return value;
}

}  // namespace

std::optional<ArmourPieces> SplitArmourSetLine(QStringView line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) return std::nullopt;
    QStringView rest = Trimmed(line.sliced(colon + 1));
    ArmourPieces pieces;
    pieces.helmet = TakeValue(rest);
    pieces.body = TakeValue(rest);
    pieces.boots = rest.toString();
    return pieces;
}

QString ArmourSetName(QStringView line) {
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.first(colon).toString();
}

QStringList ReadArmourSetList(const QString& path) {
    QStringList lines;
    for (const QByteArray& line : SplitTextLines(ReadTextFile(path))) lines.append(DecodeGbk(line));
    return lines;
}

}  // namespace lanyue
