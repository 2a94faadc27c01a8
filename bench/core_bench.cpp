// Speed of the core: one complete character calculation from field texts to
// log lines, one growth projection, and one load and one merge-save of a
// 45-line settings file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/settings_file.h"

namespace {

// The main window's texts in a flat table, as a window hands them over.
class FieldTexts : public lanyue::CalcWindow {
public:
    FieldTexts() {
        for (const lanyue::ControlDefault& control : lanyue::kMainSettingsControls)
            fields_[control.name] = QString::fromUtf16(control.value);
        fields_["edDJ"] = QStringLiteral("99");  // no level warnings
    }
    QString text(const char* name) const override {
        const auto field = fields_.find(name);
        return field != fields_.end() ? field->second : QString();
    }
    bool checked(const char*) const override { return false; }
    void appendLine(const QString& line) override { lines.append(line); }
    void showMessage(const QString&) override {}

    QStringList lines;

private:
    std::unordered_map<std::string_view, QString> fields_;
};

void CharacterCalculation(benchmark::State& state) {
    FieldTexts window;
    for (auto _ : state) {
        window.lines.clear();
        benchmark::DoNotOptimize(lanyue::RunCharacterCalculation(window));
        benchmark::DoNotOptimize(window.lines.constData());
    }
}
BENCHMARK(CharacterCalculation);

void CharacterCalculationInMemoryForm(benchmark::State& state) {
    for (auto _ : state) {
        lanyue::MemoryForm form(lanyue::kMainSettingsControls);
        form.setEditText(QStringLiteral("edDJ"), QStringLiteral("99"));
        benchmark::DoNotOptimize(lanyue::RunCharacterCalculation(form));
    }
}
BENCHMARK(CharacterCalculationInMemoryForm);

void GrowthProjection(benchmark::State& state) {
    lanyue::MemoryForm form(lanyue::kGreenSettingsControls);
    for (auto _ : state) {
        const lanyue::GreenWeaponSheet sheet =
            lanyue::ReadGreenSheet([&](const char* name) { return form.text(name); }, 0);
        benchmark::DoNotOptimize(lanyue::FirstFailingGreenCheck(sheet));
        lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
        benchmark::DoNotOptimize(projection.data());
    }
}
BENCHMARK(GrowthProjection);

struct SettingsFixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config.txt"));
    lanyue::MemoryForm form{lanyue::kMainSettingsControls};
    SettingsFixture() { lanyue::SaveFormSettings(&form, path); }  // the 45-line file
};

void SettingsLoad(benchmark::State& state) {
    SettingsFixture fixture;
    for (auto _ : state) lanyue::LoadFormSettings(&fixture.form, fixture.path);
}
BENCHMARK(SettingsLoad);

void SettingsMergeSave(benchmark::State& state) {
    SettingsFixture fixture;
    for (auto _ : state) lanyue::SaveFormSettings(&fixture.form, fixture.path);
}
BENCHMARK(SettingsMergeSave);

}  // namespace
