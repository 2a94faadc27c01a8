/*
 * Builds the main window from the layout tables below and ties its fields to the calculations. A
 * change of level or attributes recomputes the free points; a press of "计算" fills the log and
 * saves the sheet, and loading a chosen file ends in the same calculation. That load, and the
 * replacements handed to the share commands and to 分析, go through replaceSheet(), which feeds the
 * history and undo. The placement code shares zoom_, the zoom in effect, which can be lower than
 * the chosen one. The controls are built first, because the later set-up steps look them up.
 */
#include "ui/windows/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>

#include "core/armour_set.h"
#include "core/attribute_budget.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/settings_file.h"
#include "ui/analysis/analysis_window.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/base/command_status.h"
#include "ui/base/folder_watch.h"
#include "ui/base/sheet_history.h"
#include "ui/display/display.h"
#include "ui/display/display_dialog.h"
#include "ui/display/placement.h"
#include "ui/display/zoom.h"
#include "ui/widgets/spinner.h"
#include "ui/windows/green_window.h"
#include "ui/windows/share_commands.h"
#include "ui/windows/window_builder.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

namespace F = lanyue::main_field;

// The first show loads this name and a completed calculation saves it, both through
// DefaultSettingsPath(), so the window opens with the sheet last calculated.
const QString kSettingsFileName = u"config.txt"_s;

// The set list's drop-down grows to its longest line, but never past the
// width of the defence group; a longer line is cut and shows whole as its
// item's tooltip.
constexpr int kSetListMaxWidth = 401;

// A control's position counts from the corner of the group named in its row, or of the window for
// nullptr: the edit at 40, 15 in the group at 8, 227 stands at 48, 242 on the window.
constexpr const char* kBase = "grpBaseInfo";
constexpr const char* kDefence = "GroupBox1";
constexpr const char* kDamage = "GroupBox2";

