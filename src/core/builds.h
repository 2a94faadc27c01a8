// 方案 and 对手: the builds and the opponents a player keeps, each a settings
// file in a folder beside config.txt. A build is a whole main-window sheet in
// the settings file format, so any copy loads it with 装载配置 and any
// settings file dropped into the folder is a build; an opponent is a file
// holding the seven keys of 伤害计算 (other keys are ignored). The matrix puts
// every build against every opponent: the opponent's values over the build's,
// then the same evaluation as a press of "计算".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"

namespace lanyue {

inline constexpr char16_t kBuildsFolderName[] = u"方案";
inline constexpr char16_t kOpponentsFolderName[] = u"对手";
// Where a deleted file goes when the desktop has no trash, inside its folder.
inline constexpr char16_t kDeletedFolderName[] = u"已删除";

// The folders in SettingsFolder(); not created until something is saved there.
QString BuildsFolder();
QString OpponentsFolder();

// The fields an opponent holds, in component order (the order a file of
// them is written in).
inline constexpr std::array<const Field*, 7> kOpponentFields = {
    &main_field::DFFY, &main_field::DFYF, &main_field::DFDJ, &main_field::DFSHJM,
    &main_field::Hit,  &main_field::JNGJ, &main_field::FJSH,
};

// A file of one of the folders.
struct KeptFile {
    QString name;  // the file's name without ".txt"
    QString path;
    // Why it is no build or opponent though it is named like one: «不是普通文件»
    // for a link, a junction, a folder or a device, which are never opened.
    std::optional<QString> problem = std::nullopt;
};

// What is named *.txt directly in a folder (none when it is missing), by
// name as a player sorts them: "方案2" before "方案10". Anything but a
// regular file is listed with its problem.
QList<KeptFile> ListKeptFiles(const QString& folder);

// «不是普通文件» unless a regular file (not a link) or nothing stands at
// `path`: a file of the folders is read and written only as itself, never
// through a link to somewhere else.
std::optional<QString> NotAFileProblem(const QString& path);

// Why a player's name cannot name a file in these folders on every system
// the program runs on, in the player's words; nullopt when it can.
std::optional<QString> KeptNameProblem(QStringView name);

// folder/name.txt
QString KeptFilePath(const QString& folder, const QString& name);

// A build: the designed values with the file loaded over them, as 装载配置
// loads it. Raises "Cannot open file %s".
MemoryForm LoadBuild(const QString& path);

// A build as 载入 puts it on `onto` (the current sheet): a file holding some
// keys changes only those, as a load does. Without a sheet, why the file
// cannot be one: «无法读取：权限不足» (any reason of ReadProblem), «不是普通文件»,
// or «不是设置文件» for a file that holds no main-window key.
struct BuildReading {
    std::optional<MemoryForm> sheet;
    QString problem;
};
BuildReading ReadBuildOnto(const QString& path, const MemoryForm& onto);

struct Opponent {
    QString name;
    // The seven keys the file holds, with their values as a load reads
    // them, in kOpponentFields' order; a key the file lacks is not here.
    QList<std::pair<QString, QString>> values;
};
// Raises "Cannot open file %s".
Opponent ReadOpponent(const KeptFile& file);

// The opponents of a folder that can be read and hold at least one of the
// seven keys; `problems` gets «无法读取对手「名」：原因» for each regular file
// that cannot be read.
QList<Opponent> ReadOpponents(const QString& folder, QStringList* problems = nullptr);

// Sets the opponent's values on a form as a load sets them; the fields it
// lacks stay as they are.
void ApplyOpponent(SettingsForm* form, const Opponent& opponent);
// True when every value the opponent holds is the form's (and it holds one).
bool HoldsOpponent(const FormValues& form, const Opponent& opponent);
// The first opponent whose values the form holds; nullptr when none is.
const Opponent* HeldOpponent(const FormValues& form, const QList<Opponent>& opponents);

// Writes the form's seven opponent values into the file (other lines of an
// old file stay), in one step: "Cannot create file %s" when that fails.
void SaveOpponent(const FormValues& form, const QString& path);

// Every build against every opponent, builds outer: builds.size() ×
// opponents.size() evaluations, or one per build when there is no opponent.
// Stops early (returning what it has) when asked to.
std::vector<SheetEvaluation> EvaluateMatrix(const std::vector<MemoryForm>& builds,
                                            const QList<Opponent>& opponents,
                                            std::stop_token stop = {});

// The commands on the folders' files. Each acts only on a regular file
// directly in its folder, never through a link, and raises an Error whose
// message is why it failed in the player's words («已有同名的文件»,
// «不是普通文件», «权限不足», «磁盘已满» …), the file left as it was.

// Saves the sheet as the build `name` (the folder made when missing): the
// settings file 保存配置 writes, an old file's other lines kept.
void SaveKeptBuild(SettingsForm& sheet, const QString& folder, const QString& name);
// Saves the seven opponent values as the opponent `name`, a new file.
void SaveKeptOpponent(const FormValues& sheet, const QString& folder, const QString& name);
// Gives the file a new name in its folder; a name taken is refused.
KeptFile RenameKeptFile(const KeptFile& file, const QString& name);

// Moves a file to the desktop's trash, or where there is none into the
// folder 已删除 beside it (under a free name), which must be a real folder;
// the place it went, or nullopt when neither worked (or the path is no
// regular file).
std::optional<QString> DeleteKeptFile(const QString& path);

// Replaces the desktop's trash that DeleteKeptFile tries first: the place
// the file went, nullopt for no trash; an empty function puts the real one
// back. Window tests under Wine use none, since the shell's recycle bin
// keeps a program with windows from ending there.
using TrashFile = std::function<std::optional<QString>(const QString& path)>;
void SetTrashForTests(TrashFile trash);

}  // namespace lanyue
