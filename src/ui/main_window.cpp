/*
 * Builds the main window from constant tables, keeps pointers to the controls it works with, and
 * joins the user's actions to calculations that are done elsewhere. The constructor creates and
 * connects everything, while the first show fills the lists and loads the saved inputs. From then
 * on, edits to the level and attribute fields lead to one recomputation of the free points, and
 * the buttons run the full calculation, move settings to and from files, or open other windows.
 * Helpers such as the load, save and calculate steps let errors pass through, so they have to be
 * called from inside a RunHandler block, which ends the action and reports the error. The controls
 * themselves are the shared state: there is no separate copy of the character's values.
 */
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <memory>

#include "core/armour_set.h"
#include "core/attribute_budget.h"
#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/settings_file.h"
#include "ui/analysis_window.h"
#include "ui/app.h"
#include "ui/green_window.h"
#include "ui/spinner.h"
#include "ui/window_builder.h"

using namespace Qt::StringLiterals;

// Starts out null, and the constructor does not store the new window here; whoever creates the
// window has to set it.
TfrmMain* frmMain = nullptr;

namespace {

using lanyue::ui::RunHandler;

// Used for the load at the first show and for the save after a completed calculation, so both must
// go on using this one name for the inputs to come back at the next start.
const QString kSettingsFileName = u"config.txt"_s;

// The set list's drop-down grows to its longest line, but never past the
// width of the defence group; a longer line is cut and shows whole as its
// item's tooltip.
constexpr int kSetListMaxWidth = 401;

using lanyue::ui::ControlKind;
using lanyue::ui::ControlRow;
using lanyue::ui::kDisabled;
using lanyue::ui::kHidden;
using lanyue::ui::SpinnerRow;

// These three names serve twice in kControls: as the name of a group's own row and as the parent
// of the rows inside it. Positions in a row count from its parent, so chkXZ at y 40 lies inside
// the defence group, which itself starts at y 227 of the window. A row with a null parent sits
// directly on the window.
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

