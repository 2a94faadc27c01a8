#include "core/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdint>

#include "core/numeric.h"
#include "core/settings_location.h"

namespace lanyue {

namespace {

// The value text of a line is cut after this many GBK bytes.
constexpr qsizetype kValueBytes = 10;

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

// At most `limit` bytes, without the lead byte of a character that the cut splits.
QByteArrayView CutGbk(QByteArrayView bytes, qsizetype limit) {
    if (bytes.size() <= limit) return bytes;
    qsizetype i = 0;
    while (i < limit) i += CharLength(bytes, i);
    return bytes.first(i > limit ? i - 2 : i);
}

[[noreturn]] void FailNoCodec() {
    throw Error(QStringLiteral("The GBK text encoding is not available"));
}

QString CannotOpen(const QString& path) {
    return QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path);
}

QString CannotCreate(const QString& path) {
    return QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path);
}

struct Entry {
    QByteArray key;
    QByteArray line;  // «key=value»
};

Entry EncodeEntry(const QString& key, const QString& value) {
    // A line break or NUL inside a value would split the line or end the file
    // for the next load.
    for (QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            throw Error(QStringLiteral("Cannot save the value of %1: it holds a line break or a "
                                       "NUL character")
                            .arg(key));
        }
    }
    const std::optional<QByteArray> keyBytes = EncodeGbk(key);
    const std::optional<QByteArray> valueBytes = EncodeGbk(value);
    if (!keyBytes || !valueBytes) {
        throw Error(QStringLiteral(
                        "Cannot save the value of %1: it holds a character that GBK cannot store")
                        .arg(key));
    }
    return {*keyBytes, *keyBytes + '=' + *valueBytes};
}

}  // namespace

SettingsLines SplitSettingsLines(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes = bytes.first(nul);

    SettingsLines lines;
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

// Opening the codec is far dearer than converting a short value, so each
// direction keeps one stateless converter for the whole run (the program has
// one thread). Its error flag sticks once raised, so it is never consulted.
QString DecodeGbk(QByteArrayView bytes) {
    static QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) FailNoCodec();
    QString text = decoder.decode(bytes);
    if (EndsWithDanglingLeadByte(bytes)) text.append(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> EncodeGbk(QStringView text) {
    static QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) FailNoCodec();
    QByteArray bytes = encoder.encode(text);
    // A character without a GBK form comes out as "?": only a text that
    // decodes back to itself is held faithfully.
    if (DecodeGbk(bytes) != text) return std::nullopt;
    return bytes;
}

QByteArrayView TrimSettingsBytes(QByteArrayView bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<std::uint8_t>(bytes[begin]) <= 32) ++begin;
    while (end > begin && static_cast<std::uint8_t>(bytes[end - 1]) <= 32) --end;
    return bytes.sliced(begin, end - begin);
}

bool SettingsLineMatchesKey(QByteArrayView line, QByteArrayView key) {
    return TrimSettingsBytes(line).startsWith(key);
}

QString SettingsValueText(QByteArrayView line) {
    QByteArrayView value = TrimSettingsBytes(line);
    const qsizetype equals = value.indexOf('=');
    if (equals >= 0) value = value.sliced(equals + 1);
    return DecodeGbk(TrimSettingsBytes(CutGbk(value, kValueBytes)));
}

std::optional<QString> FindSettingsValue(const SettingsLines& lines, const QString& key) {
    const std::optional<QByteArray> keyBytes = EncodeGbk(key);
    if (!keyBytes) return std::nullopt;
    for (const QByteArray& line : lines) {
        if (SettingsLineMatchesKey(line, *keyBytes)) return SettingsValueText(line);
    }
    return std::nullopt;
}

std::optional<QByteArray> ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

SettingsLines ReadSettingsFile(const QString& path) {
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes) throw Error(CannotOpen(path));
    return SplitSettingsLines(*bytes);
}

void WriteSettingsFile(const QString& path, const SettingsLines& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw Error(CannotCreate(path));
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw Error(CannotCreate(path));
    }
    if (!file.commit()) throw Error(CannotCreate(path));
}

SettingsLines MergeSettingsEntries(const SettingsLines& oldLines,
                                   const QList<std::pair<QString, QString>>& entries) {
    QList<QByteArrayView> trimmedOld;
    trimmedOld.reserve(oldLines.size());
    for (const QByteArray& line : oldLines) trimmedOld.append(TrimSettingsBytes(line));

    SettingsLines newLines = oldLines;
    for (const auto& [key, value] : entries) {
        const Entry entry = EncodeEntry(key, value);
        bool matched = false;
        for (qsizetype i = 0; i < trimmedOld.size(); ++i) {
            if (trimmedOld[i].startsWith(entry.key)) {
                newLines[i] = entry.line;
                matched = true;
            }
        }
        if (!matched) newLines.append(entry.line);
    }
    return newLines;
}

QString SettingsKey(const SettingsControl& control) {
    return control.name.mid(control.kind == SettingsKind::Edit ? 2 : 3);
}

void LoadFormSettings(SettingsForm* form, const QString& path) {
    if (form == nullptr) return;
    const SettingsLines lines = ReadSettingsFile(path);
    const QList<SettingsControl> controls = form->settingsControls();

    // Combo boxes first: their handlers may fill edits (an armour set fills
    // the defence fields) that the file's own entries then overwrite.
    for (const SettingsControl& control : controls) {
        if (control.kind != SettingsKind::ComboBox) continue;
        const std::optional<QString> text = FindSettingsValue(lines, SettingsKey(control));
        if (!text) continue;
        std::int32_t index = -1;
        if (!TryStrToInt(*text, index)) index = -1;
        form->setComboIndex(control.name, index);
        form->runComboChange(control.name);
    }

    for (const SettingsControl& control : controls) {
        if (control.kind == SettingsKind::ComboBox) continue;
        const std::optional<QString> text = FindSettingsValue(lines, SettingsKey(control));
        if (!text) continue;
        if (control.kind == SettingsKind::Edit) {
            form->setEditText(control.name, *text);
        } else {
            form->setChecked(control.name, *text == u"1");
        }
    }
}

void SaveFormSettings(SettingsForm* form, const QString& path) {
    if (form == nullptr) return;
    const QFileInfo info(path);
    const SettingsLines oldLines =
        info.exists() && !info.isDir() ? ReadSettingsFile(path) : SettingsLines();

    QList<std::pair<QString, QString>> entries;
    for (const SettingsControl& control : form->settingsControls()) {
        QString value;
        switch (control.kind) {
            case SettingsKind::Edit:
                value = form->editText(control.name);
                break;
            case SettingsKind::ComboBox:
                value = QString::number(form->comboIndex(control.name));
                break;
            case SettingsKind::CheckBox:
                value = form->isChecked(control.name) ? QStringLiteral("1") : QStringLiteral("0");
                break;
        }
        entries.append({SettingsKey(control), value});
    }
    // The whole new content is built (and checked) before the file is touched.
    WriteSettingsFile(path, MergeSettingsEntries(oldLines, entries));
}

QString DefaultSettingsPath(const QString& fileName) {
    return SettingsFolder() + QDir::separator() + fileName;
}

}  // namespace lanyue