// Every component in creation order. The creation order is the component
// order, which fixes the order of the entries in a settings file; that is why
// the edits come in this order and not as they stand on screen.
// clang-format off
constexpr ControlRow kControls[] = {
    {ControlKind::Group, kBase, nullptr, 8, 8, 401, 217, u"基本信息"},
    {ControlKind::Group, kDefence, nullptr, 8, 227, 401, 65, u"防御"},
    {ControlKind::Group, kDamage, nullptr, 8, 331, 402, 94, u"伤害计算"},

    {F::LL, kBase, 136, 43, 49, 20},
    {F::TP, kBase, 40, 43, 49, 20},
    {F::JG, kBase, 232, 43, 49, 20},
    {F::YS, kBase, 328, 43, 49, 20},
    {F::HFX, kBase, 232, 67, 49, 20},
    {F::HFS, kBase, 328, 67, 49, 20},
    {F::WQX, kBase, 40, 67, 49, 20},
    {F::WQS, kBase, 136, 67, 49, 20},
    {F::HGX, kBase, 40, 115, 49, 20},
    {F::HGS, kBase, 136, 115, 49, 20},
    {F::BGX, kBase, 40, 91, 49, 20},
    {F::BGS, kBase, 136, 91, 49, 20},
    {F::DGX, kBase, 40, 139, 49, 20},
    {F::DGS, kBase, 136, 139, 49, 20},
    {F::BGFX, kBase, 232, 91, 49, 20, kHidden},
    {F::BGFS, kBase, 328, 91, 49, 20, kHidden},
    {F::HGFX, kBase, 232, 115, 49, 20, kHidden},
    {F::HGFS, kBase, 328, 115, 49, 20, kHidden},
    {F::DGFX, kBase, 232, 139, 49, 20, kHidden},
    {F::DGFS, kBase, 328, 139, 49, 20, kHidden},
    {F::SMS, kBase, 88, 163, 38, 20},
    {F::TLS, kBase, 216, 163, 38, 20},
    {F::JQS, kBase, 341, 163, 38, 20},
    {F::SMB, kBase, 88, 187, 30, 20},
    {F::TLB, kBase, 216, 187, 32, 20},
    {F::JQB, kBase, 341, 187, 30, 20},
    {F::DJ, kBase, 40, 19, 48, 20},
    {F::CW, kBase, 136, 19, 48, 20},
    {F::SXD, kBase, 245, 19, 35, 20, kDisabled},
    {F::ZS, kBase, 296, 18, 82, 20},
    {F::WQCY, kBase, 200, 139, 97, 17},
    {F::FTK, kDefence, 40, 15, 49, 20},
    {F::FKJ, kDefence, 136, 15, 49, 20},
    {F::FXZ, kDefence, 232, 15, 49, 20},
    {F::FYYD, kDefence, 328, 15, 49, 20},
    {F::FYQT, kDefence, 40, 39, 49, 20},
    {F::TZFY, kDefence, 137, 39, 188, 20},
    {F::XZ, kDefence, 329, 40, 56, 17},
    {F::DFFY, kDamage, 204, 38, 49, 20},
    {F::DFYF, kDamage, 336, 38, 49, 20},
    {F::DFDJ, kDamage, 64, 38, 49, 20},
    {F::DFSHJM, kDamage, 88, 62, 25, 20},
    {F::Hit, kDamage, 204, 14, 48, 20},
    {F::JNGJ, kDamage, 64, 14, 49, 20},
    {F::FJSH, kDamage, 336, 14, 49, 20},

    {"Label21", F::DJ, kBase, 8, 22, 30, 12},
    {"Label41", F::CW, kBase, 104, 22, 30, 12},
    {"Label42", F::SXD, kBase, 200, 22, 42, 12},
    {"lblTP", F::TP, kBase, 8, 45, 30, 12},
    {"lblLL", F::LL, kBase, 104, 45, 30, 12},
    {"lblJG", F::JG, kBase, 200, 45, 30, 12},
    {"lblYS", F::YS, kBase, 296, 45, 30, 12},
    {ControlKind::Label, "lblWQ", kBase, 8, 69, 24, 12, u"武器", kNoFlags, F::WQX},
    {ControlKind::Label, "Label3", kBase, 104, 69, 12, 12, u"->", kNoFlags, F::WQS},
    {ControlKind::Label, "lblHF", kBase, 188, 69, 42, 12, u"护符PG:", kNoFlags, F::HFX},
    {ControlKind::Label, "Label2", kBase, 296, 69, 12, 12, u"->", kNoFlags, F::HFS},
    {ControlKind::Label, "Label5", kBase, 8, 93, 24, 12, u"冰攻", kNoFlags, F::BGX},
    {ControlKind::Label, "Label6", kBase, 104, 93, 12, 12, u"->", kNoFlags, F::BGS},
    {ControlKind::Label, "Label10", kBase, 200, 93, 30, 12, u"附加:", kHidden, F::BGFX},
    {ControlKind::Label, "Label9", kBase, 296, 93, 12, 12, u"->", kHidden, F::BGFS},
    {ControlKind::Label, "Label1", kBase, 8, 117, 24, 12, u"火攻", kNoFlags, F::HGX},
    {ControlKind::Label, "Label4", kBase, 104, 117, 12, 12, u"->", kNoFlags, F::HGS},
    {ControlKind::Label, "Label11", kBase, 200, 117, 24, 12, u"附加", kHidden, F::HGFX},
    {ControlKind::Label, "Label12", kBase, 296, 117, 12, 12, u"->", kHidden, F::HGFS},
    {ControlKind::Label, "Label7", kBase, 8, 141, 24, 12, u"毒攻", kNoFlags, F::DGX},
    {ControlKind::Label, "Label8", kBase, 104, 141, 12, 12, u"->", kNoFlags, F::DGS},
    {ControlKind::Label, "Label13", kBase, 200, 141, 24, 12, u"附加", kHidden, F::DGFX},
    {ControlKind::Label, "Label14", kBase, 296, 141, 12, 12, u"->", kHidden, F::DGFS},
    {"Label15", F::SMS, kBase, 8, 165, 78, 12},
    {"Label16", F::TLS, kBase, 136, 165, 78, 12},
    {"Label17", F::JQS, kBase, 261, 165, 78, 12},
    {"Label18", F::SMB, kBase, 8, 189, 78, 12},
    {ControlKind::Label, "Label23", kBase, 119, 188, 6, 12, u"%", kNoFlags, F::SMB},
    {"Label19", F::TLB, kBase, 136, 189, 78, 12},
    {ControlKind::Label, "Label30", kBase, 250, 189, 6, 12, u"%", kNoFlags, F::TLB},
    {"Label20", F::JQB, kBase, 261, 189, 78, 12},
    {ControlKind::Label, "Label31", kBase, 373, 188, 6, 12, u"%", kNoFlags, F::JQB},

    {"Label24", F::FTK, kDefence, 8, 17, 30, 12},
    {"Label25", F::FKJ, kDefence, 115, 17, 18, 12},
    {"Label26", F::FXZ, kDefence, 211, 17, 18, 12},
    {"Label27", F::FYYD, kDefence, 296, 17, 30, 12},
    {"Label28", F::FYQT, kDefence, 8, 41, 30, 12},
    {"Label22", F::TZFY, kDefence, 103, 41, 30, 12},

    {ControlKind::Button, "btnLoadConfig", nullptr, 9, 301, 75, 25, u"装载配置"},
    {ControlKind::Button, "btnSaveConfig", nullptr, 89, 301, 75, 25, u"保存配置"},
    {ControlKind::Button, "btnCal", nullptr, 243, 301, 75, 25, u"计算"},
    {ControlKind::Button, "btnLWJS", nullptr, 323, 301, 75, 25, u"绿武计算"},

    {"Label38", F::JNGJ, kDamage, 8, 16, 54, 12},
    {ControlKind::Label, "Label39", kDamage, 114, 16, 6, 12, u"%", kNoFlags, F::JNGJ},
    {"Label36", F::Hit, kDamage, 138, 16, 66, 12},
    {"Label40", F::FJSH, kDamage, 280, 16, 54, 12},
    {"Label34", F::DFDJ, kDamage, 6, 40, 54, 12},
    {"Label32", F::DFFY, kDamage, 138, 40, 54, 12},
    {"Label33", F::DFYF, kDamage, 280, 40, 54, 12},
    {ControlKind::Label, "Label37", kDamage, 386, 40, 6, 12, u"%", kNoFlags, F::DFYF},
    {"Label35", F::DFSHJM, kDamage, 8, 64, 78, 12},

    {ControlKind::Memo, "mmoResult", nullptr, 8, 432, 400, 210, u"计算结果"},
    {ControlKind::Label, "Label29", nullptr, 8, 662, 241, 12, u"澜岳属性计算 · 数值与游戏一致"},
    {ControlKind::Button, "btnClose", nullptr, 335, 654, 75, 25, u"退出"},
    {ControlKind::Button, "btnAnalysis", nullptr, 255, 654, 75, 25, u"分析"},
};
// clang-format on

