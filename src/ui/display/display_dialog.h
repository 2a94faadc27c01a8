// The "显示" dialog: zoom and theme, applied as they are picked, and why
// lanyue.ini could not be written, when it could not.
#pragma once

class QWidget;

namespace lanyue::ui {

void ShowDisplayDialog(QWidget* parent);

}  // namespace lanyue::ui
