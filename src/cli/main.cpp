// lanyue-cli: the calculator's computations without a window. Starts from a
// window's built-in values, loads an optional settings file by the same rules
// as the window, applies --set overrides, and prints what the window would
// show. It reads settings files (GBK) and writes UTF-8; it never writes a file.
// Each command is a class of its own (commands/); this file reads the
// command line and hands it to the command named first.
//
// Exit status: 0 the computation reached its end, 1 a check or an error ended
// it, 2 an unreadable file, bad arguments or an output that refused a write.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

#include "cli/command.h"
#include "core/file_io.h"
#include "core/numeric.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace {

QStringList Arguments(int argc, char** argv) {
    QStringList args;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page, which cannot hold every file name; the
    // command line itself is UTF-16.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) args.append(QString::fromWCharArray(wide[i]));
    ::LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
#endif
    return args;
}

// Bytes go out as UTF-8 with bare line feeds on every platform, so that
// scripts see the same bytes (a console takes whole lines: see LineOutput).
void SetUpOutput() {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lanyue::cli;
    lanyue::IgnoreFileSizeSignal();
    SetUpOutput();
    QStringList args = Arguments(argc, argv);
    // The application object gives the executable's folder and the user's
    // folder, where the calculator keeps config.txt and its history.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf16(lanyue::kCalculatorName));
    if (args.contains(u"--help"_s)) {
        PrintText(stdout, UsageText());
        return FinishOutput(kCompleted);
    }
    if (args.contains(u"--version"_s)) {
        Print(stdout, QStringLiteral("lanyue-cli " LANYUE_VERSION));
        return FinishOutput(kCompleted);
    }
    if (args.isEmpty()) return Usage(QString());
    const QString name = args.takeFirst();
    const Command* command = CommandNamed(name);
    if (command == nullptr) return Usage(u"unknown command %1"_s.arg(name));
    try {
        return FinishOutput(command->run(args));
    } catch (const lanyue::Error& error) {
        Print(stderr, lanyue::ErrorBoxText(error.message()));
        return FinishOutput(kStopped);
    }
}