    {ControlKind::Edit, "edLL", kBase, 136, 43, 49, 20, nullptr},
    {ControlKind::Edit, "edTP", kBase, 40, 43, 49, 20, nullptr},
    {ControlKind::Edit, "edJG", kBase, 232, 43, 49, 20, nullptr},
    {ControlKind::Edit, "edYS", kBase, 328, 43, 49, 20, nullptr},
    {ControlKind::Edit, "edHFX", kBase, 232, 67, 49, 20, nullptr},
    {ControlKind::Edit, "edHFS", kBase, 328, 67, 49, 20, nullptr},
    {ControlKind::Edit, "edWQX", kBase, 40, 67, 49, 20, nullptr},
    {ControlKind::Edit, "edWQS", kBase, 136, 67, 49, 20, nullptr},
    {ControlKind::Edit, "edHGX", kBase, 40, 115, 49, 20, nullptr},
    {ControlKind::Edit, "edHGS", kBase, 136, 115, 49, 20, nullptr},
    {ControlKind::Edit, "edBGX", kBase, 40, 91, 49, 20, nullptr},
    {ControlKind::Edit, "edBGS", kBase, 136, 91, 49, 20, nullptr},
    {ControlKind::Edit, "edDGX", kBase, 40, 139, 49, 20, nullptr},
    {ControlKind::Edit, "edDGS", kBase, 136, 139, 49, 20, nullptr},
    {ControlKind::Edit, "edBGFX", kBase, 232, 91, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edBGFS", kBase, 328, 91, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edHGFX", kBase, 232, 115, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edHGFS", kBase, 328, 115, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edDGFX", kBase, 232, 139, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edDGFS", kBase, 328, 139, 49, 20, nullptr, kHidden},
    {ControlKind::Edit, "edSMS", kBase, 88, 163, 38, 20, nullptr},
    {ControlKind::Edit, "edTLS", kBase, 216, 163, 38, 20, nullptr},
    {ControlKind::Edit, "edJQS", kBase, 341, 163, 38, 20, nullptr},
    {ControlKind::Edit, "edSMB", kBase, 88, 187, 30, 20, nullptr},
    {ControlKind::Edit, "edTLB", kBase, 216, 187, 32, 20, nullptr},
    {ControlKind::Edit, "edJQB", kBase, 341, 187, 30, 20, nullptr},
    {ControlKind::Edit, "edDJ", kBase, 40, 19, 48, 20, nullptr},
    {ControlKind::Edit, "edCW", kBase, 136, 19, 48, 20, nullptr},
    {ControlKind::Edit, "edSXD", kBase, 245, 19, 35, 20, nullptr, kDisabled},
    {ControlKind::Combo, "cmbZS", kBase, 296, 18, 82, 20, nullptr},
    {ControlKind::Check, "chkWQCY", kBase, 200, 139, 97, 17, u"五气朝原"},
    {ControlKind::Edit, "edFTK", kDefence, 40, 15, 49, 20, nullptr},
    {ControlKind::Edit, "edFKJ", kDefence, 136, 15, 49, 20, nullptr},
    {ControlKind::Edit, "edFXZ", kDefence, 232, 15, 49, 20, nullptr},
    {ControlKind::Edit, "edFYYD", kDefence, 328, 15, 49, 20, nullptr},
    {ControlKind::Edit, "edFYQT", kDefence, 40, 39, 49, 20, nullptr},
    {ControlKind::Combo, "cmbTZFY", kDefence, 137, 39, 188, 20, nullptr},
    {ControlKind::Check, "chkXZ", kDefence, 329, 40, 56, 17, u"仙族"},
    {ControlKind::Edit, "edDFFY", kDamage, 204, 38, 49, 20, nullptr},
    {ControlKind::Edit, "edDFYF", kDamage, 336, 38, 49, 20, nullptr},
    {ControlKind::Edit, "edDFDJ", kDamage, 64, 38, 49, 20, nullptr},
    {ControlKind::Edit, "edDFSHJM", kDamage, 88, 62, 25, 20, nullptr},
    {ControlKind::Edit, "edHit", kDamage, 204, 14, 48, 20, nullptr},
    {ControlKind::Edit, "edJNGJ", kDamage, 64, 14, 49, 20, nullptr},
    {ControlKind::Edit, "edFJSH", kDamage, 336, 14, 49, 20, nullptr},

    {ControlKind::Label, "Label21", kBase, 8, 22, 30, 12, u"等级:"},
    {ControlKind::Label, "Label41", kBase, 104, 22, 30, 12, u"参悟:"},
    {ControlKind::Label, "Label42", kBase, 200, 22, 42, 12, u"属性点:"},
    {ControlKind::Label, "lblTP", kBase, 8, 45, 30, 12, u"体魄:"},
    {ControlKind::Label, "lblLL", kBase, 104, 45, 30, 12, u"力量:"},
    {ControlKind::Label, "lblJG", kBase, 200, 45, 30, 12, u"筋骨:"},
    {ControlKind::Label, "lblYS", kBase, 296, 45, 30, 12, u"元神:"},
    {ControlKind::Label, "lblWQ", kBase, 8, 69, 24, 12, u"武器"},
    {ControlKind::Label, "Label3", kBase, 104, 69, 12, 12, u"->"},
    {ControlKind::Label, "lblHF", kBase, 188, 69, 42, 12, u"护符PG:"},
    {ControlKind::Label, "Label2", kBase, 296, 69, 12, 12, u"->"},
    {ControlKind::Label, "Label5", kBase, 8, 93, 24, 12, u"冰攻"},
    {ControlKind::Label, "Label6", kBase, 104, 93, 12, 12, u"->"},
    {ControlKind::Label, "Label10", kBase, 200, 93, 30, 12, u"附加:", kHidden},
    {ControlKind::Label, "Label9", kBase, 296, 93, 12, 12, u"->", kHidden},
    {ControlKind::Label, "Label1", kBase, 8, 117, 24, 12, u"火攻"},
    {ControlKind::Label, "Label4", kBase, 104, 117, 12, 12, u"->"},
    {ControlKind::Label, "Label11", kBase, 200, 117, 24, 12, u"附加", kHidden},
    {ControlKind::Label, "Label12", kBase, 296, 117, 12, 12, u"->", kHidden},
    {ControlKind::Label, "Label7", kBase, 8, 141, 24, 12, u"毒攻"},
    {ControlKind::Label, "Label8", kBase, 104, 141, 12, 12, u"->"},
    {ControlKind::Label, "Label13", kBase, 200, 141, 24, 12, u"附加", kHidden},
    {ControlKind::Label, "Label14", kBase, 296, 141, 12, 12, u"->", kHidden},
    {ControlKind::Label, "Label15", kBase, 8, 165, 78, 12, u"生命上限增加:"},
    {ControlKind::Label, "Label16", kBase, 136, 165, 78, 12, u"体力上限增加:"},
    {ControlKind::Label, "Label17", kBase, 261, 165, 78, 12, u"精气上限增加:"},
    {ControlKind::Label, "Label18", kBase, 8, 189, 78, 12, u"生命增加比例:"},
    {ControlKind::Label, "Label23", kBase, 119, 188, 6, 12, u"%"},
    {ControlKind::Label, "Label19", kBase, 136, 189, 78, 12, u"体力增加比例:"},
    {ControlKind::Label, "Label30", kBase, 250, 189, 6, 12, u"%"},
    {ControlKind::Label, "Label20", kBase, 261, 189, 78, 12, u"精气增加比例:"},
    {ControlKind::Label, "Label31", kBase, 373, 188, 6, 12, u"%"},

    {ControlKind::Label, "Label24", kDefence, 8, 17, 30, 12, u"头盔:"},
    {ControlKind::Label, "Label25", kDefence, 115, 17, 18, 12, u"甲:"},
    {ControlKind::Label, "Label26", kDefence, 211, 17, 18, 12, u"靴:"},
    {ControlKind::Label, "Label27", kDefence, 296, 17, 30, 12, u"腰带:"},
    {ControlKind::Label, "Label28", kDefence, 8, 41, 30, 12, u"其他:"},
    {ControlKind::Label, "Label22", kDefence, 103, 41, 30, 12, u"套装:"},

    {ControlKind::Button, "btnLoadConfig", nullptr, 9, 301, 75, 25, u"装载配置"},
    {ControlKind::Button, "btnSaveConfig", nullptr, 89, 301, 75, 25, u"保存配置"},
    {ControlKind::Button, "btnCal", nullptr, 243, 301, 75, 25, u"计算"},
    {ControlKind::Button, "btnLWJS", nullptr, 323, 301, 75, 25, u"绿武计算"},

    {ControlKind::Label, "Label38", kDamage, 8, 16, 54, 12, u"技能攻击:"},
    {ControlKind::Label, "Label39", kDamage, 114, 16, 6, 12, u"%"},
    {ControlKind::Label, "Label36", kDamage, 138, 16, 66, 12, u"技能攻击数:"},
    {ControlKind::Label, "Label40", kDamage, 280, 16, 54, 12, u"附加伤害:"},
    {ControlKind::Label, "Label34", kDamage, 6, 40, 54, 12, u"对方等级:"},
    {ControlKind::Label, "Label32", kDamage, 138, 40, 54, 12, u"对方普防:"},
    {ControlKind::Label, "Label33", kDamage, 280, 40, 54, 12, u"对方元防:"},
    {ControlKind::Label, "Label37", kDamage, 386, 40, 6, 12, u"%"},
    {ControlKind::Label, "Label35", kDamage, 8, 64, 78, 12, u"对方伤害减免:"},

    {ControlKind::Memo, "mmoResult", nullptr, 8, 432, 400, 210, nullptr},
    {ControlKind::Label, "Label29", nullptr, 8, 662, 241, 12, u"澜岳属性计算 · 数值与游戏一致"},
    {ControlKind::Button, "btnClose", nullptr, 335, 654, 75, 25, u"退出"},
    {ControlKind::Button, "btnAnalysis", nullptr, 255, 654, 75, 25, u"分析"},
};
// clang-format on

// clang-format off
constexpr SpinnerRow kSpinners[] = {
    {"UpDown1", "edDJ", 88, 19, 12, 20, 1, 99, 1},
    {"udCW", "edCW", 184, 19, 12, 20, 0, 40, 1},
    {"UpDown2", "edTP", 89, 43, 11, 20, 3, 600, 3},
    {"UpDown3", "edLL", 185, 43, 11, 20, 4, 600, 4},
    {"UpDown4", "edJG", 281, 43, 11, 20, 7, 600, 7},
    {"UpDown5", "edYS", 377, 43, 11, 20, 4, 600, 4},
};
// clang-format on

// The focus order; hidden edits, the disabled edSXD, labels and spinners take
// no focus and stay out of it.
// clang-format off
constexpr const char* const kTabOrder[] = {
    "edDJ",          "edCW",          "cmbZS",   "edTP",   "edLL",     "edJG",      "edYS",
    "edWQX",         "edWQS",         "edHFX",   "edHFS",  "edBGX",    "edBGS",     "edHGX",
    "edHGS",         "edDGX",         "edDGS",   "edSMS",  "edTLS",    "edJQS",     "edSMB",
    "edTLB",         "edJQB",         "chkWQCY", "btnCal", "btnClose", "mmoResult", "edFTK",
    "edFKJ",         "edFXZ",         "edFYYD",  "edFYQT", "cmbTZFY",  "chkXZ",     "btnLWJS",
    "btnLoadConfig", "btnSaveConfig", "edJNGJ",  "edHit",  "edFJSH",   "edDFDJ",    "edDFFY",
    "edDFYF",        "edDFSHJM",      "btnAnalysis",
};
// clang-format on

}  // namespace

