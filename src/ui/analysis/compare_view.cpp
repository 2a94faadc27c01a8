#include "ui/analysis/compare_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <limits>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/analysis/table_cells.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/base/theme.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

const QString kConfigFileName = u"config.txt"_s;

}  // namespace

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
    inputsTable_ = NewTable(this, "tblInputs", {u"不同的输入"_s, u"对比文件"_s, u"当前"_s});
    figuresTable_ =
        NewTable(this, "tblFigures", {u"数值"_s, u"对比文件"_s, u"当前"_s, u"变化(当前−文件)"_s});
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

    connect(chooseButton_, &QPushButton::clicked, this, &CompareView::chooseFile);
    connect(configButton_, &QPushButton::clicked, this, &CompareView::compareWithConfig);
    refresh();
}

void CompareView::chooseFile() {
    const QString path = ChooseSettingsFileToLoad(this, lastChosen_);
    if (path.isEmpty()) return;
    path_ = path;
    refresh();
}

void CompareView::compareWithConfig() {
    path_ = DefaultSettingsPath(kConfigFileName);
    refresh();
}

void CompareView::refresh() {
    fileLabel_->setText(u"对比文件："_s + QDir::toNativeSeparators(path_));
    inputsTable_->setRowCount(0);
    figuresTable_->setRowCount(0);

    // The file's side: the current values with the file loaded over them.
    const MemoryForm current = CopyOfMainValues(values_);
    MemoryForm file = current;
    try {
        LoadFormSettings(&file, path_);
    } catch (const Error& error) {
        statusLabel_->setText(u"无法读取对比文件："_s + ErrorBoxText(error.message()));
        return;
    }

    for (const SettingsDifference& difference :
         DifferingSettings(current.settingsControls(), file, current)) {
        const int row = inputsTable_->rowCount();
        inputsTable_->insertRow(row);
        auto* name = Cell(MainFieldCaption(difference.key));
        name->setToolTip(difference.key);
        inputsTable_->setItem(row, 0, name);
        inputsTable_->setItem(row, 1, Cell(ShownSettingValue(difference.key, difference.first)));
        inputsTable_->setItem(row, 2, Cell(ShownSettingValue(difference.key, difference.second)));
    }

    const SheetEvaluation before = EvaluateSheet(file);
    const SheetEvaluation now = EvaluateSheet(current);
    const QString none = u"—"_s;
    for (int i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<Figure>(i);
        figuresTable_->insertRow(i);
        figuresTable_->setItem(i, 0, Cell(FigureLabel(figure)));
        auto* a = Cell(before.completed() ? IntToStr(before[figure]) : none, true);
        auto* b = Cell(now.completed() ? IntToStr(now[figure]) : none, true);
        auto* change = Cell(none, true);
        if (before.completed() && now.completed()) {
            // Every figure is better higher: more attack, life, load, defence, damage.
            const FigureChange delta = FigureChange::Between(before[figure], now[figure]);
            change->setText(SignedChange(delta));
            if (delta.sign > 0) MarkBetter(b, u"较高"_s);
            if (delta.sign < 0) MarkBetter(a, u"较高"_s);
            if (delta.sign != 0)
                change->setForeground(ToneColour(delta.sign > 0 ? Tone::Gain : Tone::Loss));
        }
        figuresTable_->setItem(i, 1, a);
        figuresTable_->setItem(i, 2, b);
        figuresTable_->setItem(i, 3, change);
    }
    NameRowsByFirstColumn(inputsTable_);
    NameRowsByFirstColumn(figuresTable_);

    QStringList problems;
    if (!before.completed())
        problems << u"对比文件的计算未完成："_s + StopText(before, StopWording::NamingField);
    if (!now.completed())
        problems << u"当前数值的计算未完成："_s + StopText(now, StopWording::NamingField);
    if (problems.isEmpty())
        statusLabel_->setText(inputsTable_->rowCount() == 0
                                  ? u"输入与对比文件相同。"_s
                                  : u"有 %1 项输入不同。"_s.arg(inputsTable_->rowCount()));
    else
        statusLabel_->setText(problems.join(u'\n'));
}

}  // namespace lanyue::ui
