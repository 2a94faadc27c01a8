/*
 * Runs the green weapon dialog, which is at once a window and the settings form that the core
 * reads and writes. Its controls come from one table of rows, used for building and again for each
 * change of zoom. A calculation reads the controls, writes its results back into edits, then saves
 * the whole form to the default file and records it in the history. Anything that replaces the
 * sheet records the old one before overwriting it. The button handlers run inside RunHandler, and
 * the saving helper relies on being called from within one.
 */
#include "ui/windows/green_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>

#include "core/fields.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/base/command_status.h"
#include "ui/base/sheet_history.h"
#include "ui/display/display.h"
#include "ui/display/placement.h"
#include "ui/display/zoom.h"
#include "ui/windows/growth_window.h"
#include "ui/windows/share_commands.h"
#include "ui/windows/window_builder.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

namespace F = lanyue::green_field;

// The window's own file, shared by the load at program start, the load in the constructor and the
// save after each calculation. Files picked by the user go by their own paths.
const QString kSettingsFileName = u"GreenConfig.txt"_s;

// The designed client area; the window cannot be resized.
constexpr int kDesignedWidth = 363;
// Both lengths are at the designed scale. applyZoom scales from them and not from the current
// size, so rounding does not build up over several zoom changes.
constexpr int kDesignedHeight = 469;

// The status of the 口令 commands: the free place left of "成长表" and
// below it, down to the window's edge; two lines.
constexpr QRect kStatusRect(8, 429, 185, 38);