// The order of the body matters: the control pointers are null until buildControls has run, and
// both connectHandlers and the drop-down limit use them. The flags name the window's buttons one
// by one and leave out the maximise button, but the window can still be given another size, which
// resizeEvent handles.
TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"澜岳属性计算"_s);
    setFont(lanyue::ui::DesignedFont());
    move(291, 29);
    // This comes before the controls exist, although resizeEvent uses them without a null check.
    // It works because Qt holds back the resize event of a hidden widget until just before it is
    // shown, and by then buildControls has run.
    resize(kDesignedWidth, kDesignedHeight);
    buildControls();
    connectHandlers();
    // The limit goes on the window that holds the popup list, not on the combo box, whose own
    // width stays as designed.
    cmbTZFY->view()->window()->setMaximumWidth(kSetListMaxWidth);
    FormCreate();
}

// The window is passed twice, as the widget that holds the controls and as the settings form that
// knows them by name. Each name looked up below must match a row of kControls, or of kSpinners for
// udCW, and the requested type must fit that row's kind. Only controls that this class touches
// directly get a pointer; the calculation and the settings routines reach the others through the
// form.
void TfrmMain::buildControls() {
    const lanyue::ui::BuiltControls built = lanyue::ui::BuildWindow(
        *this, *this, {kControls, lanyue::kMainSettingsControls, kSpinners, kTabOrder});
    edDJ = built.get<QLineEdit>("edDJ");
    edCW = built.get<QLineEdit>("edCW");
    edSXD = built.get<QLineEdit>("edSXD");
    edTP = built.get<QLineEdit>("edTP");
    edLL = built.get<QLineEdit>("edLL");
    edJG = built.get<QLineEdit>("edJG");
    edYS = built.get<QLineEdit>("edYS");
    edFTK = built.get<QLineEdit>("edFTK");
    edFKJ = built.get<QLineEdit>("edFKJ");
    edFXZ = built.get<QLineEdit>("edFXZ");
    cmbZS = built.get<QComboBox>("cmbZS");
    cmbTZFY = built.get<QComboBox>("cmbTZFY");
    // The one spinner kept as a member, because UpdateAttributePoints changes its upper limit
    // while the window is in use.
    udCW = built.get<lanyue::ui::Spinner>("udCW");
    mmoResult = built.get<QPlainTextEdit>("mmoResult");
    Label29 = built.get<QLabel>("Label29");
    btnCal = built.get<QPushButton>("btnCal");
    btnClose = built.get<QPushButton>("btnClose");
    btnLWJS = built.get<QPushButton>("btnLWJS");
    btnLoadConfig = built.get<QPushButton>("btnLoadConfig");
    btnSaveConfig = built.get<QPushButton>("btnSaveConfig");
    btnAnalysis = built.get<QPushButton>("btnAnalysis");
}