// clang-format off
constexpr SpinnerRow kSpinners[] = {
    {"UpDown1", &F::DJ, 88, 19, 12, 20, 1, 99, 1},
    {"udCW", &F::CW, 184, 19, 12, 20, 0, 40, 1},
    {"UpDown2", &F::TP, 89, 43, 11, 20, 3, 600, 3},
    {"UpDown3", &F::LL, 185, 43, 11, 20, 4, 600, 4},
    {"UpDown4", &F::JG, 281, 43, 11, 20, 7, 600, 7},
    {"UpDown5", &F::YS, 377, 43, 11, 20, 4, 600, 4},
};
// clang-format on

// The focus order; hidden edits, the disabled edSXD, labels and spinners take
// no focus and stay out of it.
// clang-format off
constexpr lanyue::ui::ControlRef kTabOrder[] = {
    F::DJ,          F::CW,          F::ZS,   F::TP,   F::LL,     F::JG,      F::YS,
    F::WQX,         F::WQS,         F::HFX,   F::HFS,  F::BGX,    F::BGS,     F::HGX,
    F::HGS,         F::DGX,         F::DGS,   F::SMS,  F::TLS,    F::JQS,     F::SMB,
    F::TLB,         F::JQB,         F::WQCY, "btnCal", "btnClose", "mmoResult", F::FTK,
    F::FKJ,         F::FXZ,         F::FYYD,  F::FYQT, F::TZFY,  F::XZ,     "btnLWJS",
    "btnLoadConfig", "btnSaveConfig", F::JNGJ,  F::Hit,  F::FJSH,   F::DFDJ,    F::DFFY,
    F::DFYF,        F::DFSHJM,      "btnAnalysis",
};
// clang-format on

}  // namespace

// The hints are named one by one, which leaves the window without a maximise button. The order of
// the calls below also sets the order of the context menu, which lists the window's actions as
// they were added.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    // The name is also the key under which Display keeps the window's place, so it must be set
    // before place() is asked.
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"澜岳属性计算"_s);
    setFont(DesignedFont());
    move(291, 29);
    resize(kDesignedWidth, kDesignedHeight);
    buildControls();
    // The drop-down is a window of its own, so the limit goes on that window; the combo box keeps
    // its designed width.
    armourSetCombo_->view()->window()->setMaximumWidth(kSetListMaxWidth);
    addDisplayCommands();
    addShareCommands();
    addOpponentCommands();
    addUndoCommands();
    // Where the player left it last; the first show puts it back on a screen.
    if (const std::optional<QRect> place = Display::instance().place(objectName()))
        setGeometry(QRect(place->topLeft(), size()));
    connect(&Display::instance(), &Display::zoomChanged, this, &MainWindow::applyZoom);
    // A window already at the chosen zoom needs no scaling. Any other zoom is applied last, when
    // the controls and notices it moves exist.
    if (Display::instance().zoom() != zoom_) applyZoom(Display::instance().zoom());
}

void MainWindow::addDisplayCommands() {
    // The zoom shows after the credit line, on its own row; nothing moves.
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(u"lblZoom"_s);
    zoomLabel_->hide();
    // The zoom is handed over as a function, so that a key press works from the value at that
    // moment and not from the one at start-up.
    InstallZoomKeys(this, [this] { return zoom_; });
    // Right-click on the window (not on an edit, which keeps its own menu).
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // `action` may be a method of the window or a lambda. Tying the connection to `this` ends it
    // with the window, and the window context lets the keys work from any control that does not
    // take them itself. An empty key sequence makes a plain menu entry.
    auto add = [this](const QString& text, const QKeySequence& keys, auto action) {
        auto* command = new QAction(text, this);
        command->setShortcut(keys);
        command->setShortcutContext(Qt::WindowShortcut);
        connect(command, &QAction::triggered, this, action);
        addAction(command);
        return command;
    };
    add(u"分析"_s, OpenAnalysisKeys(), &MainWindow::showAnalysisWindow);
    add(u"显示设置…"_s, QKeySequence(Qt::CTRL | Qt::Key_Comma),
        [this] { RunHandler(this, [this] { ShowDisplayDialog(this); }); });
    // The zoom keys themselves are the window's shortcuts; these only name them.
    add(u"放大\tCtrl+="_s, {}, [] { Display::instance().zoomBy(1); });
    // Stepping down starts from the zoom in effect. With 200 chosen and only 150 fitting, a step
    // counted from 200 could be cut back to 150 and change nothing on screen.
    add(u"缩小\tCtrl+-"_s, {}, [this] { Display::instance().zoomBy(-1, zoom_); });
    add(u"恢复 100%\tCtrl+0"_s, {}, [] { Display::instance().setZoom(kDefaultZoom); });
}

