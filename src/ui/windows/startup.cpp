#include "ui/windows/startup.h"

#include <QTimer>
#include <memory>

#include "core/display_settings.h"
#include "ui/base/app.h"
#include "ui/display/display.h"
#include "ui/windows/green_window.h"
#include "ui/windows/main_window.h"

namespace lanyue::ui {

int RunCalculator(int& argc, char** argv,
                  const std::function<void(MainWindow& mainWindow)>& afterShow) {
    LanyueApplication app(argc, argv);
    // The zoom, theme and places before the first window is made.
    Display::instance().load(lanyue::DisplaySettingsPath());
    // The main window goes before the application object does.
    std::unique_ptr<MainWindow> mainWindow;
    try {
        mainWindow = std::make_unique<MainWindow>();
        LoadGreenSettingsAtStart();
        mainWindow->show();
        if (afterShow)
            QTimer::singleShot(0, mainWindow.get(),
                               [&afterShow, &mainWindow] { afterShow(*mainWindow); });
        app.exec();
    } catch (...) {
        ShowCurrentError();
    }
    mainWindow.reset();
    return 0;
}

}  // namespace lanyue::ui
