// One press of "计算" with arbitrary texts in the main window's fields: it
// completes, stops at a check or raises its error, and never crashes or
// overflows; the recorded breakdown of the same sheet ends where the pure
// evaluation ends, with the same figures, and renders every block reached,
// in a player's words without an identifier of the code.
// The input's lines become the fields' texts in component order, and the
// first byte ticks the two check boxes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstdlib>

#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"

using namespace Qt::StringLiterals;

namespace {

// A line of 明细: not empty, and no Latin letter but those of "PG" and "YG".
bool InPlayersWords(const QString& line) {
    if (line.isEmpty()) return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) continue;
        const QStringView pair = QStringView(line).sliced(i).left(2);
        const bool bounded =
            i + 2 >= line.size() || !line[i + 2].isLetter() || line[i + 2].unicode() >= 0x3000;
        if ((pair != u"PG" && pair != u"YG") || !bounded) return false;
        ++i;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lanyue::SetDecimalSeparator(QLatin1Char('.'));
    lanyue::MemoryForm form(lanyue::kMainFields);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> lines = bytes.split('\n');
    qsizetype next = 0;
    for (const lanyue::SettingsControl& control : form.settingsControls()) {
        if (next >= lines.size()) break;
        if (control.kind == lanyue::SettingsKind::Edit)
            form.setEditText(control.name, QString::fromUtf8(lines[next++]));
    }
    if (size > 0) {
        form.setChecked(lanyue::main_field::WQCY.controlName(), (data[0] & 1) != 0);
        form.setChecked(lanyue::main_field::XZ.controlName(), (data[0] & 2) != 0);
    }
    lanyue::RecordedOutput output;
    try {
        lanyue::RunCharacterCalculation(form, output);
    } catch (const lanyue::Error&) {
    }
    lanyue::Breakdown breakdown;
    const lanyue::SheetEvaluation explained = lanyue::ExplainSheet(form, breakdown);
    const lanyue::SheetEvaluation evaluated = lanyue::EvaluateSheet(form);
    if (explained.end != evaluated.end || explained.stopText != evaluated.stopText ||
        explained.figuresReached != evaluated.figuresReached ||
        explained.figures != evaluated.figures)
        std::abort();
    for (int i = 0; i < explained.figuresReached; ++i) {
        const auto figure = static_cast<lanyue::Figure>(i);
        for (const lanyue::BreakdownRow& row :
             lanyue::BreakdownRows(breakdown, figure, lanyue::BreakdownLanguage::English))
            if (lanyue::BreakdownLine(row).isEmpty()) std::abort();
        for (const lanyue::BreakdownRow& row :
             lanyue::BreakdownRows(breakdown, figure, lanyue::BreakdownLanguage::Chinese))
            if (!InPlayersWords(lanyue::BreakdownLine(row))) std::abort();
    }
    return 0;
}