void MainWindow::addShareCommands() {
    statusLabel_ = new QLabel(this);
    statusLabel_->hide();
    // Runs placeNotices() again because the width of one notice decides where the next one starts.
    // opponentLabel_ does not exist yet at this point, which placeNotices() allows for.
    status_ = new CommandStatus(statusLabel_, [this] {
        statusLabel_->setVisible(!statusLabel_->text().isEmpty());
        placeNotices();
    });

    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    // The sheet is passed as a function, not as a value: the set list is still empty while the
    // window is constructed and is filled at the first show.
    AddShareActions(
        this,
        [this] {
            return SharedSheet{lanyue::ShareWindow::Main, *this, armourSets(),
                               [this](const QString& what, const std::function<void()>& replace) {
                                   // A sheet put in by a share command can thus be undone like one
                                   // loaded from a file.
                                   replaceSheet(what, replace);
                               }};
        },
        [this](const QString& text) { showStatus(text); }, true);
}

void MainWindow::addOpponentCommands() {
    opponentLabel_ = new QLabel(this);
    opponentLabel_->setObjectName(u"lblOpponent"_s);
    opponentLabel_->setTextFormat(Qt::PlainText);
    MarkStatusLine(opponentLabel_);
    opponentLabel_->hide();
    // The action that shows the menu does not own it, so the window is made its parent.
    opponentsMenu_ = new QMenu(u"填入对手"_s, this);
    auto* menuAction = new QAction(u"填入对手"_s, this);
    menuAction->setMenu(opponentsMenu_);
    addAction(menuAction);
    // The nine shortcuts are made once, however many opponents there are: Ctrl+1 asks for index 0
    // and Ctrl+9 for index 8, and applyOpponent() turns down an index without an opponent.
    for (int n = 1; n <= 9; ++n) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n)), this);
        connect(shortcut, &QShortcut::activated, this, [this, n] { applyOpponent(n - 1); });
    }
    // Listens to the fields themselves, so the label follows typing and loaded files as well as a
    // pick from the menu. The edits must already be built, as findChild() looks them up by name.
    for (const lanyue::Field* field : lanyue::kOpponentFields)
        connect(findChild<QLineEdit*>(field->controlName()), &QLineEdit::textChanged, this,
                &MainWindow::showHeldOpponent);
    opponentsWatch_ = new FolderWatch({lanyue::OpponentsFolder()}, this);
    connect(opponentsWatch_, &FolderWatch::changed, this, &MainWindow::reloadOpponents);
    // Comes last, because it uses the menu, the label and the watch made above.
    reloadOpponents();
}

// Replaces the opponents, the watched files and the menu together. Menu entries and shortcuts hold
// only an index, so the menu has to match opponents_ whenever that list changes.
void MainWindow::reloadOpponents() {
    // An unreadable file is no opponent; 分析's 方案 tab names it.
    opponents_ = lanyue::ReadOpponents(lanyue::OpponentsFolder());
    // A file changed in place changes the menu too.
    QStringList files;
    for (const lanyue::KeptFile& file : lanyue::ListKeptFiles(lanyue::OpponentsFolder()))
        if (!file.problem) files << file.path;
    opponentsWatch_->setFiles(files);
    // Clearing deletes the old entries with their connections, so none is left with an index into
    // the former list.
    opponentsMenu_->clear();
    for (int i = 0; i < opponents_.size(); ++i) {
        QString text = opponents_[i].name;
        // The entry at index 8 shows Ctrl+9; the tenth and later ones have no key and are reached
        // by the menu alone.
        if (i < 9) text += u"\tCtrl+%1"_s.arg(i + 1);
        connect(opponentsMenu_->addAction(text), &QAction::triggered, this,
                [this, i] { applyOpponent(i); });
    }
    if (opponents_.isEmpty())
        opponentsMenu_->addAction(u"（对手文件夹是空的）"_s)->setEnabled(false);
    // The fields have not changed, but the opponent that matches them may be new, renamed or gone.
    showHeldOpponent();
}

// `index` counts from 0 and may be out of range when it comes from a shortcut: with three
// opponents, Ctrl+5 arrives as 4 and the status names number 5.
void MainWindow::applyOpponent(int index) {
    if (index < 0 || index >= opponents_.size()) {
        showStatus(u"没有第 %1 个对手"_s.arg(index + 1));
        return;
    }
    // The label is not set here: the edits that change raise textChanged, which runs
    // showHeldOpponent(). The fill does not go through replaceSheet(), so it adds no undo step.
    lanyue::ApplyOpponent(this, opponents_[index]);
    showStatus(u"已填入对手「%1」"_s.arg(opponents_[index].name));
}

// Compares the fields with the opponents read last and names the one they hold. The pointer is
// used only within this call, since a reload replaces the list. The notices are placed again even
// when the label goes, to close its gap.
void MainWindow::showHeldOpponent() {
    const lanyue::Opponent* held = lanyue::HeldOpponent(*this, opponents_);
    opponentLabel_->setText(held ? u"对手：%1"_s.arg(held->name) : QString());
    opponentLabel_->setVisible(held != nullptr);
    placeNotices();
}

