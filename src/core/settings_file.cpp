#include "core/settings_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/numeric.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

struct Entry {
    QByteArray key;
    QByteArray line;  // «key=value»
};

[[noreturn]] void FailNoGbkForm(const QString& key) {
    throw Error(
        u"Cannot save the value of %1: it holds a character that GBK cannot store"_s.arg(key));
}

Entry EncodeEntry(const QString& key, const QString& value) {
    const QByteArray valueBytes = EncodeSettingsValue(key, value);
    const std::optional<QByteArray> keyBytes = EncodeGbk(key);
    if (!keyBytes) FailNoGbkForm(key);
    return {*keyBytes, *keyBytes + '=' + valueBytes};
}

}  // namespace

QByteArray EncodeSettingsValue(const QString& key, const QString& value) {
    // A line break or NUL inside a value would split the line or end the file
    // for the next load.
    for (QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            throw Error(
                u"Cannot save the value of %1: it holds a line break or a "
                "NUL character"_s.arg(key));
        }
    }
    std::optional<QByteArray> bytes = EncodeGbk(value);
    if (!bytes) FailNoGbkForm(key);
    return *std::move(bytes);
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
    return DecodeGbk(TrimSettingsBytes(CutGbk(value, kSettingsValueBytes)));
}

std::optional<QString> FindSettingsValue(const SettingsLines& lines, const QString& key) {
    const std::optional<QByteArray> keyBytes = EncodeGbk(key);
    if (!keyBytes) return std::nullopt;
    for (const QByteArray& line : lines) {
        if (SettingsLineMatchesKey(line, *keyBytes)) return SettingsValueText(line);
    }
    return std::nullopt;
}

namespace {

// The keys a pass over the lines looks for: each line is looked up by each
// of its beginnings as long as some key, so that a file is read in time that
// grows with its lines, not with its lines times the keys.
class KeyLookup {
public:
    // An empty key (a control whose key has no GBK form) matches nothing.
    explicit KeyLookup(const QList<QByteArray>& keys) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys[i].isEmpty()) continue;
            byKey_[keys[i]].append(i);
            if (!lengths_.contains(keys[i].size())) lengths_.append(keys[i].size());
        }
        std::sort(lengths_.begin(), lengths_.end());
    }

    // Calls found(i) for each key i that the line matches.
    template <class Found>
    void matches(QByteArrayView line, Found found) const {
        const QByteArrayView trimmed = TrimSettingsBytes(line);
        for (const qsizetype length : lengths_) {
            if (length > trimmed.size()) break;
            // A key is short: its beginning is looked up without a copy.
            const auto it = byKey_.constFind(QByteArray::fromRawData(trimmed.data(), length));
            if (it == byKey_.cend()) continue;
            for (const qsizetype key : *it) found(key);
        }
    }

private:
    QHash<QByteArray, QList<qsizetype>> byKey_;
    QList<qsizetype> lengths_;
};

}  // namespace

SettingsLines ReadSettingsFile(const QString& path) { return SplitTextLines(ReadTextFile(path)); }

QByteArray SettingsFileBytes(const SettingsLines& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";
    return bytes;
}

void WriteSettingsFile(const QString& path, const SettingsLines& lines) {
    ReplaceTextFile(path, SettingsFileBytes(lines));
}

SettingsLines MergeSettingsEntries(const SettingsLines& oldLines,
                                   const QList<std::pair<QString, QString>>& entries) {
    QList<Entry> encoded;
    QList<QByteArray> keys;
    for (const auto& [key, value] : entries) {
        encoded.append(EncodeEntry(key, value));
        keys.append(encoded.last().key);
    }
    // A line that several keys match takes the last of their entries, as if
    // each entry in turn replaced every line it matches.
    const KeyLookup lookup(keys);
    QList<bool> matched(encoded.size(), false);
    SettingsLines newLines = oldLines;
    for (qsizetype i = 0; i < oldLines.size(); ++i) {
        qsizetype last = -1;
        lookup.matches(oldLines[i], [&](qsizetype entry) {
            matched[entry] = true;
            last = std::max(last, entry);
        });
        if (last >= 0) newLines[i] = encoded[last].line;
    }
    for (qsizetype i = 0; i < encoded.size(); ++i)
        if (!matched[i]) newLines.append(encoded[i].line);
    return newLines;
}

QString SettingsKey(const SettingsControl& control) {
    return control.name.mid(control.kind == SettingsKind::Edit ? 2 : 3);
}

QString ControlSettingsValue(const FormValues& form, const SettingsControl& control) {
    switch (control.kind) {
        case SettingsKind::Edit:
            return form.editText(control.name);
        case SettingsKind::ComboBox:
            return QString::number(form.comboIndex(control.name));
        case SettingsKind::CheckBox:
            return form.isChecked(control.name) ? u"1"_s : u"0"_s;
    }
    return QString();
}

QList<SettingsDifference> DifferingSettings(const QList<SettingsControl>& controls,
                                            const FormValues& first, const FormValues& second) {
    QList<SettingsDifference> differences;
    for (const SettingsControl& control : controls) {
        QString a = ControlSettingsValue(first, control);
        QString b = ControlSettingsValue(second, control);
        if (a != b) differences.append({SettingsKey(control), std::move(a), std::move(b)});
    }
    return differences;
}

QList<std::pair<QString, QString>> FormSettingsEntries(const SettingsForm& form) {
    QList<std::pair<QString, QString>> entries;
    for (const SettingsControl& control : form.settingsControls())
        entries.append({SettingsKey(control), ControlSettingsValue(form, control)});
    return entries;
}

