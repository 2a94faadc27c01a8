// lanyue-cli share: the 配置口令 of a sheet, built as calc or green builds it.
#include "cli/commands/commands.h"
#include "core/share_code.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Builds a form for the chosen window from the arguments and prints the code that MakeShareCode
// makes of it.
class Share final : public Command {
public:
    Share()
        : Command("share", "[--green] [--set KEY=VALUE]... [FILE | --code CODE]",
                  "      The 配置口令 of the sheet that calc builds (with --green: the sheet\n"
                  "      of green), on one line: letters and digits that carry every value\n"
                  "      exactly. Like calc it has no armour set list, so no set travels.\n"
                  "      A value that the settings file it imports to cannot hold (no GBK\n"
                  "      form, more than 10 bytes) has no code: exit 2, the reason on stderr.\n") {}

    int run(QStringList args) const override {
        // The flag has to be read first, because the window decides which field table the form is
        // built on and which keys --set may name.
        const ShareWindow window =
            TakeFlag(args, u"--green"_s) ? ShareWindow::Green : ShareWindow::Main;
        const FieldTable fields = ShareFields(window);
        MemoryForm form(fields);
        if (auto status = PrepareForm(form, fields, args)) return *status;
        try {
            // The same window goes in again, so that the code is made for the fields this form
            // has.
            Print(stdout, MakeShareCode(window, form));
        } catch (const Error& error) {
            Print(stderr, u"无法生成配置口令："_s + error.message());
            // A value that cannot be carried counts as bad input, so this is kUsageError and not
            // kStopped.
            return kUsageError;
        }
        return kCompleted;
    }
};

}  // namespace

const Command& ShareCommand() {
    static const Share command;
    return command;
}

}  // namespace lanyue::cli
