// Speed of the core: one complete character calculation from field texts to
// log lines, its figures alone and with their breakdown, one growth
// projection and the growth table, one load and one merge-save of a 45-line
// settings file, and the analysis: point values, the planner, a curve, and
// the matrix of eight builds against eight opponents; one write of 历史.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "core/breakdown.h"
#include "core/builds.h"
#include "core/character_calc.h"
#include "core/curve.h"
#include "core/fields.h"
#include "core/green_calc.h"
#include "core/history.h"
#include "core/memory_form.h"
#include "core/point_analysis.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

namespace {

// The main window's values at level 99, so that no level warning is shown.
lanyue::MemoryForm Level99Form() {
    lanyue::MemoryForm form(lanyue::kMainFields);
    form.setEditText(u"edDJ"_s, u"99"_s);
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

// A level-99 character with 600 points to spend.
lanyue::MemoryForm PlanningForm() {
    lanyue::MemoryForm form = Level99Form();
    for (auto [name, text] : {std::pair{u"edTP", u"100"},
                              {u"edLL", u"150"},
                              {u"edJG", u"80"},
                              {u"edYS", u"120"},
                              {u"edWQX", u"300"},
                              {u"edWQS", u"520"},
                              {u"edHFX", u"40"},
                              {u"edHFS", u"90"},
                              {u"edBGX", u"100"},
                              {u"edBGS", u"210"},
                              {u"edSMS", u"300"},
                              {u"edJQB", u"12.5"},
                              {u"edDFFY", u"900"},
                              {u"edDFYF", u"40"}})
        form.setEditText(QString::fromUtf16(name), QString::fromUtf16(text));
    form.setChecked(u"chkWQCY"_s, true);
    return form;
}

void PointValuesOfFourAttributes(benchmark::State& state) {
    const lanyue::MemoryForm form = PlanningForm();
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::ComputePointValues(form, 1));
}
BENCHMARK(PointValuesOfFourAttributes);

// The case: P = 600, damage, at least some life and some defence.
lanyue::PlanRequest Plan600() {
    lanyue::PlanRequest request;
    request.points = 600;
    request.objective = lanyue::Objective::Damage;
    request.minimums = {{lanyue::Objective::Life, 4000}, {lanyue::Objective::Defence, 700}};
    return request;
}

void Planner600TwoMinimums(benchmark::State& state) {
    const lanyue::MemoryForm form = PlanningForm();
    const lanyue::PlanRequest request = Plan600();
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::PlanPoints(form, request));
}
BENCHMARK(Planner600TwoMinimums)->Unit(benchmark::kMillisecond);

void Planner600LifeObjective(benchmark::State& state) {
    const lanyue::MemoryForm form = PlanningForm();
    lanyue::PlanRequest request = Plan600();
    request.objective = lanyue::Objective::Life;
    request.minimums = {{lanyue::Objective::Damage, 9000}, {lanyue::Objective::Spirit, 2500}};
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::PlanPoints(form, request));
}
BENCHMARK(Planner600LifeObjective)->Unit(benchmark::kMillisecond);

// Every split over the tables: the tests' reference.
void Planner600Enumerated(benchmark::State& state) {
    const lanyue::MemoryForm form = PlanningForm();
    const lanyue::PlanRequest request = Plan600();
    for (auto _ : state)
        benchmark::DoNotOptimize(lanyue::PlanPoints(form, request, lanyue::PlanSearch::Enumerate));
}
BENCHMARK(Planner600Enumerated)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sheets hardest for the planner, at the most points it plans: figures
// that fall as points are added (negative percentages, a negative armour
// total near zero, whose defence falls and rises by turns), attributes at the
// 32-bit edge and a life that leaves 64 bits on part of the splits.
lanyue::MemoryForm With(lanyue::MemoryForm form,
                        std::initializer_list<std::pair<const char16_t*, const char16_t*>> edits) {
    for (auto [name, text] : edits)
        form.setEditText(QString::fromUtf16(name), QString::fromUtf16(text));
    return form;
}

void PlanAtMostPoints(benchmark::State& state, const lanyue::MemoryForm& form,
                      lanyue::Objective objective, std::vector<lanyue::PlanMinimum> minimums) {
    lanyue::PlanRequest request;
    request.points = lanyue::kMaxPlanPoints;
    request.objective = objective;
    request.minimums = std::move(minimums);
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::PlanPoints(form, request));
}

