/*
 * Presents marked labels to assistive tools as status bars, names table rows, and sets up the
 * shortcuts between windows. MarkStatusLine() only flags a label with a dynamic property; when Qt
 * asks for the label's accessible interface, the factory finds the flag and supplies the class
 * that reports the text as the name.
 */
#include "ui/base/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QShortcut>
#include <QStringList>
#include <QTableWidget>

namespace lanyue::ui {

namespace {

constexpr char kStatusLineProperty[] = "lanyueStatusLine";

// Qt speaks a label as static text; a status line is a status bar whose
// name is its text, so that a change of the text is a change of its name.
class StatusLineInterface : public QAccessibleWidget {
public:
    explicit StatusLineInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* StatusLineFactory(const QString& /*className*/, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(kStatusLineProperty).toBool())
        return new StatusLineInterface(label);
    // Null leaves the object to Qt's other factories, so unmarked labels keep their usual
    // interface.
    return nullptr;
}

}  // namespace

void MarkStatusLine(QLabel* label) {
    // The static's initialiser installs the factory once, however many labels are marked.
    static const bool installed = [] {
        QAccessible::installFactory(StatusLineFactory);
        return true;
    }();
    (void)installed;
    label->setProperty(kStatusLineProperty, true);
}

void NameRowsByFirstColumn(QTableWidget* table) {
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* first = table->item(row, 0);
        // An empty cell still adds a name, which keeps the later names on their own rows.
        names << (first ? first->text() : QString());
    }
    table->setVerticalHeaderLabels(names);
}

QKeySequence OpenAnalysisKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A); }

QKeySequence MainWindowKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M); }

void AddMainWindowKeys(QWidget* window, QWidget* main) {
    auto* shortcut = new QShortcut(MainWindowKeys(), window);
    // `main` is also the connection's context: destroying it ends the connection, so the captured
    // pointer is not used afterwards.
    QObject::connect(shortcut, &QShortcut::activated, main, [main] {
        if (main->isMinimized()) main->showNormal();
        main->raise();
        main->activateWindow();
    });
}

}  // namespace lanyue::ui
