// A window with 45 line edits and nothing else. With LANYUE_BENCH_EXIT=1 it
// quits as soon as the window has been shown, like the calculator does after
// its one calculation in the same mode.
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline"));
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 45; ++i) grid->addWidget(new QLineEdit(QString::number(i)), i / 5, i % 5);
    window.resize(410, 681);
    window.show();
    if (qEnvironmentVariableIntValue("LANYUE_BENCH_EXIT") == 1)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
