/*
 * Shows a modal dialog whose controls act on Display as soon as they are used, so there is nothing
 * to confirm and Close is the one button. A zoom picked here goes to Display and comes back by
 * zoomChanged, which sets the combo box and the dialog's font; a zoom changed by the keys takes
 * the same way back.
 */
#include "ui/display/display_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/base/accessibility.h"
#include "ui/base/app.h"
#include "ui/base/theme.h"
#include "ui/display/display.h"
#include "ui/display/zoom.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

void ShowDisplayDialog(QWidget* parent) {
    // On the stack and run by exec(), so it is gone on return. The connections to Display below
    // name the dialog or its child as receiver and end with it, while Display lives on.
    QDialog dialog(parent);
    dialog.setObjectName(u"dlgDisplay"_s);
    dialog.setWindowTitle(u"显示"_s);
    Display& display = Display::instance();
    dialog.setFont(ZoomedFont(DesignedFont(), display.zoom()));

    auto* zoomCombo = new QComboBox;
    zoomCombo->setObjectName(u"cmbZoom"_s);
    // The percent is stored as the item's data, so lookups go by value and not by position.
    for (int zoom = kMinZoom; zoom <= kMaxZoom; zoom += kZoomStep)
        zoomCombo->addItem(u"%1%"_s.arg(zoom), zoom);
    zoomCombo->setCurrentIndex(zoomCombo->findData(display.zoom()));

    auto* themeGroup = new QButtonGroup(&dialog);
    auto* themeRow = new QHBoxLayout;
    const std::pair<ThemeChoice, QString> themes[] = {{ThemeChoice::Light, u"浅色"_s},
                                                      {ThemeChoice::Dark, u"深色"_s},
                                                      {ThemeChoice::System, u"跟随系统"_s}};
    for (const auto& [theme, caption] : themes) {
        auto* button = new QRadioButton(caption);
        button->setObjectName(u"rb"_s + ThemeChoiceKey(theme));
        button->setChecked(display.settings().theme == theme);
        // The enum's number is the button's id and is cast back on a click; it must not be -1,
        // which makes QButtonGroup pick an id itself.
        themeGroup->addButton(button, int(theme));
        themeRow->addWidget(button);
    }

    auto writeProblem = [] {
        const QString& error = Display::instance().lastWriteError();
        return error.isEmpty() ? QString() : u"显示设置未能保存："_s + error;
    };
    auto* status = new QLabel(writeProblem());
    status->setObjectName(u"lblDisplayStatus"_s);
    MarkStatusLine(status);
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    auto* zoomLabel = new QLabel(u"缩放(&Z):"_s);
    zoomLabel->setBuddy(zoomCombo);
    form->addRow(zoomLabel, zoomCombo);
    form->addRow(new QLabel(u"外观:"_s), themeRow);
    auto* hint = new QLabel(u"Ctrl+= 放大，Ctrl+- 缩小，Ctrl+0 恢复 100%"_s);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(status);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // activated comes from the user alone, so setting the index in the zoomChanged handler does
    // not call setZoom again.
    QObject::connect(zoomCombo, &QComboBox::activated, &dialog, [zoomCombo](int index) {
        Display::instance().setZoom(zoomCombo->itemData(index).toInt());
    });
    QObject::connect(themeGroup, &QButtonGroup::idClicked, &dialog,
                     [](int id) { Display::instance().setTheme(ThemeChoice(id)); });
    QObject::connect(&display, &Display::zoomChanged, &dialog, [&dialog, zoomCombo](int zoom) {
        zoomCombo->setCurrentIndex(zoomCombo->findData(zoom));
        dialog.setFont(ZoomedFont(DesignedFont(), zoom));
    });
    auto showWrite = [status, writeProblem] { status->setText(writeProblem()); };
    QObject::connect(&display, &Display::zoomChanged, status, showWrite);
    QObject::connect(&display, &Display::themeChanged, status, showWrite);
    // The dialog needs its own keys, since those of other windows do not work while it is modal.
    InstallZoomKeys(&dialog);
    dialog.exec();
}

}  // namespace lanyue::ui
