// Shared by the window tests: every message box, error box and file dialog is
// captured here instead of waiting for a click, and one fixture sets up what
// a window test needs around it.
#pragma once

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui/base/app.h"
#include "ui/display/display.h"
#include "ui/windows/green_window.h"
#include "ui/windows/main_window.h"

namespace lanyue::test {

struct CapturedDialogs {
    QStringList messages;  // texts of message boxes, in order
    QStringList errors;    // texts of error boxes, full stop included
    QStringList titles;    // captions of both kinds, in order
    QList<ui::FileDialogRequest> openRequests;
    QList<ui::FileDialogRequest> saveRequests;
    QString nextOpenPath;                  // answer of the next open dialog; empty cancels
    QString nextSavePath;                  // answer of the next save dialog; empty cancels
    QList<ui::ChangesQuestion> questions;  // confirmations asked, in order
    bool nextAnswer = true;                // the answer to the next one: apply or not
    QStringList nameLabels;                // what each name box asked
    QStringList nextNames;                 // the names typed, in order; none left cancels
};

// Installs capturing hooks and clears what was captured; returns the record.
CapturedDialogs& CaptureDialogs();

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Waits until a window (the "分析" window, or one of its views) is idle: its
// pending refresh has run and every computation it started away from the
// window's thread has been shown. False when that takes longer than the
// timeout.
inline bool WaitUntilIdle(const QWidget* window, int timeoutMs = 30000) {
    return QTest::qWaitFor(
        [window] {
            const auto timers = window->findChildren<QTimer*>(QStringLiteral("tmrRefresh"));
            for (const QTimer* timer : timers)
                if (timer->isActive()) return false;
            const auto jobs = window->findChildren<ui::BackgroundJob*>();
            for (const ui::BackgroundJob* job : jobs)
                if (job->isBusy()) return false;
            return true;
        },
        timeoutMs);
}

// What a view's table shows, through whatever model (or filter) it has: the
// text of a cell, a header, a row count; for a test's expectations.
inline QAbstractItemModel* TableOf(const QWidget* window, const char* name) {
    auto* view = window->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    EXPECT_NE(view, nullptr) << name;
    return view ? view->model() : nullptr;
}
inline QString CellText(const QAbstractItemModel* model, int row, int column,
                        int role = Qt::DisplayRole) {
    return model ? model->index(row, column).data(role).toString() : QString();
}
inline QString HeaderText(const QAbstractItemModel* model, int section,
                          Qt::Orientation orientation = Qt::Horizontal) {
    return model ? model->headerData(section, orientation, Qt::DisplayRole).toString() : QString();
}
inline int RowCount(const QAbstractItemModel* model) { return model ? model->rowCount() : -1; }

// The name a screen reader hears for a table cell's row or column header
// (rowHeaderCells(), columnHeaderCells()). Qt hands each header cell over
// without keeping it, so it is freed here.
inline QString HeaderName(const QList<QAccessibleInterface*>& headers) {
    const QString name = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    return name;
}

// Brings the tab of 分析 that shows `view` to the front: each page is a
// scroll area around its view.
inline void ShowTab(QTabWidget* tabs, const QWidget* view) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(view) || tabs->widget(i) == view)
            return tabs->setCurrentIndex(i);
    ADD_FAILURE() << "no tab shows " << view->objectName().toStdString();
}

// A window test's surroundings: an empty current directory of its own (so
// that no stray 套装防御.txt is picked up), no config.txt or GreenConfig.txt
// (nor their 历史) beside the executable before or after the case, and every box and dialog
// captured. The windows are made by the case or by a fixture built on this
// one, and are closed before the case's surroundings are put back.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetDialogs();
        RemoveDefaultFiles();
        ui::Display::instance().reset();
        previousDirectory_ = QDir::currentPath();
        ASSERT_TRUE(workDirectory_.isValid());
        QDir::setCurrent(workDirectory_.path());
    }

    void TearDown() override {
        CloseWindows();
        QDir::setCurrent(previousDirectory_);
        RemoveDefaultFiles();
        ui::Display::instance().reset();
    }

    // The start-up's windows, in the program's order: the main window, then
    // the hidden green window, whose creation loads GreenConfig.txt (and
    // reports it missing). The main window is not shown yet.
    void CreateWindows() {
        main_ = std::make_unique<ui::MainWindow>();
        hiddenGreen_ = std::make_unique<ui::GreenWindow>();
    }

    // Shows the main window; its first show runs the start-up steps. What the
    // show reported is dropped unless the case looks at it.
    void ShowMain(bool keepShowDialogs = false) {
        ForgetDialogs();
        main_->show();
        if (!keepShowDialogs) ForgetDialogs();
    }

    // A new green weapon window as "绿武计算" makes it; what its creation
    // reported is dropped unless the case looks at it.
    ui::GreenWindow& OpenGreen(bool keepCreationDialogs = false) {
        green_ = std::make_unique<ui::GreenWindow>();
        if (!keepCreationDialogs) ForgetDialogs();
        return *green_;
    }

    void CloseWindows() {
        green_.reset();
        hiddenGreen_.reset();
        main_.reset();
    }

    void ForgetDialogs() { dialogs_ = &CaptureDialogs(); }

    static QString ConfigPath() {
        return lanyue::DefaultSettingsPath(QStringLiteral("config.txt"));
    }
    static QString GreenConfigPath() {
        return lanyue::DefaultSettingsPath(QStringLiteral("GreenConfig.txt"));
    }
    static QString BesideExecutable(const QString& name) {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    }
    QString WorkFile(const QString& name) const { return workDirectory_.filePath(name); }

    // A window's control by its designed name.
    template <class W = QWidget>
    static W* Find(const QWidget* window, const char* name) {
        W* widget = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir workDirectory_;
    CapturedDialogs* dialogs_ = nullptr;
    std::unique_ptr<ui::MainWindow> main_;
    std::unique_ptr<ui::GreenWindow> hiddenGreen_;  // the start-up's, never shown
    std::unique_ptr<ui::GreenWindow> green_;        // one opened as "绿武计算" does

private:
    static void RemoveDefaultFiles() {
        QFile::remove(BesideExecutable(QStringLiteral("config.txt")));
        QFile::remove(BesideExecutable(QStringLiteral("GreenConfig.txt")));
        QFile::remove(BesideExecutable(QStringLiteral("lanyue.ini")));
        QFile::remove(BesideExecutable(QStringLiteral("config.history")));
        QFile::remove(BesideExecutable(QStringLiteral("GreenConfig.history")));
    }

    QString previousDirectory_;
};

}  // namespace lanyue::test
