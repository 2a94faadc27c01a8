/*
 * Compares the main window's present values with a settings file and shows what differs between
 * the two. refresh() copies the values on the window's thread and hands them with the path to
 * job_; Compare() builds both tables and the status text there, and showComparison() puts them on
 * screen. Both buttons set path_ and then go through refresh(), so a comparison has one way in.
 * While the view is hidden nothing is computed: stale_ remembers that a comparison is owed and
 * showEvent() pays it.
 */
#include "ui/analysis/compare_view.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

// What a comparison hands back: both tables' content and the status line's text.
struct Comparison {
    TableContent inputs;
    // One row per figure, or none when the file could not be read.
    TableContent figures;
    QString status;
};

namespace {

const QString kConfigFileName = u"config.txt"_s;

QString FileLabel(const QString& path) { return u"对比文件："_s + QDir::toNativeSeparators(path); }

// The headers with no rows. They serve the constructor, a failed read and, through their first
// column, the tables' names, so the first header must stay a fitting name for its table.
TableContent EmptyInputs() { return {{u"不同的输入"_s, u"对比文件"_s, u"当前"_s}, {}, {}}; }
TableContent EmptyFigures() {
    return {{u"数值"_s, u"对比文件"_s, u"当前"_s, u"变化(当前−文件)"_s}, {}, {}};
}

// The current values against the file at `path` loaded over them.
Comparison Compare(const MemoryForm& current, const QString& path) {
    Comparison comparison{EmptyInputs(), EmptyFigures(), {}};
    // Loading starts from a copy of the current values, so a setting that the load leaves alone
    // stays equal to the current one and is not listed as a difference.
    MemoryForm file = current;
    try {
        LoadFormSettings(&file, path);
    } catch (const Error& error) {
        comparison.status = u"无法读取对比文件："_s + ErrorBoxText(error.message());
        // Leaves with headers but no rows, so the tables cannot go on showing figures of a file
        // that was not read.
        return comparison;
    }

    // The file is passed first and the current values second; difference.first and
    // difference.second below fill the columns in that same order.
    for (const SettingsDifference& difference :
         DifferingSettings(current.settingsControls(), file, current)) {
        comparison.inputs.cells.append(
            {TextCell(MainFieldCaption(difference.key), difference.key),
             TextCell(ShownSettingValue(difference.key, difference.first)),
             TextCell(ShownSettingValue(difference.key, difference.second))});
    }

    const SheetEvaluation before = EvaluateSheet(file);
    const SheetEvaluation now = EvaluateSheet(current);
    const QString none = u"—"_s;
    for (int i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<Figure>(i);
        TableCell a = NumberCell(before.completed() ? IntToStr(before[figure]) : none);
        TableCell b = NumberCell(now.completed() ? IntToStr(now[figure]) : none);
        // The change stays a dash unless both sheets complete; one completed sheet still shows its
        // own figures.
        TableCell change = NumberCell(none);
        if (before.completed() && now.completed()) {
            // Every figure is better higher: more attack, life, load, defence, damage.
            const FigureChange delta = FigureChange::Between(before[figure], now[figure]);
            change.text = SignedChange(delta);
            // A reference to the cell itself, so the mark must be set before the cells are copied
            // into the row below. With 100 in the file and 120 now, the sign is positive: b is
            // marked Better and the change Gain. With equal figures no cell is marked.
            TableCell& higher = delta.sign > 0 ? b : a;
            if (delta.sign != 0) {
                higher.mark = CellMark::Better;
                higher.toolTip = u"较高"_s;
                change.mark = delta.sign > 0 ? CellMark::Gain : CellMark::Loss;
            }
        }
        comparison.figures.cells.append({TextCell(FigureLabel(figure)), a, b, change});
    }

    // A calculation that stops takes the place of the count of differing inputs in the status
    // line. If both stop, each gets a line of its own, the file's first.
    QStringList problems;
    if (!before.completed())
        problems << u"对比文件的计算未完成："_s + StopText(before, StopWording::NamingField);
    if (!now.completed())
        problems << u"当前数值的计算未完成："_s + StopText(now, StopWording::NamingField);
    if (problems.isEmpty())
        comparison.status = comparison.inputs.rowCount() == 0
                                ? u"输入与对比文件相同。"_s
                                : u"有 %1 项输入不同。"_s.arg(comparison.inputs.rowCount());
    else
        comparison.status = problems.join(u'\n');
    return comparison;
}

}  // namespace

