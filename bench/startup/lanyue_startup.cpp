// The start-up benchmark's calculator: the same run as the program's, built
// from the same window code, except that message and error boxes go to
// stderr instead of waiting for a click, "计算" is pressed once right after
// the main window is shown, and then it quits.
#include <QCoreApplication>
#include <QPushButton>
#include <cstdio>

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
    lanyue::ui::Hooks().showMessage = PrintBox;
    lanyue::ui::Hooks().showError = PrintBox;
    return lanyue::ui::RunCalculator(argc, argv, [](QWidget& mainWindow) {
        mainWindow.findChild<QPushButton*>(u"btnCal"_s)->click();
        QCoreApplication::quit();
    });
}
