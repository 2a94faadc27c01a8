// One press of "计算" with arbitrary texts in the main window's fields: it
// completes, stops at a check or raises its error, and never crashes or
// overflows. The input's lines become the fields' texts in component order,
// and the first byte ticks the two check boxes.
#include <QByteArray>
#include <QList>

#include <cstdint>

#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/memory_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lanyue::SetDecimalSeparator(QLatin1Char('.'));
    lanyue::MemoryForm form(lanyue::kMainSettingsControls);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> lines = bytes.split('\n');
    qsizetype next = 0;
    for (const lanyue::SettingsControl& control : form.settingsControls()) {
        if (next >= lines.size()) break;
        if (control.kind == lanyue::SettingsKind::Edit)
            form.setEditText(control.name, QString::fromUtf8(lines[next++]));
    }
    if (size > 0) {
        form.setChecked(QStringLiteral("chkWQCY"), (data[0] & 1) != 0);
        form.setChecked(QStringLiteral("chkXZ"), (data[0] & 2) != 0);
    }
    lanyue::RecordedOutput output;
    try {
        lanyue::RunCharacterCalculation(form, output);
    } catch (const lanyue::Error&) {
    }
    return 0;
}
