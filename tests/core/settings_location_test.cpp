/*
 * Checks how the settings folder is picked and how a folder is judged writable. The choice tests
 * build a fresh temporary tree for each row, hand ChooseSettingsFolder a probe that answers from
 * the row and records what it was asked, then look at the returned path and at the disk. The
 * writability tests put real paths to IsWritableFolder. Where permission bits exist, a run as root
 * asks through a forked child that has dropped its rights, because root's own answer would not
 * depend on the bits.
 */
#include "core/settings_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// global namespace beside QString, not in lanyue.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lanyue {
namespace {

enum class UserFolder { Existing, Missing, Uncreatable };
enum class Expected { Executable, User };

struct FolderCase {
    // Ends up in the test's name, so it must be unique within its table and hold only letters,
    // digits and underscores.
    const char* name;
    bool executableWritable;
    UserFolder userFolder;
    Expected expected;
    // The state on disk after the call, whoever made the folder: WritableUserFolderExisting
    // expects true although the executable's folder is chosen, because SetUp created the other
    // one.
    bool userFolderExistsAfter;
};

void PrintTo(const FolderCase& row, std::ostream* os) { *os << row.name; }

class SettingsFolderChoiceTest : public ::testing::TestWithParam<FolderCase> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no row runs on a half-built
    // tree.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        executable_ = root_.filePath("bin");
        ASSERT_TRUE(QDir().mkpath(executable_));
        switch (GetParam().userFolder) {
            case UserFolder::Existing:
                user_ = root_.filePath("home/.local/share/lanyue");
                ASSERT_TRUE(QDir().mkpath(user_));
                break;
            case UserFolder::Missing:
                // A new user: not even ~/.local/share exists yet.
                user_ = root_.filePath("home/.local/share/lanyue");
                break;
            case UserFolder::Uncreatable: {
                // Below a regular file: no user, root included, can create it.
                QFile blocker(root_.filePath("home"));
                // Opening for writing creates the file, and it stays when blocker closes at the
                // end of the block. With "home" a regular file, the path below it cannot become a
                // directory.
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                user_ = root_.filePath("home/.local/share/lanyue");
                break;
            }
        }
    }

    QTemporaryDir root_;
    QString executable_;
    QString user_;
};

TEST_P(SettingsFolderChoiceTest, PicksTheFolderAndCreatesTheUserOneOnlyWhenUsed) {
    const FolderCase& row = GetParam();
    QStringList asked;
    // The answer comes from the row, not from the disk: bin is an ordinary new folder in the
    // ReadOnly rows too.
    const QString chosen = ChooseSettingsFolder(executable_, user_, [&](const QString& folder) {
        asked.append(folder);
        return row.executableWritable;
    });
    EXPECT_EQ(chosen, row.expected == Expected::Executable ? executable_ : user_);
    // One question, about the executable's folder only. A second probe, or one for the user
    // folder, makes the lists differ.
    EXPECT_EQ(asked, QStringList{executable_});
    EXPECT_EQ(QFileInfo(user_).isDir(), row.userFolderExistsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsFolderChoiceTest,
    ::testing::Values(
        // A portable copy never touches the user's folder, even a missing one.
        FolderCase{"WritableUserFolderMissing", true, UserFolder::Missing, Expected::Executable,
                   false},
        FolderCase{"WritableUserFolderExisting", true, UserFolder::Existing, Expected::Executable,
                   true},
        FolderCase{"ReadOnlyUserFolderExisting", false, UserFolder::Existing, Expected::User, true},
        FolderCase{"ReadOnlyUserFolderMissing", false, UserFolder::Missing, Expected::User, true},
        FolderCase{"ReadOnlyUserFolderUncreatable", false, UserFolder::Uncreatable, Expected::User,
                   false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SettingsFolderWritableTest, TellsFoldersTheUserCanWriteFromOthers) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(IsWritableFolder(root.path()));
    EXPECT_FALSE(IsWritableFolder(root.filePath("missing")));
    QFile file(root.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(IsWritableFolder(file.fileName()));
}

// Permission bits and users are POSIX's; Windows decides by access control
// lists, which IsWritableFolder answers by creating a file.
#ifndef Q_OS_WIN
// IsWritableFolder as an ordinary user sees it. Root writes through any
// permission bits, so as root the question is asked in a child process that
// has become "nobody".
bool WritableForOrdinaryUser(const QString& folder) {
    if (geteuid() != 0) return IsWritableFolder(folder);
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid has given up root, setgid would no longer be
        // permitted. Exit code 2 keeps a failed switch apart from the answers 0 and 1.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // _exit leaves without running the exit handlers or flushing the buffers copied from the
        // parent test process.
        _exit(IsWritableFolder(folder) ? 0 : 1);
    }
    int status = 0;
    // A failed fork or wait gives false, and so does a child that ends by a signal or with a code
    // other than 0.
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct PermissionCase {
    const char* name;
    QFile::Permissions permissions;
    bool writable;
};

void PrintTo(const PermissionCase& row, std::ostream* os) { *os << row.name; }

class SettingsFolderPermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(SettingsFolderPermissionTest, FollowsThePermissionBits) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its folder for the owner alone. Without entry for others, "nobody" could
    // not reach bin, and WritableByAll would come back false whatever bits bin has.
    ASSERT_TRUE(QFile::setPermissions(root.path(), open));
    const QString bin = root.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::setPermissions(bin, GetParam().permissions));
    EXPECT_EQ(WritableForOrdinaryUser(bin), GetParam().writable);
    // Gives the owner write permission again before root deletes the tree, since entries cannot be
    // removed from a folder without it.
    QFile::setPermissions(bin, open);
}

// Octal 0555. WritableByAll adds the three write bits and so tests 0777.
constexpr auto kReadAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFolderPermissionTest,
                         ::testing::Values(PermissionCase{"WritableByAll",
                                                          kReadAndEnter | QFile::WriteOwner |
                                                              QFile::WriteGroup | QFile::WriteOther,
                                                          true},
                                           // /usr/bin as an ordinary user sees it.
                                           PermissionCase{"ReadOnly", kReadAndEnter, false}),
                         [](const auto& row) { return std::string(row.param.name); });

#endif

}  // namespace
}  // namespace lanyue
