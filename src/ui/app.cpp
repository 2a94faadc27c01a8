/*
 * Puts messages and file choices through one replaceable set of functions, and turns exceptions
 * that escape event handling into error boxes. The helpers fill in the title, the suggested name
 * or the folder, then call the current entry of Hooks(), which starts out with real Qt dialogs. An
 * exception caught in notify() reaches the user the same way, through ShowError().
 */
#include "ui/app.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>

#include "core/settings_location.h"

namespace lanyue::ui {

namespace {

UiHooks RealHooks() {
    UiHooks hooks;
    hooks.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    hooks.showError = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    hooks.chooseOpenFile = [](QWidget* parent, const FileDialogRequest& request) {
        QFileDialog dialog(parent, QString(), request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // a missing file is reported by the load
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        // An empty string stands for a cancelled dialog; ChooseSettingsFileToLoad() relies on
        // this.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().constFirst()
                   : QString();
    };
    hooks.chooseSaveFile = [](QWidget* parent, const FileDialogRequest& request) {
        QFileDialog dialog(parent, QString(), request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A save merges into an existing file, so naming one needs no confirmation.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().constFirst()
                   : QString();
    };
    return hooks;
}

}  // namespace

// The reference is mutable, so an entry replaced through it serves all later calls of the helpers
// below.
UiHooks& Hooks() {
    static UiHooks hooks = RealHooks();
    return hooks;
}

// Keeps the text before the first dot and lowers all but its first character: "LANYUE.exe" gives
// "Lanyue", and "my.tool.exe" gives "my".
QString ApplicationTitleFor(const QString& executableFileName) {
    QString title = executableFileName.section(QLatin1Char('.'), 0, 0);
    if (title.size() > 1) title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString ApplicationTitle() {
    // Worked out once and kept, so the first call must come after the application object exists,
    // which applicationFilePath() needs.
    static const QString title = ApplicationTitleFor(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    return title;
}

void ShowMessage(QWidget* parent, const QString& text) {
    Hooks().showMessage(parent, ApplicationTitle(), text);
}

QString ChooseSettingsFileToLoad(QWidget* parent, QString& lastChosen) {
    FileDialogRequest request;
    request.fileName = lastChosen;
    // A portable copy starts where the platform's dialog does, as it always
    // has; an installed one where its settings went, since nobody browses to
    // a hidden data folder.
    const QString settingsFolder = lanyue::SettingsFolder();
    if (settingsFolder != QCoreApplication::applicationDirPath()) request.directory = settingsFolder;
    const QString path = Hooks().chooseOpenFile(parent, request);
    // Cancelling leaves the earlier choice in place, to be suggested by the next dialog.
    if (!path.isEmpty()) lastChosen = path;
    return path;
}

QString ChooseSettingsFileToSave(QWidget* parent, const QString& level, const QString& name) {
    FileDialogRequest request;
    // Level "80" and name "abc" suggest "80Jabc.txt".
    request.fileName = level + QLatin1Char('J') + name + QStringLiteral(".txt");
    request.directory = lanyue::SettingsFolder();
    request.filter = QStringLiteral("*.txt(*.txt)");
    return Hooks().chooseSaveFile(parent, request);
}

void ShowError(QWidget* parent, const QString& message) {
    Hooks().showError(parent, ApplicationTitle(), lanyue::ErrorBoxText(message));
}

LanyueApplication::LanyueApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Qt does not support exceptions passing through its event loop, so they stop here and the program
// goes on with the next event. The error boxes get no parent, since the receiver need not be a
// widget.
bool LanyueApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const lanyue::Error& error) {
        ShowError(nullptr, error.message());
    } catch (const std::exception& error) {
        ShowError(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(nullptr, QString());
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

QFont DesignedFont() {
    // The first installed face of the list; asking for missing faces one by
    // one costs a font substitution query each time a font is resolved.
    static const QString family = [] {
        const QStringList candidates = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                        QStringLiteral("AR PL UMing CN"),
                                        QStringLiteral("WenQuanYi Micro Hei")};
        for (const QString& candidate : candidates)
            if (QFontDatabase::hasFamily(candidate)) return candidate;
        // With none of them installed the first name is still returned, and Qt picks a substitute
        // for it.
        return candidates.front();
    }();
    QFont font(family);
    // A size in pixels, unlike one in points, does not vary with the screen's logical DPI.
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace lanyue::ui
