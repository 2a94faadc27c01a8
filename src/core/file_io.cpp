/*
 * Builds the two failure messages and the name rules that a save relies on: which file behind a
 * link to replace, and which folder entries are its temporaries.
 */
#include "core/file_io.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace lanyue {

QString CannotOpenFileMessage(const QString& path) {
    return u"Cannot open file "_s + QDir::toNativeSeparators(path);
}

QString CannotCreateFileMessage(const QString& path) {
    return u"Cannot create file "_s + QDir::toNativeSeparators(path);
}

namespace file_io {

QString ResolveSymbolicLinks(const QString& path) {
    QFileInfo info(path);
    // The cap ends a cycle of links, which would otherwise loop forever; a path still a link after
    // 128 steps comes back as given.
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? path : info.filePath();
}

bool IsTemporaryOf(QByteArrayView entry, QByteArrayView name) {
    // Each sizeof counts the closing NUL, hence the − 1: 13 + 6 + 4 = 23 bytes beyond the name.
    const qsizetype length = name.size() + qsizetype(sizeof kTemporaryInfix - 1) +
                             kTemporaryRandom + qsizetype(sizeof kTemporarySuffix - 1);
    return entry.size() == length && entry.startsWith(name) &&
           entry.sliced(name.size()).startsWith(kTemporaryInfix) &&
           entry.endsWith(kTemporarySuffix);
}

}  // namespace file_io

}  // namespace lanyue
