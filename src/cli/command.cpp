/*
 * Shared plumbing of the commands: it looks a command up by name, builds the usage text from the
 * command table, prints, and turns arguments into a filled form. A command's arguments pass
 * through TakeOptions and TakeFlag first, which strip what belongs to that command, since
 * PrepareForm refuses any other option beginning with "--". Helpers that can fail return an
 * optional holding the error text or exit status, so an empty optional means success. Lines, text
 * and bytes go through one LineOutput per stream, and FinishOutput consults the one for stdout
 * after the last print.
 */
#include "cli/command.h"

#include <cerrno>

#include "cli/line_output.h"
#include "core/failure_reason.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/share_code.h"
#include "core/share_text.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Both outputs are made on the first call and live until exit, so a write error kept by one is
// still there for FinishOutput. Any stream but stderr lands on stdout's.
LineOutput& Output(std::FILE* stream) {
    static LineOutput out = LineOutput::For(stdout);
    static LineOutput err = LineOutput::For(stderr);
    return stream == stderr ? err : out;
}

}  // namespace

const Command* CommandNamed(const QString& name) {
    for (const Command* command : AllCommands())
        if (name == QLatin1StringView(command->name())) return command;
    return nullptr;
}

const std::string& UsageText() {
    static const std::string text = [] {
        std::string usage = "Usage:\n";
        for (const Command* command : AllCommands()) {
            usage += std::string("  lanyue-cli ") + command->name();
            if (*command->synopsis() != 0) usage += std::string(" ") + command->synopsis();
            usage += std::string("\n") + command->description();
        }
        usage +=
            "  lanyue-cli --help\n"
            "  lanyue-cli --version\n"
            "\n"
            "Wherever a command reads a settings FILE (A and B of compare too),\n"
            "--code CODE may stand in its place: the sheet of a 配置口令, found in\n"
            "CODE as import finds it.\n"
            "\n"
            "Exit status: 0 done, 1 a check or an error ended the computation,\n"
            "2 an unreadable file or code, bad arguments, or an output that\n"
            "refused a write (\"lanyue-cli: 无法写出结果：reason\" on stderr).\n";
        return usage;
    }();
    return text;
}

void Print(std::FILE* stream, const QString& line) { Output(stream).line(line); }

void PrintText(std::FILE* stream, const std::string& text) { Output(stream).text(text); }

void PrintBytes(std::FILE* stream, QByteArrayView bytes) { Output(stream).bytes(bytes); }

int FinishOutput(int status) {
    // Buffered bytes may fail only when flushed, so the flush comes before the verdict. errno is
    // read straight after it, before another call can change it.
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    // A flush can succeed although an earlier write failed; ferror still remembers that one.
    if (flushed && !std::ferror(stdout)) return status;
    // The error recorded at the failed write wins, because the flush's errno may be unrelated to
    // it.
    const int error = Output(stdout).writeError() != 0 ? Output(stdout).writeError() : flushError;
    Print(stderr, u"lanyue-cli: 无法写出结果："_s + FailureReason(error));
    return kUsageError;
}

int Usage(const QString& problem) {
    if (!problem.isEmpty()) Print(stderr, u"lanyue-cli: "_s + problem);
    PrintText(stderr, UsageText());
    return kUsageError;
}

std::optional<std::int32_t> WholeNumber(const QString& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) return std::nullopt;
    return value;
}

// With names {"--step"}, the arguments "--step 5 --set DJ=3 a.ini" give taken ("--step", "5") and
// leave "--set DJ=3 a.ini". On an error `args` is unchanged, but `taken` may already hold earlier
// pairs.
std::optional<QString> TakeOptions(QStringList& args, const QStringList& names,
                                   QList<std::pair<QString, QString>>& taken) {
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool mine = names.contains(arg);
        if ((mine || arg == u"--set") && i + 1 >= args.size())
            return u"%1 needs a value"_s.arg(arg);
        if (mine) {
            taken.append({arg, args[++i]});
        } else if (arg == u"--set") {
            // The value moves along with its --set, so one spelled like an option of the command
            // is not taken for it.
            rest << arg << args[++i];
        } else {
            rest << arg;
        }
    }
    args = rest;
    return std::nullopt;
}

// Removes the first occurrence only; a repeated flag stays in the arguments.
bool TakeFlag(QStringList& args, const QString& flag) {
    const qsizetype index = args.indexOf(flag);
    if (index < 0) return false;
    args.removeAt(index);
    return true;
}

std::optional<QString> ParseFormArguments(const QStringList& args, FormArguments& out) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--set") {
            if (i + 1 >= args.size()) return u"--set needs KEY=VALUE"_s;
            const QString assignment = args[++i];
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            // Refuses both a missing "=" (-1) and an empty key (0). The first "=" splits: "DJ=a=b"
            // is key "DJ" with value "a=b", and "DJ=" sets an empty value.
            if (equals <= 0) return u"--set needs KEY=VALUE, got \"%1\""_s.arg(assignment);
            out.overrides.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (arg == u"--code") {
            if (i + 1 >= args.size()) return u"--code needs CODE"_s;
            out.sources.append({args[++i], true});
        } else if (arg.startsWith(u"--")) {
            return u"unknown option %1"_s.arg(arg);
        } else {
            out.sources.append({arg, false});
        }
    }
    return std::nullopt;
}

std::optional<int> LoadFormSource(MemoryForm& form, FieldTable fields, const FormSource& source) {
    if (source.isCode) {
        const ShareWindow window = ShareWindowOf(fields);
        const ShareCodeReading reading = ReadShareCode(source.text, window);
        if (reading.fault) {
            Print(stderr, ShareCodeFaultText(*reading.fault, window));
            return kUsageError;
        }
        ApplyShareCode(&form, reading);
        return std::nullopt;
    }
    try {
        LoadFormSettings(&form, source.text);
    } catch (const Error& error) {
        Print(stderr, ErrorBoxText(error.message()));
        return kUsageError;
    }
    return std::nullopt;
}

std::optional<int> PrepareForm(MemoryForm& form, FieldTable fields, const QStringList& args) {
    FormArguments parsed;
    if (auto problem = ParseFormArguments(args, parsed)) return Usage(*problem);
    if (parsed.sources.size() > 1) return Usage(u"more than one FILE or --code"_s);
    // Every key is checked before anything is loaded, so an unknown one leaves the form untouched,
    // and the dereference in the last loop relies on this check.
    for (const auto& [key, value] : parsed.overrides)
        if (!FieldForKey(fields, key)) return Usage(u"unknown key %1"_s.arg(key));
    if (!parsed.sources.isEmpty()) {
        if (auto status = LoadFormSource(form, fields, parsed.sources.front())) return status;
    }
    // Applied after the load so that overrides win over the source's values, in the order given.
    for (const auto& [key, value] : parsed.overrides)
        form.setValue(*FieldForKey(fields, key), value);
    return std::nullopt;
}

}  // namespace lanyue::cli
