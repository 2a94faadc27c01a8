/*
 * Runs the green weapon dialog: it projects a weapon's values to a target level and works out
 * experience per point of durability. The constructor builds the controls from one table, connects
 * them, and then loads the default settings file into them. A calculation reads the fields, checks
 * them where needed, writes its results into the result edits and saves the window to the default
 * file. The settings routines accept any settings form, which is how the main window can pass
 * itself through frmGreen.
 */
#include "ui/fromGreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/form_tables.h"
#include "core/green_calc.h"
#include "core/numeric.h"
#include "ui/app.h"

// Null is a normal state: code here and in the main window tests it and falls back to another
// route, with the same effect on the file.
TfrmGreen* frmGreen = nullptr;

namespace {

using lanyue::ui::RunHandler;

// The dialog has a default file of its own, so its entries do not mix with those of the main
// window, which uses another name.
const QString kSettingsFileName = QStringLiteral("GreenConfig.txt");

// The main window's source has types of the same names with other contents. The unnamed namespace
// keeps the two sets apart; without it the program would define one type in two ways.
enum class Kind { Label, Combo, Group, Edit, Button, Check };

struct ControlRow {
    Kind kind;
    const char* name;
    // A group's row must stand above the rows that name it, since buildControls looks the parent
    // up among the widgets already made.
    const char* parent;  // nullptr: the window itself
    int left, top, width, height;
    // Counts within one parent, so each group starts again at 0. A group's own number says where
    // its whole content comes in the window's order.
    int tab;  // -1: takes no focus
    // A caption; an edit's text is its designed value in the settings table.
    const char16_t* text;
};

// Every component in creation order. The creation order is the component
// order, which fixes the order of the entries in a settings file.
constexpr ControlRow kControls[] = {
    {Kind::Label, "Label1", nullptr, 8, 16, 54, 12, -1, u"绿武类型:"},
    {Kind::Label, "Label25", nullptr, 8, 201, 54, 12, -1, u"到达等级:"},
    {Kind::Combo, "cmbType", nullptr, 66, 14, 127, 20, 0, u""},
    {Kind::Group, "GroupBox1", nullptr, 8, 40, 345, 145, 1, u"当前数据"},
    {Kind::Label, "Label2", "GroupBox1", 8, 24, 30, 12, -1, u"等级:"},
    {Kind::Label, "Label3", "GroupBox1", 8, 48, 30, 12, -1, u"普攻:"},
    {Kind::Label, "Label4", "GroupBox1", 110, 47, 12, 12, -1, u"->"},
    {Kind::Label, "Label5", "GroupBox1", 8, 72, 30, 12, -1, u"火攻:"},
    {Kind::Label, "Label6", "GroupBox1", 110, 71, 12, 12, -1, u"->"},
    {Kind::Label, "Label7", "GroupBox1", 8, 96, 30, 12, -1, u"冰攻:"},
    {Kind::Label, "Label8", "GroupBox1", 110, 95, 12, 12, -1, u"->"},
    {Kind::Label, "Label9", "GroupBox1", 8, 120, 30, 12, -1, u"毒攻:"},
    {Kind::Label, "Label10", "GroupBox1", 110, 119, 12, 12, -1, u"->"},
    {Kind::Label, "lblFJSH", "GroupBox1", 200, 24, 78, 12, -1, u"附加毒素伤害:"},
    {Kind::Label, "lblFJTX", "GroupBox1", 200, 48, 78, 12, -1, u"附加小体伤害:"},
    {Kind::Label, "Label11", "GroupBox1", 324, 46, 6, 12, -1, u"%"},
    {Kind::Label, "lblXi", "GroupBox1", 200, 72, 30, 12, -1, u"吸体:"},
    {Kind::Edit, "edLevelInit", "GroupBox1", 42, 19, 143, 20, 0, nullptr},
    {Kind::Edit, "edPGX", "GroupBox1", 42, 43, 59, 20, 1, nullptr},
    {Kind::Edit, "edPGS", "GroupBox1", 127, 42, 59, 20, 2, nullptr},
    {Kind::Edit, "edHGX", "GroupBox1", 42, 67, 59, 20, 3, nullptr},
    {Kind::Edit, "edHGS", "GroupBox1", 127, 66, 59, 20, 4, nullptr},
    {Kind::Edit, "edBGX", "GroupBox1", 42, 91, 59, 20, 5, nullptr},
    {Kind::Edit, "edBGS", "GroupBox1", 127, 90, 59, 20, 6, nullptr},
    {Kind::Edit, "edDGX", "GroupBox1", 42, 115, 59, 20, 7, nullptr},
    {Kind::Edit, "edDGS", "GroupBox1", 127, 114, 59, 20, 8, nullptr},
    {Kind::Edit, "edFJ", "GroupBox1", 277, 19, 44, 20, 9, nullptr},
    {Kind::Edit, "edFJTX", "GroupBox1", 277, 43, 44, 20, 10, nullptr},
    {Kind::Edit, "edXi", "GroupBox1", 277, 67, 44, 20, 11, nullptr},
    {Kind::Button, "btnCal", nullptr, 277, 192, 75, 25, 2, u"计算"},
    {Kind::Group, "GroupBox2", nullptr, 7, 224, 345, 121, 3, u"到达等级"},
    {Kind::Label, "Label13", "GroupBox2", 8, 24, 30, 12, -1, u"普攻:"},
    {Kind::Label, "Label14", "GroupBox2", 110, 23, 12, 12, -1, u"->"},
    {Kind::Label, "Label15", "GroupBox2", 8, 48, 30, 12, -1, u"火攻:"},
    {Kind::Label, "Label16", "GroupBox2", 110, 47, 12, 12, -1, u"->"},
    {Kind::Label, "Label17", "GroupBox2", 8, 72, 30, 12, -1, u"冰攻:"},
    {Kind::Label, "Label18", "GroupBox2", 110, 71, 12, 12, -1, u"->"},
    {Kind::Label, "Label19", "GroupBox2", 8, 96, 30, 12, -1, u"毒攻:"},
    {Kind::Label, "Label20", "GroupBox2", 110, 95, 12, 12, -1, u"->"},
    {Kind::Label, "lblFJEnd", "GroupBox2", 200, 24, 78, 12, -1, u"附加毒素伤害:"},
    {Kind::Label, "lblFJTXEnd", "GroupBox2", 200, 48, 78, 12, -1, u"附加小体伤害:"},
    {Kind::Label, "Label23", "GroupBox2", 324, 46, 6, 12, -1, u"%"},
    {Kind::Label, "lblXiEnd", "GroupBox2", 200, 72, 30, 12, -1, u"吸体:"},
    {Kind::Edit, "edPGXEnd", "GroupBox2", 42, 19, 59, 20, 0, nullptr},
    {Kind::Edit, "edPGSEnd", "GroupBox2", 127, 18, 59, 20, 1, nullptr},
    {Kind::Edit, "edHGXEnd", "GroupBox2", 42, 43, 59, 20, 2, nullptr},
    {Kind::Edit, "edHGSEnd", "GroupBox2", 127, 42, 59, 20, 3, nullptr},
    {Kind::Edit, "edBGXEnd", "GroupBox2", 42, 67, 59, 20, 4, nullptr},
    {Kind::Edit, "edBGSEnd", "GroupBox2", 127, 66, 59, 20, 5, nullptr},
    {Kind::Edit, "edDGXEnd", "GroupBox2", 42, 91, 59, 20, 6, nullptr},
    {Kind::Edit, "edDGSEnd", "GroupBox2", 127, 90, 59, 20, 7, nullptr},
    {Kind::Edit, "edFJEnd", "GroupBox2", 277, 19, 44, 20, 8, nullptr},
    {Kind::Edit, "edFJTXEnd", "GroupBox2", 277, 43, 44, 20, 9, nullptr},
    {Kind::Edit, "edXiEnd", "GroupBox2", 277, 67, 44, 20, 10, nullptr},
    {Kind::Edit, "edLevelEnd", nullptr, 66, 196, 42, 20, 4, nullptr},
    {Kind::Group, "GroupBox3", nullptr, 7, 352, 346, 73, 5, u"绿武经验计算"},
    {Kind::Label, "Label32", "GroupBox3", 8, 20, 30, 12, -1, u"等级:"},
    {Kind::Label, "Label33", "GroupBox3", 112, 20, 78, 12, -1, u"每点耐久经验:"},
    {Kind::Label, "Label34", "GroupBox3", 92, 44, 6, 12, -1, u"%"},
    {Kind::Edit, "edLWDJ", "GroupBox3", 40, 18, 49, 20, 0, nullptr},
    {Kind::Edit, "edLWJY", "GroupBox3", 192, 18, 97, 20, 1, nullptr},
    {Kind::Button, "btnLWJS", "GroupBox3", 264, 40, 75, 25, 2, u"计算"},
    {Kind::Check, "chkFY", "GroupBox3", 8, 42, 65, 17, 3, u"凤羽:"},
    {Kind::Edit, "edFYJY", "GroupBox3", 61, 41, 28, 20, 4, nullptr},
    {Kind::Button, "Button2", nullptr, 277, 432, 75, 25, 6, u"关闭"},
    {Kind::Button, "btnLoadConfig", nullptr, 118, 192, 75, 25, 7, u"装载配置"},
    {Kind::Button, "btnSaveConfig", nullptr, 198, 192, 75, 25, 8, u"保存配置"},
    {Kind::Button, "Button1", nullptr, 160, 392, 106, 25, 9, u"9-99总消耗耐久度"},
};

// Makes the bare widget; the caller sets name and geometry. A combo box ignores the text, as its
// items are added later. The null at the end is reached only by a value outside the enum, so a new
// kind needs its own case.
QWidget* CreateControl(Kind kind, const QString& text, QWidget* parent) {
    switch (kind) {
        case Kind::Label:
            return new QLabel(text, parent);
        case Kind::Combo:
            return new QComboBox(parent);
        case Kind::Group:
            return new QGroupBox(text, parent);
        case Kind::Edit:
            return new QLineEdit(text, parent);
        case Kind::Button: {
            auto* button = new QPushButton(text, parent);
            // Neither Enter nor Esc may press a button of this window.
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
        case Kind::Check:
            return new QCheckBox(text, parent);
    }
    return nullptr;
}

// The focus order: the window's controls by their tab numbers, a group box
// standing for its own controls in their tab order.
void AppendTabOrder(const char* parent, std::vector<const ControlRow*>& order) {
    // Gathers the focusable rows of one parent, sorts them and appends them to the shared list,
    // calling itself for each group. The search covers the whole table, so a parent's rows need
    // not stand together.
    std::vector<const ControlRow*> rows;
    for (const ControlRow& row : kControls) {
        // The window's own rows have a null parent and are matched separately. Names are compared
        // by content, because equal string literals need not share one address.
        const bool sameParent = parent == nullptr
                                    ? row.parent == nullptr
                                    : row.parent != nullptr && qstrcmp(row.parent, parent) == 0;
        if (sameParent && row.tab >= 0) rows.push_back(&row);
    }
    // Sorting is needed because creation order differs from focus order: btnLoadConfig stands
    // before Button1 and also has the lower number, but edLevelEnd (4) is created after the whole
    // of GroupBox2. A stable sort leaves rows with equal numbers in table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ControlRow* a, const ControlRow* b) { return a->tab < b->tab; });
    for (const ControlRow* row : rows) {
        // A group is replaced by its content. At window level, cmbType (0) is followed by
        // GroupBox1 (1) and btnCal (2), so the list runs cmbType, edLevelInit through edXi, then
        // btnCal.
        if (row->kind == Kind::Group)
            AppendTabOrder(row->name, order);
        else
            order.push_back(row);
    }
}

}  // namespace

// The load in FormCreate writes into the controls and may run the type change, so it has to come
// after buildControls has made and connected them.
TfrmGreen::TfrmGreen(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("绿武计算"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(363, 469);
    move(410, 178);
    setFont(lanyue::ui::DesignedFont());
    buildControls();
    FormCreate();
}

// Creates and registers the controls, sets the focus order, fills the type list and makes the
// connections. The name map exists only during this call; what later handlers need is kept in
// members or found again through edit().
void TfrmGreen::buildControls() {
    QHash<QString, QWidget*> byName;
    for (const ControlRow& row : kControls) {
        // An unknown parent name gives null here, and the control would then become a separate
        // top-level widget instead of appearing in the dialog.
        QWidget* parent = row.parent ? byName.value(QLatin1String(row.parent)) : this;
        const QString text = row.kind == Kind::Edit
                                 ? lanyue::DesignedValue(lanyue::kGreenSettingsControls, row.name)
                                 : QString::fromUtf16(row.text);
        QWidget* widget = CreateControl(row.kind, text, parent);
        widget->setObjectName(QLatin1String(row.name));
        widget->setGeometry(row.left, row.top, row.width, row.height);
        byName.insert(widget->objectName(), widget);
        // Fixes the component order, so this call has to follow the table order and come after the
        // object name is set.
        registerComponent(widget);
    }

    // Flattens the table into one list and links neighbours from front to back. Starting at 1
    // gives each step a predecessor and leaves a list of one or no entries alone.
    std::vector<const ControlRow*> tabOrder;
    AppendTabOrder(nullptr, tabOrder);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(byName.value(QLatin1String(tabOrder[i - 1]->name)),
                    byName.value(QLatin1String(tabOrder[i]->name)));

    // The casts in these two helpers are unchecked, so the name must belong to a row of exactly
    // that kind.
    auto button = [&byName](const char* name) {
        return static_cast<QPushButton*>(byName.value(QLatin1String(name)));
    };
    auto label = [&byName](const char* name) {
        return static_cast<QLabel*>(byName.value(QLatin1String(name)));
    };

    cmbType_ = static_cast<QComboBox*>(byName.value(QStringLiteral("cmbType")));
    // The position in this list is the type's number: cmbTypeChange passes the current index to
    // GreenCaptionsFor, so the two tables must keep the same order.
    for (const char16_t* name : lanyue::kGreenTypeNames)
        cmbType_->addItem(QString::fromUtf16(name));
    // Adding items selects the first; the window opens with none selected.
    cmbType_->setCurrentIndex(-1);
    cmbType_->setFocus();

    chkFY_ = static_cast<QCheckBox*>(byName.value(QStringLiteral("chkFY")));
    edFYJY_ = edit(u"edFYJY");
    // Matches the box, which starts unticked. From here on chkFYClick keeps the two in step.
    edFYJY_->setEnabled(false);

    // Each pair holds the label of the current-data group at 0 and its counterpart in the
    // target-level group at 1; both always get the same caption.
    extraDamageLabels_[0] = label("lblFJSH");
    extraDamageLabels_[1] = label("lblFJEnd");
    bodySizeLabels_[0] = label("lblFJTX");
    bodySizeLabels_[1] = label("lblFJTXEnd");
    drainLabels_[0] = label("lblXi");
    drainLabels_[1] = label("lblXiEnd");

    // Button1 belongs to the window but lies over the experience group.
    button("Button1")->raise();

    // Only a user's pick runs the type change; a load runs it through the
    // settings form, and an index set by the program runs nothing.
    connect(cmbType_, &QComboBox::activated, this, &TfrmGreen::cmbTypeChange);
    setComboChangeHandler(QStringLiteral("cmbType"), [this] { cmbTypeChange(); });
    // toggled also fires when code changes the box, unlike clicked, so a settings load that ticks
    // it enables the percentage field as well.
    connect(chkFY_, &QCheckBox::toggled, this, &TfrmGreen::chkFYClick);
    connect(button("btnCal"), &QPushButton::clicked, this, &TfrmGreen::btnCalClick);
    connect(button("btnLWJS"), &QPushButton::clicked, this, &TfrmGreen::btnLWJSClick);
    connect(button("Button1"), &QPushButton::clicked, this, &TfrmGreen::Button1Click);
    connect(button("Button2"), &QPushButton::clicked, this, &TfrmGreen::Button2Click);
    connect(button("btnLoadConfig"), &QPushButton::clicked, this, &TfrmGreen::btnLoadConfigClick);
    connect(button("btnSaveConfig"), &QPushButton::clicked, this, &TfrmGreen::btnSaveConfigClick);
}

// Searches all descendants, since most edits sit inside a group box. The result is null if no line
// edit has the name, and the callers here use it unchecked.
QLineEdit* TfrmGreen::edit(QStringView name) const {
    return findChild<QLineEdit*>(name.toString());
}

// The window argument need not be this dialog; the main window passes itself. The lanyue:: prefix
// is essential in this method and the next, because the bare name would find the member and call
// it again without end.
void TfrmGreen::SaveFormSettings(lanyue::SettingsForm* window, const QString& path) {
    lanyue::SaveFormSettings(window, path);
}

void TfrmGreen::LoadFormSettings(lanyue::SettingsForm* window, const QString& path) {
    lanyue::LoadFormSettings(window, path);
}

// Called at the end of both calculations. It stores the whole window, not only the fields that the
// calculation used.
void TfrmGreen::saveToDefaultFile() {
    SaveFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName));
}