// Runs after the controls are built, so texts set during building start no recomputation. The
// edits use textChanged, which Qt also emits when the program sets a different text; values filled
// in by the program therefore refresh the free points just as typing does.
void TfrmMain::connectHandlers() {
    connect(btnCal, &QPushButton::clicked, this, &TfrmMain::btnCalClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
    connect(btnLWJS, &QPushButton::clicked, this, &TfrmMain::btnLWJSClick);
    connect(btnLoadConfig, &QPushButton::clicked, this, &TfrmMain::btnLoadConfigClick);
    connect(btnSaveConfig, &QPushButton::clicked, this, &TfrmMain::btnSaveConfigClick);
    connect(btnAnalysis, &QPushButton::clicked, this, &TfrmMain::btnAnalysisClick);
    connect(edDJ, &QLineEdit::textChanged, this, &TfrmMain::edDJChange);
    connect(edCW, &QLineEdit::textChanged, this, &TfrmMain::edCWChange);
    connect(edTP, &QLineEdit::textChanged, this, &TfrmMain::edTPChange);
    connect(edLL, &QLineEdit::textChanged, this, &TfrmMain::edLLChange);
    connect(edJG, &QLineEdit::textChanged, this, &TfrmMain::edJGChange);
    connect(edYS, &QLineEdit::textChanged, this, &TfrmMain::edYSChange);
    // A pick by the user, not a selection set by the program.
    connect(cmbZS, &QComboBox::activated, this, &TfrmMain::cmbZSChange);
    connect(cmbTZFY, &QComboBox::activated, this, &TfrmMain::cmbTZFYChange);
    // The activated signal stays silent when code changes a selection, so both combo boxes also
    // register their handler with the settings form, by control name. Without this, a selection
    // set through the form would have no way to reach these handlers.
    setComboChangeHandler(u"cmbZS"_s, [this] { cmbZSChange(); });
    setComboChangeHandler(u"cmbTZFY"_s, [this] { cmbTZFYChange(); });
}

// Does nothing at present: the first filling of the window happens in FormShow, when it is first
// shown.
void TfrmMain::FormCreate() {}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the show steps run once.
    if (!shown_) {
        // Set before FormShow, not after it. FormShow can open an error box, which processes
        // events while it waits, and a further show event arriving then must not start the steps
        // again. It also means that a first show that failed is not repeated later.
        shown_ = true;
        FormShow();
    }
}

