// What a player sees in both windows, read from their rendered pixels and
// from the real message boxes: group captions on the frame line, legible
// digits and disabled text, labels that hold their texts, boxes that show
// their text as plain text in the windows' font, Qt's own texts in Chinese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "core/settings_file.h"
#include "test_support.h"
#include "ui/base/app.h"
#include "ui/base/style.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

// The darkest grey inside a control, its frame left out.
int DarkestGrey(QWidget* widget) {
    // grab() paints the widget off screen, so the result does not depend on what covers the
    // window. Anti-aliased stroke edges are lighter than stroke centres, so the minimum stands for
    // how solid the text looks.
    const QImage image = widget->grab().toImage();
    // A control of 6 pixels or less in either direction leaves nothing to scan and yields 255,
    // which fails the upper bounds used by the callers.
    constexpr int kFrame = 3;
    int darkest = 255;
    for (int y = kFrame; y < image.height() - kFrame; ++y)
        for (int x = kFrame; x < image.width() - kFrame; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// Holds copies of what a box showed, taken while it was open, because the tests look at them after
// the box has been closed.
struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    Qt::TextFormat format;  // the text label's own, which decides the rendering
    QFont font;
    QStringList buttons;
};

// Runs `action` with the real message boxes; each box that opens is read and
// closed at once, so nothing waits for a click.
QList<SeenBox> WithRealBoxes(const std::function<void()>& action) {
    // Paired with CaptureDialogs() at the end. Between the two calls a box is modal and blocks
    // `action`, so the closer has to be running before `action` starts.
    lanyue::ui::ResetHooks();
    QList<SeenBox> seen;
    QTimer closer;
    // An interval of 0 fires on every pass of the event loop, including the nested loop that a
    // modal box runs. That is how the lambda gets to run while action() is still blocked.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer also fires when no box is open or one is not yet on screen. Such a pass does
        // nothing and the next one tries again.
        if (!box || !box->isVisible()) return;
        // Qt gives the label that holds a message box's text this object name. If it is not found,
        // the defaults below are recorded and the checks on text and format fail.
        const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
        SeenBox shown{box->icon(),
                      box->windowTitle(),
                      label ? label->text() : QString(),
                      label ? label->textFormat() : Qt::AutoText,
                      label ? label->font() : QFont(),
                      {}};
        for (const QAbstractButton* button : box->buttons()) shown.buttons << button->text();
        seen.append(shown);
        // Ends the box's loop so that action() goes on. The box is hidden from then on, so it is
        // not recorded twice, and a later box is still caught by the running timer.
        box->done(0);
    });
    closer.start();
    action();
    closer.stop();
    lanyue::test::CaptureDialogs();
    return seen;
}

// One window of each kind, shown, with no settings file beside the binary
// and an empty current directory.
class LookTest : public lanyue::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for before windows are built on top of it.
        if (HasFatalFailure()) return;
        main_ = std::make_unique<lanyue::ui::MainWindow>();
        OpenGreen();
        main_->show();
        green_->show();
        // Drops what creating and showing the windows reported, such as absent settings files, so
        // that a test sees only the dialogs it causes.
        ForgetDialogs();
    }

    QList<QWidget*> Windows() const { return {main_.get(), green_.get()}; }

    template <class W = QWidget>
    static W* Get(QWidget* window, const char* name) {
        return Find<W>(window, name);
    }
};

// Finds the frame line by its grey value, then requires dark caption pixels on both sides of it
// and every visible control below it.
TEST_F(LookTest, GroupCaptionSitsOnTheFrameLineAboveEveryControl) {
    for (QWidget* window : Windows()) {
        for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
            SCOPED_TRACE(group->objectName().toStdString());
            const QImage image = group->grab().toImage();
            // The top line, looked for near the right end, where no caption
            // or control is.
            const int x = image.width() - 5;
            // Taken from the same column at half height, so the line is judged against the group's
            // own background and not a fixed colour.
            const int background = qGray(image.pixel(x, image.height() / 2));
            int line = -1;
            // The first row from the top that is more than 40 levels darker. On a background of
            // 239 a row counts from 198 down.
            for (int y = 0; y < image.height() / 2 && line < 0; ++y)
                if (qGray(image.pixel(x, y)) < background - 40) line = y;
            ASSERT_GE(line, 0);

            // The upper edge of the highest visible direct child. It starts at the group's height,
            // so a group without such children still gets a usable limit.
            int top = group->height();
            for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isHidden()) top = std::min(top, child->y());
            // Leaves room under the line: with the line in row 7, the highest control may start at
            // row 10 at the earliest.
            EXPECT_LT(line + 2, top) << "the frame line crosses a control";

            // The right end of the caption's area: its left offset, the width of its text and one
            // gap on each side.
            const int captionRight = lanyue::ui::LanyueStyle::kCaptionLeft +
                                     group->fontMetrics().horizontalAdvance(group->title()) +
                                     2 * lanyue::ui::LanyueStyle::kCaptionGap;
            bool above = false;
            bool below = false;
            // Only rows above the first control are scanned, so a control's own text cannot pass
            // for the caption. The line's row counts as below.
            for (int y = 0; y < top; ++y)
                for (int cx = lanyue::ui::LanyueStyle::kCaptionLeft; cx < captionRight; ++cx)
                    if (qGray(image.pixel(cx, y)) < 96) (y < line ? above : below) = true;
            EXPECT_TRUE(above && below) << "the caption does not sit on the line " << line;
        }
    }
}

