/*
 * Cuts raw bytes into lines in a single pass, with no decoding. Each line is copied out, so the
 * result does not depend on the caller's buffer.
 */
#include "core/text_file.h"

namespace lanyue {

TextLines SplitTextLines(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes = bytes.first(nul);

    TextLines lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.sliced(start, i - start).toByteArray());
            ++i;
            // CR LF counts as one end: "a\r\nb" gives two lines, while "a\n\rb" gives three, the
            // middle one empty.
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.append(bytes.sliced(start).toByteArray());
    return lines;
}

}  // namespace lanyue