// All steps share one RunHandler block, so an error while reading the set list also skips the
// settings load after it, and the window stays with what was filled in so far.
void TfrmMain::FormShow() {
    RunHandler(this, [this] {
        cmbZS->setCurrentIndex(0);
        // A selection set here raises no change event, but the window opens
        // with the free points of its current fields rather than the layout's
        // placeholder; a settings file loaded below still has the last word.
        UpdateAttributePoints();

        // Done whether or not the file is found, so a missing file leaves an empty list.
        cmbTZFY->clear();
        const QString setList = QString::fromUtf16(lanyue::kArmourSetFileName);
        const QFileInfo setListInfo(setList);
        // A missing file, or a directory of that name, is passed over without a message. A file
        // that exists is handed to the reader, and an error raised there ends the whole handler.
        if (setListInfo.exists() && !setListInfo.isDir()) {
            cmbTZFY->addItems(lanyue::ReadArmourSetList(setList));
            for (int i = 0; i < cmbTZFY->count(); ++i)
                cmbTZFY->setItemData(i, cmbTZFY->itemText(i), Qt::ToolTipRole);
            cmbTZFY->setCurrentIndex(-1);  // adding items selects the first; the load may pick one
        }

        // Must follow the filling of the set list, because a saved set can be selected only once
        // its entry is there.
        loadSettings(lanyue::DefaultSettingsPath(kSettingsFileName));
    });
}

