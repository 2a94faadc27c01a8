/*
 * Lists, reads, writes, renames and deletes the named .txt settings files of a folder, and
 * evaluates builds against opponents. Reading goes from ListKeptFiles through ReadOpponent to
 * lists of key and value pairs, which ApplyOpponent lays over a copy of a build before
 * EvaluateSheet runs. The saving, renaming and deleting commands first pass their path through
 * NotAFileProblem, then touch the disk, and the saving and renaming ones turn a failure into an
 * Error with a reason. The one piece of shared state is the replaceable trash function behind
 * Trash(), which DeleteKeptFile tries before its own folder.
 */
#include "core/builds.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

#include "core/failure_reason.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// Matched case-sensitively and appended as it stands, so a listed name put through KeptFilePath
// gives back the same file name.
constexpr QStringView kSuffix = u".txt";

// What Windows keeps for its devices, with or without an extension: CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, and COM and LPT followed by a digit 0 to 9
// or a superscript ¹ ² ³.
bool IsReservedOnWindows(QStringView name) {
    // Only the part before the first dot counts, without blanks around it and in capitals: "nul
    // .old" is tested as "NUL".
    const qsizetype dot = name.indexOf(u'.');
    const QString base = (dot < 0 ? name : name.first(dot)).trimmed().toString().toUpper();
    static const QStringList reserved = {u"CON"_s, u"PRN"_s,    u"AUX"_s,
                                         u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
    if (reserved.contains(base)) return true;
    // Exactly four characters: "com1" is reserved, while "COM10" and "COM" are ordinary names.
    return base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s)) &&
           ((base[3] >= u'0' && base[3] <= u'9') || QStringView(u"¹²³").contains(base[3]));
}

// A character that shows nothing: a blank, a control or a format character
// such as the zero-width space.
bool ShowsNothing(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_Control || !c.isPrint();
}

}  // namespace

QString BuildsFolder() { return SettingsFolder() + u'/' + QString::fromUtf16(kBuildsFolderName); }

QString OpponentsFolder() {
    return SettingsFolder() + u'/' + QString::fromUtf16(kOpponentsFolderName);
}

std::optional<QString> NotAFileProblem(const QString& path) {
    const QFileInfo info(path);
    // Links are tested before exists(), which follows them: a dangling link does not "exist" and
    // would otherwise pass as a free path.
    if (info.isSymLink() || info.isJunction()) return u"不是普通文件"_s;
    if (info.exists() && !info.isFile()) return u"不是普通文件"_s;
    return std::nullopt;
}

