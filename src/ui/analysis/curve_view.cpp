/*
 * Draws the chosen figures as curves over a range of one input field, if wished beside those of a
 * settings file, with the same values in a table and exports to PNG and CSV. refresh() copies the
 * main window's values and computes the points on job_; the answer is kept in curves_, and
 * showCurves() feeds chart and status line from it and has tableJob_ make the table. A change of
 * field, range or file goes through refresh(), while ticking a figure needs showCurves() alone,
 * since each point holds a whole evaluation. Hiding the view cancels both jobs, and stale_ makes
 * the next show compute again.
 */
#include "ui/analysis/curve_view.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/widgets/chart_widget.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

const QString kNone = u"—"_s;
const QString kComparedSuffix = u"（对比）"_s;

QString FileLabel(const QString& path) {
    return path.isEmpty() ? u"未选对比文件"_s : u"对比文件："_s + QDir::toNativeSeparators(path);
}

// The figures a curve shows until the player picks others.
constexpr Figure kDefaultFigures[] = {Figure::DamageUpper, Figure::Life};

// The figure is read from a completed evaluation only; a stopped one gives nullopt, which the
// table writes as a dash.
std::optional<std::int64_t> FigureAt(const CurvePoint& point, Figure figure) {
    if (!point.evaluation.completed()) return std::nullopt;
    return point.evaluation[figure];
}

// "等级 57"
QString AtX(const Field& field, std::int64_t x) {
    return field.captionText() + u" "_s + IntToStr(x);
}

// Quotes a CSV cell that holds a separator, a quote or a line break.
QString CsvCell(const QString& text) {
    // The cell a"b,c becomes "a""b,c": inner quotes are doubled and the whole is wrapped. Text
    // without these characters passes unchanged.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // replace() edits in place, so it works on a copy of the constant text.
    return u"\""_s + QString(text).replace(u"\""_s, u"\"\""_s) + u"\""_s;
}

// What stops the points of a curve that do not complete: how many, and the first.
QString Incomplete(const QString& whose, const Field& field,
                   const std::vector<CurvePoint>& points) {
    const auto first = std::find_if(points.begin(), points.end(), [](const CurvePoint& point) {
        return !point.evaluation.completed();
    });
    if (first == points.end()) return {};
    // Counting can start at the first stopped point, as none before it is stopped. If the second
    // and fourth of five points stop, the text gives a count of 2 and the x of the second.
    const auto count = std::count_if(
        first, points.end(), [](const CurvePoint& point) { return !point.evaluation.completed(); });
    return u"%1有 %2 点无法计算，首个在%3：%4"_s.arg(whose)
        .arg(count)
        .arg(AtX(field, first->x))
        .arg(StopText(first->evaluation, StopWording::NamingField));
}

// The table of a curve set: x, then each chosen figure, then each again for
// the compared file; "—" where the calculation does not complete. Empty
// without a figure.
TableContent CurveTable(const CurveSet& curves, const std::vector<Figure>& figures,
                        std::stop_token stop) {
    TableContent content;
    // Without a figure the columns are left out as well, so a lone x column is never shown.
    if (figures.empty() || !curves.field) return content;
    const bool withCompared = !curves.compared.empty();
    content.columns << curves.field->captionText();
    for (const Figure figure : figures) content.columns << FigureLabel(figure);
    if (withCompared)
        for (const Figure figure : figures)
            content.columns << FigureLabel(figure) + kComparedSuffix;
    content.cells.reserve(qsizetype(curves.current.size()));
    // The stop request is looked at once per row; a stopped run returns the rows made so far.
    for (std::size_t row = 0; row < curves.current.size() && !stop.stop_requested(); ++row) {
        QList<TableCell> cells;
        cells.reserve(content.columns.size());
        cells << NumberCell(IntToStr(curves.current[row].x));
        // Cells follow the order of `figures`, as the headers above do. Two figures with a
        // compared file make five columns: x, two current and two compared.
        auto add = [&cells, &figures](const CurvePoint& point) {
            for (const Figure figure : figures) {
                const auto value = FigureAt(point, figure);
                cells << NumberCell(value ? IntToStr(*value) : kNone);
            }
        };
        add(curves.current[row]);
        // The row index is shared, so the compared curve must have a point for each row of the
        // current one, at the same x.
        if (withCompared) add(curves.compared[row]);
        content.cells.append(std::move(cells));
    }
    return content;
}

// The table asks for a few rows only, so that the tab is no taller than the
// window's other tabs; the splitter gives it more.
class CompactTable : public TableView {
public:
    using TableView::TableView;
    // A fixed wish, independent of the number of rows and columns.
    QSize sizeHint() const override { return {360, 120}; }
};

}  // namespace