// Every component in creation order. The creation order is the component
// order, which fixes the order of the entries in a settings file.
// clang-format off
constexpr ControlRow kControls[] = {
    {"Label1", F::Type, nullptr, 8, 16, 54, 12},
    {"Label25", F::LevelEnd, nullptr, 8, 201, 54, 12},
    {F::Type, nullptr, 66, 14, 127, 20},
    {ControlKind::Group, "GroupBox1", nullptr, 8, 40, 345, 145, u"当前数据", kNoFlags, u"当前"},
    {ControlKind::Label, "Label2", "GroupBox1", 8, 24, 30, 12, u"等级:", kNoFlags, F::LevelInit},
    {ControlKind::Label, "Label3", "GroupBox1", 8, 48, 30, 12, u"普攻:", kNoFlags, F::PGX},
    {ControlKind::Label, "Label4", "GroupBox1", 110, 47, 12, 12, u"->", kNoFlags, F::PGS},
    {ControlKind::Label, "Label5", "GroupBox1", 8, 72, 30, 12, u"火攻:", kNoFlags, F::HGX},
    {ControlKind::Label, "Label6", "GroupBox1", 110, 71, 12, 12, u"->", kNoFlags, F::HGS},
    {ControlKind::Label, "Label7", "GroupBox1", 8, 96, 30, 12, u"冰攻:", kNoFlags, F::BGX},
    {ControlKind::Label, "Label8", "GroupBox1", 110, 95, 12, 12, u"->", kNoFlags, F::BGS},
    {ControlKind::Label, "Label9", "GroupBox1", 8, 120, 30, 12, u"毒攻:", kNoFlags, F::DGX},
    {ControlKind::Label, "Label10", "GroupBox1", 110, 119, 12, 12, u"->", kNoFlags, F::DGS},
    {"lblFJSH", F::FJ, "GroupBox1", 200, 24, 78, 12},
    {"lblFJTX", F::FJTX, "GroupBox1", 200, 48, 78, 12},
    {ControlKind::Label, "Label11", "GroupBox1", 324, 46, 6, 12, u"%", kNoFlags, F::FJTX},
    {"lblXi", F::Xi, "GroupBox1", 200, 72, 30, 12},
    {F::LevelInit, "GroupBox1", 42, 19, 143, 20},
    {F::PGX, "GroupBox1", 42, 43, 59, 20},
    {F::PGS, "GroupBox1", 127, 42, 59, 20},
    {F::HGX, "GroupBox1", 42, 67, 59, 20},
    {F::HGS, "GroupBox1", 127, 66, 59, 20},
    {F::BGX, "GroupBox1", 42, 91, 59, 20},
    {F::BGS, "GroupBox1", 127, 90, 59, 20},
    {F::DGX, "GroupBox1", 42, 115, 59, 20},
    {F::DGS, "GroupBox1", 127, 114, 59, 20},
    {F::FJ, "GroupBox1", 277, 19, 44, 20},
    {F::FJTX, "GroupBox1", 277, 43, 44, 20},
    {F::Xi, "GroupBox1", 277, 67, 44, 20},
    {ControlKind::Button, "btnCal", nullptr, 277, 192, 75, 25, u"计算"},
    {ControlKind::Group, "GroupBox2", nullptr, 7, 224, 345, 121, u"到达等级", kNoFlags, u"到达"},
    {ControlKind::Label, "Label13", "GroupBox2", 8, 24, 30, 12, u"普攻:", kNoFlags, F::PGXEnd},
    {ControlKind::Label, "Label14", "GroupBox2", 110, 23, 12, 12, u"->", kNoFlags, F::PGSEnd},
    {ControlKind::Label, "Label15", "GroupBox2", 8, 48, 30, 12, u"火攻:", kNoFlags, F::HGXEnd},
    {ControlKind::Label, "Label16", "GroupBox2", 110, 47, 12, 12, u"->", kNoFlags, F::HGSEnd},
    {ControlKind::Label, "Label17", "GroupBox2", 8, 72, 30, 12, u"冰攻:", kNoFlags, F::BGXEnd},
    {ControlKind::Label, "Label18", "GroupBox2", 110, 71, 12, 12, u"->", kNoFlags, F::BGSEnd},
    {ControlKind::Label, "Label19", "GroupBox2", 8, 96, 30, 12, u"毒攻:", kNoFlags, F::DGXEnd},
    {ControlKind::Label, "Label20", "GroupBox2", 110, 95, 12, 12, u"->", kNoFlags, F::DGSEnd},
    {"lblFJEnd", F::FJ, "GroupBox2", 200, 24, 78, 12, kNoFlags, F::FJEnd},
    {"lblFJTXEnd", F::FJTX, "GroupBox2", 200, 48, 78, 12, kNoFlags, F::FJTXEnd},
    {ControlKind::Label, "Label23", "GroupBox2", 324, 46, 6, 12, u"%", kNoFlags, F::FJTXEnd},
    {"lblXiEnd", F::Xi, "GroupBox2", 200, 72, 30, 12, kNoFlags, F::XiEnd},
    {F::PGXEnd, "GroupBox2", 42, 19, 59, 20},
    {F::PGSEnd, "GroupBox2", 127, 18, 59, 20},
    {F::HGXEnd, "GroupBox2", 42, 43, 59, 20},
    {F::HGSEnd, "GroupBox2", 127, 42, 59, 20},
    {F::BGXEnd, "GroupBox2", 42, 67, 59, 20},
    {F::BGSEnd, "GroupBox2", 127, 66, 59, 20},
    {F::DGXEnd, "GroupBox2", 42, 91, 59, 20},
    {F::DGSEnd, "GroupBox2", 127, 90, 59, 20},
    {F::FJEnd, "GroupBox2", 277, 19, 44, 20},
    {F::FJTXEnd, "GroupBox2", 277, 43, 44, 20},
    {F::XiEnd, "GroupBox2", 277, 67, 44, 20},
    {F::LevelEnd, nullptr, 66, 196, 42, 20},
    {ControlKind::Group, "GroupBox3", nullptr, 7, 352, 346, 73, u"绿武经验计算"},
    {ControlKind::Label, "Label32", "GroupBox3", 8, 20, 30, 12, u"等级:", kNoFlags, F::LWDJ},
    {"Label33", F::LWJY, "GroupBox3", 112, 20, 78, 12},
    {ControlKind::Label, "Label34", "GroupBox3", 92, 44, 6, 12, u"%", kNoFlags, F::FYJY},
    {F::LWDJ, "GroupBox3", 40, 18, 49, 20},
    {F::LWJY, "GroupBox3", 192, 18, 97, 20},
    {ControlKind::Button, "btnLWJS", "GroupBox3", 264, 40, 75, 25, u"计算"},
    {F::FY, "GroupBox3", 8, 42, 65, 17, lanyue::ui::kNoFlags, u"凤羽:"},
    {F::FYJY, "GroupBox3", 61, 41, 28, 20},
    {ControlKind::Button, "Button2", nullptr, 277, 432, 75, 25, u"关闭"},
    {ControlKind::Button, "btnLoadConfig", nullptr, 118, 192, 75, 25, u"装载配置"},
    {ControlKind::Button, "btnSaveConfig", nullptr, 198, 192, 75, 25, u"保存配置"},
    {ControlKind::Button, "Button1", nullptr, 160, 392, 106, 25, u"9-99总消耗耐久度"},
    // Beside "关闭": the growth table, a window of its own.
    {ControlKind::Button, "btnGrowth", nullptr, 197, 432, 75, 25, u"成长表"},
};
// clang-format on

