// Start-up: the application object, the main window, the hidden green weapon
// window through which the main window reaches the settings routines, then the
// event loop until the main window closes. The exit code is always 0.
//
// LANYUE_BENCH_EXIT=1 is a hook for the start-up benchmark only: message and
// error boxes go to stderr instead of waiting for a click, "计算" is pressed
// once right after the window is shown, and the program quits.
#include <QTimer>
#include <cstdio>
#include <exception>

#include "core/numeric.h"
#include "ui/app.h"
#include "ui/formMain.h"
#include "ui/fromGreen.h"

namespace {

void PrintBox(QWidget*, const QString&, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    lanyue::ui::LanyueApplication app(argc, argv);
    // Desktops match the running window to its launcher and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(LANYUE_APP_ID));
    const bool benchExit = qEnvironmentVariableIntValue("LANYUE_BENCH_EXIT") == 1;
    if (benchExit) {
        lanyue::ui::Hooks().showMessage = PrintBox;
        lanyue::ui::Hooks().showError = PrintBox;
    }
    try {
        frmMain = new TfrmMain;
        frmGreen = new TfrmGreen(nullptr);
        frmMain->show();
        if (benchExit) {
            QTimer::singleShot(0, frmMain, [] {
                frmMain->btnCalClick();
                QCoreApplication::quit();
            });
        }
        app.exec();
    } catch (const lanyue::Error& error) {
        lanyue::ui::ShowError(nullptr, error.message());
    } catch (const std::exception& error) {
        lanyue::ui::ShowError(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        lanyue::ui::ShowError(nullptr, QString());
    }
    delete frmGreen;
    frmGreen = nullptr;
    delete frmMain;
    frmMain = nullptr;
    return 0;
}
