// One lanyue-cli command: its name, its synopsis and description for the
// usage text, and what it runs. Each command is a class of its own in
// commands/; the table of them (AllCommands) makes the usage text and picks
// the command by name. The helpers below are what the commands share: the
// exit statuses, printing, the usage error, and the form arguments
// "[--set KEY=VALUE]... [FILE]".
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/fields.h"
#include "core/memory_form.h"

namespace lanyue::cli {

inline constexpr int kCompleted = 0;   // the computation reached its end
inline constexpr int kStopped = 1;     // a check or an error ended it
inline constexpr int kUsageError = 2;  // an unreadable file or bad arguments

class Command {
public:
    // `synopsis` is empty for none, a second line continues it; the
    // description's lines are indented by six spaces.
    constexpr Command(const char* name, const char* synopsis, const char* description)
        : name_(name), synopsis_(synopsis), description_(description) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const char* name() const { return name_; }
    const char* synopsis() const { return synopsis_; }
    const char* description() const { return description_; }

    // Runs the command on the arguments after its name: an exit status.
    virtual int run(QStringList args) const = 0;

private:
    const char* name_;
    const char* synopsis_;
    const char* description_;
};

// Every command, in the order the usage text lists them.
std::span<const Command* const> AllCommands();
// The command named `name`; nullptr when none is.
const Command* CommandNamed(const QString& name);

// "Usage: ..." for every command, then --help, --version and the exit statuses.
const std::string& UsageText();

// One line to stdout or stderr, each to its console or its bytes.
void Print(std::FILE* stream, const QString& line);
// Text as it stands (its own line ends).
void PrintText(std::FILE* stream, const std::string& text);
// Bytes as they stand, whatever the stream is (a settings file's GBK).
void PrintBytes(std::FILE* stream, QByteArrayView bytes);

// The exit status once standard output has taken every byte: `status`, or
// kUsageError with the reason on stderr when a write to it failed (a full
// disk, a closed pipe), so that a script never takes lost lines for a result.
int FinishOutput(int status);

// "lanyue-cli: PROBLEM" (when given) and the usage on stderr: kUsageError.
int Usage(const QString& problem);

// A whole number of the options, by the program's one whole-number rule.
std::optional<std::int32_t> WholeNumber(const QString& text);

// Takes the options of one command (each with a value) out of the arguments
// and leaves the rest, --set pairs included, for PrepareForm; an error text
// on failure.
std::optional<QString> TakeOptions(QStringList& args, const QStringList& names,
                                   QList<std::pair<QString, QString>>& taken);
// Takes a flag (an option without a value) out of the arguments.
bool TakeFlag(QStringList& args, const QString& flag);

// Where a sheet comes from: a settings file, or a 配置口令 ("--code CODE").
struct FormSource {
    QString text;  // the file's path, or the code (or a text holding it)
    bool isCode = false;
};

struct FormArguments {
    QList<std::pair<QString, QString>> overrides;  // each --set, in order
    QList<FormSource> sources;                     // each FILE or --code, in order
};
// Parses "--set KEY=VALUE", "--code CODE" and FILE arguments; an error text
// for anything else.
std::optional<QString> ParseFormArguments(const QStringList& args, FormArguments& out);

// Loads the file, or the sheet the code carries, into the form of the
// window of `fields`; an exit status when that fails, its message on stderr
// (the error box's text of an unreadable file, the fault of a code).
std::optional<int> LoadFormSource(MemoryForm& form, FieldTable fields, const FormSource& source);

// "[--set KEY=VALUE]... [FILE]": loads FILE (or --code CODE) into the form
// and applies the overrides; an exit status when that fails (the usage, or
// what LoadFormSource says).
std::optional<int> PrepareForm(MemoryForm& form, FieldTable fields, const QStringList& args);

}  // namespace lanyue::cli
