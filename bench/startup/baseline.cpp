// A bare window that shows one Chinese label in the calculator's font (as
// scripts/setup installs it), and
// nothing else: Qt's own start-up with the CJK font loaded and shaped, which
// the calculator cannot do without. It quits as soon as the window has been
// shown, like the benchmark's calculator does after its one calculation.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"baseline"_s);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(u"澜岳属性计算"_s);
    QFont font(u"Noto Sans Mono CJK SC"_s);
    font.setPixelSize(12);
    label->setFont(font);
    layout->addWidget(label);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
