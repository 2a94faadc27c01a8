// Both windows as an installed copy sees them: the executable's folder is not
// writable, so the default settings files, the messages that name them and
// the settings commands' dialogs all move to the user's data folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>
#include <ostream>

#include "core/settings_file.h"
#include "core/settings_location.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

// The executable's folder refused, and the user's data folder inside the
// case's own directory.
class InstalledCopyTest : public lanyue::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
#ifdef Q_OS_WIN
        // Windows asks the shell for the user's folder: test mode moves it
        // to a folder of the tests' own.
        QStandardPaths::setTestModeEnabled(true);
        userFolder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(userFolder_).removeRecursively();
#else
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", WorkFile(u".local/share"_s).toLocal8Bit());
        userFolder_ = WorkFile(u".local/share/"_s) + QCoreApplication::applicationName();
#endif
        lanyue::SetExecutableFolderTest([](const QString&) { return false; });
    }

    void TearDown() override {
        CloseWindows();
        lanyue::SetExecutableFolderTest({});
#ifdef Q_OS_WIN
        QDir(userFolder_).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
#else
        qputenv("XDG_DATA_HOME", previousDataHome_);
#endif
        WindowTest::TearDown();
    }

    // Start-up as the program runs it: the main window, the hidden green
    // window, then the main window shown.
    void Start() {
        CreateWindows();
        main_->show();
    }

    void Click(QWidget* window, const char* button) {
        QPushButton* widget = Find<QPushButton>(window, button);
        ASSERT_NE(widget, nullptr) << button;
        widget->click();
    }

    QByteArray previousDataHome_;
    QString userFolder_;
};

TEST_F(InstalledCopyTest, FirstStartCreatesTheUserFolderAndNamesItsFiles) {
    Start();
    EXPECT_EQ(dialogs_->errors, (QStringList{u"Cannot open file %1."_s.arg(lanyue::test::Native(
                                                 userFolder_ + u"/GreenConfig.txt"_s)),
                                             u"Cannot open file %1."_s.arg(lanyue::test::Native(
                                                 userFolder_ + u"/config.txt"_s))}));
    EXPECT_TRUE(QDir(userFolder_).exists());
}

TEST_F(InstalledCopyTest, ComputationsSaveInTheUserFolderOnly) {
    Start();
    Click(main_.get(), "btnCal");
    OpenGreen(/*keepCreationDialogs=*/true);
    Click(green_.get(), "btnLWJS");
    EXPECT_TRUE(QFile::exists(userFolder_ + u"/config.txt"_s));
    EXPECT_TRUE(QFile::exists(userFolder_ + u"/GreenConfig.txt"_s));
    EXPECT_FALSE(QFile::exists(BesideExecutable(u"config.txt"_s)));
    EXPECT_FALSE(QFile::exists(BesideExecutable(u"GreenConfig.txt"_s)));
    // The next start finds what this one saved.
    ForgetDialogs();
    main_ = std::make_unique<lanyue::ui::MainWindow>();
    main_->show();
    EXPECT_TRUE(dialogs_->errors.isEmpty()) << dialogs_->errors.join(u'\n').toStdString();
}

TEST_F(InstalledCopyTest, SettingsCommandsOpenOnTheUserFolder) {
    Start();
    OpenGreen(/*keepCreationDialogs=*/true);
    for (QWidget* window :
         {static_cast<QWidget*>(main_.get()), static_cast<QWidget*>(green_.get())}) {
        Click(window, "btnSaveConfig");
        Click(window, "btnLoadConfig");
    }
    ASSERT_EQ(dialogs_->saveRequests.size(), 2);
    ASSERT_EQ(dialogs_->openRequests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialogs_->saveRequests[i].directory, userFolder_);
        EXPECT_EQ(dialogs_->openRequests[i].directory, userFolder_);
    }
}

}  // namespace