// Builds the controls and sets the first range, but computes nothing: stale_ leaves that to the
// first showEvent(). The change signals are connected last, so that filling the controls does not
// set off refresh() or showCurves(). `values` is kept by reference and must outlive the view.
CurveView::CurveView(const FormValues& values, QWidget* parent)
    : QWidget(parent), values_(values), fields_(CurveFields()) {
    fieldCombo_ = new QComboBox;
    fieldCombo_->setObjectName(u"cmbCurveField"_s);
    for (const Field* field : fields_) fieldCombo_->addItem(field->captionText());
    fieldCombo_->setMaxVisibleItems(20);
    // Found by address, so the list has to hold a pointer to this very object and not to a copy.
    const auto level = std::find(fields_.begin(), fields_.end(), &main_field::DJ);
    fieldCombo_->setCurrentIndex(int(level - fields_.begin()));

    auto spin = [](const QString& name) {
        auto* box = new QSpinBox;
        box->setObjectName(name);
        // The full range of int is allowed and neither box limits the other, so the start can
        // exceed the end; showCurves() reports that case.
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        box->setAccelerated(true);
        return box;
    };
    fromSpin_ = spin(u"spnCurveFrom"_s);
    toSpin_ = spin(u"spnCurveTo"_s);
    stepLabel_ = new QLabel;
    stepLabel_->setObjectName(u"lblCurveStep"_s);

    figureList_ = new QListWidget;
    figureList_->setObjectName(u"lstCurveFigures"_s);
    // An item's row is its Figure value. chosenFigures() casts the row back, so the list must not
    // be sorted, filtered or given other items.
    for (int i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<Figure>(i);
        auto* item = new QListWidgetItem(FigureLabel(figure), figureList_);
        const bool shown = std::find(std::begin(kDefaultFigures), std::end(kDefaultFigures),
                                     figure) != std::end(kDefaultFigures);
        // Without the selectable flag a row can be ticked but not highlighted, so the tick is the
        // single sign of a choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    figureList_->setAccessibleName(u"数值"_s);
    // Three times the width of a typical caption in the list's own font, so the limit grows with
    // the font.
    figureList_->setMaximumWidth(figureList_->fontMetrics().horizontalAdvance(u"总伤上限"_s) * 3);

    auto button = [this](const QString& name, const QString& text) {
        auto* pushButton = new QPushButton(text);
        pushButton->setObjectName(name);
        return pushButton;
    };
    QPushButton* compareButton = button(u"btnCurveCompare"_s, u"对比文件…"_s);
    clearButton_ = button(u"btnCurveClearCompare"_s, u"清除对比"_s);
    clearButton_->setEnabled(false);
    QPushButton* imageButton = button(u"btnCurveExportImage"_s, u"导出图片…"_s);
    QPushButton* tableButton = button(u"btnCurveExportTable"_s, u"导出表格…"_s);
    fileLabel_ = new QLabel;
    fileLabel_->setObjectName(u"lblCurveFile"_s);
    fileLabel_->setTextFormat(Qt::PlainText);
    fileLabel_->setWordWrap(true);
    fileLabel_->setText(FileLabel(comparedPath_));

    chart_ = new ChartWidget;
    chart_->setObjectName(u"chartCurve"_s);
    chart_->setAccessibleName(u"曲线图"_s);
    model_ = new TableModel(this);
    table_ = new CompactTable(model_, u"tblCurve"_s, u"曲线数值表"_s);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblCurveStatus"_s);
    MarkStatusLine(statusLabel_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    job_ = new BackgroundJob(this);
    job_->setObjectName(u"jobCurves"_s);
    tableJob_ = new BackgroundJob(this);
    tableJob_->setObjectName(u"jobCurveTable"_s);
    // Only job_ reports to the status line; the table's job has no such connections.
    connect(job_, &BackgroundJob::slow, this, [this] { statusLabel_->setText(BusyText()); });
    connect(job_, &BackgroundJob::failed, this, [this](const QString& message) {
        statusLabel_->setText(u"无法计算曲线："_s + message);
    });

    choices_ = new QFormLayout;
    choices_->addRow(u"横轴:"_s, fieldCombo_);
    choices_->addRow(u"从:"_s, fromSpin_);
    choices_->addRow(u"到:"_s, toSpin_);
    choices_->addRow(QString(), stepLabel_);
    auto* figures = new QVBoxLayout;
    figures->addWidget(new QLabel(u"数值:"_s));
    figures->addWidget(figureList_, 1);
    // Kept as a member, like columns_ below, because resizeEvent() turns the direction of both.
    side_ = new QBoxLayout(QBoxLayout::TopToBottom);
    side_->addLayout(choices_);
    side_->addLayout(figures, 1);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(chart_);
    splitter->addWidget(table_);
    // Extra height is shared three to two between chart and table, and neither can be dragged down
    // to nothing.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
    columns_->addLayout(side_);
    columns_->addWidget(splitter, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(compareButton);
    commands->addWidget(clearButton_);
    commands->addWidget(fileLabel_, 1);
    commands->addWidget(imageButton);
    commands->addWidget(tableButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns_, 1);
    layout->addLayout(commands);
    layout->addWidget(statusLabel_);

    // Must follow the choice of the field and the creation of both boxes, as it reads the one and
    // fills the others.
    resetRange();
    // resetRange() keeps the boxes silent, so the refresh has to be asked for here, once both ends
    // are set.
    connect(fieldCombo_, &QComboBox::currentIndexChanged, this, [this] {
        resetRange();
        refresh();
    });
    connect(fromSpin_, &QSpinBox::valueChanged, this, &CurveView::refresh);
    connect(toSpin_, &QSpinBox::valueChanged, this, &CurveView::refresh);
    connect(figureList_, &QListWidget::itemChanged, this, &CurveView::showCurves);
    connect(compareButton, &QPushButton::clicked, this, &CurveView::chooseComparedFile);
    connect(clearButton_, &QPushButton::clicked, this, &CurveView::clearComparedFile);
    connect(imageButton, &QPushButton::clicked, this, &CurveView::exportImage);
    connect(tableButton, &QPushButton::clicked, this, &CurveView::exportTable);
}

// The controls beside the chart where the view holds both at their wished
// widths; else the chart (and its table) above them, and the choices beside
// the list of figures, so that the chart keeps the view's whole width.
void CurveView::resizeEvent(QResizeEvent* event) {
    const QMargins margins = layout()->contentsMargins();
    // Sums wished widths and not present ones, as the present ones already depend on the direction
    // chosen. With choices of 180, a list of 150, spacing 6, a chart of 400 and margins of 9 each,
    // the limit is 180 + 6 + 400 + 18 = 604: a view 600 wide is narrow, one of 604 is not.
    const int sideBySide = std::max(choices_->sizeHint().width(), figureList_->sizeHint().width()) +
                           columns_->spacing() + chart_->sizeHint().width() + margins.left() +
                           margins.right();
    const bool narrow = width() < sideBySide;
    // The layout's direction is itself the memory of the present arrangement, so the layouts are
    // touched only when the limit is crossed. BottomToTop puts the splitter above the controls
    // because it was added second.
    if (narrow != (columns_->direction() == QBoxLayout::BottomToTop)) {
        columns_->setDirection(narrow ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
        side_->setDirection(narrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // At once, not at the next event: a hidden tab is not laid out until
        // shown, and an export draws the chart at the size it has.
        layout()->activate();
    }
    QWidget::resizeEvent(event);
}

const Field& CurveView::field() const {
    // A combo box without a selection reports -1, which is taken as the first field. at() throws
    // if there are no fields at all.
    return *fields_.at(std::size_t(std::max(0, fieldCombo_->currentIndex())));
}

// The chosen field's value in the main window now, not the one the curves were computed with. Text
// that is no 32-bit integer, such as an empty box, gives nullopt; surrounding spaces are ignored.
std::optional<std::int64_t> CurveView::currentValue() const {
    std::int32_t value = 0;
    if (!TryStrToInt(values_.editText(field().controlName()).trimmed(), value)) return std::nullopt;
    return value;
}

void CurveView::resetRange() {
    const CurveRange range = DefaultCurveRange(field(), currentValue());
    // The range is 64 bits wide but a spin box holds an int, so an end of 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping to a negative number.
    auto clamp = [](std::int64_t value) {
        return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    };
    // Without these, setting the first box would run refresh() with the new start and the old end,
    // and the second would run it again. They last to the end of the function, so callers must
    // refresh themselves.
    const QSignalBlocker quietFrom(fromSpin_), quietTo(toSpin_);
    fromSpin_->setValue(clamp(range.from));
    toSpin_->setValue(clamp(range.to));
}

// Gives the figures in list order, whatever order they were ticked in; chart, table and
// description all follow it.
std::vector<Figure> CurveView::chosenFigures() const {
    std::vector<Figure> figures;
    for (int i = 0; i < figureList_->count(); ++i)
        if (figureList_->item(i)->checkState() == Qt::Checked)
            figures.push_back(static_cast<Figure>(i));
    return figures;
}

void CurveView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

void CurveView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isVisible()) return;  // minimised
    // An unfinished table counts too: the chart may already show curves that the table does not
    // have yet. The next show then computes both again.
    if (job_->isBusy() || tableJob_->isBusy()) stale_ = true;
    job_->cancel();
    tableJob_->cancel();
}

// An empty set stands in until the first answer. The reference is good only until the next answer
// replaces curves_, so it should not be kept.
const CurveSet& CurveView::curves() const {
    static const CurveSet none;
    return curves_ ? *curves_ : none;
}

// Runs on the window's thread up to job_->start(), whose captures copy all that the computation
// needs. The curves on screen stay until the answer comes.
void CurveView::refresh() {
    if (!isVisible()) {
        job_->cancel();
        tableJob_->cancel();
        stale_ = true;
        return;
    }
    stale_ = false;
    fileLabel_->setText(FileLabel(comparedPath_));
    // The job gets the address of the Field itself, not of the combo's entry, so choosing another
    // field meanwhile does not change what is being computed.
    const Field& field = this->field();
    CurveRange range{fromSpin_->value(), toSpin_->value(), 1};
    // The step comes from both ends, so it is worked out again for each refresh.
    range.step = CurveStepFor(range.from, range.to);
    // The read problem travels with the curves, so both are replaced together and the status line
    // never pairs one with the other's predecessor.
    struct Answer {
        CurveSet curves;
        QStringList problems;
    };
    job_->start(
        [current = CopyOfMainValues(values_), path = comparedPath_, field = &field,
         range](std::stop_token stop) {
            Answer answer;
            std::optional<MemoryForm> compared;
            if (!path.isEmpty()) {
                // Read again on each refresh, as "对比" does.
                try {
                    // Starts from the current values, so settings the load leaves alone are equal
                    // in both curves. It is moved to `compared` only after a complete load; on an
                    // error `compared` stays empty and the current curves are still computed.
                    MemoryForm file = current;
                    LoadFormSettings(&file, path);
                    compared = std::move(file);
                } catch (const Error& error) {
                    answer.problems << u"无法读取对比文件："_s + ErrorBoxText(error.message());
                }
            }
            answer.curves = ComputeCurveSet(current, compared, *field, range, stop);
            return answer;
        },
        [this](Answer answer) {
            // Shared and constant because a table job may still be reading the previous set; its
            // own pointer keeps that set alive after this replacement.
            curves_ = std::make_shared<const CurveSet>(std::move(answer.curves));
            readProblems_ = std::move(answer.problems);
            showCurves();
        });
}

// Shows the stored curves without computing any point. It runs for each new answer and for each
// tick in the list of figures.
void CurveView::showCurves() {
    if (!curves_ || !curves_->field) return;  // the first curves are still being computed
    const CurveSet& curves = *curves_;
    // A copy, as messages are added below; adding to readProblems_ would pile them up with each
    // tick.
    QStringList problems = readProblems_;
    // The field the curves were computed for, since the combo box may already show the next one.
    const Field& field = *curves.field;
    const std::vector<Figure> figures = chosenFigures();
    std::vector<std::int64_t> x;
    std::vector<ChartSeries> series, compared;
    for (const CurvePoint& point : curves.current) x.push_back(point.x);
    for (const Figure figure : figures) {
        ChartSeries mine{FigureLabel(figure), {}};
        ChartSeries theirs{FigureLabel(figure) + kComparedSuffix, {}};
        for (const CurvePoint& point : curves.current)
            mine.values.push_back(FigureAt(point, figure));
        for (const CurvePoint& point : curves.compared)
            theirs.values.push_back(FigureAt(point, figure));
        series.push_back(std::move(mine));
        // Without a compared file `compared` stays empty, instead of holding one empty series per
        // figure.
        if (!curves.compared.empty()) compared.push_back(std::move(theirs));
    }
    chart_->setXTitle(field.captionText());
    // What the chart draws, in words; the table beside it holds every value.
    QStringList drawn;
    for (const Figure figure : figures) drawn << FigureLabel(figure);
    chart_->setAccessibleDescription(
        u"%1 从 %2 到 %3 时的%4，各点数值见曲线数值表"_s.arg(field.captionText())
            .arg(curves.range.from)
            .arg(curves.range.to)
            .arg(drawn.join(u"、"_s)));
    chart_->setMarker(currentValue(), u"当前"_s);
    chart_->setData(std::move(x), std::move(series), std::move(compared));
    // The table follows once its content is made, away from the window's thread.
    tableJob_->start([curves = curves_,
                      figures](std::stop_token stop) { return CurveTable(*curves, figures, stop); },
                     [this](TableContent content) { model_->setContent(std::move(content)); });

    const CurveRange& range = curves.range;
    // No points means that the start lies above the end. This message goes first, before any
    // problem reading the file.
    if (curves.current.empty()) {
        stepLabel_->clear();
        problems.prepend(u"范围无效：起点大于终点"_s);
    } else {
        stepLabel_->setText(u"步长 %1，共 %2 点"_s.arg(range.step).arg(curves.current.size()));
    }
    if (figures.empty()) problems << u"请至少选择一项数值"_s;
    if (const QString text = Incomplete(QString(), field, curves.current); !text.isEmpty())
        problems << text;
    if (const QString text = Incomplete(u"对比文件"_s, field, curves.compared); !text.isEmpty())
        problems << text;
    // Read after setData(), so the crossings belong to the curves just handed over.
    if (!chart_->crossings().empty()) {
        QStringList places;
        for (const std::int64_t at : chart_->crossings()) places << IntToStr(at);
        problems << u"与对比文件的曲线交叉于%1 %2"_s.arg(field.captionText(), places.join(u"、"_s));
    }
    // The plain confirmation appears only when no message was collected; crossings count as a
    // message, so they replace it too.
    statusLabel_->setText(problems.isEmpty() ? u"%1 从 %2 到 %3，已按主窗口的当前数据更新。"_s
                                                   .arg(field.captionText())
                                                   .arg(range.from)
                                                   .arg(range.to)
                                             : problems.join(u"；"_s));
}

void CurveView::chooseComparedFile() {
    const QString path = ChooseSettingsFileToLoad(this, lastChosen_);
    if (path.isEmpty()) return;
    // comparedPath_ and the clear button change together, here and in clearComparedFile(): the
    // button is enabled exactly while a path is set. A file that then fails to load keeps its
    // path, and each refresh tries it again.
    comparedPath_ = path;
    clearButton_->setEnabled(true);
    refresh();
}

void CurveView::clearComparedFile() {
    comparedPath_.clear();
    clearButton_->setEnabled(false);
    refresh();
}

// Writes what the table's model holds at this moment, headers first. Each line ends in CR LF, the
// last one included, so a table of two rows gives three lines. With no figure ticked there are no
// columns, and the result is a single empty line.
QString CurveView::tableCsv() const {
    const TableContent& content = model_->content();
    QStringList lines;
    QStringList cells;
    for (const QString& caption : content.columns) cells << CsvCell(caption);
    lines << cells.join(u',');
    for (const QList<TableCell>& row : content.cells) {
        cells.clear();
        for (const TableCell& cell : row) cells << CsvCell(cell.text);
        lines << cells.join(u',');
    }
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

namespace {

// The path the player names for an export; empty when cancelled.
QString ChooseExportPath(QWidget* parent, const QString& name, const QString& filter) {
    FileDialogRequest request;
    request.fileName = name;
    request.filter = filter;
    // The question about replacing a file belongs to the dialog; the exports below write without
    // asking again.
    request.confirmOverwrite = true;
    return Hooks().chooseSaveFile(parent, request);
}

}  // namespace

void CurveView::exportImage() {
    const QString path =
        ChooseExportPath(this, u"曲线-%1.png"_s.arg(field().captionText()), u"PNG 图片 (*.png)"_s);
    if (path.isEmpty()) return;
    statusLabel_->setText(chart_->saveImage(path)
                              ? u"图片已保存到 "_s + QDir::toNativeSeparators(path)
                              : u"无法写入图片文件 "_s + QDir::toNativeSeparators(path));
}

void CurveView::exportTable() {
    const QString path =
        ChooseExportPath(this, u"曲线-%1.csv"_s.arg(field().captionText()), u"CSV 表格 (*.csv)"_s);
    if (path.isEmpty()) return;
    // UTF-8 with a byte order mark, so that a spreadsheet reads the Chinese
    // captions as UTF-8.
    const QByteArray bytes = "\xEF\xBB\xBF" + tableCsv().toUtf8();
    // QSaveFile writes to a temporary file and puts it in place on commit(). If opening or writing
    // fails, the chain stops before commit() and a file already at that path keeps its content.
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    statusLabel_->setText(written ? u"表格已保存到 "_s + QDir::toNativeSeparators(path)
                                  : u"无法写入表格文件 "_s + QDir::toNativeSeparators(path));
}

}  // namespace lanyue::ui