// Gives the lines in the order of the drop-down; before the first show the list is empty.
QStringList MainWindow::armourSets() const {
    QStringList sets;
    for (int i = 0; i < armourSetCombo_->count(); ++i) sets << armourSetCombo_->itemText(i);
    return sets;
}

void MainWindow::addUndoCommands() {
    auto add = [this](const QString& text, QKeyCombination keys, void (MainWindow::*command)()) {
        auto* action = new QAction(text, this);
        action->setShortcut(QKeySequence(keys));
        // An edit with the focus takes these keys for its own text first.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
        return action;
    };
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    // Both actions are kept in members, because updateUndoCommands() writes the name of the next
    // step into their texts.
    undoAction_ = add(u"撤销整表更改"_s, Qt::CTRL | Qt::Key_Z, &MainWindow::undoSheet);
    redoAction_ = add(u"重做整表更改"_s, Qt::CTRL | Qt::Key_Y, &MainWindow::redoSheet);
    updateUndoCommands();
}

// Runs `replace` and keeps the change as one undo step named `what`. The old sheet goes into the
// history first, while the form still holds it, and so is recorded even if `replace` fails or
// changes nothing. `replace` is called at once, so it may refer to the caller's locals.
void MainWindow::replaceSheet(const QString& what, const std::function<void()>& replace) {
    noteHistory(RecordReplacedSheet(lanyue::ShareWindow::Main, what, *this));
    const auto before = lanyue::FormSettingsEntries(*this);
    replace();
    const auto after = lanyue::FormSettingsEntries(*this);
    // Loading a file equal to the sheet on screen adds no step and leaves the redo list as it was.
    if (before == after) return;
    undo_.append({what, before, after});
    // The undone steps led on from a sheet that has now been replaced, so they can no longer be
    // redone in order.
    redo_.clear();
    updateUndoCommands();
}

void MainWindow::undoSheet() { stepSheet(true); }

void MainWindow::redoSheet() { stepSheet(false); }

// Moves the newest step from one list to the other and puts its sheet into the form: `before` when
// going back, `after` when going forward. With A loaded and then B, two undos return the sheet
// before A, and two redos bring A and then B.
void MainWindow::stepSheet(bool back) {
    QList<SheetStep>& from = back ? undo_ : redo_;
    if (from.isEmpty()) {
        showStatus(back ? u"没有可撤销的整表更改"_s : u"没有可重做的整表更改"_s);
        return;
    }
    const SheetStep step = from.takeLast();
    // An undone sheet is kept too: nothing is lost to Ctrl+Z.
    noteHistory(
        RecordReplacedSheet(lanyue::ShareWindow::Main, back ? u"撤销"_s : u"重做"_s, *this));
    // Writes the recorded values, not just those that differed, so values typed since that step
    // are replaced too. Recording the sheet just above keeps them in the history.
    lanyue::ApplySettingsValues(this, lanyue::ValueAmong(back ? step.before : step.after));
    (back ? redo_ : undo_).append(step);
    updateUndoCommands();
    showStatus((back ? u"已撤销：%1"_s : u"已重做：%1"_s).arg(step.what));
}

// Must follow each change of undo_ or redo_. The actions stay enabled with an empty list;
// stepSheet() then answers with a status text.
void MainWindow::updateUndoCommands() {
    undoAction_->setText(undo_.isEmpty() ? u"撤销整表更改"_s
                                         : u"撤销整表更改：%1"_s.arg(undo_.last().what));
    redoAction_->setText(redo_.isEmpty() ? u"重做整表更改"_s
                                         : u"重做整表更改：%1"_s.arg(redo_.last().what));
}

// status_ is made in addShareCommands(), so neither this nor showStatus() may be called before
// that.
void MainWindow::noteHistory(const QString& problem) { status_->noteHistory(problem); }

void MainWindow::showStatus(const QString& text) { status_->show(text); }

// `wanted` is the chosen zoom; what fits the screen goes into zoom_. The caption is given both, so
// it is set again even when zoom_ stays the same.
void MainWindow::applyZoom(int wanted) {
    const int zoom = FittingZoom(this, QSize(kDesignedWidth, kDesignedHeight), wanted);
    if (zoom != zoom_) {
        // The room the player gave the log beyond the designed size stays.
        const QSize extra = (size() - QSize(ScaledLength(kDesignedWidth, zoom_),
                                            ScaledLength(kDesignedHeight, zoom_)))
                                .expandedTo(QSize(0, 0));
        // The room above is measured with the old zoom, so zoom_ changes only after it. It must
        // change before resize(), because resizeEvent() lays out the log by the new value.
        zoom_ = zoom;
        ScaleWindow(*this, {kControls, lanyue::kMainFields, kSpinners, kTabOrder}, zoom);
        // The drop-down's limit stands in none of the tables, so ScaleWindow() cannot scale it.
        armourSetCombo_->view()->window()->setMaximumWidth(ScaledLength(kSetListMaxWidth, zoom));
        // The extra room is carried over in pixels, unscaled: a window 50 taller than designed at
        // 100 is still 50 taller at 150. One smaller than designed counts as having none.
        resize(QSize(ScaledLength(kDesignedWidth, zoom), ScaledLength(kDesignedHeight, zoom)) +
               extra);
    }
    zoomLabel_->setText(ZoomCaption(wanted, zoom_));
    placeNotices();
    zoomLabel_->setVisible(!zoomLabel_->text().isEmpty());
    // A window that grew may reach past the screen's edge. One not yet shown is put right by
    // showEvent().
    if (isVisible()) KeepOnScreen(this);
}

