/*
 * Compares saved builds with the main window's sheet and against saved opponents, and carries out
 * the commands that save, load, rename and delete them. refresh() copies the main values and hands
 * them to a background job; there Compute() reads the folders, evaluates the sheets and prepares
 * three finished tables, which fill() swaps in together with the lists the commands index by row.
 * Row numbers hold only for the rows_ and opponents_ of the same fill, so a choice that must
 * outlive a refresh is kept as a path or a name. The current sheet travels along as a row with an
 * empty path, which tells it from a file. While hidden, the tab only notes that it is stale and
 * computes once shown.
 */
#include "ui/analysis/builds_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/analysis_text.h"
#include "core/failure_reason.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/settings_location.h"
#include "core/share_code.h"
#include "core/share_text.h"
#include "ui/analysis/background_job.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/base/folder_watch.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// Only a caption: code that must recognise the current sheet tests for an empty path, since a
// saved build could carry a similar name.
const QString kCurrentName = u"当前"_s;
// Marks the best value of a row besides its colour.
const QString kBestSign = u"★"_s;
const QString kNone = u"—"_s;

}  // namespace

// What one computation hands back to the window's thread: the three tables
// as they are shown, and what the commands need to know of their rows.
struct BuildsAnswer {
    QList<KeptFile> rows;  // by row of the builds' table, the current sheet first
    QList<Opponent> opponents;
    QStringList problems;  // files that could not be read
    QStringList watched;   // every file listed, for its change in place
    TableContent builds;
    TableContent side;
    TableContent matrix;
};

