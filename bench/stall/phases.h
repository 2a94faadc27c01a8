// The stall benchmark's measures, each run inside one start of the
// calculator (ui/windows/startup.h) on the settings folder beside its
// executable. A measure prints its figures as one line "@stall {json}" on
// stdout and ends the program; a step that overruns its time ends it from a
// watchdog thread with the figures so far, even while the windows' thread is
// stuck in one long stall.
//
// The windows are reached by their objects' names and through
// QAbstractItemView and QAbstractItemModel only, so that a table on Qt's
// model/view serves as well as a QTableWidget.
#pragma once

#include <QString>

namespace lanyue::bench {

struct PhaseOptions {
    // "typing": 分析 open with `tab` in front, keys typed into 力量.
    // "history": 历史's first show, its file holding `entries` entries.
    // "press": `presses` presses of 计算, 力量 changed before each.
    QString phase;
    QString tab;  // the caption of the tab in front
    int keys = 20;
    int keyIntervalMs = 250;
    int entries = 0;
    int presses = 10;
    int capMs = 60000;  // the longest a tab may take to settle or 历史 to fill
    // Where typing writes its window and every stall of 1 ms or more, in
    // seconds of the system clock (strace's).
    QString stallLog;
};

// Returns the program's exit code.
int RunPhase(int& argc, char** argv, const PhaseOptions& options);

}  // namespace lanyue::bench