// Moves controls by the difference from the designed size. At 510 by 781 both differences are 100:
// the log becomes 500 by 310, btnClose goes to 435, 754, btnAnalysis to 255, 754 and Label29 to 8,
// 762. The numbers repeat the designed positions in kControls, so a change to one of those rows
// has to be made here as well.
void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dw = width() - kDesignedWidth;
    const int dh = height() - kDesignedHeight;
    // Below a height of 471 the log's computed height would turn negative, so it stops at 0; the
    // width is held in the same way.
    mmoResult->setGeometry(8, 432, std::max(0, 400 + dw), std::max(0, 210 + dh));
    btnClose->move(335 + dw, 654 + dh);
    btnAnalysis->move(255, 654 + dh);
    Label29->move(8, 662 + dh);
}

// Raises its errors to the caller. Attribute texts that change during the load run
// UpdateAttributePoints one after another, so the free points pass through intermediate values and
// settle with the last change.
void TfrmMain::loadSettings(const QString& path) {
    // The routines use nothing of the green window; without one they still work.
    if (frmGreen)
        frmGreen->LoadFormSettings(this, path);
    else
        lanyue::LoadFormSettings(this, path);
}

// Makes the same choice between the two routes as loadSettings, and a failed save likewise ends
// the handler that asked for it.
void TfrmMain::saveSettings(const QString& path) {
    if (frmGreen)
        frmGreen->SaveFormSettings(this, path);
    else
        lanyue::SaveFormSettings(this, path);
}

// Called by the calculation through the CalcOutput interface. Entries are added at the end and
// nothing in this class empties the log, so the results of earlier runs stay above the new ones.
void TfrmMain::appendLine(const QString& line) {
    mmoResult->appendPlainText(lanyue::LogEntryText(line));
}

void TfrmMain::showMessage(const QString& message) { lanyue::ui::ShowMessage(this, message); }

// The window is both the source of the inputs and the receiver of the output. Saving depends on
// the Completed outcome: any other outcome, or an error, leaves config.txt as it was, so a run
// that stops early does not replace the stored inputs.
void TfrmMain::calculate() {
    if (lanyue::RunCharacterCalculation(*this, *this) == lanyue::CalcOutcome::Completed)
        saveSettings(lanyue::DefaultSettingsPath(kSettingsFileName));
}

void TfrmMain::btnCalClick() {
    RunHandler(this, [this] { calculate(); });
}

void TfrmMain::btnCloseClick() { close(); }

// Opens a new dialog for each click and does not use the hidden frmGreen. The exec call blocks
// until the dialog is closed, and the unique_ptr then destroys it; without that, its parent would
// keep every closed dialog until the main window itself goes away.
void TfrmMain::btnLWJSClick() {
    RunHandler(this, [this] {
        const std::unique_ptr<TfrmGreen> green = std::make_unique<TfrmGreen>(this);
        green->exec();
    });
}

// Loads the chosen file and calculates at once. If that calculation completes, the loaded values
// are also written to config.txt and so become the ones the next start shows. A failed load ends
// the handler before the calculation.
void TfrmMain::btnLoadConfigClick() {
    RunHandler(this, [this] {
        const QString path = lanyue::ui::ChooseSettingsFileToLoad(this, lastLoadPath_);
        // An empty path means that no file was chosen, and the window stays unchanged.
        if (path.isEmpty()) return;
        loadSettings(path);
        calculate();
    });
}

