// lanyue-cli import: the settings file that a 配置口令 carries, byte for byte
// as 保存配置 writes it.
#include <array>
#include <cstdio>

#include "cli/commands/commands.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "core/share_code.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// A chat message, or a whole file: never more than a file may hold, so that
// an endless input ends instead of filling the memory.
std::optional<QString> StandardInput() {
    QByteArray bytes;
    // A pipe hands its bytes over in parts: read until its end.
    std::array<char, 1 << 16> buffer;
    while (bytes.size() <= kMaxTextFileBytes) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), stdin);
        if (read == 0) break;
        bytes.append(buffer.data(), qsizetype(read));
    }
    if (bytes.size() > kMaxTextFileBytes) return std::nullopt;
    return QString::fromUtf8(bytes);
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
                  "      code of the other window, or one of a newer version, and for a\n"
                  "      standard input longer than 64 MiB.\n") {}

    int run(QStringList args) const override {
        const ShareWindow window =
            TakeFlag(args, u"--green"_s) ? ShareWindow::Green : ShareWindow::Main;
        for (const QString& arg : args)
            if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
        if (args.size() != 1) return Usage(u"import needs TEXT"_s);
        const std::optional<QString> text = args[0] == u"-" ? StandardInput() : args[0];
        if (!text) {
            Print(stderr,
                  u"lanyue-cli: 标准输入超过 %1 MiB，没有读完"_s.arg(kMaxTextFileBytes >> 20));
            return kUsageError;
        }
        const FieldTable fields = ShareFields(window);
        MemoryForm form(fields);
        if (auto status = LoadFormSource(form, fields, {*text, true})) return *status;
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
