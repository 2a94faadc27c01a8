/*
 * Sends text either to a Windows console as UTF-16 or to a C stream as UTF-8 bytes. The
 * destination is settled once, when the object is built; line and text then try the console writer
 * first and hand a refused line to the stream, while bytes goes straight there. Stream writes all
 * pass through write, which remembers the first failure for writeError.
 */
#include "cli/line_output.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lanyue::cli {

#ifdef _WIN32
// The writer captures the handle without owning it, so the handle must stay open as long as the
// writer is used.
std::optional<ConsoleWriter> ConsoleWriterFor(void* handle) {
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
        return std::nullopt;
    return [handle](std::u16string_view line) {
        // A console may take a long text in parts.
        while (!line.empty()) {
            DWORD written = 0;
            // At most 32768 UTF-16 units go out per call; a longer line takes several rounds.
            const DWORD count = static_cast<DWORD>(std::min<std::size_t>(line.size(), 1u << 15));
            // Success with nothing written counts as a refusal too, since the loop would otherwise
            // never end.
            if (!::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(line.data()), count,
                                 &written, nullptr) ||
                written == 0)
                return false;
            line.remove_prefix(written);
        }
        return true;
    };
}
#endif

LineOutput LineOutput::For(std::FILE* stream) {
#ifdef _WIN32
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    if (auto console = ConsoleWriterFor(reinterpret_cast<void*>(handle)))
        return LineOutput(stream, std::move(*console));
#endif
    return LineOutput(stream);
}

LineOutput::LineOutput(std::FILE* stream, ConsoleWriter console)
    : stream_(stream), console_(std::move(console)) {}

void LineOutput::line(const QString& text) {
    if (console_) {
        // The line feed is joined on before the call so that the console gets the line in one
        // piece.
        const QString whole = text + QLatin1Char('\n');
        if (console_(std::u16string_view(reinterpret_cast<const char16_t*>(whole.utf16()),
                                         static_cast<std::size_t>(whole.size()))))
            return;
    }
    write(std::string_view(text.toUtf8().append('\n')));
}

void LineOutput::text(std::string_view utf8) {
    if (!console_) {
        write(utf8);
        return;
    }
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        // The line feed belongs to its line, and a last line without one runs to the end: "ab\ncd"
        // gives lengths 3 and 2.
        const std::size_t length = end == std::string_view::npos ? utf8.size() : end + 1;
        const QString line = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(length));
        if (!console_(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                          static_cast<std::size_t>(line.size()))))
            write(utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
}

void LineOutput::bytes(QByteArrayView bytes) {
    write(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    std::fflush(stream_);
}

void LineOutput::write(std::string_view utf8) {
    // Only the first failure is kept. EIO stands in when errno is 0, because a stored 0 would read
    // as no error.
    if (std::fwrite(utf8.data(), 1, utf8.size(), stream_) != utf8.size() && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
}

}  // namespace lanyue::cli
