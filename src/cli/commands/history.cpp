// lanyue-cli history: the entries of a window's 历史, newest first, and the
// settings file of one of them as it was written.
#include "core/history.h"

#include <QDir>
#include <QFileInfo>

#include "cli/commands/commands.h"
#include "core/numeric.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Settles the options, the window and the folder first, then reads the history once and serves
// both list and show from the same entries, so a number means the same in both.
class History final : public Command {
public:
    History()
        : Command("history", "[--folder DIR] [--green] list | show N",
                  "      The 历史 of the main window (with --green: of the green window) kept\n"
                  "      in DIR (default: the folder of config.txt, found as the calculator\n"
                  "      beside lanyue-cli finds it). list: one line per entry, newest\n"
                  "      first, tab-separated: its number from 1, its time (ISO 8601,\n"
                  "      local), what wrote it, and for the main window the twelve figures\n"
                  "      (x for each where the sheet stops). show N: entry N's settings\n"
                  "      file byte for byte as it was written (GBK, CR LF). Damaged entries\n"
                  "      are passed over and counted on stderr. Exit 2 for a number that\n"
                  "      is not there, a DIR that is not a folder, or a history that\n"
                  "      cannot be read.\n") {}

    int run(QStringList args) const override {
        QList<std::pair<QString, QString>> options;
        // --folder and its value, and --green after it, must be taken out of args before the loop
        // below, which refuses whatever still starts with a double dash.
        if (auto problem = TakeOptions(args, {u"--folder"_s}, options)) return Usage(*problem);
        const ShareWindow window =
            TakeFlag(args, u"--green"_s) ? ShareWindow::Green : ShareWindow::Main;
        for (const QString& arg : args)
            if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
        // With --folder given more than once, the last one counts.
        const QString folder = options.isEmpty() ? SettingsFolder() : options.last().second;
        // The argument count is part of each test, so "list 3" and "show" without a number both
        // end in the usage error.
        const bool list = args.size() == 1 && args[0] == u"list";
        const bool show = args.size() == 2 && args[0] == u"show";
        if (!list && !show) return Usage(u"history needs list or show N"_s);

        const QFileInfo folderInfo(folder);
        // Checked ahead of the read so that a mistyped folder is reported as such. The two texts
        // tell a path that is missing from one that is there but is no folder.
        if (!folderInfo.isDir()) {
            Print(stderr, (folderInfo.exists() ? u"不是文件夹：%1"_s : u"没有这个文件夹：%1"_s)
                              .arg(QDir::toNativeSeparators(folder)));
            return kUsageError;
        }

        QList<HistoryEntry> entries;
        try {
            HistoryRead read = ReadHistory(HistoryPath(window, QDir::cleanPath(folder)));
            entries = std::move(read.entries);
            // Damaged entries are only counted on stderr, and the readable ones are still served.
            if (read.damaged > 0) Print(stderr, DamagedEntriesText(read.damaged));
        } catch (const Error& error) {
            Print(stderr, UnreadableHistoryText(error.message()));
            return kUsageError;
        }
        const QChar tab = QLatin1Char('\t');
        if (list) {
            for (qsizetype n = 1; n <= entries.size(); ++n) {
                // Entries are stored oldest first, so number n is at size - n. With 5 entries, 1
                // is index 4, the newest, and 5 is index 0. A newly written entry therefore shifts
                // the numbers of the older ones.
                const HistoryEntry& entry = entries[entries.size() - n];
                QString line =
                    QString::number(n) + tab + entry.time.toString(Qt::ISODate) + tab + entry.what;
                // Only the main window's entries have figures to show, so a green line ends after
                // what wrote it.
                if (window == ShareWindow::Main)
                    for (const QString& value : entry.values) line += tab + value;
                Print(stdout, line);
            }
            return kCompleted;
        }
        const std::optional<std::int32_t> n = WholeNumber(args[1]);
        // The empty case is tested first, which makes the two dereferences valid. The bounds keep
        // the index below within the list, and with an empty history every number is refused.
        if (!n || *n < 1 || *n > entries.size()) {
            Print(stderr, u"lanyue-cli: no entry %1 in the history (%2 entries)"_s.arg(args[1]).arg(
                              entries.size()));
            return kUsageError;
        }
        // Written as raw bytes, since going through text output could change the GBK encoding or
        // the line ends.
        PrintBytes(stdout, entries[entries.size() - *n].file);
        return kCompleted;
    }
};

}  // namespace

const Command& HistoryCommand() {
    static const History command;
    return command;
}

}  // namespace lanyue::cli