void TfrmGreen::FormCreate() {
    // A first run has no settings file yet: the error is shown and the window
    // keeps its designed values.
    RunHandler(this,
               [this] { LoadFormSettings(this, lanyue::DefaultSettingsPath(kSettingsFileName)); });
}

// Puts the type's three captions on both groups. An index that has no captions leaves the labels
// as they are.
void TfrmGreen::cmbTypeChange() {
    const lanyue::GreenCaptions* captions = lanyue::GreenCaptionsFor(cmbType_->currentIndex());
    if (!captions) return;
    for (QLabel* label : extraDamageLabels_)
        label->setText(QString::fromUtf16(captions->extraDamage));
    for (QLabel* label : bodySizeLabels_) label->setText(QString::fromUtf16(captions->bodySize));
    for (QLabel* label : drainLabels_) label->setText(QString::fromUtf16(captions->drain));
}

void TfrmGreen::chkFYClick() { edFYJY_->setEnabled(chkFY_->isChecked()); }

// Works in steps that stop at the first failure: read the sheet, check it, project it, show the
// result, save. The default file is therefore written only with values that passed the checks.
void TfrmGreen::btnCalClick() {
    RunHandler(this, [this] {
        const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(*this);
        // The check returns the object name of the offending control, or null when all is well.
        // The focus moves there after the message, so the user can correct the value at once; the
        // old results stay on screen.
        if (const char16_t* failing = lanyue::FirstFailingGreenCheck(sheet)) {
            lanyue::ui::ShowMessage(this, QString::fromUtf16(lanyue::kGreenInputError));
            if (auto* widget = findChild<QWidget*>(QString::fromUtf16(failing))) widget->setFocus();
            return;
        }
        const lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
        // One index runs through both arrays, so the names in kGreenResultEdits must stand in the
        // same order as the quantities of the projection.
        for (int i = 0; i < lanyue::kGreenQuantityCount; ++i)
            lanyue::ui::SetEditText(edit(lanyue::kGreenResultEdits[i]), projection[i]);
        saveToDefaultFile();
    });
}