namespace {

// What one computation works from. The values are copied out of the form before the job starts, so
// the worker needs no widget.
struct BuildsRequest {
    MemoryForm current;
    QString buildsFolder;
    QString opponentsFolder;
    // Paths of the builds to put side by side, the current sheet's being empty. Unset means the
    // player has not chosen yet and the first readable rows are taken; an empty set means nothing
    // is picked.
    std::optional<QSet<QString>> picked;
};

// One row of the builds' table before it becomes text. With an error set, the evaluation is a
// default one and must not be read as a result.
struct BuildRow {
    KeptFile file;                 // the current sheet: the name 当前, no path
    std::optional<QString> error;  // the file could not be read
    SheetEvaluation evaluation;
};

// The figures one to a line, for a tooltip. An evaluation that stopped gives the reason instead,
// so callers can use this text for both outcomes.
QString FiguresText(const SheetEvaluation& evaluation) {
    if (!evaluation.completed()) return StopText(evaluation, StopWording::NamingField);
    QStringList lines;
    for (int i = 0; i < kFigureCount; ++i)
        lines << FigureLabel(Figure(i)) + u' ' + IntToStr(evaluation.figures[std::size_t(i)]);
    return lines.join(u'\n');
}

// In the order of the Figure values, which is also the order the cells are appended in; the
// headings line up with the numbers only while both loops run over the same range.
QStringList FigureLabels() {
    QStringList labels;
    for (int i = 0; i < kFigureCount; ++i) labels << FigureLabel(Figure(i));
    return labels;
}

// Stands where a figure could not be had. It is built as a number cell so that it is laid out like
// its neighbours, with the reason on hover.
TableCell NoneCell(const QString& why) {
    TableCell cell = NumberCell(kNone);
    cell.toolTip = why;
    return cell;
}

// Every build with its twelve figures, its box ticked when it is side by side.
TableContent BuildsContent(const QList<BuildRow>& rows, const QList<qsizetype>& picked) {
    TableContent content;
    content.columns = QStringList{u"方案"_s} + FigureLabels();
    content.cells.reserve(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const BuildRow& build = rows[row];
        QList<TableCell> cells;
        cells.reserve(1 + kFigureCount);
        // The tooltip tells why the file could not be read, or else where the row comes from: the
        // main window for an empty path, otherwise the file's path.
        TableCell name = TextCell(
            build.file.name,
            build.error ? *build.error
                        : (build.file.path.isEmpty() ? u"主窗口的当前数据"_s : build.file.path));
        // Set on each row, false included, so that an unpicked row still carries a tick state
        // which tickedPaths() can read back later.
        name.checked = picked.contains(row);
        cells.append(std::move(name));
        // A row fails in two ways: the file could not be read, or it was read and its evaluation
        // stopped. Both show the same sign in each figure's cell, and only the tooltip differs.
        const bool shown = !build.error && build.evaluation.completed();
        const QString why =
            shown ? QString() : (build.error ? *build.error : FiguresText(build.evaluation));
        for (int i = 0; i < kFigureCount; ++i)
            cells.append(shown ? NumberCell(IntToStr(build.evaluation.figures[std::size_t(i)]))
                               : NoneCell(why));
        content.cells.append(std::move(cells));
    }
    return content;
}

// The picked builds as columns, the figures as rows, the best of each row
// marked by its sign and its colour; only a row that tells the builds apart
// has a best.
TableContent SideContent(const QList<BuildRow>& rows, const QList<qsizetype>& picked) {
    TableContent content;
    content.columns = QStringList{u"数值"_s};
    for (const qsizetype row : picked) content.columns << rows[row].file.name;
    for (int i = 0; i < kFigureCount; ++i) {
        // The value of this figure for one picked row, or nothing when its evaluation stopped.
        // Picked rows have no read error, as Compute() leaves such rows out.
        const auto figure = [&](qsizetype row) {
            const SheetEvaluation& evaluation = rows[row].evaluation;
            return evaluation.completed()
                       ? std::optional<std::int64_t>(evaluation.figures[std::size_t(i)])
                       : std::nullopt;
        };
        std::optional<std::int64_t> best;
        bool differ = false;
        for (const qsizetype row : picked) {
            const std::optional<std::int64_t> value = figure(row);
            // Comparing with the highest so far is enough to find a difference: until one turns
            // up, that highest is the value all share. For 100, 100, 90 the third value sets
            // differ and best stays 100, so both hundreds are marked; for 100, 100, 100 none is.
            if (value && best && *value != *best) differ = true;
            // A build without a result counts as different, so the ones that did complete can
            // still be marked as best beside it.
            if (!value) differ = true;
            if (value) best = std::max(best.value_or(*value), *value);
        }
        QList<TableCell> cells{TextCell(FigureLabel(Figure(i)))};
        for (const qsizetype row : picked) {
            const std::optional<std::int64_t> value = figure(row);
            if (!value) {
                // The pick has no read error, so the only reason for a missing value is the one
                // its stopped evaluation gives.
                cells.append(NoneCell(FiguresText(rows[row].evaluation)));
                continue;
            }
            // best certainly holds a value here, because this row's own value took part in finding
            // it. A single picked column gets no mark, having nothing to be better than.
            const bool isBest = picked.size() > 1 && differ && *value == *best;
            TableCell cell = NumberCell((isBest ? kBestSign : QString()) + IntToStr(*value),
                                        isBest ? CellMark::Better : CellMark::None);
            if (isBest) cell.toolTip = u"最高"_s;
            cells.append(std::move(cell));
        }
        content.cells.append(std::move(cells));
    }
    return content;
}

// The picked builds against every opponent: the 总伤 bounds, every figure on
// hover.
TableContent MatrixContent(const QList<BuildRow>& rows, const QList<qsizetype>& picked,
                           const QList<Opponent>& opponents,
                           const std::vector<SheetEvaluation>& matrix) {
    TableContent content;
    content.columns = QStringList{u"方案"_s};
    for (const Opponent& opponent : opponents) content.columns << opponent.name;
    // The matrix is flat, build after build, with one entry per opponent. With 3 opponents, the
    // second build (row 1) against the third opponent (column 2) is entry 1 * 3 + 2 = 5.
    const qsizetype perBuild = opponents.size();
    // Without opponents there would be nothing beside the names, so the table keeps just its
    // heading and gets no rows. row counts positions in picked, not rows of the builds' table,
    // because only picked builds were put into the matrix.
    for (qsizetype row = 0; perBuild > 0 && row < picked.size(); ++row) {
        QList<TableCell> cells{TextCell(rows[picked[row]].file.name)};
        for (qsizetype column = 0; column < perBuild; ++column) {
            const std::size_t index = std::size_t(row * perBuild + column);
            // The matrix may hold fewer entries than builds times opponents; the row then ends
            // early instead of reading past its end.
            if (index >= matrix.size()) break;
            const SheetEvaluation& cell = matrix[index];
            TableCell shown =
                NumberCell(cell.completed() ? IntToStr(cell[Figure::DamageLower]) + u'-' +
                                                  IntToStr(cell[Figure::DamageUpper])
                                            : kNone);
            // The tooltip names the opponent again, as the column's heading may be out of sight in
            // a wide table, and then gives the figures or the reason they are missing.
            shown.toolTip = opponents[column].name + u"\n"_s + FiguresText(cell);
            cells.append(std::move(shown));
        }
        content.cells.append(std::move(cells));
    }
    return content;
}

// Runs on the job's thread, so it works only from the request and touches no member of the view. A
// requested stop is looked for before each build and after the matrix; the answer returned then
// has no tables filled in and is not fit to be shown.
BuildsAnswer Compute(const BuildsRequest& request, std::stop_token stop) {
    BuildsAnswer answer;
    QList<BuildRow> rows;
    // Kept in step with rows: forms[i] is the sheet of rows[i]. Whatever appends to one must
    // append to the other.
    std::vector<MemoryForm> forms{request.current};
    rows.append({{kCurrentName, {}}, {}, EvaluateSheet(request.current)});
    // Each build as 载入 then 计算 would give it on the current sheet, or
    // why it cannot be loaded, in the words 载入 then uses.
    for (const KeptFile& file : ListKeptFiles(request.buildsFolder)) {
        if (stop.stop_requested()) return answer;
        // Only a file listed without a problem is watched. One that is listed properly but then
        // fails to load is watched too, so mending it in place brings a new computation.
        if (!file.problem) answer.watched << file.path;
        // A build is read onto a copy of the current sheet, so its figures depend on the current
        // values as well as on the file and have to be computed anew when those change.
        BuildReading reading = file.problem ? BuildReading{std::nullopt, *file.problem}
                                            : ReadBuildOnto(file.path, request.current);
        if (reading.sheet) {
            forms.push_back(*std::move(reading.sheet));
            rows.append({file, {}, EvaluateSheet(forms.back())});
        } else {
            // A placeholder that keeps the two lists in step. It is never evaluated, because the
            // pick below passes over rows with an error.
            forms.emplace_back(kMainFields);
            rows.append({file, reading.problem, {}});
            answer.problems << u"方案「%1」%2"_s.arg(file.name, reading.problem);
        }
    }
    for (const KeptFile& file : ListKeptFiles(request.opponentsFolder))
        if (!file.problem) answer.watched << file.path;
    answer.opponents = ReadOpponents(request.opponentsFolder, &answer.problems);
    QList<qsizetype> picked;
    std::vector<MemoryForm> pickedForms;
    // Takes rows in table order until the limit is reached. With no choice made and rows 当前, A
    // (unreadable) and B, picked becomes 0, 2 and pickedForms holds the sheets of 当前 and B; an
    // unreadable build uses up none of the places.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (picked.size() == BuildsView::kMaxPicked) break;
        const BuildRow& row = rows[i];
        // The choice is matched by path, so a path whose file has gone simply matches no row and
        // needs no clearing up here.
        if (row.error || (request.picked && !request.picked->contains(row.file.path))) continue;
        picked.append(i);
        pickedForms.push_back(forms[std::size_t(i)]);
    }
    const std::vector<SheetEvaluation> matrix = EvaluateMatrix(pickedForms, answer.opponents, stop);
    // The matrix of a stopped evaluation may be incomplete, so no table is built from it.
    if (stop.stop_requested()) return answer;
    answer.builds = BuildsContent(rows, picked);
    answer.side = SideContent(rows, picked);
    answer.matrix = MatrixContent(rows, picked, answer.opponents, matrix);
    // Filled from the same list as the builds' table, which is what lets the window look up a file
    // by its table row.
    for (const BuildRow& row : rows) answer.rows.append(row.file);
    return answer;
}

