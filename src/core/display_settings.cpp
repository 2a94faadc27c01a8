/*
 * Turns the display settings into INI text and back, and does the zoom arithmetic. Reading goes
 * line by line through ParseDisplaySettings, which remembers the current section and hands values
 * to small helpers that report unusable text. Writing formats the same keys and passes the bytes
 * to ReplaceTextFile. The zoom and window-name checks run in both directions. A failed read ends
 * in the defaults, while a failed write reaches the caller as an exception.
 */
#include "core/display_settings.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

#include "core/file_io.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// Lower case, because the parser lowers a section header before comparing it with these.
const QString kDisplaySection = u"display"_s;
const QString kWindowsSection = u"windows"_s;

// Far beyond any desktop, and small enough that sums stay in an int.
constexpr int kMaxCoordinate = 100000;

bool ParseInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// "x,y,width,height"; also the "@Rect(x y w h)" that QSettings writes for a QRect.
std::optional<QRect> ParseRect(QString text) {
    text = text.trimmed();
    if (text.startsWith(u"@Rect("_s) && text.endsWith(u')')) {
        // Drops the six characters of "@Rect(" and the closing bracket: "@Rect(1 2 300 400)" has
        // 18 characters, so 11 remain, "1 2 300 400".
        text = text.mid(6, text.size() - 7);
        text.replace(u' ', u',');
    }
    // Skipping empty parts lets doubled spaces in the @Rect form pass, but "1,,2,3,4" also reads
    // as four numbers.
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    if (parts.size() != 4) return std::nullopt;
    int v[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ParseInt(parts[i], v[i]) || std::abs(v[i]) > kMaxCoordinate) return std::nullopt;
    // Only the size must be positive; x and y may be negative, as on a desktop that extends left
    // of or above the main screen.
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

// A value as QSettings writes it: surrounding quotes are not part of it.
QString Unquoted(QString value) {
    value = value.trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

// A window's name as a key can hold it: the windows' objectNames are plain
// ASCII letters and digits. Others are neither read nor written, so what is
// read is always what a save writes back.
bool IsPlaceName(const QString& name) {
    // The empty test is needed because all_of holds for an empty name. The 0x80 bound is needed
    // because isLetterOrNumber also accepts letters of other scripts.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() && c.unicode() < 0x80;
    });
}

}  // namespace

bool IsZoomStep(int percent) {
    // Steps are counted from kMinZoom: 150 passes as 70 % 10 = 0, 155 fails as 75 % 10 = 5.
    return percent >= kMinZoom && percent <= kMaxZoom && (percent - kMinZoom) % kZoomStep == 0;
}

int StepZoom(int percent, int steps) {
    // A percentage off the steps counts as 100, so 155 one step up gives 110. From 190, three
    // steps up make 220, which is held at 200.
    const int from = IsZoomStep(percent) ? percent : kDefaultZoom;
    return std::clamp(from + steps * kZoomStep, kMinZoom, kMaxZoom);
}

QString ThemeChoiceKey(ThemeChoice theme) {
    switch (theme) {
        case ThemeChoice::Dark:
            return u"dark"_s;
        case ThemeChoice::System:
            return u"system"_s;
        case ThemeChoice::Light:
            break;
    }
    return u"light"_s;
}

DisplaySettings ParseDisplaySettings(QByteArrayView iniText) {
    DisplaySettings settings;
    // Invalid UTF-8 becomes replacement characters, which match no key.
    QString text = QString::fromUtf8(iniText);
    // A byte order mark still in front would keep a header on the first line from being
    // recognised.
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    QString section;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        // Trimming also removes the CR of a CR LF line end, since the split is at LF alone.
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // A header without its closing bracket clears the section, so the keys below it are
            // ignored until the next good header rather than credited to the previous section.
            section =
                line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed().toLower() : QString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips a line with no "=" and also one whose key is empty.
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = Unquoted(line.mid(equals + 1));
        if (section == kDisplaySection) {
            if (key.compare(u"Zoom"_s, Qt::CaseInsensitive) == 0) {
                int zoom = 0;
                // The last Zoom line wins even when it is bad: 150 followed by 155 ends at the
                // default, not at 150.
                settings.zoom = ParseInt(value, zoom) && IsZoomStep(zoom) ? zoom : kDefaultZoom;
            } else if (key.compare(u"Theme"_s, Qt::CaseInsensitive) == 0) {
                const QString name = value.toLower();
                settings.theme = name == u"dark"_s     ? ThemeChoice::Dark
                                 : name == u"system"_s ? ThemeChoice::System
                                                       : ThemeChoice::Light;
            }
        } else if (section == kWindowsSection && IsPlaceName(key)) {
            // A repeated window name also follows its last line, so an unusable place removes the
            // one read before. Unlike the Zoom and Theme keys, window names keep their case.
            if (const std::optional<QRect> place = ParseRect(value))
                settings.places.insert(key, *place);
            else
                settings.places.remove(key);
        }
    }
    return settings;
}

QByteArray DisplaySettingsText(const DisplaySettings& settings) {
    QString text = u"[Display]\nZoom=%1\nTheme=%2\n"_s
                       .arg(IsZoomStep(settings.zoom) ? settings.zoom : kDefaultZoom)
                       .arg(ThemeChoiceKey(settings.theme));
    if (!settings.places.isEmpty()) {
        text += u"\n[Windows]\n"_s;
        // QMap iterates in key order, so equal settings give identical text.
        for (auto place = settings.places.cbegin(); place != settings.places.cend(); ++place) {
            const QString& name = place.key();
            const QRect& r = place.value();
            if (!IsPlaceName(name) || r.width() <= 0 || r.height() <= 0) continue;
            // The chained arg calls rely on IsPlaceName: a name holding "%2" would have its own
            // text replaced by the next call.
            text += u"%1=%2,%3,%4,%5\n"_s.arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(
                r.height());
        }
    }
    return text.toUtf8();
}

DisplaySettings ReadDisplaySettings(const QString& path) {
    try {
        return ParseDisplaySettings(ReadTextFile(path));
    } catch (const std::exception&) {
        // A missing or unreadable file leaves the windows as designed.
        return DisplaySettings();
    }
}

void WriteDisplaySettings(const QString& path, const DisplaySettings& settings) {
    ReplaceTextFile(path, DisplaySettingsText(settings));
}

QString DisplaySettingsPath() {
    return QDir(SettingsFolder()).filePath(QString::fromUtf16(kDisplaySettingsFileName));
}

}  // namespace lanyue
