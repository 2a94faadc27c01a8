// Speed of the core: one complete character calculation from field texts to
// log lines, its figures alone and with their breakdown, one growth
// projection, and one load and one merge-save of a 45-line settings file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/settings_file.h"

namespace {

// The main window's values at level 99, so that no level warning is shown.
lanyue::MemoryForm Level99Form() {
    lanyue::MemoryForm form(lanyue::kMainSettingsControls);
    form.setEditText(QStringLiteral("edDJ"), QStringLiteral("99"));
    return form;
}

void CharacterCalculation(benchmark::State& state) {
    const lanyue::MemoryForm form = Level99Form();
    lanyue::RecordedOutput output;
    for (auto _ : state) {
        output.log.clear();
        benchmark::DoNotOptimize(lanyue::RunCharacterCalculation(form, output));
        benchmark::DoNotOptimize(output.log.constData());
    }
}
BENCHMARK(CharacterCalculation);

void CharacterCalculationInNewMemoryForm(benchmark::State& state) {
    for (auto _ : state) {
        const lanyue::MemoryForm form = Level99Form();
        lanyue::RecordedOutput output;
        benchmark::DoNotOptimize(lanyue::RunCharacterCalculation(form, output));
    }
}
BENCHMARK(CharacterCalculationInNewMemoryForm);

// The figures alone, as the analysis evaluates sheets: no line is built.
void SheetEvaluation(benchmark::State& state) {
    const lanyue::MemoryForm form = Level99Form();
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::EvaluateSheet(form));
}
BENCHMARK(SheetEvaluation);

// The figures with their breakdown recorded, as lanyue-cli explain and the
// 明细 view ask for them; the blocks are not rendered.
void SheetExplanation(benchmark::State& state) {
    const lanyue::MemoryForm form = Level99Form();
    for (auto _ : state) {
        lanyue::Breakdown breakdown;
        benchmark::DoNotOptimize(lanyue::ExplainSheet(form, breakdown));
        benchmark::DoNotOptimize(breakdown.steps().constData());
    }
}
BENCHMARK(SheetExplanation);

void GrowthProjection(benchmark::State& state) {
    lanyue::MemoryForm form(lanyue::kGreenSettingsControls);
    form.setComboIndex(QStringLiteral("cmbType"), 0);
    for (auto _ : state) {
        const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(form);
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
