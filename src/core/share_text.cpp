/*
 * Turns a share code reading into changes on a sheet, and a sheet into text that can be pasted.
 * Applying and previewing both look values up by settings key in the reading's entries, and
 * neither checks its fault, so that check is left to the caller. The summary reads the form,
 * evaluates it, and ends with a code made from the same form.
 */
#include "core/share_text.h"

#include <optional>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

namespace F = main_field;

QString Joined(const QStringList& parts) { return parts.join(u" · "_s); }

}  // namespace

void ApplyShareCode(SettingsForm* form, const ShareCodeReading& reading) {
    ApplySettingsValues(form, ValueAmong(reading.entries));
}

QList<ShareCodeChange> ShareCodeChanges(ShareWindow window, const SettingsForm& current,
                                        const ShareCodeReading& reading,
                                        const QStringList& armourSets) {
    const FieldTable table = ShareFields(window);
    const SettingsValueLookup valueOf = ValueAmong(reading.entries);
    QList<ShareCodeChange> changes;
    for (const SettingsControl& control : current.settingsControls()) {
        const QString key = SettingsKey(control);
        const std::optional<QString> after = valueOf(key);
        // A control whose key has no entry in the reading is left out of the list.
        if (!after) continue;
        const QString before = ControlSettingsValue(current, control);
        // Settings values are compared as exact text, before any wording for display: "10" against
        // "010" counts as a change.
        if (before == *after) continue;
        // A key with no field in the table still gets a row, with the key itself as its caption.
        const Field* field = FieldForKey(table, key);
        changes.append({key, field ? field->captionText() : key,
                        ShownSettingValue(table, key, before, armourSets),
                        ShownSettingValue(table, key, *after, armourSets)});
    }
    return changes;
}

QString ResultSummary(const FormValues& form, const QStringList& armourSets) {
    auto text = [&form](const Field& field) -> QString {
        return form.editText(field.controlName());
    };
    auto shown = [](const Field& field, const QString& value) -> QString {
        return field.captionText() + u' ' + (value.isEmpty() ? u"（空）"_s : value);
    };
    QStringList lines;
    lines << u"澜岳属性计算"_s;
    // The rebirth tier is a combo box, so its index is passed on as a settings value to be worded.
    lines << Joined(
        {shown(F::DJ, text(F::DJ)),
         ShownSettingValue(F::ZS.keyText(), QString::number(form.comboIndex(F::ZS.controlName()))),
         shown(F::CW, text(F::CW))});
    lines << Joined({shown(F::TP, text(F::TP)), shown(F::LL, text(F::LL)),
                     shown(F::JG, text(F::JG)), shown(F::YS, text(F::YS))});

    const SheetEvaluation evaluation = EvaluateSheet(form);
    if (evaluation.completed()) {
        // Each pass reads four figures, so kFigureCount must be a multiple of 4: twelve give rows
        // starting at 0, 4 and 8.
        for (int row = 0; row < kFigureCount; row += 4) {
            QStringList figures;
            for (int i = row; i < row + 4; ++i)
                figures << FigureLabel(static_cast<Figure>(i)) + u' ' +
                               IntToStr(evaluation.figures[std::size_t(i)]);
            lines << Joined(figures);
        }
        // The damage line as the log has it: the opponent, then the total.
        RecordedOutput output;
        // The evaluation supplies the figures; the log text comes from this separate run into a
        // recording output, made only for a sheet that completed.
        RunCharacterCalculation(form, output);
        const QStringList paragraph =
            LogEntryText(output.log.value(output.log.size() - 1)).split(u'\n');
        lines << paragraph.value(0) + paragraph.value(paragraph.size() - 1);
    } else {
        lines << u"未能计算："_s + StopText(evaluation);
    }
    // A stopped sheet gets its code too; if making it raises, no summary is returned at all.
    lines << u"配置口令："_s + MakeShareCode(ShareWindow::Main, form, armourSets);
    return lines.join(u'\n') + u'\n';
}

}  // namespace lanyue