// The focus order: the type, the current values, 计算, the values at the
// target level, the target level, the experience group, then the buttons,
// the growth table's before the one over the experience group.
// clang-format off
constexpr lanyue::ui::ControlRef kTabOrder[] = {
    F::Type,  F::LevelInit, F::PGX,    F::PGS,    F::HGX,     F::HGS,     F::BGX,
    F::BGS,    F::DGX,       F::DGS,    F::FJ,     F::FJTX,    F::Xi,      "btnCal",
    F::PGXEnd, F::PGSEnd,    F::HGXEnd, F::HGSEnd, F::BGXEnd,  F::BGSEnd,  F::DGXEnd,
    F::DGSEnd, F::FJEnd,     F::FJTXEnd, F::XiEnd, F::LevelEnd, F::LWDJ,   F::LWJY,
    "btnLWJS",  F::FY,       F::FYJY,   "Button2",  "btnLoadConfig", "btnSaveConfig", "btnGrowth",
    "Button1",
};
// clang-format on

}  // namespace

// The order matters: the controls and the status label must exist before applyZoom scales them,
// and the settings are loaded last, when every component is registered and the type's change
// handler is set.
GreenWindow::GreenWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(u"frmGreen"_s);
    setWindowTitle(u"绿武计算"_s);
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here
    // appear: the system menu and the close box, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kDesignedWidth, kDesignedHeight);
    move(410, 178);
    setFont(DesignedFont());
    buildControls();
    addShareCommands();
    // The key handler asks for the zoom at each use, so it sees the value applied to this window
    // and not the one at construction.
    InstallZoomKeys(this, [this] { return zoom_; });
    if (owner) AddMainWindowKeys(this, owner);
    connect(&Display::instance(), &Display::zoomChanged, this, &GreenWindow::applyZoom);
    // The controls were built at the designed scale, so scaling is needed only when the display's
    // zoom differs from the value zoom_ starts with.
    if (Display::instance().zoom() != zoom_) applyZoom(Display::instance().zoom());
    loadDefaultFile();
}

// The zoom is worked out again on each show, since a window that was hidden may come up under
// different conditions. Placement follows, as it depends on the final size.
void GreenWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    applyZoom(Display::instance().zoom());
    KeepOnScreen(this);
}

// `wanted` is a request; the zoom used is what FittingZoom returns for the designed size, and
// zoom_ holds that result. When it is unchanged nothing is laid out again, so repeated calls cost
// little.
void GreenWindow::applyZoom(int wanted) {
    const int zoom = FittingZoom(this, QSize(kDesignedWidth, kDesignedHeight), wanted);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    // Takes the same description that buildControls used, so each control is scaled from its own
    // row.
    ScaleWindow(*this, {kControls, lanyue::kGreenFields, {}, kTabOrder}, zoom);
    // The status label is not in kControls, so ScaleWindow does not know it and it is scaled by
    // hand.
    statusLabel_->setGeometry(ScaledRect(kStatusRect, zoom));
    setFixedSize(ScaledLength(kDesignedWidth, zoom), ScaledLength(kDesignedHeight, zoom));
    // A hidden window is placed by showEvent instead.
    if (isVisible()) KeepOnScreen(this);
}

