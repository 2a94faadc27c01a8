// GBK text files, the settings files and the armour set list: their lines,
// and, from the headers below, their code page and the two file operations.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "core/file_io.h"
#include "core/gbk.h"

namespace lanyue {

// The lines of a file as raw GBK bytes, without line ends.
using TextLines = QList<QByteArray>;

// A line ends at CR LF, a lone CR or a lone LF; the first NUL byte ends the
// text; a line end at the very end adds no empty line.
TextLines SplitTextLines(QByteArrayView bytes);

}  // namespace lanyue