// Independent of the growth projection above: it reads only the experience group and runs no sheet
// check before it saves.
void TfrmGreen::btnLWJSClick() {
    RunHandler(this, [this] {
        // Text that is not a number counts as level 0 instead of raising an error.
        const std::int32_t level = lanyue::StrToIntOr(edit(u"edLWDJ")->text(), 0);
        const bool phoenix = chkFY_->isChecked();
        // The percentage counts only while the phoenix feather box is ticked.
        const std::int32_t percent = phoenix ? lanyue::StrToIntOr(edFYJY_->text(), 0) : 0;
        lanyue::ui::SetEditText(edit(u"edLWJY"),
                                lanyue::DurabilityExperience(level, phoenix, percent).text);
        saveToDefaultFile();
    });
}

void TfrmGreen::Button1Click() {
    RunHandler(this, [this] {
        // The total takes no input from the window, so the fields have no influence on it and
        // nothing is saved.
        lanyue::ui::ShowMessage(this, lanyue::FormatFloat(u"0.00", lanyue::TotalDurability()));
    });
}

void TfrmGreen::Button2Click() { close(); }

void TfrmGreen::btnLoadConfigClick() {
    RunHandler(this, [this] {
        // The last loaded file is handed to the chooser; an empty answer means that none was
        // chosen and nothing changes.
        const QString path = lanyue::ui::ChooseSettingsFileToLoad(this, lastLoadedFile_);
        if (path.isEmpty()) return;
        (frmGreen ? frmGreen : this)->LoadFormSettings(this, path);
        // The loaded values are checked and projected, and saved as the
        // window's own when they pass.
        btnCalClick();
    });
}

void TfrmGreen::btnSaveConfigClick() {
    RunHandler(this, [this] {
        // Passes the starting level and the type name to the chooser. Unlike loading, saving
        // neither checks nor projects, so unfinished entries can be stored too.
        const QString path = lanyue::ui::ChooseSettingsFileToSave(this, edit(u"edLevelInit")->text(),
                                                                  cmbType_->currentText());
        if (path.isEmpty()) return;
        (frmGreen ? frmGreen : this)->SaveFormSettings(this, path);
    });
}

// Enter and all other keys still reach QDialog. The test for the key itself also catches Esc
// pressed with a modifier such as Shift, which does not match the Cancel sequence.
void TfrmGreen::keyPressEvent(QKeyEvent* event) {
    // Esc would reject the dialog; this window closes only through its
    // buttons and its close box.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
