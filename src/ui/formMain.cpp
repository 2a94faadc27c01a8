/*
 * Builds the main calculator window from constant tables and ties its fields to the calculation
 * and settings code. Construction creates the controls, caches pointers to them and only then
 * connects handlers and sets the focus order, since both work on finished controls. The first show
 * fills the combo boxes, computes the free points and loads the default settings file. From then
 * on a change of level, enlightenment, rebirth or an attribute refreshes the free points, and a
 * calculation that completes writes the fields back to the default file. Object names link
 * everything: tables, cached pointers, focus order and settings all refer to a control by the same
 * string.
 */
#include "ui/formMain.h"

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
#include "ui/fromGreen.h"
#include "ui/spinner.h"

// Starts as null, and the constructor does not set it, so code that goes through this pointer has
// to allow for null.
TfrmMain* frmMain = nullptr;

namespace {

using lanyue::ui::RunHandler;

// Passed to DefaultSettingsPath both when the window first shows and after a completed
// calculation, so the next start opens with the fields of the last calculation that completed.
const QString kSettingsFileName = QStringLiteral("config.txt");

// Selects the widget class in buildControls. A new kind needs a case in the switch there, or the
// control pointer stays null and is dereferenced right after it.
enum class Kind { Group, Edit, Combo, Check, Label, Button, Memo };

// Bits that are tested one by one with &, so a row may combine them. The enum is unscoped with an
// unsigned base so that its values convert to ControlRow::flags without a cast.
enum Flags : unsigned { kNone = 0, kHidden = 1, kDisabled = 2 };

// One control of the designed layout. The struct stays an aggregate of literal types so that the
// whole table can be constexpr; rows that leave out the last member get kNone.
struct ControlRow {
    Kind kind;
    // Becomes the object name and is also the key for an edit's designed value, so renaming a
    // control here means renaming it in kTabOrder, kSpinners and the lookups of buildControls too.
    const char* name;
    const char* parent;  // nullptr: the window itself
    // Relative to the parent, not to the window: edTP at 40, 43 inside the group at 8, 8 stands at
    // 48, 51 in the window's coordinates.
    int left, top, width, height;
    // A caption, or a combo box's items separated by "\n"; an edit's text
    // is its designed value in the settings table.
    const char16_t* text;
    // A hidden or disabled control is still created and registered, so it keeps its place in the
    // component order.
    unsigned flags = kNone;
};

// These three names serve both as the name of a group's own row and as the parent of the rows
// inside it, so the two cannot drift apart.
constexpr const char* kBase = "grpBaseInfo";
constexpr const char* kDefence = "GroupBox1";
constexpr const char* kDamage = "GroupBox2";

// Every component in creation order. The creation order is the component
// order, which fixes the order of the entries in a settings file; that is why
// the edits come in this order and not as they stand on screen.
constexpr ControlRow kControls[] = {
    {Kind::Group, kBase, nullptr, 8, 8, 401, 217, u"基本信息"},
    {Kind::Group, kDefence, nullptr, 8, 227, 401, 65, u"防御"},
    {Kind::Group, kDamage, nullptr, 8, 331, 402, 94, u"伤害计算"},

    {Kind::Edit, "edLL", kBase, 136, 43, 49, 20, nullptr},
    {Kind::Edit, "edTP", kBase, 40, 43, 49, 20, nullptr},
    {Kind::Edit, "edJG", kBase, 232, 43, 49, 20, nullptr},
    {Kind::Edit, "edYS", kBase, 328, 43, 49, 20, nullptr},
    {Kind::Edit, "edHFX", kBase, 232, 67, 49, 20, nullptr},
    {Kind::Edit, "edHFS", kBase, 328, 67, 49, 20, nullptr},
    {Kind::Edit, "edWQX", kBase, 40, 67, 49, 20, nullptr},
    {Kind::Edit, "edWQS", kBase, 136, 67, 49, 20, nullptr},
    {Kind::Edit, "edHGX", kBase, 40, 115, 49, 20, nullptr},
    {Kind::Edit, "edHGS", kBase, 136, 115, 49, 20, nullptr},
    {Kind::Edit, "edBGX", kBase, 40, 91, 49, 20, nullptr},
    {Kind::Edit, "edBGS", kBase, 136, 91, 49, 20, nullptr},
    {Kind::Edit, "edDGX", kBase, 40, 139, 49, 20, nullptr},
    {Kind::Edit, "edDGS", kBase, 136, 139, 49, 20, nullptr},
    {Kind::Edit, "edBGFX", kBase, 232, 91, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edBGFS", kBase, 328, 91, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edHGFX", kBase, 232, 115, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edHGFS", kBase, 328, 115, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edDGFX", kBase, 232, 139, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edDGFS", kBase, 328, 139, 49, 20, nullptr, kHidden},
    {Kind::Edit, "edSMS", kBase, 88, 163, 38, 20, nullptr},
    {Kind::Edit, "edTLS", kBase, 216, 163, 38, 20, nullptr},
    {Kind::Edit, "edJQS", kBase, 341, 163, 38, 20, nullptr},
    {Kind::Edit, "edSMB", kBase, 88, 187, 30, 20, nullptr},
    {Kind::Edit, "edTLB", kBase, 216, 187, 32, 20, nullptr},
    {Kind::Edit, "edJQB", kBase, 341, 187, 30, 20, nullptr},
    {Kind::Edit, "edDJ", kBase, 40, 19, 48, 20, nullptr},
    {Kind::Edit, "edCW", kBase, 136, 19, 48, 20, nullptr},
    {Kind::Edit, "edSXD", kBase, 245, 19, 35, 20, nullptr, kDisabled},
    {Kind::Combo, "cmbZS", kBase, 296, 18, 82, 20, u"未转\n一转\n二转"},
    {Kind::Check, "chkWQCY", kBase, 200, 139, 97, 17, u"五气朝原"},
    {Kind::Edit, "edFTK", kDefence, 40, 15, 49, 20, nullptr},
    {Kind::Edit, "edFKJ", kDefence, 136, 15, 49, 20, nullptr},
    {Kind::Edit, "edFXZ", kDefence, 232, 15, 49, 20, nullptr},
    {Kind::Edit, "edFYYD", kDefence, 328, 15, 49, 20, nullptr},
    {Kind::Edit, "edFYQT", kDefence, 40, 39, 49, 20, nullptr},
    {Kind::Combo, "cmbTZFY", kDefence, 137, 39, 188, 20, u""},
    {Kind::Check, "chkXZ", kDefence, 329, 40, 56, 17, u"仙族"},
    {Kind::Edit, "edDFFY", kDamage, 204, 38, 49, 20, nullptr},
    {Kind::Edit, "edDFYF", kDamage, 336, 38, 49, 20, nullptr},
    {Kind::Edit, "edDFDJ", kDamage, 64, 38, 49, 20, nullptr},
    {Kind::Edit, "edDFSHJM", kDamage, 88, 62, 25, 20, nullptr},
    {Kind::Edit, "edHit", kDamage, 204, 14, 48, 20, nullptr},
    {Kind::Edit, "edJNGJ", kDamage, 64, 14, 49, 20, nullptr},
    {Kind::Edit, "edFJSH", kDamage, 336, 14, 49, 20, nullptr},

    {Kind::Label, "Label21", kBase, 8, 22, 30, 12, u"等级:"},
    {Kind::Label, "Label41", kBase, 104, 22, 30, 12, u"参悟:"},
    {Kind::Label, "Label42", kBase, 200, 22, 42, 12, u"属性点:"},
    {Kind::Label, "lblTP", kBase, 8, 45, 30, 12, u"体魄:"},
    {Kind::Label, "lblLL", kBase, 104, 45, 30, 12, u"力量:"},
    {Kind::Label, "lblJG", kBase, 200, 45, 30, 12, u"筋骨:"},
    {Kind::Label, "lblYS", kBase, 296, 45, 30, 12, u"元神:"},
    {Kind::Label, "lblWQ", kBase, 8, 69, 24, 12, u"武器"},
    {Kind::Label, "Label3", kBase, 104, 69, 12, 12, u"->"},
    {Kind::Label, "lblHF", kBase, 188, 69, 42, 12, u"护符PG:"},
    {Kind::Label, "Label2", kBase, 296, 69, 12, 12, u"->"},
    {Kind::Label, "Label5", kBase, 8, 93, 24, 12, u"冰攻"},
    {Kind::Label, "Label6", kBase, 104, 93, 12, 12, u"->"},
    {Kind::Label, "Label10", kBase, 200, 93, 30, 12, u"附加:", kHidden},
    {Kind::Label, "Label9", kBase, 296, 93, 12, 12, u"->", kHidden},
    {Kind::Label, "Label1", kBase, 8, 117, 24, 12, u"火攻"},
    {Kind::Label, "Label4", kBase, 104, 117, 12, 12, u"->"},
    {Kind::Label, "Label11", kBase, 200, 117, 24, 12, u"附加", kHidden},
    {Kind::Label, "Label12", kBase, 296, 117, 12, 12, u"->", kHidden},
    {Kind::Label, "Label7", kBase, 8, 141, 24, 12, u"毒攻"},
    {Kind::Label, "Label8", kBase, 104, 141, 12, 12, u"->"},
    {Kind::Label, "Label13", kBase, 200, 141, 24, 12, u"附加", kHidden},
    {Kind::Label, "Label14", kBase, 296, 141, 12, 12, u"->", kHidden},
    {Kind::Label, "Label15", kBase, 8, 165, 78, 12, u"生命上限增加:"},
    {Kind::Label, "Label16", kBase, 136, 165, 78, 12, u"体力上限增加:"},
    {Kind::Label, "Label17", kBase, 261, 165, 78, 12, u"精气上限增加:"},
    {Kind::Label, "Label18", kBase, 8, 189, 78, 12, u"生命增加比例:"},
    {Kind::Label, "Label23", kBase, 119, 188, 6, 12, u"%"},
    {Kind::Label, "Label19", kBase, 136, 189, 78, 12, u"体力增加比例:"},
    {Kind::Label, "Label30", kBase, 250, 189, 6, 12, u"%"},
    {Kind::Label, "Label20", kBase, 261, 189, 78, 12, u"精气增加比例:"},
    {Kind::Label, "Label31", kBase, 373, 188, 6, 12, u"%"},

    {Kind::Label, "Label24", kDefence, 8, 17, 30, 12, u"头盔:"},
    {Kind::Label, "Label25", kDefence, 115, 17, 18, 12, u"甲:"},
    {Kind::Label, "Label26", kDefence, 211, 17, 18, 12, u"靴:"},
    {Kind::Label, "Label27", kDefence, 296, 17, 30, 12, u"腰带:"},
    {Kind::Label, "Label28", kDefence, 8, 41, 30, 12, u"其他:"},
    {Kind::Label, "Label22", kDefence, 103, 41, 30, 12, u"套装:"},

    {Kind::Button, "btnLoadConfig", nullptr, 9, 301, 75, 25, u"装载配置"},
    {Kind::Button, "btnSaveConfig", nullptr, 89, 301, 75, 25, u"保存配置"},
    {Kind::Button, "btnCal", nullptr, 243, 301, 75, 25, u"计算"},
    {Kind::Button, "btnLWJS", nullptr, 323, 301, 75, 25, u"绿武计算"},

    {Kind::Label, "Label38", kDamage, 8, 16, 54, 12, u"技能攻击:"},
    {Kind::Label, "Label39", kDamage, 114, 16, 6, 12, u"%"},
    {Kind::Label, "Label36", kDamage, 138, 16, 66, 12, u"技能攻击数:"},
    {Kind::Label, "Label40", kDamage, 280, 16, 54, 12, u"附加伤害:"},
    {Kind::Label, "Label34", kDamage, 6, 40, 54, 12, u"对方等级:"},
    {Kind::Label, "Label32", kDamage, 138, 40, 54, 12, u"对方普防:"},
    {Kind::Label, "Label33", kDamage, 280, 40, 54, 12, u"对方元防:"},
    {Kind::Label, "Label37", kDamage, 386, 40, 6, 12, u"%"},
    {Kind::Label, "Label35", kDamage, 8, 64, 78, 12, u"对方伤害减免:"},

    {Kind::Memo, "mmoResult", nullptr, 8, 432, 400, 210, u""},
    {Kind::Label, "Label29", nullptr, 8, 662, 241, 12, u"澜岳属性计算 · 数值与游戏一致"},
    {Kind::Button, "btnClose", nullptr, 335, 654, 75, 25, u"退出"},
    {Kind::Button, "btnAnalysis", nullptr, 255, 654, 75, 25, u"分析"},
};

// An up-down control beside an edit. It becomes a child of the edit's own parent, so its rectangle
// uses the same coordinates as the edit's.
struct SpinnerRow {
    const char* name;
    // Must name an edit in kControls; buildControls uses the result of the lookup without a null
    // check.
    const char* buddy;
    int left, top, width, height;
    // The limits at construction. For udCW the maximum is only a starting value, because
    // UpdateAttributePoints replaces it with one computed from the current fields.
    int minimum, maximum, position;
};

// Each spinner starts where its edit ends: edTP covers 40 to 89 (40 + 49), so UpDown2 has left 89.
// Moving or widening one of these edits means moving its spinner as well.
constexpr SpinnerRow kSpinners[] = {
    {"UpDown1", "edDJ", 88, 19, 12, 20, 1, 99, 1},
    {"udCW", "edCW", 184, 19, 12, 20, 0, 40, 1},
    {"UpDown2", "edTP", 89, 43, 11, 20, 3, 600, 3},
    {"UpDown3", "edLL", 185, 43, 11, 20, 4, 600, 4},
    {"UpDown4", "edJG", 281, 43, 11, 20, 7, 600, 7},
    {"UpDown5", "edYS", 377, 43, 11, 20, 4, 600, 4},
};

// The focus order; hidden edits, the disabled edSXD, labels and spinners take
// no focus and stay out of it.
constexpr const char* kTabOrder[] = {
    "edDJ",          "edCW",          "cmbZS",   "edTP",   "edLL",     "edJG",      "edYS",
    "edWQX",         "edWQS",         "edHFX",   "edHFS",  "edBGX",    "edBGS",     "edHGX",
    "edHGS",         "edDGX",         "edDGS",   "edSMS",  "edTLS",    "edJQS",     "edSMB",
    "edTLB",         "edJQB",         "chkWQCY", "btnCal", "btnClose", "mmoResult", "edFTK",
    "edFKJ",         "edFXZ",         "edFYYD",  "edFYQT", "cmbTZFY",  "chkXZ",     "btnLWJS",
    "btnLoadConfig", "btnSaveConfig", "edJNGJ",  "edHit",  "edFJSH",   "edDFDJ",    "edDFFY",
    "edDFYF",        "edDFSHJM",      "btnAnalysis",
};

// Reads up to the terminating zero, so it suits only the table's literals. Edit rows carry nullptr
// here and take their text from DesignedValue instead.
QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// CustomizeWindowHint switches off the default title bar buttons, so just the listed ones appear;
// there is no maximise button, though the window can still be resized by its frame. Qt::Window
// keeps it a top-level window even when it has a parent.
TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("澜岳属性计算"));
    setFont(lanyue::ui::DesignedFont());
    move(291, 29);
    // The window is still hidden, so Qt holds the resize event back until just before the first
    // show. By then buildControls has set the pointers that resizeEvent uses without a check.
    resize(kDesignedWidth, kDesignedHeight);
    buildControls();
    // Must follow buildControls, which sets the sender pointers. Connecting this late also means
    // that the designed texts given to the edits raise no handler on a half-built window.
    connectHandlers();
    arrangeTabOrder();
    FormCreate();
}

