// The start-up benchmark's calculator: the same run as the program's, built
// from the same window code, except that message and error boxes go to
// stderr instead of waiting for a click, and it quits as soon as the main
// window has been shown, as the baseline does. With --press it presses
// "计算" once before it quits: the start-up and one calculation.
#include <QCoreApplication>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "ui/base/app.h"
#include "ui/windows/main_window.h"
#include "ui/windows/startup.h"

using namespace Qt::StringLiterals;

namespace {

void PrintBox(QWidget*, const QString&, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    const bool press = argc > 1 && std::strcmp(argv[1], "--press") == 0;
    lanyue::ui::Hooks().showMessage = PrintBox;
    lanyue::ui::Hooks().showError = PrintBox;
    return lanyue::ui::RunCalculator(argc, argv, [press](QWidget& mainWindow) {
        if (press) mainWindow.findChild<QPushButton*>(u"btnCal"_s)->click();
        QCoreApplication::quit();
    });
}
