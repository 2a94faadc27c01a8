#include "ui/analysis/history_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/analysis_text.h"
#include "core/fields.h"
#include "core/history.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/settings_location.h"
#include "ui/analysis/background_job.h"
#include "ui/analysis/table_cells.h"
#include "ui/base/accessibility.h"
#include "ui/base/folder_watch.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// So many changes are named; the rest are counted.
constexpr int kChangesNamed = 3;

MemoryForm SheetOf(const QByteArray& file) {
    MemoryForm sheet(kMainFields);
    ApplySettingsBytes(&sheet, file);
    return sheet;
}

QString ChangeText(const MemoryForm& before, const MemoryForm& after) {
    const QList<SettingsDifference> differences =
        DifferingSettings(after.settingsControls(), before, after);
    if (differences.isEmpty()) return u"无变化"_s;
    QStringList named;
    for (const SettingsDifference& d : differences.mid(0, kChangesNamed))
        named << MainFieldCaption(d.key) + u' ' + ShownSettingValue(d.key, d.first) + u"→"_s +
                     ShownSettingValue(d.key, d.second);
    QString text = named.join(u"；"_s);
    if (differences.size() > kChangesNamed) text += u" 等 %1 项"_s.arg(differences.size());
    return text;
}

QStringList Headers() {
    QStringList headers{u"时间"_s, u"来源"_s, u"等级"_s};
    for (int i = 0; i < kFigureCount; ++i) headers << FigureLabel(Figure(i));
    headers << u"与上一条相比"_s;
    return headers;
}

}  // namespace

// The entries newest first, each as its cells and its file.
struct HistoryRows {
    QList<QStringList> cells;
    QList<QByteArray> files;
    std::optional<QString> problem;
};

namespace {

HistoryRows ReadRows(const QString& path, std::stop_token stop) {
    HistoryRows rows;
    QList<HistoryEntry> entries;
    try {
        HistoryRead read = ReadHistory(path);
        entries = std::move(read.entries);
        if (read.damaged > 0) rows.problem = DamagedEntriesText(read.damaged);
    } catch (const Error& error) {
        rows.problem = UnreadableHistoryText(error.message());
        return rows;
    }
    std::optional<MemoryForm> previous;
    for (const HistoryEntry& entry : entries) {
        if (stop.stop_requested()) return rows;
        MemoryForm sheet = SheetOf(entry.file);
        QStringList cells{entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s), entry.what,
                          sheet.editText(main_field::DJ.controlName())};
        for (int i = 0; i < kFigureCount; ++i) cells << entry.values.value(i);
        cells << (previous ? ChangeText(*previous, sheet) : u"—"_s);
        rows.cells.prepend(cells);
        rows.files.prepend(entry.file);
        previous = std::move(sheet);
    }
    return rows;
}

}  // namespace

HistoryView::HistoryView(SettingsForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(u"tabHistory"_s);
    filterEdit_ = new QLineEdit;
    filterEdit_->setObjectName(u"edHistoryFilter"_s);
    filterEdit_->setPlaceholderText(u"时间、来源、数值或改动里的文字"_s);
    filterEdit_->setClearButtonEnabled(true);
    for (QToolButton* clear : filterEdit_->findChildren<QToolButton*>())
        clear->setAccessibleName(u"清除筛选"_s);
    auto* filterLabel = new QLabel(u"筛选:"_s);
    filterLabel->setBuddy(filterEdit_);
    table_ = NewTable(this, "tblHistory", Headers());
    table_->setAccessibleName(u"历史"_s);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The change takes the room left and wraps in it, so that the table
    // fits beside the main window on a laptop.
    table_->horizontalHeader()->setSectionResizeMode(table_->columnCount() - 1,
                                                     QHeaderView::Stretch);
    table_->setWordWrap(true);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblHistoryStatus"_s);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    MarkStatusLine(statusLabel_);
    auto* hint = new QLabel(u"回车或双击一条，把它放回主窗口（可用 Ctrl+Z 撤销）。"_s);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterEdit_, 1);
    filterRow->addWidget(hint);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(table_, 1);
    layout->addWidget(statusLabel_);

    job_ = new BackgroundJob(this);
    connect(job_, &BackgroundJob::failed, this, [this](const QString& message) {
        statusLabel_->setText(u"无法读取历史："_s + message);
    });
    watch_ = new FolderWatch({SettingsFolder()}, this);
    connect(watch_, &FolderWatch::changed, this, &HistoryView::refresh);
    connect(filterEdit_, &QLineEdit::textChanged, this, &HistoryView::applyFilter);
    connect(table_, &QTableWidget::itemActivated, this,
            [this](QTableWidgetItem* item) { restore(item->row()); });
}

HistoryView::~HistoryView() = default;

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void HistoryView::refresh() {
    if (!isVisible()) return;
    job_->start([path = HistoryPath(ShareWindow::Main, SettingsFolder())](
                    std::stop_token stop) { return ReadRows(path, stop); },
                [this](const HistoryRows& rows) { fill(rows); });
}

void HistoryView::fill(const HistoryRows& rows) {
    files_ = rows.files;
    table_->setRowCount(int(rows.cells.size()));
    for (int row = 0; row < rows.cells.size(); ++row) {
        const QStringList& cells = rows.cells[row];
        for (int column = 0; column < cells.size(); ++column) {
            const bool number = column >= 2 && column < 3 + kFigureCount;
            table_->setItem(row, column, Cell(cells[column], number));
        }
    }
    NameRowsByFirstColumn(table_);
    applyFilter();
    if (rows.problem)
        statusLabel_->setText(*rows.problem);
    else if (rows.cells.isEmpty())
        statusLabel_->setText(u"还没有历史：每次计算和保存配置都会记在这里。"_s);
}

void HistoryView::applyFilter() {
    const QString text = filterEdit_->text().trimmed();
    int shown = 0;
    for (int row = 0; row < table_->rowCount(); ++row) {
        bool match = text.isEmpty();
        for (int column = 0; !match && column < table_->columnCount(); ++column)
            if (const QTableWidgetItem* item = table_->item(row, column))
                match = item->text().contains(text, Qt::CaseInsensitive);
        table_->setRowHidden(row, !match);
        shown += match ? 1 : 0;
    }
    if (table_->rowCount() > 0)
        statusLabel_->setText(
            text.isEmpty()
                ? u"共 %1 条历史。"_s.arg(table_->rowCount())
                : u"%1 条中有 %2 条含「%3」。"_s.arg(table_->rowCount()).arg(shown).arg(text));
}

void HistoryView::restore(int row) {
    if (row < 0 || row >= files_.size()) return;
    // Copies: a refresh may come while the sheet changes.
    const QByteArray file = files_[row];
    const QString time = table_->item(row, 0)->text();
    const auto apply = [this, &file] { ApplySettingsBytes(&form_, file); };
    if (replaceSheet_)
        replaceSheet_(u"恢复"_s, apply);
    else
        apply();
    statusLabel_->setText(u"已把 %1 的数据放回主窗口。"_s.arg(time));
}

}  // namespace lanyue::ui
