// A window with 45 line edits and nothing else. It quits as soon as the
// window has been shown, like the benchmark's calculator does after its one
// calculation.
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"baseline"_s);
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 45; ++i) grid->addWidget(new QLineEdit(QString::number(i)), i / 5, i % 5);
    window.resize(410, 681);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
