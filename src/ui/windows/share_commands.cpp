/*
 * Turns a window's sheet into clipboard text and back, and binds those commands to window actions.
 * A triggered action asks its window for a fresh SharedSheet, runs one command on it and passes
 * the returned line to the status callback. Copying encodes the form, while pasting decodes,
 * compares with the form, asks, and only then writes to it. Nothing is kept between commands.
 */
#include "ui/windows/share_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/share_text.h"
#include "ui/base/app.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

void ToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// Without a clipboard the result is an empty string, which the reader then gets like any other
// text.
QString FromClipboard() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

// A value that a settings file cannot hold has no code either.
QString NoCodeText(const Error& error) { return u"无法生成配置口令："_s + error.message(); }

}  // namespace

QString CopyShareCode(const SharedSheet& sheet) {
    try {
        const QString code = MakeShareCode(sheet.window, sheet.form, sheet.armourSets);
        // Reached only once the code exists, so an Error leaves the clipboard's text as it was.
        ToClipboard(code);
        return u"已复制配置口令（%1 个字符）"_s.arg(code.size());
    } catch (const Error& error) {
        return NoCodeText(error);
    }
}

QString PasteShareCode(QWidget* window, const SharedSheet& sheet) {
    const ShareCodeReading reading = ReadShareCode(FromClipboard(), sheet.window, sheet.armourSets);
    if (reading.fault == ShareCodeFault::NoCode) return u"剪贴板中没有找到配置口令"_s;
    if (reading.fault) return ShareCodeFaultText(*reading.fault, sheet.window);

    // Compared before anything is applied, so the question can show both values; an empty list
    // ends here, without a question or a replacement step.
    const QList<ShareCodeChange> changes =
        ShareCodeChanges(sheet.window, sheet.form, reading, sheet.armourSets);
    if (changes.isEmpty()) return u"配置口令与当前数据相同，没有改变"_s;
    ChangesQuestion question;
    question.title = u"粘贴口令"_s;
    question.text = u"应用这个配置口令？它改变以下 %1 项："_s.arg(changes.size());
    question.headers = {u"项目"_s, u"现在"_s, u"口令中"_s};
    for (const ShareCodeChange& change : changes)
        question.rows.append({change.caption, change.before, change.after});
    question.acceptText = u"应用"_s;
    if (!ConfirmChanges(window, question)) return u"没有应用配置口令"_s;
    // Holds references to this call's sheet and reading, so sheet.replace must run it before
    // returning and not store it.
    const auto apply = [&sheet, &reading] { ApplyShareCode(&sheet.form, reading); };
    if (sheet.replace)
        sheet.replace(u"口令"_s, apply);
    else
        apply();
    return u"已应用配置口令：改变了 %1 项"_s.arg(changes.size());
}

QString CopyResultSummary(const SharedSheet& sheet) {
    try {
        ToClipboard(ResultSummary(sheet.form, sheet.armourSets));
        return u"已复制结果和配置口令"_s;
    } catch (const Error& error) {
        return NoCodeText(error);
    }
}

void AddShareActions(QWidget* window, std::function<SharedSheet()> sheet,
                     std::function<void(const QString&)> say, bool summary) {
    auto add = [&](const QString& text, const QKeySequence& keys,
                   QString (*command)(QWidget*, const SharedSheet&)) {
        auto* action = new QAction(text, window);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // This lambda outlives the call and so copies what it needs; with the window as context,
        // the connection ends when the window is destroyed.
        QObject::connect(action, &QAction::triggered, window,
                         [window, sheet, say, command] { say(command(window, sheet())); });
        window->addAction(action);
    };
    // The captureless lambda drops the unused widget to fit the command pointer's signature.
    add(u"复制口令"_s, CopyShareCodeKeys(),
        [](QWidget*, const SharedSheet& shared) { return CopyShareCode(shared); });
    add(u"粘贴口令…"_s, PasteShareCodeKeys(), PasteShareCode);
    if (summary)
        add(u"复制结果"_s, CopyResultSummaryKeys(),
            [](QWidget*, const SharedSheet& shared) { return CopyResultSummary(shared); });
}

QKeySequence CopyShareCodeKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C); }
QKeySequence PasteShareCodeKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V); }
QKeySequence CopyResultSummaryKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R); }

}  // namespace lanyue::ui
