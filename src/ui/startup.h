// The calculator's run from start to exit: the application object, the main
// window, the hidden green weapon window through which the main window
// reaches the settings routines, then the event loop until the main window
// closes. The program and the start-up benchmark both run it.
#pragma once

#include <functional>

namespace lanyue::ui {

// Returns the exit code, always 0. `afterShow`, when given, runs once from the
// event loop right after the main window is first shown.
int RunCalculator(int& argc, char** argv, const std::function<void()>& afterShow = {});

}  // namespace lanyue::ui