// The button starts without a parent; it gets one when its layout is put on a group box. The name
// is plain Latin-1, for finding the button rather than for showing.
QPushButton* Button(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

BuildsView::BuildsView(QWidget* source, SettingsForm& form, QWidget* parent)
    : QWidget(parent), source_(source), form_(form) {
    setObjectName(u"tabBuilds"_s);
    buildsModel_ = new TableModel(this);
    // Headings without rows, so that the table has its columns before the first answer arrives.
    // fill() later replaces the whole content.
    buildsModel_->setContent({QStringList{u"方案"_s} + FigureLabels(), {}, {}});
    // As wide as its columns; a few rows high, scrolling within, so that the
    // buttons and the status line below stay in view beside many builds.
    buildsTable_ =
        new TableView(buildsModel_, u"tblBuilds"_s, u"方案"_s, TableView::Sizing::FitsColumns);
    buildsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    buildsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* saveBuildButton = Button(u"存为方案…"_s, "btnSaveBuild");
    loadButton_ = Button(u"载入"_s, "btnLoadBuild");
    renameBuildButton_ = Button(u"改名…"_s, "btnRenameBuild");
    deleteBuildButton_ = Button(u"删除"_s, "btnDeleteBuild");
    auto* fromCodeButton = Button(u"从口令新建…"_s, "btnBuildFromCode");
    for (QPushButton* button : {loadButton_, renameBuildButton_, deleteBuildButton_})
        button->setAccessibleDescription(u"选中的方案"_s);
    auto* buildButtons = new QHBoxLayout;
    for (QPushButton* button :
         {saveBuildButton, loadButton_, renameBuildButton_, deleteBuildButton_, fromCodeButton})
        buildButtons->addWidget(button);
    buildButtons->addStretch();
    auto* pickHint = new QLabel(u"勾选最多 %1 个方案并排对比。"_s.arg(kMaxPicked));
    buildButtons->addWidget(pickHint);
    auto* buildsGroup = new QGroupBox(u"方案"_s);
    buildsGroup->setObjectName(u"grpBuilds"_s);
    auto* buildsLayout = new QVBoxLayout(buildsGroup);
    buildsLayout->addWidget(buildsTable_);
    buildsLayout->addLayout(buildButtons);

    opponentsList_ = new QListWidget;
    opponentsList_->setObjectName(u"lstOpponents"_s);
    opponentsList_->setAccessibleName(u"对手"_s);
    auto* saveOpponentButton = Button(u"存为对手…"_s, "btnSaveOpponent");
    applyOpponentButton_ = Button(u"填入主窗口"_s, "btnApplyOpponent");
    renameOpponentButton_ = Button(u"改名…"_s, "btnRenameOpponent");
    deleteOpponentButton_ = Button(u"删除"_s, "btnDeleteOpponent");
    // Two buttons read 改名… and 删除: a screen reader tells them apart by this.
    renameOpponentButton_->setAccessibleName(u"对手改名"_s);
    deleteOpponentButton_->setAccessibleName(u"删除对手"_s);
    renameBuildButton_->setAccessibleName(u"方案改名"_s);
    deleteBuildButton_->setAccessibleName(u"删除方案"_s);
    heldLabel_ = new QLabel;
    heldLabel_->setObjectName(u"lblHeldOpponent"_s);
    // The text contains names taken from files; as plain text, anything in them that resembles
    // markup is shown as it is written.
    heldLabel_->setTextFormat(Qt::PlainText);
    heldLabel_->setWordWrap(true);
    MarkStatusLine(heldLabel_);
    auto* opponentButtons = new QVBoxLayout;
    for (QPushButton* button :
         {saveOpponentButton, applyOpponentButton_, renameOpponentButton_, deleteOpponentButton_})
        opponentButtons->addWidget(button);
    opponentButtons->addStretch();
    auto* opponentsGroup = new QGroupBox(u"对手"_s);
    opponentsGroup->setObjectName(u"grpOpponents"_s);
    auto* opponentsLayout = new QGridLayout(opponentsGroup);
    opponentsLayout->addWidget(opponentsList_, 0, 0);
    opponentsLayout->addLayout(opponentButtons, 0, 1);
    opponentsLayout->addWidget(heldLabel_, 1, 0, 1, 2);

    // Each of the other two as tall as its rows: the tab scrolls, not each table.
    sideModel_ = new TableModel(this);
    sideModel_->setContent({{u"数值"_s}, {}, {}});
    sideTable_ = new TableView(sideModel_, u"tblSideBySide"_s, u"并排对比"_s,
                               TableView::Sizing::FitsContents);
    auto* sideGroup = new QGroupBox(u"并排对比（★ 为每行最高）"_s);
    sideGroup->setObjectName(u"grpSideBySide"_s);
    (new QVBoxLayout(sideGroup))->addWidget(sideTable_);

    matrixModel_ = new TableModel(this);
    matrixModel_->setContent({{u"方案"_s}, {}, {}});
    matrixTable_ = new TableView(matrixModel_, u"tblMatrix"_s, u"方案对各对手的总伤"_s,
                                 TableView::Sizing::FitsContents);
    auto* matrixGroup = new QGroupBox(u"对各对手的总伤（悬停看全部数值）"_s);
    matrixGroup->setObjectName(u"grpMatrix"_s);
    (new QVBoxLayout(matrixGroup))->addWidget(matrixTable_);

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblBuildsStatus"_s);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    MarkStatusLine(statusLabel_);

    auto* lists = new QHBoxLayout;
    lists->addWidget(sideGroup, 3);
    lists->addWidget(opponentsGroup, 2);
    // The status line under the builds' buttons, where the player looks after
    // a command, whatever the tables below hold.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildsGroup);
    layout->addWidget(statusLabel_);
    layout->addLayout(lists);
    layout->addWidget(matrixGroup);
    layout->addStretch();

    job_ = new BackgroundJob(this);
    // A failed job never reaches fill(), so the tables keep their last content and only the status
    // line changes.
    connect(job_, &BackgroundJob::failed, this,
            [this](const QString& message) { say(u"无法计算方案："_s + message); });
    // The folders are watched from the start for files that come and go; fill() adds the single
    // files once it knows which were listed.
    watch_ = new FolderWatch({BuildsFolder(), OpponentsFolder()}, this);
    connect(watch_, &FolderWatch::changed, this, &BuildsView::refresh);

    connect(saveBuildButton, &QPushButton::clicked, this, &BuildsView::saveBuild);
    connect(loadButton_, &QPushButton::clicked, this, &BuildsView::loadBuild);
    connect(renameBuildButton_, &QPushButton::clicked, this, &BuildsView::renameBuild);
    connect(deleteBuildButton_, &QPushButton::clicked, this, &BuildsView::deleteBuild);
    connect(fromCodeButton, &QPushButton::clicked, this, &BuildsView::buildFromCode);
    connect(saveOpponentButton, &QPushButton::clicked, this, &BuildsView::saveOpponent);
    connect(applyOpponentButton_, &QPushButton::clicked, this, &BuildsView::applyOpponent);
    connect(renameOpponentButton_, &QPushButton::clicked, this, &BuildsView::renameOpponent);
    connect(deleteOpponentButton_, &QPushButton::clicked, this, &BuildsView::deleteOpponent);
    connect(buildsModel_, &TableModel::checkToggled, this, [this](int, int column, bool) {
        // Only the name's column carries the tick that picks a build.
        if (column == 0) pickChanged();
    });
    connect(buildsTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BuildsView::updateButtons);
    connect(opponentsList_, &QListWidget::itemSelectionChanged, this, &BuildsView::updateButtons);
    // Enter or a double-click: a build into the main window, an opponent's values too.
    connect(buildsTable_, &QAbstractItemView::activated, this, &BuildsView::loadBuild);
    connect(opponentsList_, &QListWidget::itemActivated, this, &BuildsView::applyOpponent);
    // Both need the tables and buttons made above: the height is measured from the header, and the
    // buttons start disabled because nothing is selected yet.
    fitBuildsHeight();
    updateButtons();
}

BuildsView::~BuildsView() = default;

void BuildsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up on whatever asked for a refresh while the tab was hidden, with one computation
    // however many there were.
    if (stale_) refresh();
}

void BuildsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The header's and the rows' heights may follow the font, and the height set on the table is
    // fixed, so it must be worked out again.
    if (event->type() == QEvent::FontChange) fitBuildsHeight();
}

void BuildsView::fitBuildsHeight() {
    // So many rows are shown before the table scrolls.
    constexpr int kRowsShown = 10;
    // At least one row's height is kept for an empty table. With 14 builds, a frame of 1, a header
    // of 24 and rows of 20, the height is 2 + 24 + 10 * 20 = 226; with 3 builds it is 86.
    const int rows = std::clamp(buildsModel_->rowCount(), 1, kRowsShown);
    buildsTable_->setFixedHeight(2 * buildsTable_->frameWidth() +
                                 buildsTable_->horizontalHeader()->sizeHint().height() +
                                 rows * buildsTable_->verticalHeader()->defaultSectionSize());
}

// The one way to bring the tables up to date, after a command as well as after a change in the
// folders. It returns before the new tables are there, so what should be highlighted in them has
// to be left in highlight_ or opponentHighlight_ beforehand.
void BuildsView::refresh() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    // The form is read here, in the window's thread, and not inside the job.
    BuildsRequest request{CopyOfMainValues(form_), BuildsFolder(), OpponentsFolder(), picked_};
    job_->start(
        [request = std::move(request)](std::stop_token stop) { return Compute(request, stop); },
        [this](BuildsAnswer answer) { fill(std::move(answer)); });
}

