// A folder of its own for each file test, and the two contents a save swaps.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lanyue::test {

// A settings file of the usual size, well under any write buffer.
inline const QByteArray kOld = QByteArray("LL=10\r\nTP=10\r\n").repeated(25);
inline const QByteArray kNew = QByteArray("LL=99\r\nTP=99\r\n").repeated(25);

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("config.txt");
    }
    void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    QStringList Entries() const {
        QStringList names =
            QDir(dir_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort);
        names.sort();
        return names;
    }
    // The messages name files as the platform writes them.
    static QString CannotOpen(const QString& path) {
        return "Cannot open file " + QDir::toNativeSeparators(path);
    }
    static QString CannotCreate(const QString& path) {
        return "Cannot create file " + QDir::toNativeSeparators(path);
    }
    // 历史's words for the same, with why.
    static QString HistoryNotWritten(const QString& path, const QString& why) {
        return QStringLiteral("无法写入历史文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
    }

    QTemporaryDir dir_;
    QString path_;
};

}  // namespace lanyue::test