// Sets the notices out from left to right: zoom, opponent, status. It depends on their texts,
// fonts and zoom_ and on the places of the log and "分析", so it runs after a change of any of
// these.
void MainWindow::placeNotices() {
    const QRect credit = creditLabel_->geometry();
    const int gap = ScaledLength(8, zoom_);
    // Starts where the credit text ends in its present font, not at the right edge of its label,
    // which is wider or narrower than the text.
    int after =
        credit.left() + creditLabel_->fontMetrics().horizontalAdvance(creditLabel_->text()) + gap;
    // The free row between the log and the buttons under it.
    const int rowTop = resultLog_->geometry().bottom() + 1;
    // In the designed layout the log ends at 642 and "分析" starts at 654, which leaves a row 12
    // high. The height of the credit line is the least it gets.
    const int rowHeight = std::max(credit.height(), analysisButton_->y() - rowTop);
    int above = credit.left();
    bool rowFull = false;
    for (QLabel* notice : {zoomLabel_, opponentLabel_, statusLabel_}) {
        // The labels are made one after another during construction, so a call in between finds
        // some of them still null.
        if (notice == nullptr) continue;
        const int width = notice->fontMetrics().horizontalAdvance(notice->text()) + 2;
        if (notice->text().isEmpty()) {  // hidden, and where the next text starts
            notice->setGeometry(after, credit.top(), width, credit.height());
            continue;
        }
        // A text too long for the rest of the credit line's row, which "分析"
        // ends, takes the free row above it, under the log; so does every
        // notice after it.
        rowFull = rowFull || after + width > analysisButton_->x();
        // With "分析" at 255, a notice that starts at 200 and is 50 wide ends at 250 and stays; one
        // 60 wide would end at 260 and moves up.
        if (!rowFull) {
            notice->setGeometry(after, credit.top(), width, credit.height());
            after += width + gap;
        } else {
            // The upper row has its own running position from the left edge of the credit line, so
            // the first notice moved up starts there.
            notice->setGeometry(above, rowTop, width, rowHeight);
            above += width + gap;
        }
    }
}

// Builds the widgets from the tables, keeps those the methods use and connects them. The lookups
// go by the designed names, so a name changed in a table has to change here too.
void MainWindow::buildControls() {
    const BuiltControls built =
        BuildWindow(*this, *this, {kControls, lanyue::kMainFields, kSpinners, kTabOrder});
    levelEdit_ = built.get<QLineEdit>(F::DJ);
    enlightenmentEdit_ = built.get<QLineEdit>(F::CW);
    freePointsEdit_ = built.get<QLineEdit>(F::SXD);
    tpEdit_ = built.get<QLineEdit>(F::TP);
    llEdit_ = built.get<QLineEdit>(F::LL);
    jgEdit_ = built.get<QLineEdit>(F::JG);
    ysEdit_ = built.get<QLineEdit>(F::YS);
    helmetEdit_ = built.get<QLineEdit>(F::FTK);
    bodyArmourEdit_ = built.get<QLineEdit>(F::FKJ);
    bootsEdit_ = built.get<QLineEdit>(F::FXZ);
    rebirthCombo_ = built.get<QComboBox>(F::ZS);
    armourSetCombo_ = built.get<QComboBox>(F::TZFY);
    enlightenmentSpinner_ = built.get<Spinner>("udCW");
    resultLog_ = built.get<QPlainTextEdit>("mmoResult");
    creditLabel_ = built.get<QLabel>("Label29");
    closeButton_ = built.get<QPushButton>("btnClose");
    analysisButton_ = built.get<QPushButton>("btnAnalysis");

    // Holds `built` by reference, which is good only within this method; the connections
    // themselves keep just the window and the handler.
    auto onClick = [this, &built](const char* button, void (MainWindow::*handler)()) {
        connect(built.get<QPushButton>(button), &QPushButton::clicked, this, handler);
    };
    onClick("btnCal", &MainWindow::calculate);
    onClick("btnLWJS", &MainWindow::openGreenWindow);
    onClick("btnLoadConfig", &MainWindow::loadChosenSettings);
    onClick("btnSaveConfig", &MainWindow::saveChosenSettings);
    onClick("btnAnalysis", &MainWindow::showAnalysisWindow);
    // Goes through close(), so that closeEvent() runs and the window's place is remembered, as
    // with the title bar's button.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    // textChanged also comes from text set by the program, so spinner steps and loaded files
    // recompute the free points as typing does. The free points edit is left out, because the
    // handler writes to it.
    for (QLineEdit* edit : {levelEdit_, enlightenmentEdit_, tpEdit_, llEdit_, jgEdit_, ysEdit_})
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::updateAttributeBudget);
    // A pick by the user, not a selection set by the program; a load runs
    // the same handlers through the settings form.
    connect(rebirthCombo_, &QComboBox::activated, this, &MainWindow::updateAttributeBudget);
    connect(armourSetCombo_, &QComboBox::activated, this, &MainWindow::fillArmourFromSet);
    setComboChangeHandler(F::ZS.controlName(), [this] { updateAttributeBudget(); });
    setComboChangeHandler(F::TZFY.controlName(), [this] { fillArmourFromSet(); });
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the show steps run once.
    if (!shown_) {
        // Set before the steps run, so that a show event raised by one of them cannot start them
        // again.
        shown_ = true;
        // On a screen too small for the chosen zoom the window starts smaller,
        // and whole; so it does when it is moved to such a screen.
        applyZoom(Display::instance().zoom());
        KeepOnScreen(this);
        // The native window exists only once the widget is being shown, which is why this is
        // connected here and not in the constructor.
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this,
                    [this] { applyZoom(Display::instance().zoom()); });
        prepareFirstShow();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The places are taken while the windows still stand open, before the base class handles the
    // close.
    Display::instance().rememberPlace(this);
    // 分析 goes with the main window, without a close of its own.
    if (auto* analysis = findChild<AnalysisWindow*>(); analysis && analysis->isVisible())
        Display::instance().rememberPlace(analysis);
    QWidget::closeEvent(event);
}

