// main() of the calculator. It takes no options and reads no environment
// variable of its own; the exit code is always 0.
#include <QGuiApplication>

#include "core/file_io.h"
#include "ui/windows/startup.h"

int main(int argc, char** argv) {
    lanyue::IgnoreFileSizeSignal();
    // Desktops match the running window to its launcher and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(LANYUE_APP_ID));
    return lanyue::ui::RunCalculator(argc, argv);
}
