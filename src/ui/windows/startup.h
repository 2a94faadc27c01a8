// The calculator's run from start to exit: the application object, the main
// window, one hidden green weapon window, then the event loop until the main
// window closes. The hidden green window is never shown; creating it loads
// GreenConfig.txt, so a missing file is reported at start-up, before the main
// window's own start-up steps. The program and the start-up benchmark both
// run it.
#pragma once

#include <functional>

namespace lanyue::ui {

class MainWindow;

// Returns the exit code, always 0. `afterShow`, when given, runs once from the
// event loop right after the main window is first shown.
int RunCalculator(int& argc, char** argv,
                  const std::function<void(MainWindow& mainWindow)>& afterShow = {});

}  // namespace lanyue::ui
