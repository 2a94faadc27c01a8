/*
 * Projects the green weapon sheet to each level and shows the same rows twice, as a table and as a
 * chart. The constructor builds the widgets, connects the inputs of the source window to refresh()
 * and runs it once. refresh() replaces rows_, the captions, the table and the status line, then
 * calls showChart(), which works from rows_ and the quantity list alone. Ticking a quantity
 * therefore redraws the chart without a new projection. A quantity has one position in the
 * captions, the list and the values of a row, so the three must keep the same order.
 */
#include "ui/windows/growth_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/fields.h"
#include "core/green_calc.h"
#include "core/numeric.h"
#include "ui/base/accessibility.h"
#include "ui/widgets/chart_widget.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// The quantities charted until the player picks others: the physical attack.
constexpr int kDefaultQuantities[] = {PGX, PGS};

// The captions of the eleven quantities; the extra properties as the picked
// weapon kind names them.
QStringList QuantityCaptions(int typeIndex) {
    // Filled in the order of kGreenInputFields and then indexed by FJ, FJTX and Xi, so that array
    // must stay in the order of those constants.
    QStringList captions;
    for (const Field* field : kGreenInputFields) captions << field->captionText();
    // A type index without captions of its own gives null, and the fields' general captions stay.
    if (const GreenCaptions* kind = GreenCaptionsFor(typeIndex)) {
        auto bare = [](const char16_t* caption) {
            QString text = QString::fromUtf16(caption);
            if (text.endsWith(u':')) text.chop(1);
            return text;
        };
        captions[FJ] = bare(kind->extraDamage);
        captions[FJTX] = bare(kind->bodySize);
        captions[Xi] = bare(kind->drain);
    }
    return captions;
}

}  // namespace

// `form` is kept by reference and read again at each refresh, so it must live as long as this
// window. `source` becomes the parent and deletes the window with itself.
GrowthWindow::GrowthWindow(QWidget* source, const FormValues& form)
    : QWidget(source, Qt::Window), form_(form) {
    setObjectName(u"frmGrowth"_s);
    setWindowTitle(u"成长表"_s);

    model_ = new TableModel(this);
    table_ = new TableView(model_, u"tblGrowth"_s, u"成长表"_s);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);

    quantityList_ = new QListWidget;
    quantityList_->setObjectName(u"lstGrowthQuantities"_s);
    quantityList_->setAccessibleName(u"图中的数值"_s);
    // The items get no text here; refresh() names them. Without the selectable flag a click can
    // tick an item but not select it.
    for (int i = 0; i < kGreenQuantityCount; ++i) {
        auto* item = new QListWidgetItem(quantityList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool shown = std::find(std::begin(kDefaultQuantities), std::end(kDefaultQuantities),
                                     i) != std::end(kDefaultQuantities);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    chart_ = new ChartWidget;
    chart_->setObjectName(u"chartGrowth"_s);
    chart_->setAccessibleName(u"成长曲线图"_s);
    chart_->setXTitle(u"等级"_s);

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblGrowthStatus"_s);
    MarkStatusLine(statusLabel_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);

    auto* chartRow = new QWidget;
    auto* chartLayout = new QHBoxLayout(chartRow);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(quantityList_);
    chartLayout->addWidget(chart_, 1);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(table_);
    splitter->addWidget(chartRow);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusLabel_);

    // Every input of the projection; the results it writes change nothing here.
    for (const Field* field : kGreenFields) {
        // The parse rule tells an input from a result: a field with any other rule is passed over.
        if (field->parse != ParseRule::WholeOrZero && field->parse != ParseRule::Index) continue;
        QWidget* control = source->findChild<QWidget*>(field->controlName());
        // The cast gives null for a control of another kind and for one that was not found, so
        // neither is connected.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, &GrowthWindow::refresh);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, &QComboBox::currentIndexChanged, this, &GrowthWindow::refresh);
    }
    // Connected only after the check marks are set, since each of those changes would raise
    // itemChanged and draw too early.
    connect(quantityList_, &QListWidget::itemChanged, this, &GrowthWindow::showChart);

    fitToFont();
    // Must run before the width is measured: the header has its full length only once the model
    // holds the columns.
    refresh();
    // Wide enough for every column of the table.
    const int tableWidth = table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                           table_->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout->contentsMargins();
    // A table that needs 900 pixels, with margins of 9 on both sides, opens the window 918 wide; a
    // narrow one still gets 760.
    resize(std::max(760, tableWidth + margins.left() + margins.right()), 560);
    // Its place, beside the green weapon window, is the opener's to choose.
}

void GrowthWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitToFont();
}

void GrowthWindow::fitToFont() {
    // The 60 is added unscaled to the measured text: a caption 72 wide gives a list 132 wide.
    const QFontMetrics metrics = fontMetrics();
    // The longest caption whole beside its check box, however narrow the window.
    quantityList_->setFixedWidth(metrics.horizontalAdvance(u"附加毒素伤害"_s) + 60);
}

// Works everything out anew from the form and keeps nothing of the last run, so it may run after
// any single change, even while the player is still typing.
void GrowthWindow::refresh() {
    const GreenWeaponSheet sheet = ReadGreenSheet(form_);
    rows_ = GrowthTable(sheet);
    const QStringList captions = QuantityCaptions(sheet.WeaponType);
    {
        // setText() raises itemChanged, which would run showChart() for each item while the
        // captions are half replaced. The blocker ends with this block, so later ticks are heard
        // again.
        const QSignalBlocker quiet(quantityList_);
        for (int i = 0; i < kGreenQuantityCount; ++i) quantityList_->item(i)->setText(captions[i]);
    }
    // Each row named by its level for a screen reader, as its first cell.
    TableContent content{QStringList{u"等级"_s} + captions, {}, {}};
    content.cells.reserve(qsizetype(rows_.size()));
    for (const GrowthRow& row : rows_) {
        // The level cell comes first, so a row has one cell more than there are quantities,
        // matching the header list above.
        QList<TableCell> cells{NumberCell(IntToStr(row.level))};
        cells.reserve(1 + kGreenQuantityCount);
        for (const QString& value : row.values) cells.append(NumberCell(value));
        content.cells.append(std::move(cells));
    }
    model_->setContent(std::move(content));
    // No rows means that the sheet gave no projection; the table is then empty too, and the first
    // and last row may not be read.
    if (rows_.empty())
        statusLabel_->setText(QString::fromUtf16(green_field::kInputError));
    else
        statusLabel_->setText(u"等级 %1 到 %2。“0-N”是尚无此属性时可能得到的范围，图中不画。"_s
                                  .arg(rows_.front().level)
                                  .arg(rows_.back().level));
    showChart();
}

// Turns the rows held into one series for each ticked quantity. It needs the captions in place,
// since a series takes its name from its list item.
void GrowthWindow::showChart() {
    std::vector<std::int64_t> levels;
    for (const GrowthRow& row : rows_) levels.push_back(row.level);
    std::vector<ChartSeries> series;
    for (int i = 0; i < kGreenQuantityCount; ++i) {
        if (quantityList_->item(i)->checkState() != Qt::Checked) continue;
        ChartSeries quantity{quantityList_->item(i)->text(), {}};
        for (const GrowthRow& row : rows_) {
            // "0-N" is a range the weapon may roll, not a number.
            std::int32_t value = 0;
            // A text that is no number leaves a gap instead of being dropped, so that each value
            // keeps its level: "120", "0-5", "130" become 120, nothing, 130.
            quantity.values.push_back(TryStrToInt(row.values[std::size_t(i)], value)
                                          ? std::optional<std::int64_t>(value)
                                          : std::nullopt);
        }
        series.push_back(std::move(quantity));
    }
    // The first row is the weapon's level now, so the marker stands there; without rows there is
    // none.
    chart_->setMarker(levels.empty() ? std::nullopt : std::optional(levels.front()), u"当前"_s);
    // What the chart draws, in words; the table above holds every value.
    QStringList drawn;
    for (const ChartSeries& quantity : series) drawn << quantity.name;
    chart_->setAccessibleDescription(
        rows_.empty() ? QString()
                      : u"等级 %1 到 %2 的%3，各级数值见成长表"_s.arg(rows_.front().level)
                            .arg(rows_.back().level)
                            .arg(drawn.join(u"、"_s)));
    // Both lists are moved away here, so the marker and the description, which read them, have to
    // be set before.
    chart_->setData(std::move(levels), std::move(series));
}

}  // namespace lanyue::ui
