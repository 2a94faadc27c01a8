#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>

#include "core/numeric.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <QRandomGenerator>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>  // mkostemps
#endif

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// GBK: a lead byte followed by a trail byte is one two-byte character; every
// other byte stands alone (ASCII, 0x80, 0xFF, or an invalid byte).
bool IsLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

qsizetype CharLength(QByteArrayView bytes, qsizetype i) {
    const bool pair = IsLeadByte(static_cast<std::uint8_t>(bytes[i])) && i + 1 < bytes.size() &&
                      IsTrailByte(static_cast<std::uint8_t>(bytes[i + 1]));
    return pair ? 2 : 1;
}

// The decoder drops a lead byte that the input ends with instead of reporting
// it, so the caller has to find it.
bool EndsWithDanglingLeadByte(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size() - 1) i += CharLength(bytes, i);
    return i == bytes.size() - 1 && IsLeadByte(static_cast<std::uint8_t>(bytes[i]));
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char b) { return static_cast<std::uint8_t>(b) < 0x80; });
}

bool IsAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The file a save writes: a symbolic link keeps pointing where it did, as
// the file behind it is replaced.
QString ResolveSymbolicLinks(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? path : info.filePath();
}

constexpr char kTemporaryInfix[] = ".lanyue-save-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr qsizetype kTemporaryRandom = 6;

bool IsTemporaryOf(QByteArrayView entry, QByteArrayView name) {
    const qsizetype length = name.size() + qsizetype(sizeof kTemporaryInfix - 1) +
                             kTemporaryRandom + qsizetype(sizeof kTemporarySuffix - 1);
    return entry.size() == length && entry.startsWith(name) &&
           entry.sliced(name.size()).startsWith(kTemporaryInfix) &&
           entry.endsWith(kTemporarySuffix);
}

}  // namespace

TextLines SplitTextLines(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes = bytes.first(nul);

    TextLines lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.sliced(start, i - start).toByteArray());
            ++i;
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.append(bytes.sliced(start).toByteArray());
    return lines;
}

QByteArrayView CutGbk(QByteArrayView bytes, qsizetype limit) {
    if (bytes.size() <= limit) return bytes;
    qsizetype i = 0;
    while (i < limit) i += CharLength(bytes, i);
    return bytes.first(i > limit ? i - 2 : i);
}

#ifdef Q_OS_WIN

// Code page 936 is Windows' own GBK; Qt built without ICU has no GBK codec
// there. Its strict calls agree with the two-byte characters of the rules
// above, so only a text they refuse, or one ending in a lead byte, is taken
// apart: each character alone, an invalid lead byte as U+FFFD followed by the
// byte after it, as ICU does on other platforms.
constexpr UINT kGbkCodePage = 936;

namespace {

// Nullopt when the code page refuses the bytes.
std::optional<QString> StrictDecode(QByteArrayView bytes) {
    const int size = static_cast<int>(bytes.size());
    const int length =
        ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                          reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}

QString DecodeCharacter(QByteArrayView character) {
    if (character.size() == 1) {
        const auto b = static_cast<std::uint8_t>(character[0]);
        if (b < 0x80) return QString(QChar(b));
        // The two single bytes above ASCII, as ICU's GBK has them.
        if (b == 0x80) return QString(QChar(0x20AC));
        if (b == 0xFF) return QString(QChar(0xF8F5));
        return QString(QChar::ReplacementCharacter);  // a lead byte without its trail byte
    }
    return StrictDecode(character).value_or(QString(QChar::ReplacementCharacter));
}

}  // namespace

QString DecodeGbk(QByteArrayView bytes) {
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    if (!EndsWithDanglingLeadByte(bytes)) {
        if (std::optional<QString> text = StrictDecode(bytes)) return *std::move(text);
    }
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = CharLength(bytes, i);
        text += DecodeCharacter(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

std::optional<QByteArray> EncodeGbk(QStringView text) {
    if (IsAscii(text)) return text.toLatin1();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = static_cast<int>(text.size());
    // No best fit: a character GBK lacks must be refused, never written as a
    // look-alike or "?".
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size,
                                             nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size, bytes.data(), length,
                          nullptr, &usedDefault);
    if (usedDefault || DecodeGbk(bytes) != text) return std::nullopt;
    return bytes;
}

#else

namespace {

[[noreturn]] void FailNoCodec() { throw Error(u"The GBK text encoding is not available"_s); }

}  // namespace

// Opening the codec is far dearer than converting a short value, so each
// direction keeps one stateless converter for the whole run (the program has
// one thread). Its error flag sticks once raised, so it is never consulted.
// Bytes below 0x80 are ASCII in GBK and never part of a two-byte character
// when they start one, so a text of them alone needs no codec.
QString DecodeGbk(QByteArrayView bytes) {
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    static QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) FailNoCodec();
    QString text = decoder.decode(bytes);
    if (EndsWithDanglingLeadByte(bytes)) text.append(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> EncodeGbk(QStringView text) {
    if (IsAscii(text)) return text.toLatin1();
    static QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) FailNoCodec();
    QByteArray bytes = encoder.encode(text);
    // A character without a GBK form comes out as "?": only a text that
    // decodes back to itself is held faithfully.
    if (DecodeGbk(bytes) != text) return std::nullopt;
    return bytes;
}

#endif

QString CannotOpenFileMessage(const QString& path) {
    return u"Cannot open file "_s + QDir::toNativeSeparators(path);
}

QString CannotCreateFileMessage(const QString& path) {
    return u"Cannot create file "_s + QDir::toNativeSeparators(path);
}

#ifdef Q_OS_WIN

namespace {

std::wstring NativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now, so that an error the file system reports only at the close is seen.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

// A save killed between creating its temporary file and renaming it leaves
// the file behind; the next save of the same file clears them away.
void RemoveLeftoverTemporaries(const QString& folder, const QString& name) {
    const QByteArray utf8Name = name.toUtf8();
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (IsTemporaryOf(entry.toUtf8(), utf8Name))
            ::DeleteFileW(NativePath(dir.filePath(entry)).c_str());
    }
}

QString RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (qsizetype i = 0; i < kTemporaryRandom; ++i)
        suffix +=
            QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

}  // namespace