// Creates the controls in two passes, first the table rows and then the spinners, and finally
// looks up the ones the handlers need. The Qt parent owns each widget, so the cached pointers are
// plain references that stay valid as long as the window does.
void TfrmMain::buildControls() {
    auto widget = [this](const char* name) {
        return findChild<QWidget*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
    };
    for (const ControlRow& row : kControls) {
        // The parent is found by object name among the widgets made so far, so a group's row has
        // to come before the rows inside it. That is why the three groups head the table.
        QWidget* parent = row.parent ? widget(row.parent) : this;
        QWidget* control = nullptr;
        switch (row.kind) {
            case Kind::Group:
                control = new QGroupBox(Text(row.text), parent);
                break;
            case Kind::Edit:
                control = new QLineEdit(lanyue::DesignedValue(lanyue::kMainSettingsControls, row.name),
                                        parent);
                break;
            case Kind::Combo: {
                auto* combo = new QComboBox(parent);
                const QString items = Text(row.text);
                // Splitting an empty string yields one empty item rather than none, so the check
                // keeps a blank line out of the list. For cmbZS the split gives three items with
                // indexes 0 to 2, and that index is what goes into the attribute budget.
                if (!items.isEmpty()) combo->addItems(items.split(QLatin1Char('\n')));
                combo->setCurrentIndex(-1);  // the layout selects nothing
                control = combo;
                break;
            }
            case Kind::Check:
                control = new QCheckBox(Text(row.text), parent);
                break;
            case Kind::Label:
                control = new QLabel(Text(row.text), parent);
                break;
            case Kind::Button:
                control = new QPushButton(Text(row.text), parent);
                break;
            case Kind::Memo: {
                auto* memo = new QPlainTextEdit(parent);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                memo->setTabChangesFocus(true);  // Tab moves on, as in every other field
                control = memo;
                break;
            }
        }
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        // An explicit hide is needed: Qt shows child widgets together with their window except
        // those that were hidden by a call.
        if (row.flags & kHidden) control->setVisible(false);
        if (row.flags & kDisabled) control->setEnabled(false);
        // The call order here is the component order, so it must stay inside the loop and after
        // the object name is set.
        registerComponent(control);
    }
    // A separate pass, since a spinner needs its edit to exist. It also puts all spinners behind
    // the table's controls in the component order.
    for (const SpinnerRow& row : kSpinners) {
        auto* buddy = findChild<QLineEdit*>(QString::fromLatin1(row.buddy));
        auto* spinner = new lanyue::ui::Spinner(buddy, row.minimum, row.maximum, row.position,
                                                buddy->parentWidget());
        spinner->setObjectName(QString::fromLatin1(row.name));
        spinner->setGeometry(row.left, row.top, row.width, row.height);
        registerComponent(spinner);
    }

    auto edit = [this](const char* name) {
        return findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // Each lookup returns null when no child has both this name and this class, and the handlers
    // do not check for it; the strings must match the table exactly.
    edDJ = edit("edDJ");
    edCW = edit("edCW");
    edSXD = edit("edSXD");
    edTP = edit("edTP");
    edLL = edit("edLL");
    edJG = edit("edJG");
    edYS = edit("edYS");
    edFTK = edit("edFTK");
    edFKJ = edit("edFKJ");
    edFXZ = edit("edFXZ");
    cmbZS = findChild<QComboBox*>(QStringLiteral("cmbZS"));
    cmbTZFY = findChild<QComboBox*>(QStringLiteral("cmbTZFY"));
    udCW = findChild<lanyue::ui::Spinner*>(QStringLiteral("udCW"));
    mmoResult = findChild<QPlainTextEdit*>(QStringLiteral("mmoResult"));
    Label29 = findChild<QLabel*>(QStringLiteral("Label29"));
    btnCal = button("btnCal");
    btnClose = button("btnClose");
    btnLWJS = button("btnLWJS");
    btnLoadConfig = button("btnLoadConfig");
    btnSaveConfig = button("btnSaveConfig");
    btnAnalysis = button("btnAnalysis");
}

// Links the signals to their slots. The six edits watched here are the text inputs of
// UpdateAttributePoints; edSXD, which that method writes, is left out, so showing the result does
// not start another round.
void TfrmMain::connectHandlers() {
    connect(btnCal, &QPushButton::clicked, this, &TfrmMain::btnCalClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
    connect(btnLWJS, &QPushButton::clicked, this, &TfrmMain::btnLWJSClick);
    connect(btnLoadConfig, &QPushButton::clicked, this, &TfrmMain::btnLoadConfigClick);
    connect(btnSaveConfig, &QPushButton::clicked, this, &TfrmMain::btnSaveConfigClick);
    connect(btnAnalysis, &QPushButton::clicked, this, &TfrmMain::btnAnalysisClick);
    // textChanged fires for text set by the program as well as for typing, so spinner steps or
    // loaded values that change one of these edits refresh the free points too.
    connect(edDJ, &QLineEdit::textChanged, this, &TfrmMain::edDJChange);
    connect(edCW, &QLineEdit::textChanged, this, &TfrmMain::edCWChange);
    connect(edTP, &QLineEdit::textChanged, this, &TfrmMain::edTPChange);
    connect(edLL, &QLineEdit::textChanged, this, &TfrmMain::edLLChange);
    connect(edJG, &QLineEdit::textChanged, this, &TfrmMain::edJGChange);
    connect(edYS, &QLineEdit::textChanged, this, &TfrmMain::edYSChange);
    // A pick by the user, not a selection set by the program.
    connect(cmbZS, &QComboBox::activated, this, &TfrmMain::cmbZSChange);
    connect(cmbTZFY, &QComboBox::activated, this, &TfrmMain::cmbTZFYChange);
    // QComboBox::activated stays silent when code sets the index. Registering the same handlers by
    // control name lets the settings form run them when a load picks an entry.
    setComboChangeHandler(QStringLiteral("cmbZS"), [this] { cmbZSChange(); });
    setComboChangeHandler(QStringLiteral("cmbTZFY"), [this] { cmbTZFYChange(); });
}

// setTabOrder places its second widget directly behind its first, so the pairs must be linked from
// front to back: edDJ to edCW, then edCW to cmbZS, and so on. Each name has to exist as an object
// name, or the chain breaks at that point.
void TfrmMain::arrangeTabOrder() {
    QWidget* previous = nullptr;
    for (const char* name : kTabOrder) {
        QWidget* next = findChild<QWidget*>(QString::fromLatin1(name));
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void TfrmMain::FormCreate() {}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the show steps run once.
    if (!shown_) {
        // Set before the call, not after it, so that a show event arriving while FormShow is still
        // running cannot start the steps a second time.
        shown_ = true;
        FormShow();
    }
}

// Completes the start state in a fixed order: rebirth selection, free points, armour list,
// settings file. The list has to be filled before the load, because a saved choice can only be
// selected among existing items.
void TfrmMain::FormShow() {
    RunHandler(this, [this] {
        cmbZS->setCurrentIndex(0);
        // A selection set here raises no change event, but the window opens
        // with the free points of its current fields rather than the layout's
        // placeholder; a settings file loaded below still has the last word.
        UpdateAttributePoints();

        cmbTZFY->clear();
        const QString setList = QString::fromUtf16(lanyue::kArmourSetFileName);
        const QFileInfo setListInfo(setList);
        // A missing list file is no error; the combo box simply stays empty and the three armour
        // edits can still be typed by hand.
        if (setListInfo.exists() && !setListInfo.isDir()) {
            cmbTZFY->addItems(lanyue::ReadArmourSetList(setList));
            cmbTZFY->setCurrentIndex(-1);  // adding items selects the first; the load may pick one
        }

        // Last on purpose: if the load fails, the selections, points and armour list above are
        // already in place and the window is usable with its designed values.
        loadSettings(lanyue::DefaultSettingsPath(kSettingsFileName));
    });
}

// Keeps the designed layout anchored as the window grows: the memo takes all the extra room and
// the bottom row moves down. At 100 wider and 50 taller than designed, the memo becomes 500 by
// 260, btnClose goes to 435, 704 and btnAnalysis to 255, 704.
void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dw = width() - kDesignedWidth;
    const int dh = height() - kDesignedHeight;
    // The numbers repeat the mmoResult row of kControls and must change with it. The clamp matters
    // once the window is more than 210 shorter than designed, where the height would otherwise
    // turn negative.
    mmoResult->setGeometry(8, 432, std::max(0, 400 + dw), std::max(0, 210 + dh));
    btnClose->move(335 + dw, 654 + dh);
    btnAnalysis->move(255, 654 + dh);
    Label29->move(8, 662 + dh);
}

void TfrmMain::loadSettings(const QString& path) {
    // The routines use nothing of the green window; without one they still work.
    if (frmGreen)
        frmGreen->LoadFormSettings(this, path);
    else
        lanyue::LoadFormSettings(this, path);
}

void TfrmMain::saveSettings(const QString& path) {
    if (frmGreen)
        frmGreen->SaveFormSettings(this, path);
    else
        lanyue::SaveFormSettings(this, path);
}

void TfrmMain::appendLine(const QString& line) {
    mmoResult->appendPlainText(lanyue::LogEntryText(line));
}

void TfrmMain::showMessage(const QString& message) { lanyue::ui::ShowMessage(this, message); }

// Has no RunHandler of its own, so callers must provide one, as btnCalClick and btnLoadConfigClick
// do. The default file is written only for the outcome Completed; after any other outcome it keeps
// its earlier content.
void TfrmMain::calculate() {
    if (lanyue::RunCharacterCalculation(*this, *this) == lanyue::CalcOutcome::Completed)
        saveSettings(lanyue::DefaultSettingsPath(kSettingsFileName));
}

void TfrmMain::btnCalClick() {
    RunHandler(this, [this] { calculate(); });
}

void TfrmMain::btnCloseClick() { close(); }

// Each click builds a fresh dialog, whose constructor loads its own default settings. exec blocks
// until the dialog closes, and the unique_ptr then deletes it at once instead of leaving it to the
// parent until the main window goes.
void TfrmMain::btnLWJSClick() {
    RunHandler(this, [this] {
        const std::unique_ptr<TfrmGreen> green = std::make_unique<TfrmGreen>(this);
        green->exec();
    });
}

void TfrmMain::btnLoadConfigClick() {
    RunHandler(this, [this] {
        const QString path = lanyue::ui::ChooseSettingsFileToLoad(this, lastLoadPath_);
        // An empty path means that no file was chosen; the fields and the last results stay as
        // they are.
        if (path.isEmpty()) return;
        loadSettings(path);
        // Calculating straight after the load also stores the loaded values in the default file
        // when the calculation completes, so they return at the next start.
        calculate();
    });
}

void TfrmMain::btnSaveConfigClick() {
    RunHandler(this, [this] {
        // The level text and the name of the chosen armour set are handed to the chooser along
        // with the window. Saving here runs no calculation, so the fields are written as they
        // stand.
        const QString path = lanyue::ui::ChooseSettingsFileToSave(
            this, edDJ->text(), lanyue::ArmourSetName(cmbTZFY->currentText()));
        if (path.isEmpty()) return;
        saveSettings(path);
    });
}

// One analysis window per main window; a second click brings it to the front.
void TfrmMain::btnAnalysisClick() {
    RunHandler(this, [this] {
        // The analysis window is created with this window as its parent, which is what lets
        // findChild find it again on a later click.
        auto* analysis = findChild<lanyue::ui::AnalysisWindow*>();
        if (!analysis) analysis = new lanyue::ui::AnalysisWindow(this, *this);
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    });
}

// Spreads the chosen line over the helmet, body and boots edits. A line that does not split into
// pieces leaves all three untouched, so values typed by hand survive.
void TfrmMain::cmbTZFYChange() {
    RunHandler(this, [this] {
        const auto pieces = lanyue::SplitArmourSetLine(cmbTZFY->currentText());
        if (!pieces) return;
        edFTK->setText(pieces->helmet);
        edFKJ->setText(pieces->body);
        edFXZ->setText(pieces->boots);
    });
}

// These seven slots share one recalculation that reads all inputs afresh, so it does not matter
// which field changed or in what order.
void TfrmMain::edDJChange() { UpdateAttributePoints(); }
void TfrmMain::edCWChange() { UpdateAttributePoints(); }
void TfrmMain::cmbZSChange() { UpdateAttributePoints(); }
void TfrmMain::edTPChange() { UpdateAttributePoints(); }
void TfrmMain::edLLChange() { UpdateAttributePoints(); }
void TfrmMain::edJGChange() { UpdateAttributePoints(); }
void TfrmMain::edYSChange() { UpdateAttributePoints(); }

// Reads the six texts and the rebirth selection, has ComputeAttributeBudget work on them, and
// writes back two results: the free points into the disabled edSXD and the upper limit of the
// enlightenment spinner.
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
        // This is -1 while nothing is selected, which is the state between construction and the
        // first show; afterwards it starts at 0, the first entry.
        input.rebirthIndex = cmbZS->currentIndex();
        input.TP = tp;
        input.LL = ll;
        input.JG = jg;
        input.YS = ys;
        const lanyue::AttributeBudget budget = lanyue::ComputeAttributeBudget(input);
        edSXD->setText(budget.freePointsText);
        udCW->setMaximum(budget.enlightenmentMaximum);
    });
}