// Must run before the first applyZoom, which moves statusLabel_. The label starts at its designed
// rectangle and is scaled with everything else later.
void GreenWindow::addShareCommands() {
    statusLabel_ = new QLabel(this);
    statusLabel_->setWordWrap(true);
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLabel_->setGeometry(kStatusRect);
    status_ = new CommandStatus(statusLabel_);

    // Right-click on the window (not on an edit, which keeps its own menu).
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The sheet is handed over as a function, so a SharedSheet is put together when a command asks
    // for it. It refers to this window itself, so commands work on the controls' current values.
    AddShareActions(
        this,
        [this] {
            // A 口令 replaces the sheet: the one it replaces goes into 历史.
            return SharedSheet{
                lanyue::ShareWindow::Green,
                *this,
                {},
                [this](const QString& what, const std::function<void()>& replace) {
                    // Records first, replaces second: the record is taken from the controls, and
                    // after replace() they hold the new values.
                    noteHistory(RecordReplacedSheet(lanyue::ShareWindow::Green, what, *this));
                    replace();
                }};
        },
        [this](const QString& text) { showStatus(text); }, false);
}

// Takes the text that the Record functions return and passes it to the status line's owner, so the
// callers need not look at it.
void GreenWindow::noteHistory(const QString& problem) { status_->noteHistory(problem); }

void GreenWindow::showStatus(const QString& text) { status_->show(text); }

// Builds the controls, keeps pointers to those used often, then connects them. The connections
// come last, so nothing set up during the build can start a calculation.
void GreenWindow::buildControls() {
    // The window is passed twice, once as the parent widget and once as the settings form. The
    // empty braces stand for the spinners: this window has none.
    const BuiltControls built =
        BuildWindow(*this, *this, {kControls, lanyue::kGreenFields, {}, kTabOrder});
    // Both helpers hold a reference to the local `built`, so they must not be captured by a
    // handler that outlives this method.
    auto button = [&built](const char* name) { return built.get<QPushButton>(name); };
    auto label = [&built](const char* name) { return built.get<QLabel>(name); };

    typeCombo_ = built.get<QComboBox>(F::Type);
    typeCombo_->setFocus();
    phoenixCheck_ = built.get<QCheckBox>(F::FY);
    phoenixPercentEdit_ = built.get<QLineEdit>(F::FYJY);
    // The toggled signal comes only with a change. The box starts clear, so the matching state of
    // the edit has to be set once by hand.
    phoenixPercentEdit_->setEnabled(false);

    // In each pair, index 0 is the label among the current values and index 1 the one among the
    // values at the target level. showTypeCaptions gives both the same text.
    extraDamageLabels_[0] = label("lblFJSH");
    extraDamageLabels_[1] = label("lblFJEnd");
    bodySizeLabels_[0] = label("lblFJTX");
    bodySizeLabels_[1] = label("lblFJTXEnd");
    drainLabels_[0] = label("lblXi");
    drainLabels_[1] = label("lblXiEnd");

    // Button1 belongs to the window but lies over the experience group.
    button("Button1")->raise();
    // Both buttons read 计算: a screen reader tells them apart by what each computes.
    button("btnCal")->setAccessibleName(u"计算 到达等级"_s);
    button("btnLWJS")->setAccessibleName(u"计算 经验"_s);

    // Only a user's pick runs the type change; a load runs it through the
    // settings form, and an index set by the program runs nothing.
    connect(typeCombo_, &QComboBox::activated, this, &GreenWindow::showTypeCaptions);
    // The second way into showTypeCaptions, for loads. Without it a loaded type would leave the
    // captions of the type before it.
    setComboChangeHandler(F::Type.controlName(), [this] { showTypeCaptions(); });
    // Unlike clicked, toggled is also raised when the program changes the box, so loading a file
    // enables or disables the percentage as well.
    connect(phoenixCheck_, &QCheckBox::toggled, this, &GreenWindow::enablePhoenixPercent);
    connect(button("btnCal"), &QPushButton::clicked, this, &GreenWindow::projectGrowth);
    connect(button("btnLWJS"), &QPushButton::clicked, this,
            &GreenWindow::computeDurabilityExperience);
    connect(button("Button1"), &QPushButton::clicked, this, &GreenWindow::showTotalDurability);
    connect(button("Button2"), &QPushButton::clicked, this, &QWidget::close);
    connect(button("btnLoadConfig"), &QPushButton::clicked, this, &GreenWindow::loadChosenSettings);
    connect(button("btnSaveConfig"), &QPushButton::clicked, this, &GreenWindow::saveChosenSettings);
    connect(button("btnGrowth"), &QPushButton::clicked, this, &GreenWindow::showGrowthTable);
}