void BuildsView::fill(BuildsAnswer answer) {
    // The highlight stays on its row's build (the current sheet's included),
    // or goes to one just renamed, brought into view.
    const bool renamed = highlight_.has_value();
    std::optional<QString> selected = std::exchange(highlight_, std::nullopt);
    // The selected row is still a row of the old list, so its path must be taken before rows_ is
    // replaced. The same goes for the opponent's name and opponents_ below.
    if (const int row = selectedRow(); row >= 0 && !selected) selected = rows_[row].path;
    std::optional<QString> selectedFoe = std::exchange(opponentHighlight_, std::nullopt);
    if (const std::optional<KeptFile> opponent = selectedOpponent(); opponent && !selectedFoe)
        selectedFoe = opponent->name;

    // A reset empties the table for a moment, which scrolls it back to the
    // top: it goes back where the player left it.
    const int scrolled = buildsTable_->verticalScrollBar()->value();
    rows_ = std::move(answer.rows);
    buildsModel_->setContent(std::move(answer.builds));
    sideModel_->setContent(std::move(answer.side));
    matrixModel_->setContent(std::move(answer.matrix));
    fitBuildsHeight();
    if (selected) {
        for (int row = 0; row < rows_.size(); ++row) {
            // Rows are found again by path because a build may have moved to another row; the
            // current sheet is found by its empty path. If the file has gone, nothing is selected.
            if (rows_[row].path != *selected) continue;
            buildsTable_->selectRow(row);
            break;
        }
    }
    // Lays the rows out now rather than later. Until that is done the scroll bar's range is that
    // of the emptied table, and the old position would be cut down to it.
    buildsTable_->doItemsLayout();
    if (renamed && selectedRow() >= 0)
        buildsTable_->scrollTo(buildsModel_->index(selectedRow(), 0));
    else
        buildsTable_->verticalScrollBar()->setValue(scrolled);

    opponents_ = std::move(answer.opponents);
    {
        // Clearing and refilling would report selection changes while the list is half built; the
        // buttons are updated once, at the end.
        const QSignalBlocker quiet(opponentsList_);
        opponentsList_->clear();
        for (const Opponent& opponent : std::as_const(opponents_)) {
            auto* item = new QListWidgetItem(opponent.name, opponentsList_);
            if (selectedFoe == opponent.name) opponentsList_->setCurrentItem(item);
        }
    }
    const Opponent* held = HeldOpponent(form_, opponents_);
    heldLabel_->setText(held ? u"主窗口的对手：%1"_s.arg(held->name)
                             : u"主窗口的对手：无（伤害计算的数值与任何对手都不同）"_s);
    watch_->setFiles(answer.watched);

    updateButtons();
    // Without problems the status line is left alone, so the message of the command that caused
    // this refresh stays readable.
    if (!answer.problems.isEmpty()) say(answer.problems.join(u'；'));
}

