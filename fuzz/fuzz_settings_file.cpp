// Any bytes as a settings file: split into lines, read the values of a few
// keys, merge entries into the lines and write them out again. Nothing may
// crash, and what a save writes must split back into exactly the lines it was
// built from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/numeric.h"
#include "core/settings_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasLineBreakOrNul(QByteArrayView line) {
    return line.contains('\r') || line.contains('\n') || line.contains('\0');
}

bool IsTrimmed(const QString& text) {
    return text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lanyue;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const SettingsLines lines = SplitTextLines(bytes);
    for (const QByteArray& line : lines) {
        Check(!HasLineBreakOrNul(line));
        const QString value = SettingsValueText(line);
        // At most 10 bytes, and no byte decodes to more than one character.
        Check(value.size() <= 10);
        Check(IsTrimmed(value));
    }
    DecodeGbk(bytes);

    // Keys where one begins another, as in the green weapon window.
    const QString keys[] = {"PGX", "PGXEnd", "FY", "FYJY", "DJ"};
    QList<std::pair<QString, QString>> entries;
    for (const QString& key : keys) {
        const std::optional<QString> value = FindSettingsValue(lines, key);
        entries.append({key, value ? *value + "1" : QString("0")});
    }
    // A value taken from the raw bytes, which may hold what a save must refuse.
    entries.append({"Raw", DecodeGbk(bytes.first(std::min<qsizetype>(bytes.size(), 16)))});

    // A save refuses exactly the values that GBK cannot hold or that would
    // break the line.
    bool anyRefused = false;
    QList<std::pair<QString, QString>> accepted;
    for (const auto& entry : entries) {
        const QString& value = entry.second;
        const bool refused = !EncodeGbk(value) || value.contains(u'\r') || value.contains(u'\n') ||
                             value.contains(QChar(0));
        anyRefused = anyRefused || refused;
        if (!refused) accepted.append(entry);
    }
    try {
        MergeSettingsEntries(lines, entries);
        Check(!anyRefused);
    } catch (const Error&) {
        Check(anyRefused);
    }
    entries = accepted;
    const SettingsLines merged = MergeSettingsEntries(lines, entries);

    Check(merged.size() >= lines.size());
    Check(merged.size() <= lines.size() + entries.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (merged[i] == lines[i]) continue;
        // A changed line is an entry whose key the old line begins with.
        bool replaced = false;
        for (const auto& [key, value] : entries) {
            replaced = replaced || (SettingsLineMatchesKey(lines[i], key.toLatin1()) &&
                                    merged[i].startsWith(key.toLatin1() + '='));
        }
        Check(replaced);
    }

    QByteArray written;
    for (const QByteArray& line : merged) written += line + "\r\n";
    Check(SplitTextLines(written) == merged);
    return 0;
}