// Finds an edit by its component name. The result is null for an unknown name or another kind of
// control, and the callers use it unchecked, so they must pass the name of an edit.
QLineEdit* GreenWindow::edit(QStringView name) const {
    return qobject_cast<QLineEdit*>(component(name));
}

// Loads the default file into a form held in memory, without creating a window. That form ends
// with the function, so no value is handed to the caller; a GreenWindow reads the file again for
// itself.
void LoadGreenSettingsAtStart() {
    lanyue::MemoryForm hiddenWindow(lanyue::kGreenFields);
    RunHandler(nullptr, [&hiddenWindow] {
        lanyue::LoadFormSettings(&hiddenWindow, lanyue::DefaultSettingsPath(kSettingsFileName));
    });
}

void GreenWindow::loadDefaultFile() {
    // A first run has no settings file yet: the error is shown and the window
    // keeps its designed values.
    RunHandler(this, [this] {
        lanyue::LoadFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName));
    });
}

// The save returns the bytes it wrote, and the history records those, so entry and file agree.
// `what` names the action that led to the save. Errors are not handled here: call it from inside
// RunHandler.
void GreenWindow::saveToDefaultFile(const QString& what) {
    const QByteArray written =
        lanyue::SaveFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName));
    noteHistory(RecordWrittenSheet(lanyue::ShareWindow::Green, what, written));
}

// Changes the captions of the three quantities whose meaning depends on the weapon type, in both
// groups. The values in the edits stay as they are.
void GreenWindow::showTypeCaptions() {
    const lanyue::GreenCaptions* captions = lanyue::GreenCaptionsFor(typeCombo_->currentIndex());
    // With no captions for the index, the labels keep their present text.
    if (!captions) return;
    auto show = [](QLabel* const(&labels)[2], const char16_t* caption) {
        for (QLabel* label : labels) {
            label->setText(QString::fromUtf16(caption));
            // The control beside the label is renamed along with it, so a screen reader does not
            // go on reading the caption of the former type. This needs each of these labels to
            // have a buddy.
            NameFieldControl(label->buddy(), caption, kControls);
            NameLabel(label);
        }
    };
    show(extraDamageLabels_, captions->extraDamage);
    show(bodySizeLabels_, captions->bodySize);
    show(drainLabels_, captions->drain);
}

// Reads the box itself, not the signal's argument, so it can be called at any time to bring the
// edit in line.
void GreenWindow::enablePhoenixPercent() {
    phoenixPercentEdit_->setEnabled(phoenixCheck_->isChecked());
}

// Works in fixed steps: read all inputs, check them, project, write the results, save. A failed
// check ends it before the first write, so the old results and the default file both stay as they
// were.
void GreenWindow::projectGrowth() {
    RunHandler(this, [this] {
        const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(*this);
        // Only the first failing field is reported; the user corrects it and presses again to
        // learn of the next.
        if (const lanyue::Field* failing = lanyue::FirstFailingGreenCheck(sheet)) {
            ShowMessage(this, failing->checkText());
            // BuildWindow gives each control its settings name as object name, which is why the
            // field's name finds the widget here.
            if (auto* widget = findChild<QWidget*>(failing->controlName())) widget->setFocus();
            return;
        }
        // Works from the sheet read above, not from the controls, so writing one result cannot
        // affect the next.
        const lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
        // projection[i] belongs to kGreenResultFields[i]: both must keep the same order and have
        // kGreenQuantityCount entries.
        for (int i = 0; i < lanyue::kGreenQuantityCount; ++i)
            SetEditText(edit(lanyue::kGreenResultFields[i]->control), projection[i]);
        // Saved after the results are written, so the file holds them together with the inputs.
        saveToDefaultFile(u"计算"_s);
    });
}