void BuildsView::say(const QString& text) { statusLabel_->setText(text); }

int BuildsView::selectedRow() const {
    const QModelIndexList selected = buildsTable_->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    // A row beyond rows_ counts as none, which also covers the moment in fill() when rows_ is
    // already new and the table still old. With nothing selected, -1 passes through unchanged.
    return row < rows_.size() ? row : -1;
}

std::optional<KeptFile> BuildsView::selectedBuild() const {
    const int row = selectedRow();
    // The current sheet can be selected but is no file to load, rename or delete, so for the
    // commands it counts as no selection.
    if (row < 0 || rows_[row].path.isEmpty()) return std::nullopt;
    return rows_[row];
}

std::optional<KeptFile> BuildsView::selectedOpponent() const {
    const int row = opponentsList_->currentRow();
    const QList<QListWidgetItem*> items = opponentsList_->selectedItems();
    // A list can have a current row without a selected one, so both are asked for; the bounds keep
    // the index within the opponents of the last fill.
    if (items.isEmpty() || row < 0 || row >= opponents_.size()) return std::nullopt;
    // An opponent's answer holds no path, so it is put together from the folder and the name. No
    // problem is recorded in the result.
    return KeptFile{opponents_[row].name, KeptFilePath(OpponentsFolder(), opponents_[row].name)};
}

void BuildsView::updateButtons() {
    const bool build = selectedBuild().has_value();
    for (QPushButton* button : {loadButton_, renameBuildButton_, deleteBuildButton_})
        button->setEnabled(build);
    const bool opponent = selectedOpponent().has_value();
    for (QPushButton* button : {applyOpponentButton_, renameOpponentButton_, deleteOpponentButton_})
        button->setEnabled(opponent);
}

// Read from the table and not from picked_, so that it also reports the rows ticked by default
// before the player chose any.
QSet<QString> BuildsView::tickedPaths() const {
    QSet<QString> ticked;
    for (int row = 0; row < rows_.size(); ++row) {
        const TableCell* name = buildsModel_->cell(row, 0);
        if (name && name->checked.value_or(false)) ticked.insert(rows_[row].path);
    }
    return ticked;
}

void BuildsView::pickChanged() {
    const QSet<QString> picked = tickedPaths();
    // picked_ is not touched here: the recomputation starts from the last allowed choice, and its
    // table comes back without the extra tick.
    if (picked.size() > kMaxPicked) {
        say(u"最多并排 %1 个方案：先取消勾选一个。"_s.arg(kMaxPicked));
        refresh();  // the tick that was one too many goes
        return;
    }
    // From the first change on the choice is the player's own: a build added later is not ticked
    // by itself, even if there is room. Paths of builds no longer ticked in the table drop out
    // here as well.
    picked_ = picked;
    refresh();
}

// Gives nothing both when the question is cancelled and when the name cannot be used for a file.
// The second case has already been reported, so callers just return.
std::optional<QString> BuildsView::askName(const QString& title, const QString& label,
                                           const QString& text) {
    const std::optional<QString> name = AskName(this, title, label, text);
    if (!name) return std::nullopt;
    if (const std::optional<QString> problem = KeptNameProblem(*name)) {
        say(u"不能用这个名字：%1。"_s.arg(*problem));
        return std::nullopt;
    }
    return name;
}