namespace {

// Sets the controls as a load does, each from valueAt(its index among
// `controls`): combo boxes first, each followed by its change handler, then
// edits and check boxes; nullopt leaves a control as it is.
template <typename ValueAt>
void ApplyValues(SettingsForm* form, const QList<SettingsControl>& controls, ValueAt valueAt) {
    // Combo boxes first: their handlers may fill edits (an armour set fills
    // the defence fields) that the values of the edits then overwrite.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const SettingsControl& control = controls[i];
        if (control.kind != SettingsKind::ComboBox) continue;
        const std::optional<QString> text = valueAt(i);
        if (!text) continue;
        std::int32_t index = -1;
        if (!TryStrToInt(*text, index)) index = -1;
        form->setComboIndex(control.name, index);
        form->runComboChange(control.name);
    }

    for (qsizetype i = 0; i < controls.size(); ++i) {
        const SettingsControl& control = controls[i];
        if (control.kind == SettingsKind::ComboBox) continue;
        const std::optional<QString> text = valueAt(i);
        if (!text) continue;
        if (control.kind == SettingsKind::Edit) {
            form->setEditText(control.name, *text);
        } else {
            form->setChecked(control.name, *text == u"1");
        }
    }
}

}  // namespace

void ApplySettingsValues(SettingsForm* form, const SettingsValueLookup& valueOf) {
    if (form == nullptr) return;
    const QList<SettingsControl> controls = form->settingsControls();
    ApplyValues(form, controls, [&](qsizetype i) { return valueOf(SettingsKey(controls[i])); });
}

SettingsValueLookup ValueAmong(const QList<std::pair<QString, QString>>& entries) {
    return [&entries](const QString& key) -> std::optional<QString> {
        for (const auto& [entryKey, value] : entries)
            if (entryKey == key) return value;
        return std::nullopt;
    };
}

namespace {

// The keys of a window's controls, prepared for a pass over a file's lines.
struct PreparedKeys {
    explicit PreparedKeys(const QList<SettingsControl>& controls_)
        : controls(controls_), lookup(KeysOf(controls_)) {}

    static QList<QByteArray> KeysOf(const QList<SettingsControl>& controls) {
        QList<QByteArray> keys;
        for (const SettingsControl& control : controls)
            keys.append(EncodeGbk(SettingsKey(control)).value_or(QByteArray()));
        return keys;
    }

    QList<SettingsControl> controls;
    KeyLookup lookup;  // a key's index is its control's
};

// A window's controls are the same load after load (a history of a thousand
// entries loads them a thousand times): the last ones are kept, for every
// thread. (Not per thread: MinGW's thread_local objects with a destructor
// crash a pool's thread as it ends.)
std::shared_ptr<const PreparedKeys> PreparedFor(const QList<SettingsControl>& controls) {
    static QMutex mutex;
    static std::shared_ptr<const PreparedKeys> last;
    const QMutexLocker lock(&mutex);
    if (!last || last->controls != controls) last = std::make_shared<const PreparedKeys>(controls);
    return last;
}

}  // namespace

void ApplySettingsLines(SettingsForm* form, const SettingsLines& lines) {
    if (form == nullptr) return;
    const std::shared_ptr<const PreparedKeys> keys = PreparedFor(form->settingsControls());
    const PreparedKeys& prepared = *keys;
    // Each control's first line, found in one pass.
    QList<qsizetype> firstLine(prepared.controls.size(), -1);
    qsizetype unmatched = firstLine.size();
    for (qsizetype i = 0; i < lines.size() && unmatched > 0; ++i) {
        prepared.lookup.matches(lines[i], [&](qsizetype key) {
            if (firstLine[key] >= 0) return;
            firstLine[key] = i;
            --unmatched;
        });
    }
    ApplyValues(form, prepared.controls, [&](qsizetype i) -> std::optional<QString> {
        if (firstLine[i] < 0) return std::nullopt;
        return SettingsValueText(lines[firstLine[i]]);
    });
}

void ApplySettingsBytes(SettingsForm* form, const QByteArray& bytes) {
    ApplySettingsLines(form, SplitTextLines(bytes));
}

bool HoldsAnySettingsKey(const SettingsLines& lines, const QList<SettingsControl>& controls) {
    const std::shared_ptr<const PreparedKeys> keys = PreparedFor(controls);
    bool found = false;
    for (qsizetype i = 0; i < lines.size() && !found; ++i)
        keys->lookup.matches(lines[i], [&found](qsizetype) { found = true; });
    return found;
}

void LoadFormSettings(SettingsForm* form, const QString& path) {
    if (form == nullptr) return;
    ApplySettingsLines(form, ReadSettingsFile(path));
}

QByteArray SaveFormSettings(SettingsForm* form, const QString& path) {
    if (form == nullptr) return {};
    const QFileInfo info(path);
    const SettingsLines oldLines =
        info.exists() && !info.isDir() ? ReadSettingsFile(path) : SettingsLines();

    // The whole new content is built (and checked) before the file is touched.
    const SettingsLines lines = MergeSettingsEntries(oldLines, FormSettingsEntries(*form));
    WriteSettingsFile(path, lines);
    return SettingsFileBytes(lines);
}

QString DefaultSettingsPath(const QString& fileName) { return SettingsFolder() + u'/' + fileName; }

}  // namespace lanyue
