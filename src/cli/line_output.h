// Where lanyue-cli's lines go. A file or a pipe takes the UTF-8 bytes with a
// bare line feed, the same bytes on every platform, so that scripts can
// compare them. A Windows console shows text, not bytes: the C runtime hands
// it an unbuffered stream one byte at a time, and no code page turns single
// bytes of UTF-8 back into Chinese. So a console gets each line whole, as
// UTF-16, whatever its code page.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

namespace lanyue::cli {

// Shows one whole line (its line feed included) on a console; false when the
// console refused it.
using ConsoleWriter = std::function<bool(std::u16string_view line)>;

class LineOutput {
public:
    // The stream's own destination: its console when it is one, else its bytes.
    static LineOutput For(std::FILE* stream);

    // Bytes to the stream, or, with a writer, lines to a console (the stream
    // takes the bytes of a line the console refuses).
    explicit LineOutput(std::FILE* stream, ConsoleWriter console = {});

    bool toConsole() const { return static_cast<bool>(console_); }
    // The C runtime's error number of the first write the stream refused; 0 for none.
    int writeError() const { return writeError_; }

    // One line and its line feed.
    void line(const QString& text);
    // UTF-8 text of whole lines ("...\n...\n"), written line by line.
    void text(std::string_view utf8);
    // Bytes as they are (a settings file's GBK), never through a console.
    void bytes(QByteArrayView bytes);

private:
    void write(std::string_view utf8);

    std::FILE* stream_;
    ConsoleWriter console_;
    int writeError_ = 0;
};

#ifdef _WIN32
// A writer for the handle when it is a console's screen buffer, else nullopt.
// The console is asked (GetConsoleMode): a file, a pipe or the NUL device is
// none, though the C runtime's isatty calls NUL a terminal.
std::optional<ConsoleWriter> ConsoleWriterFor(void* handle);
#endif

}  // namespace lanyue::cli
