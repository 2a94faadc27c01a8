// Shared by the tests: readable failure output for Qt texts, row names for
// parameterised tables, the message of a raised Error, and the result log of
// the main window's built-in values.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "core/numeric.h"

// GoogleTest finds these by argument-dependent lookup, so they live beside
// QString and QByteArray in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding(" =").toStdString() << '"';
}

namespace lanyue::test {

using namespace Qt::StringLiterals;

// The name of a table row: its `name` field.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

// A number within a row's name, which takes only letters, digits and '_'.
inline std::string NameNumber(std::int64_t n) {
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// What a Chinese player could not read in a text of the analysis: each run
// of Latin letters but "PG" and "YG" (the game's own names of the physical
// and elemental attack, which the fields' captions and the log use too), and
// the braces of a name left unresolved.
inline QStringList ForeignWords(const QString& text) {
    static const QRegularExpression kRuns(u"[A-Za-z]+|[{}]"_s);
    QStringList foreign;
    for (const QRegularExpressionMatch& match : kRuns.globalMatch(text)) {
        const QString run = match.captured();
        if (run != u"PG" && run != u"YG") foreign.append(run);
    }
    return foreign;
}

// A path as messages show it: with the platform's separators.
inline QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// The message of the Error that the action raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QString();
}

// The result log after one "计算" on the main window's built-in values: its
// entries, the damage entry as one entry with CR LF between its lines.
inline QStringList BuiltInValuesLog() {
    const QString separator = u"--------------------------------------"_s;
    return {
        separator,
        u"PG下限:16  F6显示PG:武器PG下限=1.00"_s,
        u"PG上限:32  F6显示PG:武器PG上限=1.03"_s,
        u"YG下限:10  F6显示YG:武器YG下限=1.00"_s,
        u"YG上限:24  F6显示YG:武器YG上限=1.09"_s,
        u"总PG:48； 总YG:34； 总攻:82"_s,
        u"生命:75"_s,
        u"精气:57"_s,
        u"体力:45"_s,
        u"负重:155"_s,
        u"防御:280 F6防御:装备防御比率=1.04"_s,
        separator,
        u"对99级普防450元防95%造成的伤害为(等级修正：4.0%)：\r\n"
        "普伤：0-0；实际普伤：0-0(普伤+附伤-对方伤害减免)\r\n"
        "元伤：60-134\r\n"
        "总伤：60-134(输出总伤害)"_s,
    };
}

}  // namespace lanyue::test