// Fills what the tables leave open, then loads the saved sheet. The focus step stands outside
// RunHandler(), so an error that ends the load does not skip it.
void MainWindow::prepareFirstShow() {
    RunHandler(this, [this] {
        rebirthCombo_->setCurrentIndex(0);
        // A selection set here raises no change event, but the window opens
        // with the free points of its current fields rather than the layout's
        // placeholder; a settings file loaded below still has the last word.
        updateAttributeBudget();

        armourSetCombo_->clear();
        const QString setList = QString::fromUtf16(lanyue::kArmourSetFileName);
        const QFileInfo setListInfo(setList);
        if (setListInfo.exists() && !setListInfo.isDir()) {
            // Without a list file the combo box stays empty, and the settings below are loaded all
            // the same.
            armourSetCombo_->addItems(lanyue::ReadArmourSetList(setList));
            for (int i = 0; i < armourSetCombo_->count(); ++i)
                armourSetCombo_->setItemData(i, armourSetCombo_->itemText(i), Qt::ToolTipRole);
            // Adding items selects the first; the load may pick one.
            armourSetCombo_->setCurrentIndex(-1);
        }

        // Must follow the filling of the set list: a saved set can only be picked if its line is
        // already there.
        lanyue::LoadFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName));
    });
    // 等级 takes the focus at start with its text selected, as a Tab into it
    // selects it, so that the level typed replaces the one shown (99, not 991).
    if (auto* level = findChild<QLineEdit*>(lanyue::main_field::DJ.controlName())) {
        level->setFocus(Qt::TabFocusReason);
        level->selectAll();
    }
}

// Gives the room beyond the designed size to the log and keeps the bottom row at the lower edge.
// The numbers repeat the places in kControls, so the two must be changed together.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    auto s = [this](int designed) { return ScaledLength(designed, zoom_); };
    const int dw = width() - s(kDesignedWidth);
    const int dh = height() - s(kDesignedHeight);
    // Width and height are the differences of scaled edges: at zoom 100 a window 60 wider and 40
    // taller than designed gives a log of 460 by 250. The limit at 0 keeps a very small window
    // from asking for a negative size.
    resultLog_->setGeometry(s(8), s(432), std::max(0, s(408) - s(8) + dw),
                            std::max(0, s(642) - s(432) + dh));
    // "退出" follows the right edge and the bottom; "分析" and the credit line follow only the bottom,
    // so their row does not widen with the window.
    closeButton_->move(s(335) + dw, s(654) + dh);
    analysisButton_->move(s(255), s(654) + dh);
    creditLabel_->move(s(8), s(662) + dh);
    // The zoom label is made after the controls, so a resize before that has no notices to place.
    if (zoomLabel_) placeNotices();
}

// A press's lines go into the log together, before any box it shows and at
// its end: each line alone would lay the log out again (three quarters of a
// press's time).
void MainWindow::appendLine(const QString& line) { pendingLog_ << lanyue::LogEntryText(line); }

void MainWindow::flushLog() {
    // Without this check an empty text would be appended, which adds a blank line to the log.
    if (pendingLog_.isEmpty()) return;
    resultLog_->appendPlainText(pendingLog_.join(u'\n'));
    pendingLog_.clear();
}

// The box holds up the calculation until it is closed, so the lines gathered so far are written
// first and can be read behind it.
void MainWindow::showMessage(const QString& message) {
    flushLog();
    ShowMessage(this, message);
}

