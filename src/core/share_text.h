// What the windows make of a 配置口令 beyond the code itself: the changes a
// code would make to a sheet, written as the player knows the values, the
// code put on a sheet as a load puts a file, and the summary of a sheet's
// results that a player pastes into a forum post, with the code at its end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/form_values.h"
#include "core/settings_file.h"
#include "core/share_code.h"

namespace lanyue {

// Sets a form's controls to the values a code carries, as a load sets them
// from a file: combo boxes first with their change handlers, then the rest.
void ApplyShareCode(SettingsForm* form, const ShareCodeReading& reading);

struct ShareCodeChange {
    QString key;
    QString caption;  // the field's caption: "力量", "转生", "到达等级普攻下限"
    QString before;   // as ShownSettingValue writes them
    QString after;
};
// The fields whose values a code changes, in component order. `armourSets`
// is the list the form's set choice indexes (the receiver's).
QList<ShareCodeChange> ShareCodeChanges(ShareWindow window, const SettingsForm& current,
                                        const ShareCodeReading& reading,
                                        const QStringList& armourSets = {});

// The results of a main-window sheet as plain text, one "\n" after each
// line: the level, rebirth tier and enlightenment, the four attributes, the
// twelve figures four to a line, the damage line as the log writes it, and
// the sheet's code. A sheet whose press stops says what stopped it in place
// of the figures. Raises the save's error when a value has no code.
QString ResultSummary(const FormValues& form, const QStringList& armourSets = {});

}  // namespace lanyue
