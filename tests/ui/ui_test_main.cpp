#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "core/numeric.h"
#include "ui/base/app.h"
#include "ui_test_support.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace lanyue::test {

CapturedDialogs& CaptureDialogs() {
    static CapturedDialogs captured;
    captured = CapturedDialogs();
    ui::UiHooks& hooks = ui::Hooks();
    hooks.showMessage = [](QWidget*, const QString& title, const QString& text) {
        captured.titles.append(title);
        captured.messages.append(text);
    };
    hooks.showError = [](QWidget*, const QString& title, const QString& text) {
        captured.titles.append(title);
        captured.errors.append(text);
    };
    hooks.chooseOpenFile = [](QWidget*, const ui::FileDialogRequest& request) {
        captured.openRequests.append(request);
        return captured.nextOpenPath;
    };
    hooks.chooseSaveFile = [](QWidget*, const ui::FileDialogRequest& request) {
        captured.saveRequests.append(request);
        return captured.nextSavePath;
    };
    hooks.confirmChanges = [](QWidget*, const ui::ChangesQuestion& question) {
        captured.questions.append(question);
        return captured.nextAnswer;
    };
    hooks.askName = [](QWidget*, const QString&, const QString& label,
                       const QString&) -> std::optional<QString> {
        captured.nameLabels.append(label);
        if (captured.nextNames.isEmpty()) return std::nullopt;
        return captured.nextNames.takeFirst();
    };
    return captured;
}

}  // namespace lanyue::test

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A run on a screen of a given size (WIDTHxHEIGHT), as the screen tests
    // start this program: the offscreen platform takes its screens from a file.
    const QByteArray screen = qgetenv("LANYUE_TEST_SCREEN");
    QTemporaryDir screenFolder;
    if (!screen.isEmpty()) {
        const QList<QByteArray> size = screen.split('x');
        const QString config = screenFolder.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (size.size() != 2 || !file.open(QIODevice::WriteOnly)) return 2;
        file.write("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + size[0] +
                   ", \"height\": " + size[1] + "}]}");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
#ifdef Q_OS_WIN
    // There offscreen Qt reads fonts from one folder only, by default one
    // beside Qt's libraries: the CJK fonts' folder when the run names it,
    // else Windows' own.
    const QByteArray fonts = qgetenv("LANYUE_TEST_FONTS");
    qputenv("QT_QPA_FONTDIR", fonts.isEmpty() ? qgetenv("WINDIR") + "/Fonts" : fonts);
#endif
    QLocale::setDefault(QLocale::c());
    lanyue::ui::LanyueApplication app(argc, argv);
    lanyue::SetDecimalSeparator(QLatin1Char('.'));
    lanyue::test::CaptureDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef Q_OS_WIN
    // Under Wine this program does not always get through the ending of its
    // libraries (the shell's and COM's, after the 方案 tests) when other
    // test programs run beside it, though the calculator itself ends as it
    // should; every test has run and said so by now, so it ends here with
    // their result, without that ending.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
#endif
    return result;
}
