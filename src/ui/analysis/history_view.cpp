#include "ui/analysis/history_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/analysis_text.h"
#include "core/fields.h"
#include "core/history.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/settings_location.h"
#include "ui/analysis/background_job.h"
#include "ui/base/accessibility.h"
#include "ui/base/folder_watch.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// So many changes are named; the rest are counted.
constexpr int kChangesNamed = 3;

// `designed` is the designed sheet: a copy of it shares its names and costs
// far less than a new form, which counts at 1,000 entries.
MemoryForm SheetOf(const MemoryForm& designed, const QByteArray& file) {
    MemoryForm sheet = designed;
    ApplySettingsBytes(&sheet, file);
    return sheet;
}

QString ChangeText(const MemoryForm& before, const MemoryForm& after) {
    const QList<SettingsDifference> differences = after.differencesFrom(before);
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

// The entries newest first: the table's rows, and each row's entry.
struct HistoryRows {
    TableContent content;
    QList<HistoryView::EntryKey> entries;
    std::optional<QString> problem;
};

namespace {

HistoryRows ReadRows(const QString& path, std::stop_token stop) {
    HistoryRows rows;
    rows.content.columns = Headers();
    QList<HistoryEntry> entries;
    try {
        HistoryRead read = ReadHistory(path);
        entries = std::move(read.entries);
        if (read.damaged > 0) rows.problem = DamagedEntriesText(read.damaged);
    } catch (const Error& error) {
        rows.problem = UnreadableHistoryText(error.message());
        return rows;
    }
    rows.content.cells.reserve(entries.size());
    rows.entries.reserve(entries.size());
    const MemoryForm designed(kMainFields);
    std::optional<MemoryForm> previous;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (stop.stop_requested()) return rows;
        const HistoryEntry& entry = entries[i];
        MemoryForm sheet = SheetOf(designed, entry.file);
        const QString time = entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
        QList<TableCell> cells{TextCell(time), TextCell(entry.what),
                               NumberCell(sheet.editText(main_field::DJ.controlName()))};
        cells.reserve(4 + kFigureCount);
        for (int figure = 0; figure < kFigureCount; ++figure)
            cells.append(NumberCell(entry.values.value(figure)));
        // Cut to the column's room when shown: whole in its tooltip.
        const QString change = previous ? ChangeText(*previous, sheet) : u"—"_s;
        cells.append(TextCell(change, change));
        rows.content.cells.append(std::move(cells));
        rows.entries.append({time, entry.what, entry.file, i});
        previous = std::move(sheet);
    }
    std::reverse(rows.content.cells.begin(), rows.content.cells.end());
    std::reverse(rows.entries.begin(), rows.entries.end());
    return rows;
}

// What tells one state of the history file from another without reading it.
HistoryView::FileStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified()};
}

// The row of `key` among `entries`: the same entry at the same place, else
// the same entry where the oldest were dropped; -1 when it is gone.
int RowOf(const QList<HistoryView::EntryKey>& entries, const HistoryView::EntryKey& key) {
    int found = -1;
    for (int row = 0; row < entries.size(); ++row) {
        const HistoryView::EntryKey& entry = entries[row];
        if (entry.time != key.time || entry.what != key.what || entry.file != key.file) continue;
        if (entry.fromOldest == key.fromOldest) return row;
        if (found < 0) found = row;
    }
    return found;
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

    model_ = new TableModel(this);
    model_->setContent({Headers(), {}, {}});
    // Any column holding the filter's text, in either case.
    filter_ = new QSortFilterProxyModel(this);
    filter_->setSourceModel(model_);
    filter_->setFilterKeyColumn(-1);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    table_ = new TableView(model_, u"tblHistory"_s, u"历史"_s);
    table_->setModel(filter_);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The change takes the room left, so that the table fits beside the
    // main window on a laptop; a long one is cut there, whole on hover.
    table_->setElidedColumn(model_->columnCount() - 1);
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
    watch_->setFiles({HistoryPath(ShareWindow::Main, SettingsFolder())});
    connect(watch_, &FolderWatch::changed, this, [this] {
        // The folder holds config.txt and lanyue.ini too: only a change of
        // the history itself is read.
        if (StampOf(HistoryPath(ShareWindow::Main, SettingsFolder())) == readStamp_) return;
        if (isVisible())
            read();
        else
            stale_ = true;
    });
    connect(filterEdit_, &QLineEdit::textChanged, this, &HistoryView::applyFilter);
    connect(table_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { restore(filter_->mapToSource(index).row()); });
}

HistoryView::~HistoryView() = default;

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) read();
}

// The rows follow the file, whose watch marks them stale while hidden: a
// change of the sheet has nothing to read.
void HistoryView::refresh() {}

void HistoryView::read() {
    stale_ = false;
    readStamp_ = StampOf(HistoryPath(ShareWindow::Main, SettingsFolder()));
    job_->start([path = HistoryPath(ShareWindow::Main, SettingsFolder())](
                    std::stop_token stop) { return ReadRows(path, stop); },
                [this](HistoryRows rows) { fill(std::move(rows)); });
}

void HistoryView::fill(HistoryRows rows) {
    // The highlight stays on its entry, wherever the new rows put it.
    const std::optional<EntryKey> selected = selectedEntry();
    entries_ = std::move(rows.entries);
    model_->setContent(std::move(rows.content));
    if (selected) {
        const QModelIndex shown =
            filter_->mapFromSource(model_->index(RowOf(entries_, *selected), 0));
        if (shown.isValid()) {
            table_->selectRow(shown.row());
            table_->scrollTo(shown);
        }
    }
    if (rows.problem)
        statusLabel_->setText(*rows.problem);
    else if (entries_.isEmpty())
        statusLabel_->setText(u"还没有历史：每次计算和保存配置都会记在这里。"_s);
    else
        showCount();
}

std::optional<HistoryView::EntryKey> HistoryView::selectedEntry() const {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return std::nullopt;
    const int row = filter_->mapToSource(selected.first()).row();
    if (row < 0 || row >= entries_.size()) return std::nullopt;
    return entries_[row];
}

void HistoryView::applyFilter() {
    filter_->setFilterFixedString(filterEdit_->text().trimmed());
    if (!entries_.isEmpty()) showCount();
}

void HistoryView::showCount() {
    const QString text = filterEdit_->text().trimmed();
    statusLabel_->setText(text.isEmpty() ? u"共 %1 条历史。"_s.arg(entries_.size())
                                         : u"%1 条中有 %2 条含「%3」。"_s.arg(entries_.size())
                                               .arg(filter_->rowCount())
                                               .arg(text));
}

void HistoryView::restore(int sourceRow) {
    if (sourceRow < 0 || sourceRow >= entries_.size()) return;
    // Copies: a refresh may come while the sheet changes.
    const EntryKey entry = entries_[sourceRow];
    // The highlight on the entry restored, which it keeps when the sheet
    // this replaces comes into the history above it.
    const QModelIndex shown = filter_->mapFromSource(model_->index(sourceRow, 0));
    if (shown.isValid()) table_->selectRow(shown.row());
    const auto apply = [this, &entry] { ApplySettingsBytes(&form_, entry.file); };
    if (replaceSheet_)
        replaceSheet_(u"恢复"_s, apply);
    else
        apply();
    statusLabel_->setText(u"已把 %1 的数据放回主窗口。"_s.arg(entry.time));
}

}  // namespace lanyue::ui