// lanyue-cli plan --points 2000 --objective life --set SMB=-150
void Planner2000NegativeLifePercentage(benchmark::State& state) {
    lanyue::MemoryForm form(lanyue::kMainFields);
    PlanAtMostPoints(state, With(form, {{u"edSMB", u"-150"}}), lanyue::Objective::Life, {});
}
BENCHMARK(Planner2000NegativeLifePercentage)->Unit(benchmark::kMillisecond);

// Two negative percentages, damage with minimums on both of their vitals.
void Planner2000TwoNegativePercentagesTwoMinimums(benchmark::State& state) {
    PlanAtMostPoints(state, With(PlanningForm(), {{u"edSMB", u"-150"}, {u"edJQB", u"-120"}}),
                     lanyue::Objective::Damage,
                     {{lanyue::Objective::Life, -9000}, {lanyue::Objective::Spirit, -3000}});
}
BENCHMARK(Planner2000TwoNegativePercentagesTwoMinimums)->Unit(benchmark::kMillisecond);

// A negative armour total near zero: the defence as objective over the JG
// values that meet a life minimum and a defence minimum.
void Planner2000DefenceOfNegativeArmour(benchmark::State& state) {
    PlanAtMostPoints(state,
                     With(PlanningForm(), {{u"edFTK", u"-60"},
                                           {u"edFKJ", u"0"},
                                           {u"edFXZ", u"0"},
                                           {u"edFYYD", u"0"},
                                           {u"edFYQT", u"0"}}),
                     lanyue::Objective::Defence,
                     {{lanyue::Objective::Life, 5000}, {lanyue::Objective::Defence, -100}});
}
BENCHMARK(Planner2000DefenceOfNegativeArmour)->Unit(benchmark::kMillisecond);

// 体魄 1,000 below the 32-bit edge and a life that leaves 64 bits from 4,620
// above the sheet's life sum on; stamina as objective, at least some life.
void Planner2000At64BitEdges(benchmark::State& state) {
    PlanAtMostPoints(state,
                     With(PlanningForm(), {{u"edTP", u"2147482647"}, {u"edSMB", u"53687097600"}}),
                     lanyue::Objective::Stamina, {{lanyue::Objective::Life, 0}});
}
BENCHMARK(Planner2000At64BitEdges)->Unit(benchmark::kMillisecond);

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
    lanyue::MemoryForm form(lanyue::kGreenFields);
    form.setComboIndex(u"cmbType"_s, 0);
    for (auto _ : state) {
        const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(form);
        benchmark::DoNotOptimize(lanyue::FirstFailingGreenCheck(sheet));
        lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
        benchmark::DoNotOptimize(projection.data());
    }
}
BENCHMARK(GrowthProjection);

// Every level from 9 to 99.
void GrowthTableOf91Levels(benchmark::State& state) {
    lanyue::MemoryForm form(lanyue::kGreenFields);
    form.setComboIndex(u"cmbType"_s, 0);
    form.setEditText(u"edLevelInit"_s, u"9"_s);
    form.setEditText(u"edLevelEnd"_s, u"99"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(lanyue::GrowthTable(lanyue::ReadGreenSheet(form)));
}
BENCHMARK(GrowthTableOf91Levels);

// The opponent's defence from 0 to 1000: 1,001 evaluations of the sheet.
void CurveOf1001Points(benchmark::State& state) {
    const lanyue::MemoryForm form = Level99Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lanyue::ComputeCurve(form, lanyue::main_field::DFFY, {0, 1000, 1}));
}
BENCHMARK(CurveOf1001Points)->Unit(benchmark::kMillisecond);

