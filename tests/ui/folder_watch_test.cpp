// The watch on the folders of 方案, 对手 and 历史: a file changed in place (a
// copy over a build, an entry appended to a history) is told as well as a
// file added, also after the file was replaced by a rename.
#include "ui/base/folder_watch.h"

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

void Write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(FolderWatchTest, TellsAFileChangedInPlace) {
    QTemporaryDir dir;
    const QString build = dir.filePath(u"火攻流.txt"_s);
    Write(build, "DJ=1\r\n", QIODevice::Truncate);
    FolderWatch watch({dir.path()});
    watch.setFiles({build});
    int told = 0;
    QObject::connect(&watch, &FolderWatch::changed, [&told] { ++told; });

    // Each change is told, however many times a burst of them is.
    auto toldAfter = [&told](int before) {
        return QTest::qWaitFor([&told, before] { return told > before; }, 10000);
    };
    Write(build, "DJ=99\r\n", QIODevice::Truncate);  // in place, as cp does
    ASSERT_TRUE(toldAfter(0));

    // Replaced by a rename, as a save does: the new file is watched in turn.
    Write(dir.filePath(u"new"_s), "DJ=2\r\n", QIODevice::Truncate);
    ASSERT_TRUE(QFile::remove(build));
    int before = told;
    ASSERT_TRUE(QFile::rename(dir.filePath(u"new"_s), build));
    ASSERT_TRUE(toldAfter(before));
    // Once the rename has been told (and the new file watched), an append.
    before = told;
    Write(build, "LL=5\r\n", QIODevice::Append);
    ASSERT_TRUE(toldAfter(before));
}

}  // namespace
}  // namespace lanyue::ui
