/*
 * Sets the sheet on screen against a saved settings file: which inputs differ, and what the
 * calculation makes of either side. Both sides are forms in memory built from one control table,
 * the file's being a copy of the current one with the file loaded on top. refresh() does all of
 * this anew; the constructor and the two button slots choose path_ and then call it. A file that
 * cannot be read ends the refresh early, while a calculation that stops costs its own column and
 * the change column.
 */
#include "ui/compare_view.h"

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
#include "core/form_tables.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/app.h"

namespace lanyue::ui {

namespace {

const QString kConfigFileName = QStringLiteral("config.txt");

// The main window in memory. The view cannot see the window's armour set
// list, so the set choice keeps any index; it changes no figure.
std::array<ControlDefault, kMainSettingsControls.size()> CompareTable() {
    std::array<ControlDefault, kMainSettingsControls.size()> table = kMainSettingsControls;
    for (ControlDefault& control : table)
        if (control.kind == SettingsKind::ComboBox && control.itemCount == 0)
            control.itemCount = std::numeric_limits<int>::max();
    return table;
}

// A settings value as the player knows it: the rebirth tier by its item, a
// check box as ticked or not.
QString ShownValue(const QString& key, const QString& value) {
    // Text that is no number falls back to -1 and, like an index past the last tier, shows as （无）;
    // the text 1 shows as 一转.
    if (key == u"ZS") {
        static const QStringList kTiers = {QStringLiteral("未转"), QStringLiteral("一转"),
                                           QStringLiteral("二转")};
        const int index = StrToIntOr(value, -1);
        return index >= 0 && index < kTiers.size() ? kTiers[index] : QStringLiteral("（无）");
    }
    // Just the text 1 counts as ticked. This comes before the empty test, so an empty check box
    // value reads as 未勾选 and not as （空）.
    if (key == u"WQCY" || key == u"XZ")
        return value == u"1" ? QStringLiteral("勾选") : QStringLiteral("未勾选");
    return value.isEmpty() ? QStringLiteral("（空）") : value;
}

QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for the whole header, which would otherwise set column 0 back to
    // Stretch.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return table;
}

QTableWidgetItem* Cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void MarkBetter(QTableWidgetItem* item) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(QColor(0xd8, 0xf0, 0xd8));
    item->setToolTip(QStringLiteral("较高"));
}

}  // namespace

CompareView::CompareView(const FormValues& values, QWidget* parent)
    : QWidget(parent), values_(values), path_(DefaultSettingsPath(kConfigFileName)) {
    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("lblFile"));
    // Plain text keeps a path with characters such as < or & from being read as markup.
    file_->setTextFormat(Qt::PlainText);
    file_->setWordWrap(true);
    choose_ = new QPushButton(QStringLiteral("选择配置文件…"), this);
    choose_->setObjectName(QStringLiteral("btnChooseFile"));
    config_ = new QPushButton(QStringLiteral("与 config.txt 对比"), this);
    config_->setObjectName(QStringLiteral("btnCompareConfig"));
    inputs_ = NewTable(this, "tblInputs",
                       {QStringLiteral("不同的输入"), QStringLiteral("对比文件"), QStringLiteral("当前")});
    figures_ = NewTable(this, "tblFigures",
                        {QStringLiteral("数值"), QStringLiteral("对比文件"), QStringLiteral("当前"),
                         QStringLiteral("变化(当前−文件)")});
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(file_, 1);
    buttons->addWidget(choose_);
    buttons->addWidget(config_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(inputs_, 1);
    layout->addWidget(figures_, 2);
    layout->addWidget(status_);

    connect(choose_, &QPushButton::clicked, this, &CompareView::chooseFile);
    connect(config_, &QPushButton::clicked, this, &CompareView::compareWithConfig);
    // Last, because it writes to the labels and tables made above.
    refresh();
}

void CompareView::chooseFile() {
    const QString path = ChooseSettingsFileToLoad(this, lastChosen_);
    if (path.isEmpty()) return;
    path_ = path;
    refresh();
}