TEST_F(LookTest, DisabledNumbersAreDarkGrey) {
    // Before: a grey of about 205 on 239, hard to read.
    EXPECT_LE(DarkestGrey(Get<QLineEdit>(main_.get(), "edSXD")), 140);
    EXPECT_LE(DarkestGrey(Get<QLineEdit>(green_.get(), "edFYJY")), 140);
}

// The digits have two bounds, one relative to a nearby label and one absolute. A label at 30
// allows digits up to 54, but a label at 50 allows 64 and not 74.
TEST_F(LookTest, DigitsAreAsSolidAsTheChineseBesideThem) {
    struct Pair {
        QWidget* window;
        const char* edit;
        const char* label;
        const char* text;
    };
    for (const Pair& pair :
         {Pair{main_.get(), "edDJ", "Label21", "88"}, Pair{main_.get(), "edJNGJ", "Label38", "120"},
          Pair{green_.get(), "edPGX", "Label3", "41"}}) {
        SCOPED_TRACE(pair.edit);
        auto* edit = Get<QLineEdit>(pair.window, pair.edit);
        edit->setText(QString::fromLatin1(pair.text));
        EXPECT_LE(DarkestGrey(edit), DarkestGrey(Get(pair.window, pair.label)) + 24);
        EXPECT_LE(DarkestGrey(edit), 64);
    }
}

TEST_F(LookTest, EveryLabelHoldsItsText) {
    auto check = [](QWidget* window) {
        // findChildren() returns hidden labels too, so a text that appears only later is measured
        // as well.
        for (const QLabel* label : window->findChildren<QLabel*>())
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString() << " " << label->text().toStdString();
    };
    check(main_.get());
    auto* types = Get<QComboBox>(green_.get(), "cmbType");
    for (int type = 0; type < types->count(); ++type) {
        types->setCurrentIndex(type);
        // setCurrentIndex() does not emit activated(). The signal is sent by hand to run what a
        // user's pick runs, since the labels have to fit for each type.
        emit types->activated(type);
        check(green_.get());
    }
}

TEST_F(LookTest, BoxesShowTheirTextAsPlainTextInTheWindowsFontWithAChineseButton) {
    // At level 88 the calculation gives no low-level warnings, so the bad ice value is the only
    // reason for a box and exactly one is seen.
    Get<QLineEdit>(main_.get(), "edDJ")->setText(u"88"_s);
    // Markup on purpose: shown as rich text it would read as a bold 1 followed by 2, and the tags
    // would be lost.
    Get<QLineEdit>(main_.get(), "edBGX")->setText(u"<b>1</b>2"_s);
    const QList<SeenBox> error =
        WithRealBoxes([this] { Get<QPushButton>(main_.get(), "btnCal")->click(); });
    const QList<SeenBox> message =
        WithRealBoxes([this] { Get<QPushButton>(green_.get(), "Button1")->click(); });
    ASSERT_EQ(error.size(), 1);
    ASSERT_EQ(message.size(), 1);

    EXPECT_EQ(error[0].icon, QMessageBox::Critical);
    EXPECT_EQ(error[0].text, u"'<b>1</b>2' is not a valid integer value."_s);
    EXPECT_EQ(message[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(message[0].text, u"25412.85"_s);
    const QFont designed = lanyue::ui::DesignedFont();
    for (const SeenBox& box : {error[0], message[0]}) {
        EXPECT_EQ(box.title, lanyue::ui::ApplicationTitle());
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_EQ(box.font.family(), designed.family());
        EXPECT_EQ(box.font.pixelSize(), 12);
        EXPECT_EQ(box.buttons, QStringList{u"确定"_s});
    }
}

// A box shows the zoom's font, as the windows do.
struct BoxZoomCase {
    int zoom;
    // The 12 pixel font scaled by the zoom with the fraction dropped: 80 percent gives 9.6 and so
    // 9, 150 gives 18 and 200 gives 24.
    int pixels;
};

class BoxZoom : public LookTest, public ::testing::WithParamInterface<BoxZoomCase> {};

TEST_P(BoxZoom, BoxesTakeTheZoomsFont) {
    lanyue::ui::Display::instance().setZoom(GetParam().zoom);
    const QList<SeenBox> seen =
        WithRealBoxes([this] { Get<QPushButton>(green_.get(), "Button1")->click(); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].font.family(), lanyue::ui::DesignedFont().family());
    EXPECT_EQ(seen[0].font.pixelSize(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Zooms, BoxZoom,
                         ::testing::Values(BoxZoomCase{80, 9}, BoxZoomCase{150, 18},
                                           BoxZoomCase{200, 24}),
                         [](const auto& row) { return std::to_string(row.param.zoom); });

TEST_F(LookTest, EditsMenuIsInChinese) {
    // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(
        Get<QLineEdit>(main_.get(), "edDJ")->createStandardContextMenu());
    QStringList texts;
    // Qt puts the shortcut after a tab in an action's text. Only the part before it is compared,
    // so the key names do not matter.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(texts, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                  "删除", "全选"}));
}

}  // namespace
