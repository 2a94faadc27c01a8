// lanyue-cli import: the settings file that a 配置口令 carries, byte for byte
// as 保存配置 writes it.
#include <QFile>
#include <cstdio>

#include "cli/commands/commands.h"
#include "core/settings_file.h"
#include "core/share_code.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

QString StandardInput() {
    QFile in;
    return in.open(stdin, QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

class Import final : public Command {
public:
    Import()
        : Command("import", "[--green] TEXT",
                  "      Finds the first 配置口令 of the main window (with --green: of the\n"
                  "      green window) in TEXT, a whole chat message say (- reads standard\n"
                  "      input), and prints the settings file it carries, GBK with CR LF, as\n"
                  "      保存配置 writes it. Like calc it has no armour set list, so a set\n"
                  "      that travels is none (TZFY=-1) and its three values stand. Exit 2,\n"
                  "      the fault on stderr, for a text without a code, a damaged code, a\n"
                  "      code of the other window, or one of a newer version.\n") {}

    int run(QStringList args) const override {
        const ShareWindow window =
            TakeFlag(args, u"--green"_s) ? ShareWindow::Green : ShareWindow::Main;
        for (const QString& arg : args)
            if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
        if (args.size() != 1) return Usage(u"import needs TEXT"_s);
        const QString text = args[0] == u"-" ? StandardInput() : args[0];
        const FieldTable fields = ShareFields(window);
        MemoryForm form(fields);
        if (auto status = LoadFormSource(form, fields, {text, true})) return *status;
        PrintBytes(stdout, SettingsFileBytes(MergeSettingsEntries({}, FormSettingsEntries(form))));
        return kCompleted;
    }
};

}  // namespace

const Command& ImportCommand() {
    static const Import command;
    return command;
}

}  // namespace lanyue::cli