void BuildsView::saveBuild() {
    const QString level = form_.editText(main_field::DJ.controlName());
    const std::optional<QString> name = askName(u"存为方案"_s, u"方案的名字："_s, level + u"级"_s);
    if (!name) return;
    const QString path = KeptFilePath(BuildsFolder(), *name);
    if (const std::optional<QString> problem = NotAFileProblem(path)) {
        say(u"无法保存方案「%1」：%2"_s.arg(*name, *problem));
        return;
    }
    // An existing build is replaced only after the player has seen what would change. If nothing
    // would, the file is not written at all.
    if (QFileInfo::exists(path)) {
        try {
            const MemoryForm old = LoadBuild(path);
            const QList<SettingsDifference> differences =
                DifferingSettings(form_.settingsControls(), old, form_);
            if (differences.isEmpty()) {
                say(u"方案「%1」与主窗口的数据相同。"_s.arg(*name));
                return;
            }
            ChangesQuestion question{
                u"存为方案"_s,
                u"方案「%1」已存在。用主窗口的数据替换它？它改变以下 %2 项："_s.arg(*name).arg(
                    differences.size()),
                {u"项目"_s, u"方案中"_s, u"主窗口"_s},
                {},
                u"替换"_s};
            // first comes from the saved build and second from the main window, matching the order
            // of the question's columns.
            for (const SettingsDifference& d : differences)
                question.rows.append({MainFieldCaption(d.key), ShownSettingValue(d.key, d.first),
                                      ShownSettingValue(d.key, d.second)});
            if (!ConfirmChanges(this, question)) {
                say(u"没有替换方案「%1」。"_s.arg(*name));
                return;
            }
        } catch (const Error&) {
            // An unreadable old build is replaced as a save replaces any file.
        }
    }
    try {
        SaveKeptBuild(form_, BuildsFolder(), *name);
        say(u"已存为方案「%1」。"_s.arg(*name));
    } catch (const Error& error) {
        say(u"无法保存方案「%1」：%2"_s.arg(*name, ErrorBoxText(error.message())));
    }
    // Also after a failed save, so that the table shows what is really in the folder.
    refresh();
}

void BuildsView::loadBuild() {
    const std::optional<KeptFile> build = selectedBuild();
    if (!build) return;
    // Refused in the words its row shows; a build that changes nothing says so.
    const MemoryForm current = CopyOfMainValues(form_);
    const BuildReading reading = build->problem ? BuildReading{std::nullopt, *build->problem}
                                                : ReadBuildOnto(build->path, current);
    if (!reading.sheet) {
        say(u"无法载入方案「%1」：%2"_s.arg(build->name, reading.problem));
        return;
    }
    if (DifferingSettings(current.settingsControls(), current, *reading.sheet).isEmpty()) {
        say(u"方案「%1」与主窗口的数据相同，没有改变。"_s.arg(build->name));
        return;
    }
    try {
        // build is captured by reference, so load must be run before this method returns and must
        // not be kept.
        const auto load = [this, &build] { LoadFormSettings(&form_, build->path); };
        // When set, replaceSheet_ is given the load to carry out, along with the kind of thing
        // being loaded; otherwise the build goes straight into the form.
        if (replaceSheet_)
            replaceSheet_(u"方案"_s, load);
        else
            load();
        say(u"已把方案「%1」载入主窗口。"_s.arg(build->name));
    } catch (const Error& error) {
        say(u"无法载入方案「%1」：%2"_s.arg(build->name, ErrorBoxText(error.message())));
    }
}

void BuildsView::renameIn(const QString& folder, const KeptFile& file, const QString& kind) {
    const std::optional<QString> name =
        askName(kind + u"改名"_s, u"「%1」的新名字："_s.arg(file.name), file.name);
    // Keeping the old name counts as cancelling; without this test the file would be found to
    // exist already and be refused as its own duplicate.
    if (!name || *name == file.name) return;
    const QString target = KeptFilePath(folder, *name);
    // exists() follows a link and is false when its target is missing, so a broken link holding
    // the name has to be asked for separately.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        say(u"已有名为「%1」的%2。"_s.arg(*name, kind));
        return;
    }
    std::optional<QString> failure;
    try {
        RenameKeptFile(file, *name);
    } catch (const Error& error) {
        failure = error.message();
    }
    if (!failure) {
        say(u"已把%1「%2」改名为「%3」。"_s.arg(kind, file.name, *name));
        // The renamed build keeps its place: the highlight and its tick.
        if (folder == BuildsFolder()) {
            // Before a first choice the ticks follow the order of the list, where a new name may
            // move the build past the limit. Fixing the present ticks as the choice prevents that.
            if (!picked_) picked_ = tickedPaths();
            // Only a ticked build hands its tick on: with A and B picked, renaming A to C leaves B
            // and C, while renaming an unticked build changes nothing.
            if (picked_->remove(file.path)) picked_->insert(target);
            highlight_ = target;
        } else {
            // Opponents are found again by name in fill(), builds by path.
            opponentHighlight_ = *name;
        }
    } else {
        say(u"无法给%1「%2」改名：%3"_s.arg(kind, file.name, *failure));
    }
    refresh();
}

