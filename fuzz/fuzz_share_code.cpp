// Any bytes, as a chat message that may hold a 配置口令, or (after a first
// byte 0 for the main window, 1 for the green one) as the values of a sheet
// separated by "|". Nothing may crash; a code that reads is exactly the code that its
// sheet makes, so reading is exact and every sheet has one code; a sheet's
// code reads back to what a settings file holds for it, and a sheet whose
// code cannot be made is one that a save refuses, or one with an input that
// the load of its saved file would cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/gbk.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/share_code.h"

namespace {

using namespace lanyue;

void Check(bool condition) {
    if (!condition) std::abort();
}

MemoryForm FormOf(ShareWindow window, const ShareCodeReading& reading) {
    MemoryForm form(ShareFields(window));
    form.setItemCount(main_field::TZFY.controlName(), 1);
    ApplySettingsValues(&form, [&reading](const QString& key) -> std::optional<QString> {
        for (const auto& [entryKey, value] : reading.entries)
            if (entryKey == key) return value;
        return std::nullopt;
    });
    return form;
}

QByteArray SavedBytes(const MemoryForm& form) {
    return SettingsFileBytes(MergeSettingsEntries({}, FormSettingsEntries(form)));
}

// Whether the load of the sheet's saved file would cut an input.
bool LoadCuts(ShareWindow window, const MemoryForm& sheet) {
    for (const Field* field : ShareFields(window)) {
        if (field->parse == ParseRule::Text || field->kind == SettingsKind::CheckBox) continue;
        const std::optional<QByteArray> encoded =
            EncodeGbk(ControlSettingsValue(sheet, {field->controlName(), field->kind}));
        if (encoded && encoded->size() > kSettingsValueBytes) return true;
    }
    return false;
}

void ReadAsText(const QString& text) {
    for (ShareWindow window : {ShareWindow::Main, ShareWindow::Green}) {
        ShareCodeReading reading = ReadShareCode(text, window);
        if (!reading.ok()) continue;
        // Read again with a receiver's list that holds the set, if one travels.
        QStringList sets;
        if (reading.armourSet) {
            sets.append(*reading.armourSet);
            reading = ReadShareCode(text, window, sets);
            Check(reading.ok());
        }
        const QString found = text.sliced(reading.span.start, reading.span.length)
                                  .normalized(QString::NormalizationForm_KC)
                                  .toUpper();
        const MemoryForm sheet = FormOf(window, reading);
        try {
            Check(MakeShareCode(window, sheet, sets) == found);
        } catch (const Error&) {
            // The first version made codes of inputs a load cuts; no code is made of them now.
            Check(LoadCuts(window, sheet));
        }
    }
}

void MakeFromValues(QByteArrayView bytes) {
    const ShareWindow window = bytes[0] == 1 ? ShareWindow::Green : ShareWindow::Main;
    const FieldTable fields = ShareFields(window);
    const QStringList values = DecodeGbk(bytes.sliced(1)).split(u'|');
    MemoryForm sent(fields);
    for (qsizetype i = 0; i < values.size() && i < static_cast<qsizetype>(fields.size()); ++i)
        sent.setValue(*fields[static_cast<std::size_t>(i)], values[i]);
    bool saveRefuses = false;
    try {
        MergeSettingsEntries({}, FormSettingsEntries(sent));
    } catch (const Error&) {
        saveRefuses = true;
    }
    const bool loadCuts = LoadCuts(window, sent);
    QString code;
    try {
        code = MakeShareCode(window, sent);
    } catch (const Error&) {
        Check(saveRefuses || loadCuts);
        return;
    }
    Check(!saveRefuses && !loadCuts);
    const ShareCodeReading reading = ReadShareCode(code, window);
    Check(reading.ok() && reading.span.start == 0 && reading.span.length == code.size());
    Check(SavedBytes(FormOf(window, reading)) == SavedBytes(sent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A sheet costs far more to build than a text to search, so each input
    // is one or the other.
    if (!bytes.isEmpty() && (bytes[0] == 0 || bytes[0] == 1))
        MakeFromValues(bytes);
    else
        ReadAsText(QString::fromUtf8(bytes));
    return 0;
}
