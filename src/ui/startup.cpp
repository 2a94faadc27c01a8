/*
 * Creates the application object before either window, and deletes both windows while it still
 * exists, as Qt widgets require.
 */
#include "ui/startup.h"

#include <QTimer>

#include "ui/app.h"
#include "ui/green_window.h"
#include "ui/main_window.h"

namespace lanyue::ui {

int RunCalculator(int& argc, char** argv, const std::function<void()>& afterShow) {
    LanyueApplication app(argc, argv);
    try {
        frmMain = new TfrmMain;
        frmGreen = new TfrmGreen(nullptr);
        frmMain->show();
        // With frmMain as context, the callback is dropped if that window is destroyed first.
        if (afterShow) QTimer::singleShot(0, frmMain, afterShow);
        app.exec();
    } catch (...) {
        ShowCurrentError();
    }
    delete frmGreen;
    frmGreen = nullptr;
    delete frmMain;
    frmMain = nullptr;
    return 0;
}

}  // namespace lanyue::ui