// Runs one calculation and, only if it completes, saves the sheet and records it. It has no
// RunHandler() of its own: both callers wrap it, so an error reaches their handler and ends the
// whole command.
void MainWindow::calculateAndSave() {
    // Also when an error ends the press: its box shows the lines so far.
    const auto flush = qScopeGuard([this] { flushLog(); });
    // The window is passed twice, as the source of the values and as the place for lines and
    // messages. Any other outcome leaves the settings file as it was, and the guard still writes
    // the lines.
    if (lanyue::RunCharacterCalculation(*this, *this) != lanyue::CalcOutcome::Completed) return;
    // The results are in the log before the file is written, so they show even if saving fails.
    // The guard then finds nothing left to write.
    flushLog();
    const QByteArray written =
        lanyue::SaveFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName));
    // The history gets the very bytes the save returned, so the form is not read a second time.
    noteHistory(RecordWrittenSheet(lanyue::ShareWindow::Main, u"计算"_s, written));
}

void MainWindow::calculate() {
    RunHandler(this, [this] { calculateAndSave(); });
}

void MainWindow::openGreenWindow() {
    RunHandler(this, [this] {
        // A new window is made for each opening and lives until exec() returns. The main window is
        // its owner, but the pointer deletes it here, so closed windows do not gather as children.
        const std::unique_ptr<GreenWindow> green = std::make_unique<GreenWindow>(this);
        green->exec();
    });
}

void MainWindow::loadChosenSettings() {
    RunHandler(this, [this] {
        const QString path = ChooseSettingsFileToLoad(this, lastLoadPath_);
        // An empty path means that no file was chosen; the sheet and the log stay as they are.
        if (path.isEmpty()) return;
        // Only the load is inside the undo step. The calculation comes after it and, with the
        // loaded values now in the form, also saves them as the default settings. If the load
        // fails, no calculation runs.
        replaceSheet(u"装载配置"_s, [this, &path] { lanyue::LoadFormSettings(this, path); });
        calculateAndSave();
    });
}

void MainWindow::saveChosenSettings() {
    RunHandler(this, [this] {
        // The level and the name of the picked set are passed along for the dialog.
        const QString path = ChooseSettingsFileToSave(
            this, levelEdit_->text(), lanyue::ArmourSetName(armourSetCombo_->currentText()));
        if (path.isEmpty()) return;
        // The file is written before the history entry is made, so a failed save records nothing.
        // The default settings file is not touched here.
        noteHistory(RecordWrittenSheet(lanyue::ShareWindow::Main, u"保存配置"_s,
                                       lanyue::SaveFormSettings(this, path)));
    });
}

// One analysis window per main window; a second click brings it to the front.
void MainWindow::showAnalysisWindow() {
    RunHandler(this, [this] {
        // The window is looked for among the children, so a hidden one is found again with its
        // state, and no pointer to it has to be kept.
        auto* analysis = findChild<AnalysisWindow*>();
        if (!analysis) {
            // Being a child, it is deleted with the main window, whose form it reads. The set-up
            // in this block runs once; repeating it for a window already there would double its
            // connections.
            analysis = new AnalysisWindow(this, *this);
            analysis->setSheetReplacement(
                [this](const QString& what, const std::function<void()>& replace) {
                    replaceSheet(what, replace);
                });
            FollowZoom(analysis, this);
            connect(&Display::instance(), &Display::themeChanged, analysis,
                    &AnalysisWindow::refresh);
            // A main window the player has not placed gives way to the screen's edge.
            PlaceWindowBeside(analysis, this, !Display::instance().place(objectName()));
            RememberPlaceOnClose(analysis);
        }
        // show() alone would leave a window that is already open behind the others; the next two
        // calls bring it forward and give it the focus.
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    });
}

// Runs when the player picks a set and when a load sets one, and writes over the three armour
// edits.
void MainWindow::fillArmourFromSet() {
    RunHandler(this, [this] {
        const auto pieces = lanyue::SplitArmourSetLine(armourSetCombo_->currentText());
        // A line that cannot be split, such as the empty text with no set picked, leaves the
        // armour edits alone.
        if (!pieces) return;
        SetEditText(helmetEdit_, pieces->helmet);
        SetEditText(bodyArmourEdit_, pieces->body);
        SetEditText(bootsEdit_, pieces->boots);
    });
}

void MainWindow::updateAttributeBudget() {
    // Runs inside textChanged, so nothing may escape into Qt's signal code.
    RunHandler(this, [this] {
        // The views below point into these texts, so they live for the whole call.
        const QString level = levelEdit_->text();
        const QString enlightenment = enlightenmentEdit_->text();
        const QString tp = tpEdit_->text();
        const QString ll = llEdit_->text();
        const QString jg = jgEdit_->text();
        const QString ys = ysEdit_->text();
        lanyue::AttributeBudgetInput input;
        input.level = level;
        input.enlightenment = enlightenment;
        // The combo box passes its position, not its text, so the order of its items carries
        // meaning.
        input.rebirthIndex = rebirthCombo_->currentIndex();
        input.TP = tp;
        input.LL = ll;
        input.JG = jg;
        input.YS = ys;
        const lanyue::AttributeBudget budget = lanyue::ComputeAttributeBudget(input);
        // The free points are no input of the budget, so writing them does not start this method
        // again.
        SetEditText(freePointsEdit_, budget.freePointsText);
        // The spinner's upper limit comes from the same result, in place of the one in kSpinners.
        // Text already typed is left as it is.
        enlightenmentSpinner_->setMaximum(budget.enlightenmentMaximum);
    });
}

}  // namespace lanyue::ui