// Also reads config.txt again when it is already the file compared, which picks up changes made to
// it since.
void CompareView::compareWithConfig() {
    path_ = DefaultSettingsPath(kConfigFileName);
    refresh();
}

// Empties both tables before reading, so that a failed read does not leave the last file's rows
// under the new file's name.
void CompareView::refresh() {
    file_->setText(QStringLiteral("对比文件：") + QDir::toNativeSeparators(path_));
    inputs_->setRowCount(0);
    figures_->setRowCount(0);

    // The file's side: the current values with the file loaded over them.
    MemoryForm current(CompareTable());
    const QList<SettingsControl> controls = current.settingsControls();
    for (const SettingsControl& control : controls)
        current.setValue(control, ControlSettingsValue(values_, control));
    // Copied after the current values are in: a control the load leaves alone then equals its
    // counterpart and is not listed as different.
    MemoryForm file = current;
    try {
        // A load that fails halfway has changed just the copy, which is dropped on return.
        // Exceptions other than Error pass through to the caller.
        LoadFormSettings(&file, path_);
    } catch (const Error& error) {
        status_->setText(QStringLiteral("无法读取对比文件：") + ErrorBoxText(error.message()));
        return;
    }

    // The file's form goes in first, so first belongs in column 1 under the file and second in
    // column 2 under the current values.
    for (const SettingsDifference& difference : DifferingSettings(controls, file, current)) {
        const int row = inputs_->rowCount();
        inputs_->insertRow(row);
        auto* name = Cell(InputLabel(difference.key));
        name->setToolTip(difference.key);
        inputs_->setItem(row, 0, name);
        inputs_->setItem(row, 1, Cell(ShownValue(difference.key, difference.first)));
        inputs_->setItem(row, 2, Cell(ShownValue(difference.key, difference.second)));
    }

    const SheetEvaluation before = EvaluateSheet(file);
    const SheetEvaluation now = EvaluateSheet(current);
    const QString none = QStringLiteral("—");
    // The row number doubles as the figure's value, so Figure has to count from 0 to kFigureCount
    // - 1 without gaps.
    for (int i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<Figure>(i);
        figures_->insertRow(i);
        figures_->setItem(i, 0, Cell(FigureLabel(figure)));
        auto* a = Cell(before.completed() ? IntToStr(before[figure]) : none, true);
        auto* b = Cell(now.completed() ? IntToStr(now[figure]) : none, true);
        auto* change = Cell(none, true);
        if (before.completed() && now.completed()) {
            // Every figure is better higher: more attack, life, load, defence, damage.
            const std::int64_t delta = now[figure] - before[figure];
            change->setText(SignedChange(delta));
            // With 1200 in the file and 1350 now, delta is 150: the current cell is marked and the
            // change turns green. A delta of 0 marks neither cell and keeps the usual text colour.
            if (delta > 0) MarkBetter(b);
            if (delta < 0) MarkBetter(a);
            if (delta != 0) change->setForeground(delta > 0 ? QColor(0x1a, 0x7f, 0x1a) : QColor(0xb0, 0x20, 0x20));
        }
        figures_->setItem(i, 1, a);
        figures_->setItem(i, 2, b);
        figures_->setItem(i, 3, change);
    }

    QStringList problems;
    // Just an end by Error goes through ErrorBoxText; another unfinished end shows its stopText as
    // it stands.
    if (!before.completed())
        problems << QStringLiteral("对比文件的计算未完成：") +
                        (before.end == SheetEvaluation::End::Error ? ErrorBoxText(before.stopText) : before.stopText);
    if (!now.completed())
        problems << QStringLiteral("当前数值的计算未完成：") +
                        (now.end == SheetEvaluation::End::Error ? ErrorBoxText(now.stopText) : now.stopText);
    // The rows of the upper table are the differences, so their count is the number reported; an
    // unfinished calculation is reported in its place.
    if (problems.isEmpty())
        status_->setText(inputs_->rowCount() == 0 ? QStringLiteral("输入与对比文件相同。")
                                                  : QStringLiteral("有 %1 项输入不同。").arg(inputs_->rowCount()));
    else
        status_->setText(problems.join(u'\n'));
}

}  // namespace lanyue::ui