// Needs no check of its inputs: a level or percentage that does not read as a whole number counts
// as 0. The result goes into its edit before the save, so the file includes it.
void GreenWindow::computeDurabilityExperience() {
    RunHandler(this, [this] {
        const std::int32_t level = lanyue::StrToIntOr(edit(F::LWDJ.control)->text(), 0);
        const bool phoenix = phoenixCheck_->isChecked();
        // The percentage counts only while the phoenix feather box is ticked.
        const std::int32_t percent =
            phoenix ? lanyue::StrToIntOr(phoenixPercentEdit_->text(), 0) : 0;
        SetEditText(edit(F::LWJY.control),
                    lanyue::DurabilityExperience(level, phoenix, percent).text);
        saveToDefaultFile(u"经验计算"_s);
    });
}

// Uses none of the window's values and saves nothing. The figure is shown with two decimals, so
// 12.5 would read 12.50.
void GreenWindow::showTotalDurability() {
    RunHandler(this, [this] {
        ShowMessage(this, lanyue::FormatFloat(u"0.00", lanyue::TotalDurability()));
    });
}

// The loaded file replaces the sheet in the window, and projectGrowth then decides whether it also
// becomes the default file. If a check fails, the loaded values stay in the controls for the user
// to correct, and the default file is not written.
void GreenWindow::loadChosenSettings() {
    RunHandler(this, [this] {
        const QString path = ChooseSettingsFileToLoad(this, lastLoadedFile_);
        // An empty path means that no file was chosen; leaving here keeps both the sheet and the
        // history untouched.
        if (path.isEmpty()) return;
        // Has to stand before the load, while the controls still hold the sheet that is about to
        // be replaced.
        noteHistory(RecordReplacedSheet(lanyue::ShareWindow::Green, u"装载配置"_s, *this));
        lanyue::LoadFormSettings(this, path);
        // The loaded values are checked and projected, and saved as the
        // window's own when they pass.
        projectGrowth();
    });
}

// Writes the sheet as it stands, without checking or projecting it, and leaves the default file
// alone. The level and the type's name are handed to the file dialog.
void GreenWindow::saveChosenSettings() {
    RunHandler(this, [this] {
        const QString path = ChooseSettingsFileToSave(this, edit(F::LevelInit.control)->text(),
                                                      typeCombo_->currentText());
        if (path.isEmpty()) return;
        // The inner call runs first: the file is written, and the bytes it returns are what the
        // history records.
        noteHistory(RecordWrittenSheet(lanyue::ShareWindow::Green, u"保存配置"_s,
                                       lanyue::SaveFormSettings(this, path)));
    });
}

// One growth window per green weapon window; a second click brings it to the front.
void GreenWindow::showGrowthTable() {
    RunHandler(this, [this] {
        // The growth window is looked up among this window's children, so no pointer to it is kept
        // that could outlive it.
        auto* growth = findChild<GrowthWindow*>();
        if (!growth) {
            // The set-up in this block happens once per growth window. Repeating it on later
            // clicks would move a window the user has placed.
            growth = new GrowthWindow(this, *this);
            FollowZoom(growth, this);
            PlaceWindowBeside(growth, this);
            RememberPlaceOnClose(growth);
            // As in the constructor, the main window's keys are added only if there is an owner to
            // receive them.
            if (parentWidget()) AddMainWindowKeys(growth, parentWidget());
        }
        // Runs on each click, also for a window that is already open, so the table follows the
        // values now in the edits.
        growth->refresh();
        growth->show();
        // show() does nothing for a window already visible, so raising and activating are needed
        // to bring it forward and give it the keyboard.
        growth->raise();
        growth->activateWindow();
    });
}

// All keys other than the cancel key go on to QDialog.
void GreenWindow::keyPressEvent(QKeyEvent* event) {
    // Esc would reject the dialog; this window closes only through its
    // buttons and its close box.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace lanyue::ui