QList<KeptFile> ListKeptFiles(const QString& folder) {
    QList<KeptFile> files;
    const QDir dir(folder);
    // Links too, dangling ones included, to say what they are.
    for (const QFileInfo& info : dir.entryInfoList(
             {u"*.txt"_s}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // QDir matches name filters without regard to case, so "A.TXT" arrives here too; it is
        // dropped because KeptFilePath would rebuild its name as "A.txt", another file on a
        // case-sensitive system.
        if (!info.fileName().endsWith(kSuffix)) continue;
        files.append({info.fileName().chopped(kSuffix.size()), info.filePath(),
                      NotAFileProblem(info.filePath())});
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    std::stable_sort(files.begin(), files.end(), [&collator](const KeptFile& a, const KeptFile& b) {
        const int order = collator.compare(a.name, b.name);
        // Names the collator holds equal are ordered by their code units, so the result does not
        // hang on the order the directory is read in.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return files;
}

// The first rule broken decides the message. The blank test comes before the comparison with the
// trimmed name, so a name of spaces alone is called empty rather than badly spaced.
std::optional<QString> KeptNameProblem(QStringView name) {
    if (name.trimmed().isEmpty()) return u"名字不能是空的"_s;
    if (name.trimmed() != name) return u"名字的前后不能有空格"_s;
    for (const QChar c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return u"名字里不能有 \\ / : * ? \" < > | 这些字符"_s;
        // A tab or a line break would also split lanyue-cli table's columns.
        if (c.category() == QChar::Other_Control) return u"名字里不能有制表符、换行等控制字符"_s;
    }
    // Catches what trimming leaves behind, such as a name made only of zero-width spaces.
    if (std::all_of(name.begin(), name.end(), ShowsNothing)) return u"名字里没有看得见的字"_s;
    if (name.endsWith(u'.')) return u"名字不能以“.”结尾"_s;
    if (IsReservedOnWindows(name)) return u"“%1”是 Windows 留给设备的名字"_s.arg(name);
    // A file name holds at most 255 bytes on Linux, ".txt" and the save's
    // temporary name beside it included.
    const qsizetype temporary = qsizetype(std::strlen(file_io::kTemporaryInfix)) +
                                file_io::kTemporaryRandom +
                                qsizetype(std::strlen(file_io::kTemporarySuffix));
    // Counted in UTF-8 bytes, not characters: 84 common Chinese characters take 252 bytes, and
    // with the 4 of ".txt" they are over the limit even before the temporary part is added.
    if (name.toUtf8().size() + kSuffix.size() + temporary > 255) return u"名字太长"_s;
    return std::nullopt;
}

QString KeptFilePath(const QString& folder, const QString& name) {
    return folder + u'/' + name + kSuffix;
}

// A failed read raises out of here, whereas ReadBuildOnto turns it into a problem text.
MemoryForm LoadBuild(const QString& path) {
    MemoryForm form(kMainFields);
    LoadFormSettings(&form, path);
    return form;
}

BuildReading ReadBuildOnto(const QString& path, const MemoryForm& onto) {
    if (std::optional<QString> problem = NotAFileProblem(path)) return {std::nullopt, *problem};
    SettingsLines lines;
    try {
        lines = ReadSettingsFile(path);
    } catch (const Error&) {
        return {std::nullopt, u"无法读取："_s + ReadProblem(path)};
    }
    // Tested before anything is applied: a text file without a known key would otherwise come back
    // as an unchanged copy of the sheet and look like a successful load.
    if (!HoldsAnySettingsKey(lines, onto.settingsControls()))
        return {std::nullopt, u"不是设置文件"_s};
    // The values go onto a copy, so the caller's sheet stays as it was whatever the file holds.
    MemoryForm sheet = onto;
    ApplySettingsLines(&sheet, lines);
    return {std::move(sheet), {}};
}

Opponent ReadOpponent(const KeptFile& file) {
    const SettingsLines lines = ReadSettingsFile(file.path);
    Opponent opponent{file.name, {}};
    for (const Field* field : kOpponentFields) {
        if (std::optional<QString> value = FindSettingsValue(lines, field->keyText()))
            opponent.values.append({field->keyText(), *std::move(value)});
    }
    return opponent;
}

QList<Opponent> ReadOpponents(const QString& folder, QStringList* problems) {
    QList<Opponent> opponents;
    for (const KeptFile& file : ListKeptFiles(folder)) {
        // ReadOpponent opens its path without looking at what stands there, so entries with a
        // problem have to be left out here.
        if (file.problem) continue;
        try {
            Opponent opponent = ReadOpponent(file);
            if (!opponent.values.isEmpty()) opponents.append(std::move(opponent));
        } catch (const Error&) {
            // One unreadable file does not end the loop; without a problems list it is passed over
            // silently.
            if (problems)
                *problems << u"无法读取对手「%1」：%2"_s.arg(file.name, ReadProblem(file.path));
        }
    }
    return opponents;
}

void ApplyOpponent(SettingsForm* form, const Opponent& opponent) {
    ApplySettingsValues(form, ValueAmong(opponent.values));
}

bool HoldsOpponent(const FormValues& form, const Opponent& opponent) {
    // all_of is true for an empty list, so without this an opponent with no values would match any
    // form.
    if (opponent.values.isEmpty()) return false;
    return std::all_of(opponent.values.begin(), opponent.values.end(), [&form](const auto& entry) {
        // The field is used without a null test, so the values may hold only keys found in
        // kMainFields; ReadOpponent takes them from kOpponentFields. The comparison is of texts,
        // so "10" and "010" differ.
        const Field* field = FieldForKey(kMainFields, entry.first);
        return form.editText(field->controlName()) == entry.second;
    });
}

const Opponent* HeldOpponent(const FormValues& form, const QList<Opponent>& opponents) {
    // The pointer leads into the caller's list and lasts only while that list is unchanged. Of two
    // opponents with equal values the earlier one is returned.
    for (const Opponent& opponent : opponents)
        if (HoldsOpponent(form, opponent)) return &opponent;
    return nullptr;
}

void SaveOpponent(const FormValues& form, const QString& path) {
    QList<std::pair<QString, QString>> entries;
    for (const Field* field : kOpponentFields)
        entries.append({field->keyText(), form.editText(field->controlName())});
    const QFileInfo info(path);
    // The old lines are read before the write starts, so if that read raises an Error nothing has
    // been written yet.
    const SettingsLines oldLines =
        info.exists() && !info.isDir() ? ReadSettingsFile(path) : SettingsLines();
    WriteSettingsFile(path, MergeSettingsEntries(oldLines, entries));
}

namespace {

// The folder exists, so that a file can be written into it.
void MakeFolder(const QString& folder) {
    const QFileInfo info(folder);
    // Refuses a linked folder as well, since files saved under it would land somewhere else.
    if (info.isSymLink() || info.isJunction() || (info.exists() && !info.isDir()))
        throw Error(u"不是普通文件夹"_s);
    if (!QDir().mkpath(folder)) throw Error(WriteProblem(folder));
}

// A file may be written at `path` only as a regular file or a new one.
void CheckWritable(const QString& path) {
    if (std::optional<QString> problem = NotAFileProblem(path)) throw Error(*problem);
}

// Runs a save of `path`: a failure of the file is said with why; a value the
// file cannot hold names itself.
template <typename Save>
void SaveSayingWhy(const QString& path, Save save) {
    try {
        save();
    } catch (const Error& error) {
        const std::optional<FileFailure> failure = FileFailureOf(error.message(), path);
        // An Error that is not about the file at this path goes on unchanged, so its own message
        // survives.
        if (!failure) throw;
        throw Error(failure->reason);
    }
}

}  // namespace

void SaveKeptBuild(SettingsForm& sheet, const QString& folder, const QString& name) {
    MakeFolder(folder);
    const QString path = KeptFilePath(folder, name);
    // An existing regular file passes this check and is saved over, unlike in SaveKeptOpponent.
    // The name is taken as given, so KeptNameProblem is for the caller to ask beforehand.
    CheckWritable(path);
    SaveSayingWhy(path, [&] { SaveFormSettings(&sheet, path); });
}

void SaveKeptOpponent(const FormValues& sheet, const QString& folder, const QString& name) {
    MakeFolder(folder);
    const QString path = KeptFilePath(folder, name);
    CheckWritable(path);
    // A plain exists() is enough here, because CheckWritable has already refused links, dangling
    // ones included.
    if (QFileInfo::exists(path)) throw Error(u"已有同名的文件"_s);
    SaveSayingWhy(path, [&] { SaveOpponent(sheet, path); });
}

KeptFile RenameKeptFile(const KeptFile& file, const QString& name) {
    CheckWritable(file.path);
    // CheckWritable accepts a path where nothing stands, so a file that has vanished since it was
    // listed is caught here.
    if (!QFileInfo::exists(file.path)) throw Error(u"不存在"_s);
    const QString folder = QFileInfo(file.path).path();
    const QString target = KeptFilePath(folder, name);
    // Exists() follows links: a dangling link is taken too.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw Error(u"已有同名的文件"_s);
    if (!QFile::rename(file.path, target)) throw Error(WriteProblem(target));
    return {name, target};
}

std::vector<SheetEvaluation> EvaluateMatrix(const std::vector<MemoryForm>& builds,
                                            const QList<Opponent>& opponents,
                                            std::stop_token stop) {
    std::vector<SheetEvaluation> cells;
    // With no opponents there is still one cell per build, hence the factor of at least 1.
    cells.reserve(builds.size() * std::max<std::size_t>(1, opponents.size()));
    for (const MemoryForm& build : builds) {
        if (opponents.isEmpty()) {
            if (stop.stop_requested()) break;
            cells.push_back(EvaluateSheet(build));
            continue;
        }
        for (const Opponent& opponent : opponents) {
            // The cells so far are a prefix of the full matrix, so the place of a cell still tells
            // its pair: with 3 opponents, cell 5 is build 1 against opponent 2, counting from 0.
            if (stop.stop_requested()) return cells;
            // A fresh copy for each pair: an opponent may lack some keys, and on a shared form
            // those fields would keep the previous opponent's values.
            MemoryForm against = build;
            ApplyOpponent(&against, opponent);
            cells.push_back(EvaluateSheet(against));
        }
    }
    return cells;
}

namespace {

std::optional<QString> MoveToDesktopTrash(const QString& path) {
#ifndef Q_OS_WIN
    // Qt finds the desktop's trash in the user's data folder only when that
    // folder is there; without it Qt 6.4 "trashes" into files/ and info/ of
    // the current folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool trashable = !data.isEmpty() && QDir().mkpath(data);
#else
    const bool trashable = true;
#endif
    QString trashed;
    if (trashable && QFile::moveToTrash(path, &trashed) && QFileInfo(trashed).isAbsolute())
        return trashed;
    return std::nullopt;
}

TrashFile& Trash() {
    // Starts out empty, which DeleteKeptFile takes to mean the desktop's own trash.
    static TrashFile trash;
    return trash;
}

}  // namespace

void SetTrashForTests(TrashFile trash) { Trash() = std::move(trash); }

std::optional<QString> DeleteKeptFile(const QString& path) {
    // NotAFileProblem lets a missing path through; isFile() rules that out.
    if (NotAFileProblem(path) || !QFileInfo(path).isFile()) return std::nullopt;
    // No place returned, from either kind of trash, leads on to the folder beside the file.
    if (std::optional<QString> trashed = Trash() ? Trash()(path) : MoveToDesktopTrash(path))
        return trashed;
    const QFileInfo info(path);
    QDir deleted(info.dir().filePath(QString::fromUtf16(kDeletedFolderName)));
    // A link named 已删除 would take the file out of the folder.
    const QFileInfo deletedInfo(deleted.path());
    if (deletedInfo.isSymLink() || deletedInfo.isJunction() ||
        (deletedInfo.exists() && !deletedInfo.isDir()))
        return std::nullopt;
    // Makes the folder itself, and succeeds as well when it is already there.
    if (!deleted.mkpath(u"."_s)) return std::nullopt;
    QString target = deleted.filePath(info.fileName());
    // Numbers start at 2 and go before the last extension: "a.b.txt" becomes "a.b (2).txt", then
    // "a.b (3).txt", so files deleted earlier are kept.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = deleted.filePath(info.completeBaseName() + u" (%1)."_s.arg(n) + info.suffix());
    return QFile::rename(path, target) ? std::optional(target) : std::nullopt;
}

}  // namespace lanyue
