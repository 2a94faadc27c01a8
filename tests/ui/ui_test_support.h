// Shared by the window tests: every message box, error box and file dialog is
// captured here instead of waiting for a click.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/app.h"

namespace lanyue::test {

struct CapturedDialogs {
    QStringList messages;  // texts of message boxes, in order
    QStringList errors;    // texts of error boxes, full stop included
    QStringList titles;    // captions of both kinds, in order
    QList<ui::FileDialogRequest> openRequests;
    QList<ui::FileDialogRequest> saveRequests;
    QString nextOpenPath;  // answer of the next open dialog; empty cancels
    QString nextSavePath;  // answer of the next save dialog; empty cancels
};

// Installs capturing hooks and clears what was captured; returns the record.
CapturedDialogs& CaptureDialogs();

}  // namespace lanyue::test