// Writes the fields as they stand, without calculating first, so inputs that the calculation would
// not complete with can be stored too. The level and the name of the selected set are handed to
// the file dialog.
void TfrmMain::btnSaveConfigClick() {
    RunHandler(this, [this] {
        const QString path = lanyue::ui::ChooseSettingsFileToSave(
            this, edDJ->text(), lanyue::ArmourSetName(cmbTZFY->currentText()));
        if (path.isEmpty()) return;
        saveSettings(path);
    });
}

// One analysis window per main window; a second click brings it to the front.
void TfrmMain::btnAnalysisClick() {
    RunHandler(this, [this] {
        // The search among the window's children is what keeps it to one analysis window, so the
        // window must stay a child of this one. A closed window that still exists is found and
        // shown again with its contents. The parent owns it, which is why nothing here deletes it.
        auto* analysis = findChild<lanyue::ui::AnalysisWindow*>();
        if (!analysis) analysis = new lanyue::ui::AnalysisWindow(this, *this);
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    });
}

// Copies the three values of the picked set into the helmet, body and boots edits. They are plain
// copies: the user can type over them, and the new values stay until the handler runs again. The
// other two defence edits are left alone.
void TfrmMain::cmbTZFYChange() {
    RunHandler(this, [this] {
        const auto pieces = lanyue::SplitArmourSetLine(cmbTZFY->currentText());
        // Text that does not split into the three pieces leaves the edits as they are and shows no
        // message.
        if (!pieces) return;
        lanyue::ui::SetEditText(edFTK, pieces->helmet);
        lanyue::ui::SetEditText(edFKJ, pieces->body);
        lanyue::ui::SetEditText(edFXZ, pieces->boots);
    });
}

// The seven handlers below all lead to the same routine, since the free points depend on all seven
// inputs together and a change to one cannot be worked out alone.
void TfrmMain::edDJChange() { UpdateAttributePoints(); }
void TfrmMain::edCWChange() { UpdateAttributePoints(); }
void TfrmMain::cmbZSChange() { UpdateAttributePoints(); }
void TfrmMain::edTPChange() { UpdateAttributePoints(); }
void TfrmMain::edLLChange() { UpdateAttributePoints(); }
void TfrmMain::edJGChange() { UpdateAttributePoints(); }
void TfrmMain::edYSChange() { UpdateAttributePoints(); }

// Reads the level, enlightenment, rebirth tier and four attributes afresh on each call, so the
// order in which they changed does not matter. It runs at every keystroke, and half-typed or empty
// texts are passed on as they are. Its result goes to edSXD, whose changes are not connected to
// any handler here, so that write does not start another round.
void TfrmMain::UpdateAttributePoints() {
    // Runs inside textChanged, so nothing may escape into Qt's signal code.
    RunHandler(this, [this] {
        // The views below point into these texts, so they live for the whole call.
        const QString level = edDJ->text();
        const QString enlightenment = edCW->text();
        const QString tp = edTP->text();
        const QString ll = edLL->text();
        const QString jg = edJG->text();
        const QString ys = edYS->text();
        lanyue::AttributeBudgetInput input;
        input.level = level;
        input.enlightenment = enlightenment;
        // The tier is passed as a position in the list, not as its text, so the order of the
        // entries in cmbZS carries meaning. Without a selection Qt gives -1.
        input.rebirthIndex = cmbZS->currentIndex();
        input.TP = tp;
        input.LL = ll;
        input.JG = jg;
        input.YS = ys;
        const lanyue::AttributeBudget budget = lanyue::ComputeAttributeBudget(input);
        lanyue::ui::SetEditText(edSXD, budget.freePointsText);
        // The limit for enlightenment comes from the same budget as the free points. The first
        // show already calls this routine, so the limit given in kSpinners holds only until then.
        udCW->setMaximum(budget.enlightenmentMaximum);
    });
}
