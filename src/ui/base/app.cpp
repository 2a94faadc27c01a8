#include "ui/base/app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/settings_location.h"
#include "ui/base/accessibility.h"
#include "ui/base/style.h"
#include "ui/base/theme.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

std::optional<QFont>& BoxFont() {
    static std::optional<QFont> font;
    return font;
}

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Messages quote what the user typed; a typed "<b>" is text, not markup.
    box.setTextFormat(Qt::PlainText);
    // A box is a window of its own and would not inherit the windows' font.
    box.setFont(BoxFont().value_or(DesignedFont()));
    // A screen reader that reads only the box's name and description still
    // hears the message, not just the title.
    box.setAccessibleDescription(text);
    box.exec();
}

bool AskAboutChanges(QWidget* parent, const ChangesQuestion& question) {
    QDialog box(parent);
    box.setWindowTitle(question.title);
    box.setFont(BoxFont().value_or(DesignedFont()));
    auto* layout = new QVBoxLayout(&box);
    auto* text = new QLabel(question.text, &box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* table = new QTableWidget(int(question.rows.size()), int(question.headers.size()), &box);
    table->setObjectName(u"tblChanges"_s);
    table->setAccessibleName(question.text);
    table->setHorizontalHeaderLabels(question.headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    for (int row = 0; row < question.rows.size(); ++row)
        for (int column = 0; column < question.rows[row].size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(question.rows[row][column]));
    NameRowsByFirstColumn(table);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QPushButton* accept = buttons->button(QDialogButtonBox::Ok);
    accept->setText(question.acceptText);
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);

    // As wide as the table's columns and as tall as its rows, within the screen.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    int width = table->verticalHeader()->width() + 2 * table->frameWidth();
    for (int column = 0; column < table->columnCount(); ++column)
        width += table->columnWidth(column);
    int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row) height += table->rowHeight(row);
    table->setMinimumWidth(std::min(width, room.width() * 3 / 4));
    table->setFixedHeight(std::min(height, room.height() / 2));
    accept->setFocus();
    return box.exec() == QDialog::Accepted;
}

// A file name can hold none of these on Windows; a suggested name replaces
// them so that a saved file can be copied anywhere.
QString PortableFileName(QString name) {
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    return name;
}

UiHooks RealHooks() {
    UiHooks hooks;
    hooks.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
        ShowBox(QMessageBox::NoIcon, parent, title, text);
    };
    hooks.showError = [](QWidget* parent, const QString& title, const QString& text) {
        ShowBox(QMessageBox::Critical, parent, title, text);
    };
    hooks.chooseOpenFile = [](QWidget* parent, const FileDialogRequest& request) {
        QFileDialog dialog(parent, QString(), request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // a missing file is reported by the load
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().constFirst()
                   : QString();
    };
    hooks.confirmChanges = AskAboutChanges;
    hooks.askName = [](QWidget* parent, const QString& title, const QString& label,
                       const QString& text) -> std::optional<QString> {
        QInputDialog box(parent);
        box.setWindowTitle(title);
        box.setLabelText(label);
        box.setTextValue(text);
        box.setFont(BoxFont().value_or(DesignedFont()));
        box.setOkButtonText(u"确定"_s);
        box.setCancelButtonText(u"取消"_s);
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    };
    hooks.chooseSaveFile = [](QWidget* parent, const FileDialogRequest& request) {
        QFileDialog dialog(parent, QString(), request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().constFirst()
                   : QString();
    };
    return hooks;
}

}  // namespace

UiHooks& Hooks() {
    static UiHooks hooks = RealHooks();
    return hooks;
}

void ResetHooks() { Hooks() = RealHooks(); }

QString ApplicationTitleFor(const QString& executableFileName) {
    QString title = executableFileName.section(QLatin1Char('.'), 0, 0);
    if (title.size() > 1) title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString ApplicationTitle() {
    static const QString title =
        ApplicationTitleFor(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    return title;
}

void ShowMessage(QWidget* parent, const QString& text) {
    Hooks().showMessage(parent, ApplicationTitle(), text);
}

bool ConfirmChanges(QWidget* parent, const ChangesQuestion& question) {
    return Hooks().confirmChanges(parent, question);
}

std::optional<QString> AskName(QWidget* parent, const QString& title, const QString& label,
                               const QString& text) {
    return Hooks().askName(parent, title, label, text);
}

QString ChooseSettingsFileToLoad(QWidget* parent, QString& lastChosen) {
    FileDialogRequest request;
    request.fileName = lastChosen;
    // A portable copy starts where the platform's dialog does, as it always
    // has; an installed one where its settings went, since nobody browses to
    // a hidden data folder.
    const QString settingsFolder = lanyue::SettingsFolder();
    if (settingsFolder != QCoreApplication::applicationDirPath())
        request.directory = settingsFolder;
    const QString path = Hooks().chooseOpenFile(parent, request);
    if (!path.isEmpty()) lastChosen = path;
    return path;
}

QString ChooseSettingsFileToSave(QWidget* parent, const QString& level, const QString& name) {
    FileDialogRequest request;
    request.fileName = PortableFileName(level + QLatin1Char('J') + name + u".txt"_s);
    request.directory = lanyue::SettingsFolder();
    request.filter = u"*.txt(*.txt)"_s;
    return Hooks().chooseSaveFile(parent, request);
}

void ShowError(QWidget* parent, const QString& message) {
    Hooks().showError(parent, ApplicationTitle(), lanyue::ErrorBoxText(message));
}

void SetEditText(QLineEdit* edit, const QString& text) {
    // An unchanged text raises no change event.
    if (edit->text() != text) edit->setText(text);
    edit->setCursorPosition(0);
}

LanyueApplication::LanyueApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The light theme until lanyue.ini says otherwise.
    ApplyTheme(lanyue::ThemeChoice::Light);
    // Qt's own texts (the boxes' buttons, the file dialogs, the edits' menu)
    // in the windows' language whatever the system locale; without the
    // translation they stay English.
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  applicationDirPath() + u"/translations"_s}) {
        if (qtTranslator_.load(u"qtbase_zh_CN"_s, folder)) {
            installTranslator(&qtTranslator_);
            break;
        }
    }
}

void ShowCurrentError() {
    try {
        throw;
    } catch (const lanyue::Error& error) {
        ShowError(nullptr, error.message());
    } catch (const std::exception& error) {
        ShowError(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(nullptr, QString());
    }
}

bool LanyueApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentError();
    }
    return false;
}

void SetBoxFont(const QFont& font) { BoxFont() = font; }

QFont DesignedFont() {
    // The first installed face of the list; asking for missing faces one by
    // one costs a font substitution query each time a font is resolved.
    // Noto Sans Mono CJK SC draws digits and Latin letters as solidly as its
    // Chinese, and, like 宋体, half as wide as a Chinese character, so that
    // texts such as "护符PG:" and "%" fit the labels designed for them.
    // The installed families are looked up in one list: hasFamily() resolves
    // each missing name through the system's aliases, which cost a third of
    // the start-up's instructions on Linux.
    static const QString family = [] {
        const QStringList candidates = {u"宋体"_s, u"SimSun"_s, u"Noto Sans Mono CJK SC"_s};
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : candidates)
            if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
        return candidates.front();
    }();
    QFont font(family);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace lanyue::ui
