// The application object's services: the title, the message box, the error
// box and the file dialogs, each reached through a replaceable hook so that
// tests capture them instead of waiting for a click; and the look that every
// window shares: the designed font, the style, Qt's own texts in Chinese.
#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include "core/numeric.h"

class QLineEdit;

namespace lanyue::ui {

struct FileDialogRequest {
    QString fileName;   // suggested name, may be empty
    QString directory;  // initial directory, may be empty
    QString filter;     // e.g. "*.txt(*.txt)", may be empty
    // A save over an existing file asks first; a settings save merges into
    // the file, so it does not.
    bool confirmOverwrite = false;
};

// A question about a list of changes, one row each, answered by applying
// them or not.
struct ChangesQuestion {
    QString title;        // the box's caption
    QString text;         // above the rows
    QStringList headers;  // the rows' column captions
    QList<QStringList> rows;
    QString acceptText;  // the button that applies them; the other one cancels
};

struct UiHooks {
    // A modal box with the text and one OK button. The real boxes show their
    // text as plain text, in the windows' font.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
    // The error box: error icon, the title as caption, the text (full stop already appended).
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showError;
    // The chosen path, or an empty text when the user cancels.
    std::function<QString(QWidget* parent, const FileDialogRequest& request)> chooseOpenFile;
    std::function<QString(QWidget* parent, const FileDialogRequest& request)> chooseSaveFile;
    // A modal box with the question's text, its rows as a table and two
    // buttons; true when the player applies.
    std::function<bool(QWidget* parent, const ChangesQuestion& question)> confirmChanges;
    // A modal box that asks for a name, `text` filled in; the name typed, or
    // nullopt when the player cancels.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text)>
        askName;
};

// The hooks in force; they start as the real message boxes and dialogs.
UiHooks& Hooks();
// Puts the real message boxes and dialogs back.
void ResetHooks();
// The executable's file name up to its first ".", first character unchanged,
// further letters lower-cased ("lanyue" gives "Lanyue").
QString ApplicationTitleFor(const QString& executableFileName);
// The title of the running program; the caption of every message and error box.
QString ApplicationTitle();

void ShowMessage(QWidget* parent, const QString& text);
// Asks through the hook whether to apply the changes.
bool ConfirmChanges(QWidget* parent, const ChangesQuestion& question);
// Asks through the hook for a name.
std::optional<QString> AskName(QWidget* parent, const QString& title, const QString& label,
                               const QString& text = {});

// The settings commands' dialogs; each gives the chosen path, or an empty
// text when the user cancels. The open dialog starts from the file chosen
// the time before (`lastChosen`, updated on a choice), or from the settings
// folder when that is not the executable's; the save dialog opens on the
// suggested name «<level>J<name>.txt» in the settings folder, each character
// that a file name cannot hold replaced by "_".
QString ChooseSettingsFileToLoad(QWidget* parent, QString& lastChosen);
QString ChooseSettingsFileToSave(QWidget* parent, const QString& level, const QString& name);
// Shows a message in the error box, with a full stop appended when it lacks one.
void ShowError(QWidget* parent, const QString& message);

// Shows the exception being handled in the error box, whatever its type;
// only inside a catch block.
void ShowCurrentError();

// Runs one handler and reports an error that ends it in the error box; the
// program goes on.
template <class Handler>
void RunHandler(QWidget* parent, Handler&& handler) {
    try {
        handler();
    } catch (const lanyue::Error& error) {
        ShowError(parent, error.message());
    } catch (const std::exception& error) {
        ShowError(parent, QString::fromUtf8(error.what()));
    }
}

// Sets an edit's text from the program (a load, a result, a spinner step) so
// that the edit shows the start of it; a plain setText puts the cursor at the
// end and shows only the end of a text wider than the edit.
void SetEditText(QLineEdit* edit, const QString& text);

// The application object: installs the windows' style and light theme
// (dark grey disabled text), and Qt's Chinese translation when it is there. Its notify is the
// safety net: an exception that escapes a handler anyway is reported instead
// of ending the process.
class LanyueApplication : public QApplication {
public:
    LanyueApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTranslator_;
};

// The designed font: "宋体", 12 pixels; where it is missing, a CJK face with
// the same half-width Latin glyphs, so that the designed label widths hold.
QFont DesignedFont();

// The font of the message and error boxes: the designed font until the
// display choices give the one of their zoom.
void SetBoxFont(const QFont& font);

}  // namespace lanyue::ui
