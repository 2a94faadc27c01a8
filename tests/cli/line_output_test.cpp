#include "cli/line_output.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QTemporaryDir>
#endif

#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {
namespace {

// A stream whose bytes the test reads back.
class CapturedStream {
public:
    CapturedStream() : file_(std::tmpfile(), &std::fclose) {}
    std::FILE* get() const { return file_.get(); }
    QByteArray bytes() const {
        std::fflush(file_.get());
        std::rewind(file_.get());
        QByteArray all;
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0)
            all.append(buffer, static_cast<qsizetype>(n));
        return all;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// A console that keeps each write it is handed.
struct RecordingConsole {
    QStringList writes;
    bool accepts = true;
    ConsoleWriter writer() {
        return [this](std::u16string_view line) {
            if (!accepts) return false;
            writes.append(QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size())));
            return true;
        };
    }
};

// What the program writes: a line (line()) or a block of lines (text()).
struct OutputCase {
    const char* name;
    std::optional<QString> line;  // line() when set, else text() of `text`
    std::string text;
    QByteArray bytes;     // a file or a pipe
    QStringList console;  // a console: one write per line
};

void PrintTo(const OutputCase& row, std::ostream* os) { *os << row.name; }

void Write(LineOutput& output, const OutputCase& row) {
    if (row.line)
        output.line(*row.line);
    else
        output.text(row.text);
}

class LineOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(LineOutputTest, AFileTakesUtf8BytesWithBareLineFeeds) {
    CapturedStream stream;
    LineOutput output(stream.get());
    ASSERT_FALSE(output.toConsole());
    Write(output, GetParam());
    EXPECT_EQ(stream.bytes(), GetParam().bytes);
}

TEST_P(LineOutputTest, AConsoleTakesEachLineWholeAndTheStreamNothing) {
    CapturedStream stream;
    RecordingConsole console;
    LineOutput output(stream.get(), console.writer());
    ASSERT_TRUE(output.toConsole());
    Write(output, GetParam());
    EXPECT_EQ(console.writes, GetParam().console);
    EXPECT_EQ(stream.bytes(), QByteArray());
}

TEST_P(LineOutputTest, WhatTheConsoleRefusesGoesToTheStreamAsBytes) {
    CapturedStream stream;
    RecordingConsole console;
    console.accepts = false;
    LineOutput output(stream.get(), console.writer());
    Write(output, GetParam());
    EXPECT_EQ(stream.bytes(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, LineOutputTest,
    ::testing::Values(
        OutputCase{"AsciiLine", u"7559(7.56%)"_s, {}, "7559(7.56%)\n", {u"7559(7.56%)\n"_s}},
        OutputCase{"ChineseLine",
                   u"攻击力 = 1234"_s,
                   {},
                   "\xE6\x94\xBB\xE5\x87\xBB\xE5\x8A\x9B = 1234\n",
                   {u"攻击力 = 1234\n"_s}},
        OutputCase{"EmptyLine", QString(), {}, "\n", {u"\n"_s}},
        OutputCase{"TabsStay", u"TP\t+3\t0\tx"_s, {}, "TP\t+3\t0\tx\n", {u"TP\t+3\t0\tx\n"_s}},
        OutputCase{"LinesOfAText",
                   std::nullopt,
                   "Usage:\n  属性点 P\n\nend\n",
                   "Usage:\n  \xE5\xB1\x9E\xE6\x80\xA7\xE7\x82\xB9 P\n\nend\n",
                   {u"Usage:\n"_s, u"  属性点 P\n"_s, u"\n"_s, u"end\n"_s}},
        OutputCase{"TextWithoutFinalLineFeed", std::nullopt, "a\nb", "a\nb", {u"a\n"_s, u"b"_s}}),
    test::RowName());

TEST(LineOutputFor, AFileIsNoConsole) {
    CapturedStream stream;
    LineOutput output = LineOutput::For(stream.get());
    EXPECT_FALSE(output.toConsole());
    output.line(u"防御 = 55"_s);
    EXPECT_EQ(stream.bytes(), QByteArray("\xE9\x98\xB2\xE5\xBE\xA1 = 55\n"));
}

#ifdef _WIN32

struct HandleCloser {
    void operator()(void* handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

TEST(ConsoleWriterFor, FilesPipesAndNulAreNoConsole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring path = QDir::toNativeSeparators(dir.filePath(u"out.txt"_s)).toStdWString();
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ConsoleWriterFor(file.get()));

    HANDLE pipeIn = nullptr;
    HANDLE pipeOut = nullptr;
    ASSERT_TRUE(::CreatePipe(&pipeIn, &pipeOut, nullptr, 0));
    Handle readEnd(pipeIn);
    Handle writeEnd(pipeOut);
    EXPECT_FALSE(ConsoleWriterFor(pipeOut));

    // A redirection to NUL: the C runtime's isatty says "terminal".
    Handle nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(nul.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ConsoleWriterFor(nul.get()));

    EXPECT_FALSE(ConsoleWriterFor(nullptr));
    EXPECT_FALSE(ConsoleWriterFor(INVALID_HANDLE_VALUE));
}

// The console's screen row `row`, its trailing blanks cut. A wide character
// may fill two cells, read back as the character twice: once is kept.
QString ScreenRow(HANDLE console, SHORT row, SHORT width) {
    std::wstring cells(static_cast<std::size_t>(width), L' ');
    DWORD count = 0;
    ::ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(width), COORD{0, row},
                                  &count);
    QString text;
    for (const QChar c : QString::fromStdWString(cells.substr(0, count)))
        if (text.isEmpty() || c.unicode() < 0x80 || text.back() != c) text.append(c);
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

// The process's console, or one made for the test: the test programs start
// without a working one. Under Wine a console needs a display to work.
class TestConsole {
public:
    TestConsole() {
        open();
        if (writer_) return;
        // Wine may give the process a console that does not work: leave it.
        ::FreeConsole();
        made_ = ::AllocConsole();
        if (made_) open();
    }
    ~TestConsole() {
        handle_.reset();
        if (made_) ::FreeConsole();
    }
    HANDLE handle() const { return handle_.get(); }
    const std::optional<ConsoleWriter>& writer() const { return writer_; }

private:
    void open() {
        handle_.reset(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
        if (handle_.get() == INVALID_HANDLE_VALUE) handle_.release();
        writer_ = ConsoleWriterFor(handle_.get());
    }

    Handle handle_;
    std::optional<ConsoleWriter> writer_;
    bool made_ = false;
};

TEST(ConsoleWriterFor, AConsoleShowsTheChineseOfALineWhateverItsCodePage) {
    TestConsole console;
    if (!console.writer()) GTEST_SKIP() << "no working console here (Wine without a display)";
    const UINT codePage = ::GetConsoleOutputCP();
    for (const UINT page : {437u, 936u, 65001u}) {
        // A code page Wine or Windows lacks is simply not tried.
        if (!::SetConsoleOutputCP(page)) continue;
        ASSERT_TRUE((*console.writer())(u"防御 = 55，攻击力上限\n")) << page;
        CONSOLE_SCREEN_BUFFER_INFO after{};
        ASSERT_TRUE(::GetConsoleScreenBufferInfo(console.handle(), &after));
        // The line feed moved the cursor to the start of the next row.
        EXPECT_EQ(ScreenRow(console.handle(), static_cast<SHORT>(after.dwCursorPosition.Y - 1),
                            after.dwSize.X),
                  u"防御 = 55，攻击力上限"_s)
            << page;
    }
    ::SetConsoleOutputCP(codePage);
}

#endif

}  // namespace
}  // namespace lanyue::cli