// Only a file on a disk: a directory does not open without backup
// semantics, and pipes, consoles and devices such as NUL are not disk files.
QByteArray ReadTextFile(const QString& path) {
    const Handle file(path.isEmpty()
                          ? INVALID_HANDLE_VALUE
                          : ::CreateFileW(NativePath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxTextFileBytes) {
        throw Error(CannotOpenFileMessage(path));
    }

    // The file may grow while it is read: the cap holds for what is read.
    QByteArray bytes(static_cast<qsizetype>(size.QuadPart) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxTextFileBytes) throw Error(CannotOpenFileMessage(path));
            bytes.resize(std::min<qsizetype>(got * 2 + 4096, kMaxTextFileBytes + 1));
        }
        DWORD read = 0;
        const auto want = static_cast<DWORD>(bytes.size() - got);
        if (!::ReadFile(file.get(), bytes.data() + got, want, &read, nullptr)) {
            throw Error(CannotOpenFileMessage(path));
        }
        if (read == 0) break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

void ReplaceTextFile(const QString& path, const QByteArray& bytes) {
    const auto fail = [&path] { throw Error(CannotCreateFileMessage(path)); };

    const QFileInfo target(ResolveSymbolicLinks(path));
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (path.isEmpty() || name.isEmpty()) fail();
    const std::wstring targetName = NativePath(target.absoluteFilePath());

    // A read-only file stays as it is, as the Windows file dialogs treat it.
    const DWORD attributes = ::GetFileAttributesW(targetName.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) fail();
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                                 FILE_ATTRIBUTE_DEVICE)) != 0) {
        fail();
    }

    RemoveLeftoverTemporaries(folder, name);
    std::wstring temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = NativePath(folder + u'/' + name + QLatin1String(kTemporaryInfix) +
                               RandomSuffix() + QLatin1String(kTemporarySuffix));
        created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle file(created);
    if (!file.valid()) fail();
    bool renamed = false;
    const auto removeTemporary = qScopeGuard([&] {
        if (!renamed) ::DeleteFileW(temporary.c_str());
    });

    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get()) || !file.close()) fail();
    // Write-through: the call returns once the rename is on the disk.
    if (!::MoveFileExW(temporary.c_str(), targetName.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail();
    }
    renamed = true;
}

#else

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that an error the file system reports only at the close
    // (a network file system) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A save killed between creating its temporary file and renaming it leaves
// the file behind; the next save of the same file clears them away.
void RemoveLeftoverTemporaries(const QByteArray& folder, const QByteArray& name) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, name)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

QByteArray ReadTextFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever.
    const Descriptor fd(native.isEmpty() ? -1
                                         : ::open(native.constData(),
                                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxTextFileBytes) {
        throw Error(CannotOpenFileMessage(path));
    }

    // The file may grow while it is read: the cap holds for what is read.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxTextFileBytes) throw Error(CannotOpenFileMessage(path));
            bytes.resize(std::min<qsizetype>(size * 2 + 4096, kMaxTextFileBytes + 1));
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Error(CannotOpenFileMessage(path));
        }
        size += got;
    }
    bytes.truncate(size);
    return bytes;
}

void ReplaceTextFile(const QString& path, const QByteArray& bytes) {
    const auto fail = [&path] { throw Error(CannotCreateFileMessage(path)); };

    const QFileInfo target(ResolveSymbolicLinks(path));
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    if (path.isEmpty() || name.isEmpty()) fail();

    // A file without any write permission is read-only on purpose, even to
    // root, whom the access check lets through.
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (!exists && errno != ENOENT) fail();
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 ||
                   ::access(targetName.constData(), W_OK) != 0)) {
        fail();
    }

    RemoveLeftoverTemporaries(folder, name);
    QByteArray temporary = folder + '/' + name + kTemporaryInfix +
                           QByteArray(kTemporaryRandom, 'X') + kTemporarySuffix;
    Descriptor fd(::mkostemps(temporary.data(), sizeof kTemporarySuffix - 1, O_CLOEXEC));
    if (fd.get() < 0) fail();
    bool renamed = false;
    const auto removeTemporary = qScopeGuard([&] {
        if (!renamed) ::unlink(temporary.constData());
    });

    // The owner first: a change of owner clears set-id bits that the mode then restores.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (!WriteAll(fd.get(), bytes) || ::fchmod(fd.get(), mode) != 0 || ::fdatasync(fd.get()) != 0 ||
        !fd.close()) {
        fail();
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) fail();
    renamed = true;

    // Until the folder is on disk, a power cut can take the rename back.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) fail();
}

#endif

}  // namespace lanyue