void BuildsView::deleteFrom(const KeptFile& file, const QString& kind) {
    // Gives the place the file went to, or nothing when it could not be removed. The messages tell
    // the deleted files' own folder from the recycle bin by the name of the directory around that
    // place.
    const std::optional<QString> went = DeleteKeptFile(file.path);
    if (!went)
        say(u"无法删除%1「%2」：%3"_s.arg(kind, file.name,
                                          file.problem.value_or(WriteProblem(file.path))));
    else if (QFileInfo(*went).dir().dirName() == QString::fromUtf16(kDeletedFolderName))
        say(u"已把%1「%2」移到「%3」文件夹。"_s.arg(kind, file.name,
                                                    QString::fromUtf16(kDeletedFolderName)));
    else
        say(u"已把%1「%2」移到回收站。"_s.arg(kind, file.name));
    refresh();
}

void BuildsView::renameBuild() {
    if (const std::optional<KeptFile> build = selectedBuild())
        renameIn(BuildsFolder(), *build, u"方案"_s);
}

void BuildsView::deleteBuild() {
    if (const std::optional<KeptFile> build = selectedBuild()) deleteFrom(*build, u"方案"_s);
}

void BuildsView::buildFromCode() {
    // The choices of one of the main window's combo boxes, in their order, which reading the code
    // needs. The list stays empty when there is no source or no such box.
    QStringList sets;
    if (auto* combo =
            source_ ? source_->findChild<QComboBox*>(main_field::TZFY.controlName()) : nullptr)
        for (int i = 0; i < combo->count(); ++i) sets << combo->itemText(i);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const ShareCodeReading reading =
        ReadShareCode(clipboard ? clipboard->text() : QString(), ShareWindow::Main, sets);
    // Having no code at all gets its own words, naming the clipboard; the other faults concern a
    // code that was found. Either way the player is not asked for a name first.
    if (reading.fault == ShareCodeFault::NoCode) {
        say(u"剪贴板中没有找到配置口令。"_s);
        return;
    }
    if (reading.fault) {
        say(ShareCodeFaultText(*reading.fault, ShareWindow::Main));
        return;
    }
    const std::optional<QString> name = askName(u"从口令新建方案"_s, u"方案的名字："_s, {});
    if (!name) return;
    const QString path = KeptFilePath(BuildsFolder(), *name);
    // Unlike saving the main window's sheet, this does not offer to replace an existing build.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        say(u"已有名为「%1」的方案。"_s.arg(*name));
        return;
    }
    // Starts from a fresh form and not from the current sheet, so the main window's values neither
    // enter the new build nor change.
    MemoryForm build(kMainFields);
    // This form has no real combo box behind it, so it is told how many choices the main window's
    // has, before the code's values are applied.
    build.setItemCount(main_field::TZFY.controlName(), int(sets.size()));
    ApplyShareCode(&build, reading);
    try {
        SaveKeptBuild(build, BuildsFolder(), *name);
        say(u"已从口令新建方案「%1」。"_s.arg(*name));
    } catch (const Error& error) {
        say(u"无法保存方案「%1」：%2"_s.arg(*name, ErrorBoxText(error.message())));
    }
    refresh();
}

void BuildsView::saveOpponent() {
    const std::optional<QString> name = askName(u"存为对手"_s, u"对手的名字："_s, {});
    if (!name) return;
    const QString path = KeptFilePath(OpponentsFolder(), *name);
    // An existing opponent is not replaced. A broken link counts as taken too, though exists()
    // does not see it.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        say(u"已有名为「%1」的对手：先删除它或换个名字。"_s.arg(*name));
        return;
    }
    try {
        SaveKeptOpponent(form_, OpponentsFolder(), *name);
        say(u"已存为对手「%1」。"_s.arg(*name));
    } catch (const Error& error) {
        say(u"无法保存对手「%1」：%2"_s.arg(*name, ErrorBoxText(error.message())));
    }
    refresh();
}

void BuildsView::applyOpponent() {
    const int row = opponentsList_->currentRow();
    if (row < 0 || row >= opponents_.size()) return;
    // Uses the values read at the last fill and does not open the file again.
    ApplyOpponent(&form_, opponents_[row]);
    say(u"已把对手「%1」填入主窗口。"_s.arg(opponents_[row].name));
}

void BuildsView::renameOpponent() {
    if (const std::optional<KeptFile> opponent = selectedOpponent())
        renameIn(OpponentsFolder(), *opponent, u"对手"_s);
}

void BuildsView::deleteOpponent() {
    if (const std::optional<KeptFile> opponent = selectedOpponent())
        deleteFrom(*opponent, u"对手"_s);
}

}  // namespace lanyue::ui