// Starts no comparison: stale_ begins as true, so the first showEvent() does. `values` is kept by
// reference and must outlive the view.
CompareView::CompareView(const FormValues& values, QWidget* parent)
    : QWidget(parent), values_(values), path_(DefaultSettingsPath(kConfigFileName)) {
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(u"lblFile"_s);
    fileLabel_->setTextFormat(Qt::PlainText);
    fileLabel_->setWordWrap(true);
    chooseButton_ = new QPushButton(u"选择配置文件…"_s, this);
    chooseButton_->setObjectName(u"btnChooseFile"_s);
    configButton_ = new QPushButton(u"与 config.txt 对比"_s, this);
    configButton_->setObjectName(u"btnCompareConfig"_s);
    // Each table named for a screen reader after its first column's header.
    inputsModel_ = new TableModel(this);
    inputsModel_->setContent(EmptyInputs());
    inputsTable_ = new TableView(inputsModel_, u"tblInputs"_s, EmptyInputs().columns.first(),
                                 TableView::Sizing::Scrolls, this);
    figuresModel_ = new TableModel(this);
    figuresModel_->setContent(EmptyFigures());
    figuresTable_ = new TableView(figuresModel_, u"tblFigures"_s, EmptyFigures().columns.first(),
                                  TableView::Sizing::Scrolls, this);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(u"lblStatus"_s);
    MarkStatusLine(statusLabel_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fileLabel_, 1);
    buttons->addWidget(chooseButton_);
    buttons->addWidget(configButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(inputsTable_, 1);
    layout->addWidget(figuresTable_, 2);
    layout->addWidget(statusLabel_);

    job_ = new BackgroundJob(this);
    job_->setObjectName(u"jobCompare"_s);
    connect(job_, &BackgroundJob::slow, this, [this] { statusLabel_->setText(BusyText()); });
    // Changes the status line alone; the tables keep the rows of the last finished comparison.
    connect(job_, &BackgroundJob::failed, this,
            [this](const QString& message) { statusLabel_->setText(u"无法对比："_s + message); });
    connect(chooseButton_, &QPushButton::clicked, this, &CompareView::chooseFile);
    connect(configButton_, &QPushButton::clicked, this, &CompareView::compareWithConfig);
    // Names the file before the first refresh(), which would otherwise be the first to fill the
    // label.
    fileLabel_->setText(FileLabel(path_));
}

void CompareView::chooseFile() {
    const QString path = ChooseSettingsFileToLoad(this, lastChosen_);
    // An empty path means that no file was chosen; the comparison on screen and path_ stay as they
    // are.
    if (path.isEmpty()) return;
    path_ = path;
    refresh();
}

void CompareView::compareWithConfig() {
    path_ = DefaultSettingsPath(kConfigFileName);
    refresh();
}

void CompareView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

// Ends a comparison nobody is looking at. One that was still running is marked stale first, as its
// answer would otherwise be missing when the view shows again.
void CompareView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window sends a hide event too, while the widget still counts as visible; the job
    // is then left to finish.
    if (isVisible()) return;  // minimised
    if (job_->isBusy()) stale_ = true;
    job_->cancel();
}

void CompareView::refresh() {
    if (!isVisible()) {
        // A running job holds older values or an older path, so its answer is no longer wanted.
        job_->cancel();
        stale_ = true;
        return;
    }
    stale_ = false;
    // Set before the job starts, so the label already names the new file while the tables still
    // hold the previous comparison.
    fileLabel_->setText(FileLabel(path_));
    // The file is read away from the window's thread: a slow disk never holds it.
    job_->start([current = CopyOfMainValues(values_),
                 path = path_](std::stop_token) { return Compare(current, path); },
                [this](const Comparison& comparison) { showComparison(comparison); });
}

void CompareView::showComparison(const Comparison& comparison) {
    inputsModel_->setContent(comparison.inputs);
    figuresModel_->setContent(comparison.figures);
    statusLabel_->setText(comparison.status);
}

}  // namespace lanyue::ui