struct SettingsFixture {
    QTemporaryDir dir;
    QString path = dir.filePath(u"config.txt"_s);
    lanyue::MemoryForm form{lanyue::kMainFields};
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

// Eight builds and eight opponents as files, as the 方案 tab keeps them.
struct MatrixFixture {
    QTemporaryDir dir;
    QStringList buildPaths;
    QList<lanyue::KeptFile> opponentFiles;
    MatrixFixture() {
        for (int i = 0; i < 8; ++i) {
            lanyue::MemoryForm build = Level99Form();
            build.setEditText(u"edLL"_s, QString::number(100 + 25 * i));
            buildPaths << dir.filePath(u"build%1.txt"_s.arg(i));
            lanyue::SaveFormSettings(&build, buildPaths.last());
            lanyue::MemoryForm opponent(lanyue::kMainFields);
            opponent.setEditText(u"edDFFY"_s, QString::number(100 * i));
            opponentFiles.append(
                {u"opponent%1"_s.arg(i), dir.filePath(u"opponent%1.txt"_s.arg(i))});
            lanyue::SaveOpponent(opponent, opponentFiles.last().path);
        }
    }
};

// The 64 cells of builds and opponents already read.
void Matrix8x8(benchmark::State& state) {
    MatrixFixture fixture;
    std::vector<lanyue::MemoryForm> builds;
    for (const QString& path : fixture.buildPaths) builds.push_back(lanyue::LoadBuild(path));
    QList<lanyue::Opponent> opponents;
    for (const lanyue::KeptFile& file : fixture.opponentFiles)
        opponents.append(lanyue::ReadOpponent(file));
    for (auto _ : state) benchmark::DoNotOptimize(lanyue::EvaluateMatrix(builds, opponents));
}
BENCHMARK(Matrix8x8)->Unit(benchmark::kMillisecond);

// The same with the sixteen files read first, as after a change in a folder.
void Matrix8x8FromFiles(benchmark::State& state) {
    MatrixFixture fixture;
    for (auto _ : state) {
        std::vector<lanyue::MemoryForm> builds;
        for (const QString& path : fixture.buildPaths) builds.push_back(lanyue::LoadBuild(path));
        QList<lanyue::Opponent> opponents;
        for (const lanyue::KeptFile& file : fixture.opponentFiles)
            opponents.append(lanyue::ReadOpponent(file));
        benchmark::DoNotOptimize(lanyue::EvaluateMatrix(builds, opponents));
    }
}
BENCHMARK(Matrix8x8FromFiles)->Unit(benchmark::kMillisecond);

// A history of `count` entries of one 计算 each (the main window's 45-line
// settings file), each sheet a little different so that none is the one
// before it again.
struct HistoryFixture {
    explicit HistoryFixture(int count) {
        const QByteArray file = lanyue::SheetFileBytes(Level99Form());
        entry = lanyue::SheetHistoryEntry(lanyue::ShareWindow::Main, u"计算"_s, file);
        for (int i = 0; i < count; ++i) append();
    }
    void append() {
        lanyue::HistoryEntry next = entry;
        next.file += "N=" + QByteArray::number(++written) + "\r\n";
        lanyue::AppendHistory(path, next);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(u"config.history"_s);
    lanyue::HistoryEntry entry;
    int written = 0;
};

// One 计算's entry into a history of 1 and of 1,000: one line appended and
// on the disk, whatever the file holds. A hundred writes each, so that the
// one of 1,000 stays short of its compaction.
void HistoryWrite(benchmark::State& state) {
    HistoryFixture history(int(state.range(0)));
    for (auto _ : state) history.append();
    state.counters["file_bytes"] = double(QFileInfo(history.path).size());
}
BENCHMARK(HistoryWrite)->Arg(1)->Arg(1000)->Iterations(100)->Unit(benchmark::kMillisecond);

// The same at 1,000 after another window's compaction: the file under the
// name is another one, its line feeds counted afresh.
void HistoryWriteToAnotherFile(benchmark::State& state) {
    HistoryFixture history(1000);
    const QString copy = history.dir.filePath(u"copy.history"_s);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(history.path, copy);
        QFile::remove(history.path);
        QFile::rename(copy, history.path);
        state.ResumeTiming();
        history.append();
    }
}
BENCHMARK(HistoryWriteToAnotherFile)->Iterations(100)->Unit(benchmark::kMillisecond);

// The write that finds 1,100 entries: the file replaced by its newest 1,000.
void HistoryCompaction(benchmark::State& state) {
    HistoryFixture history(1100);
    const QString full = history.dir.filePath(u"full.history"_s);
    QFile::copy(history.path, full);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(history.path);
        QFile::copy(full, history.path);
        state.ResumeTiming();
        history.append();
    }
    state.counters["file_bytes"] = double(QFileInfo(history.path).size());
}
BENCHMARK(HistoryCompaction)->Iterations(30)->Unit(benchmark::kMillisecond);

// The entry itself: the sheet's figures from the bytes written.
void HistoryEntryOfASheet(benchmark::State& state) {
    const QByteArray file = lanyue::SheetFileBytes(Level99Form());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lanyue::SheetHistoryEntry(lanyue::ShareWindow::Main, u"计算"_s, file));
}
BENCHMARK(HistoryEntryOfASheet);

}  // namespace
