// Settings files: one «key=value» line per settings control of a window, in
// the GBK code page, CR LF after every line.
//
// A load reads the whole file into lines first (nothing changes when the
// file cannot be read), then sets the combo boxes and runs their change
// handlers, then the edits and check boxes. A save reads the old file, puts
// every entry in the place of each old line that begins with its key (or at
// the end), and replaces the file in one step. Lines are kept as the file's
// own bytes, so lines that belong to no control survive a save byte for byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "core/fields.h"
#include "core/form_values.h"
#include "core/text_file.h"

namespace lanyue {

// The lines of one settings file as raw GBK bytes, without line ends.
using SettingsLines = TextLines;

// Removes leading and trailing bytes of code 32 or below.
QByteArrayView TrimSettingsBytes(QByteArrayView bytes);

// A trimmed line matches a key when it begins with the key, byte for byte.
bool SettingsLineMatchesKey(QByteArrayView line, QByteArrayView key);

// A load takes at most this many GBK bytes of a value.
inline constexpr qsizetype kSettingsValueBytes = 10;

// The value text of a line: at most 10 bytes after the first "=" of the
// trimmed line (from its start when it holds no "="), a partial two-byte
// character at the cut dropped, then trimmed and decoded.
QString SettingsValueText(QByteArrayView line);

// The value text of the first line that matches the key.
std::optional<QString> FindSettingsValue(const SettingsLines& lines, const QString& key);

// Reads a whole file; "Cannot open file %s" when it is missing, unreadable or
// not a regular file of sane size.
SettingsLines ReadSettingsFile(const QString& path);
// The bytes of a file of these lines: CR LF after each.
QByteArray SettingsFileBytes(const SettingsLines& lines);
// Replaces the file with the lines, CR LF after each, in one step; "Cannot
// create file %s" when that fails, the old file left as it was.
void WriteSettingsFile(const QString& path, const SettingsLines& lines);

// The GBK bytes of a value as a save writes them after «key=»; fails with
// the save's error naming the key when the value has no GBK form or holds a
// line break or NUL.
QByteArray EncodeSettingsValue(const QString& key, const QString& value);

// Puts each entry («key=value») in the place of every old line that matches
// its key, or appends it when none does. Matching looks only at the old
// lines. Fails with an error naming the key when a value has no GBK form or
// holds a line break, so a save never writes a corrupted or lossy file.
SettingsLines MergeSettingsEntries(const SettingsLines& oldLines,
                                   const QList<std::pair<QString, QString>>& entries);

struct SettingsControl {
    QString name;  // the control's name, e.g. "edPGX"
    SettingsKind kind;

    friend bool operator==(const SettingsControl&, const SettingsControl&) = default;
};

// The key is the name less its kind prefix: 2 characters for an edit, 3 for
// a combo box or a check box.
QString SettingsKey(const SettingsControl& control);

// A window as the settings routines see it: its values, and the setters a
// load goes through.
class SettingsForm : public FormValues {
public:
    // Every edit, combo box and check box, in the window's component order.
    virtual QList<SettingsControl> settingsControls() const = 0;

    // Through the ordinary setters: an edit's change handler runs only when
    // its text really changes, a check box's only when its state changes.
    virtual void setEditText(const QString& name, const QString& text) = 0;
    virtual void setChecked(const QString& name, bool checked) = 0;
    // Selects an item; an index outside the items leaves none selected. Runs
    // no handler by itself.
    virtual void setComboIndex(const QString& name, int index) = 0;
    virtual void runComboChange(const QString& name) = 0;
};

// The value text a save writes for the control: an edit's text, a combo
// box's index, "1" or "0" for a check box.
QString ControlSettingsValue(const FormValues& form, const SettingsControl& control);

struct SettingsDifference {
    QString key;
    QString first, second;  // the value texts
};
// The controls whose value texts differ between two forms, in the order given.
QList<SettingsDifference> DifferingSettings(const QList<SettingsControl>& controls,
                                            const FormValues& first, const FormValues& second);

// Every control's «key, value» as a save writes them, in component order.
QList<std::pair<QString, QString>> FormSettingsEntries(const SettingsForm& form);

// The value text of a key, or nullopt when there is none.
using SettingsValueLookup = std::function<std::optional<QString>(const QString& key)>;
// Sets the controls as a load does: combo boxes first, each followed by its
// change handler, then edits and check boxes; a key without a value leaves
// its control as it is. Does nothing for a null form.
void ApplySettingsValues(SettingsForm* form, const SettingsValueLookup& valueOf);

// The value of a key among «key, value» pairs (the first of the key);
// the pairs must outlive the lookup.
SettingsValueLookup ValueAmong(const QList<std::pair<QString, QString>>& entries);

// Sets the controls from the bytes (or the lines) of a settings file, as a
// load from that file sets them.
void ApplySettingsBytes(SettingsForm* form, const QByteArray& bytes);
void ApplySettingsLines(SettingsForm* form, const SettingsLines& lines);

// Does nothing for a null form; raises "Cannot open file %s" before any
// control changes.
void LoadFormSettings(SettingsForm* form, const QString& path);

// Whether a load of these lines sets any of the controls.
bool HoldsAnySettingsKey(const SettingsLines& lines, const QList<SettingsControl>& controls);

// Does nothing for a null form; "Cannot open file %s" when an existing file
// cannot be read, "Cannot create file %s" when it cannot be written; the old
// file stays as it was on every failure. The bytes written.
QByteArray SaveFormSettings(SettingsForm* form, const QString& path);

// The default settings file of a window, in SettingsFolder(): beside the
// running executable unless that folder is not writable.
QString DefaultSettingsPath(const QString& fileName);

}  // namespace lanyue
