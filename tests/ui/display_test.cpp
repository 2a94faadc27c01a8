// Placement, zoom, theme and lanyue.ini, through the real windows where a
// fault would show there. The cases that need a screen of a given size run
// this program again on it (see OnScreen below).
#include "ui/display/display.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

#include "core/display_settings.h"
#include "edge_contrast.h"
#include "ui/analysis/analysis_window.h"
#include "ui/base/theme.h"
#include "ui/display/placement.h"
#include "ui/display/zoom.h"
#include "ui_test_support.h"

namespace lanyue::test {
namespace {

using ui::Display;

// The main window's frame at its designed place, with a title bar.
const QRect kMainFrame(290, 0, 412, 711);

struct PlaceCase {
    const char* name;
    QRect available;
    QRect owner;
    QSize wanted, minimum;
    QRect expected;
};

class PlaceBeside : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBeside, OpensBesideAndOnScreen) {
    const PlaceCase& c = GetParam();
    const QRect placed = ui::PlaceBeside(c.available, c.owner, c.wanted, c.minimum);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(c.available.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceBeside,
    ::testing::Values(
        // Room on the right at 1920×1080 (a taskbar of 40).
        PlaceCase{"Right1920",
                  {0, 0, 1920, 1040},
                  kMainFrame,
                  {800, 600},
                  {500, 400},
                  {706, 0, 800, 600}},
        // 1366×768: the right side is narrower than wanted, and is taken narrowed.
        PlaceCase{"Narrowed1366",
                  {0, 0, 1366, 728},
                  kMainFrame,
                  {800, 760},
                  {600, 400},
                  {706, 0, 660, 728}},
        // 1280×1024: narrower still on the right; the left is smaller again.
        PlaceCase{"Narrowed1280",
                  {0, 0, 1280, 984},
                  kMainFrame,
                  {800, 600},
                  {560, 400},
                  {706, 0, 574, 600}},
        // The main window moved to the right edge: the left side has room.
        PlaceCase{"Left1366",
                  {0, 0, 1366, 728},
                  {950, 10, 412, 711},
                  {800, 600},
                  {600, 400},
                  {146, 10, 800, 600}},
        // No side has room for the narrowest: flush with the edge that covers less.
        PlaceCase{"LeastCover1280",
                  {0, 0, 1280, 984},
                  {500, 100, 412, 711},
                  {900, 600},
                  {900, 400},
                  {0, 100, 900, 600}},
        // Taller than the screen: as tall as the free area, from its top.
        PlaceCase{"Tall1366",
                  {0, 0, 1366, 728},
                  {0, 200, 412, 500},
                  {500, 1000},
                  {500, 400},
                  {416, 0, 500, 728}}),
    [](const auto& row) { return std::string(row.param.name); });

// The first opening of a window whose owner the player has not placed.
struct MoveCase {
    const char* name;
    QRect available;
    QRect owner;
    QSize wanted, minimum;
    ui::SideBySide expected;
};

class PlaceBesideMovingOwner : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlaceBesideMovingOwner, TheOwnerGivesWayOnlyWhenItGainsRoom) {
    const MoveCase& c = GetParam();
    const ui::SideBySide placed =
        ui::PlaceBesideMovingOwner(c.available, c.owner, c.wanted, c.minimum);
    EXPECT_EQ(placed.owner, c.expected.owner);
    EXPECT_EQ(placed.window, c.expected.window);
    EXPECT_EQ(placed.owner.size(), c.owner.size());
    EXPECT_TRUE(c.available.contains(placed.owner) && c.available.contains(placed.window));
    EXPECT_FALSE(placed.owner.intersects(placed.window));
}

INSTANTIATE_TEST_SUITE_P(Screens, PlaceBesideMovingOwner,
                         ::testing::Values(
                             // 1366×768: 660 right of the designed place, 950 once flush left.
                             MoveCase{"ToTheLeftEdge1366",
                                      {0, 0, 1366, 728},
                                      kMainFrame,
                                      {930, 700},
                                      {600, 400},
                                      {{0, 0, 412, 711}, {416, 0, 930, 700}}},
                             // 1280×720, the main window at 90 %: too narrow even at the edge, so
                             // all the room there is, narrowed.
                             MoveCase{"NarrowedAtTheEdge1280",
                                      {0, 0, 1280, 680},
                                      {290, 0, 371, 640},
                                      {930, 600},
                                      {600, 400},
                                      {{0, 0, 371, 640}, {375, 0, 905, 600}}},
                             // 1920×1080: room on the right; the owner stays.
                             MoveCase{"Stays1920",
                                      {0, 0, 1920, 1040},
                                      kMainFrame,
                                      {930, 700},
                                      {600, 400},
                                      {kMainFrame, {706, 0, 930, 700}}},
                             // Nearer the right edge: flush right, the window on its left.
                             MoveCase{"ToTheRightEdge1366",
                                      {0, 0, 1366, 728},
                                      {700, 10, 412, 711},
                                      {930, 700},
                                      {600, 400},
                                      {{954, 10, 412, 711}, {20, 10, 930, 700}}},
                             // The second of two screens, whose coordinates start at 1920.
                             MoveCase{"SecondScreen1366",
                                      {1920, 0, 1366, 728},
                                      {2210, 0, 412, 711},
                                      {930, 700},
                                      {600, 400},
                                      {{1920, 0, 412, 711}, {2336, 0, 930, 700}}},
                             // Flush already: moving gains nothing.
                             MoveCase{"AtTheEdgeAlready1280",
                                      {0, 0, 1280, 680},
                                      {0, 0, 412, 680},
                                      {930, 600},
                                      {600, 400},
                                      {{0, 0, 412, 680}, {416, 0, 864, 600}}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A remembered place comes back unless it would cover the owner.
struct RememberedCase {
    const char* name;
    QList<QRect> screens;
    QRect remembered;
    QRect owner;
    QRect expected;
};

class PlaceRemembered : public ::testing::TestWithParam<RememberedCase> {};

TEST_P(PlaceRemembered, NeverCoversTheOwner) {
    const RememberedCase& c = GetParam();
    const QRect placed = ui::PlaceRemembered(c.remembered, c.screens, c.owner, {600, 400});
    EXPECT_EQ(placed, c.expected);
    EXPECT_FALSE(placed.intersects(c.owner));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceRemembered,
    ::testing::Values(
        // Beside the owner as it was left: it comes back there.
        RememberedCase{"Kept1366",
                       {{0, 0, 1366, 728}},
                       {416, 0, 930, 700},
                       {0, 0, 412, 711},
                       {416, 0, 930, 700}},
        // The owner grew with a zoom over the remembered place: beside it again.
        RememberedCase{"OwnerGrew1920",
                       {{0, 0, 1920, 1040}},
                       {706, 0, 930, 700},
                       {290, 0, 618, 1040},
                       {912, 0, 930, 700}},
        // The owner was moved onto the remembered place: the other side.
        RememberedCase{"OwnerMoved1280",
                       {{0, 0, 1280, 680}},
                       {416, 0, 800, 600},
                       {700, 0, 412, 680},
                       {0, 0, 696, 600}},
        // On the second of two screens, apart from the owner on the first.
        RememberedCase{"OtherScreen",
                       {{0, 0, 1920, 1040}, {1920, 0, 1366, 728}},
                       {2000, 20, 930, 700},
                       {290, 0, 412, 711},
                       {2000, 20, 930, 700}},
        // Its screen has gone: back on the owner's, clear of the owner.
        RememberedCase{"ScreenGone",
                       {{0, 0, 1366, 728}},
                       {2000, 20, 930, 700},
                       {0, 0, 412, 711},
                       {436, 20, 930, 700}},
        // Back on the owner's screen, it would cover the owner: beside it.
        RememberedCase{"ScreenGoneOverTheOwner",
                       {{0, 0, 1366, 728}},
                       {2000, 20, 930, 700},
                       {290, 0, 412, 711},
                       {706, 0, 660, 700}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PutOnScreen, APlaceOnAGoneScreenComesBackWhole) {
    const QList<QRect> screens = {{0, 0, 1366, 728}};
    // Last time on a second screen to the right, now unplugged.
    EXPECT_EQ(ui::PutOnScreen({2000, 50, 600, 400}, screens), QRect(766, 50, 600, 400));
    // Half off the top left, and larger than the screen.
    EXPECT_EQ(ui::PutOnScreen({-300, -20, 2000, 500}, screens), QRect(0, 0, 1366, 500));
    // Two screens: it stays on the one it overlaps most.
    EXPECT_EQ(ui::PutOnScreen({1900, 10, 400, 300}, {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}}),
              QRect(1920, 10, 400, 300));
}

TEST(FitRule, TheZoomDropsToTheLargestStepThatFits) {
    const QSize main(410, 681);
    const QMargins frame(1, 30, 1, 1);
    // 1920×1080 at 150 %: about 1280×680 logical pixels above the taskbar.
    EXPECT_EQ(ui::LargestFittingZoom(main, frame, {1280, 680}, 100), 90);
    EXPECT_EQ(ui::LargestFittingZoom(main, frame, {1920, 1040}, 150), 140);
    EXPECT_EQ(ui::LargestFittingZoom(main, frame, {1920, 1040}, 120), 120);
    EXPECT_EQ(ui::LargestFittingZoom(main, frame, {2560, 1600}, 200), 200);
    // Never below 80 %: on a tiny screen the window gets what room there is.
    EXPECT_EQ(ui::LargestFittingZoom(main, frame, {640, 480}, 100), 80);
}

// A laid-out window keeps its size in proportion over any steps, and never
// gets less than its layout asks.
TEST(FitRule, ALaidOutWindowsSizeFollowsTheZoom) {
    const QSize hint(500, 300);
    struct Step {
        int to;
        QSize size;
    };
    const Step steps[] = {{150, {1140, 840}},
                          {200, {1520, 1120}},
                          {130, {988, 728}},
                          {80, {608, 448}},
                          {100, {760, 560}}};
    QSize size(760, 560);
    int from = 100;
    for (const Step& step : steps) {
        size = ui::FollowedSize(size, from, step.to, hint);
        from = step.to;
        EXPECT_EQ(size, step.size) << step.to;
    }
    // Widened by the player to 901 at 100 %; narrower than its layout at 80 %.
    EXPECT_EQ(ui::FollowedSize({901, 560}, 100, 150, hint), QSize(1352, 840));
    EXPECT_EQ(ui::FollowedSize({1352, 840}, 150, 100, hint), QSize(901, 560));
    EXPECT_EQ(ui::FollowedSize({600, 400}, 100, 80, hint), QSize(500, 320));
}

TEST(FitRule, AWindowSaysWhenItsScreenHoldsLessThanTheChoice) {
    struct Case {
        int chosen, shown;
        const char* caption;
    };
    const Case cases[] = {
        {100, 100, ""},
        {80, 80, "80%"},
        {120, 120, "120%"},
        {120, 100, "屏幕放不下 120%，现为 100%"},
        {200, 90, "屏幕放不下 200%，现为 90%"},
        {100, 80, "屏幕放不下 100%，现为 80%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ZoomCaption(c.chosen, c.shown), QString::fromUtf8(c.caption)) << c.chosen;
}

TEST(FitRule, DesignedRectanglesScaleEdgeByEdge) {
    // Two controls that touch at 100 % touch at every zoom.
    for (int zoom = kMinZoom; zoom <= kMaxZoom; zoom += kZoomStep) {
        const QRect a = ui::ScaledRect({9, 301, 75, 25}, zoom);
        const QRect b = ui::ScaledRect({84, 301, 75, 25}, zoom);
        EXPECT_EQ(a.right() + 1, b.left()) << zoom;
    }
    EXPECT_EQ(ui::ScaledRect({8, 432, 400, 210}, 100), QRect(8, 432, 400, 210));
}

// Both themes: every coloured text against what it is drawn on.
TEST(Theme, EveryColouredTextReadsInBothThemes) {
    for (const QPalette& palette : {ui::LightPalette(), ui::DarkPalette()}) {
        SCOPED_TRACE(ui::IsDarkPalette(palette) ? "dark" : "light");
        using P = QPalette;
        const QColor base = palette.color(P::Base);
        struct Pair {
            const char* what;
            QColor text, background;
        };
        const Pair pairs[] = {
            {"gain", ui::ToneColour(ui::Tone::Gain, palette), base},
            {"loss", ui::ToneColour(ui::Tone::Loss, palette), base},
            {"better", palette.color(P::Text), ui::ToneColour(ui::Tone::Better, palette)},
            {"log", palette.color(P::Text), base},
            {"labels", palette.color(P::WindowText), palette.color(P::Window)},
            {"buttons", palette.color(P::ButtonText), palette.color(P::Button)},
            {"selection", palette.color(P::HighlightedText), palette.color(P::Highlight)},
            {"tooltip", palette.color(P::ToolTipText), palette.color(P::ToolTipBase)},
            {"disabled edit", palette.color(P::Disabled, P::Text),
             palette.color(P::Disabled, P::Base)},
            {"disabled label", palette.color(P::Disabled, P::WindowText),
             palette.color(P::Disabled, P::Window)},
            {"disabled button", palette.color(P::Disabled, P::ButtonText),
             palette.color(P::Disabled, P::Button)},
        };
        for (const Pair& pair : pairs)
            EXPECT_GE(ui::ContrastRatio(pair.text, pair.background), 4.5) << pair.what;
    }
    EXPECT_NEAR(ui::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

// Both themes: the edge of every kind of control the windows use against the
// window it sits on, at least 3:1 (WCAG non-text contrast), as drawn.
class ControlEdges : public WindowTest, public ::testing::WithParamInterface<ThemeChoice> {};

TEST_P(ControlEdges, StandOutFromTheWindow) {
    DisplaySettings settings;
    settings.theme = GetParam();
    Display::instance().reset(settings);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* check = new QCheckBox(QStringLiteral("凤凰"));
    auto* radio = new QRadioButton(QStringLiteral("深色"));
    auto* edit = new QLineEdit;
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("未转"));
    auto* spin = new QSpinBox;
    auto* log = new QPlainTextEdit;
    log->setFixedHeight(60);
    auto* button = new QPushButton(QStringLiteral("计算"));
    for (QWidget* control : QList<QWidget*>{check, radio, edit, combo, spin, log, button})
        layout->addWidget(control);
    window.show();
    const QImage image = window.grab().toImage();
    // A check box's or radio button's edge is its indicator's.
    auto indicator = [](QAbstractButton* control, QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(control);
        return control->style()
            ->subElementRect(element, &option, control)
            .translated(control->pos());
    };
    const std::tuple<const char*, QRect> shapes[] = {
        {"check box", indicator(check, QStyle::SE_CheckBoxIndicator)},
        {"radio button", indicator(radio, QStyle::SE_RadioButtonIndicator)},
        {"edit", edit->geometry()},
        {"combo box", combo->geometry()},
        {"spin box", spin->geometry()},
        {"log", log->geometry()},
        {"button", button->geometry()},
    };
    for (const auto& [what, shape] : shapes) EXPECT_GE(EdgeContrast(image, shape), 3.0) << what;
}

INSTANTIATE_TEST_SUITE_P(Themes, ControlEdges,
                         ::testing::Values(ThemeChoice::Light, ThemeChoice::Dark),
                         [](const auto& row) { return ThemeChoiceKey(row.param).toStdString(); });

class DisplayWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CreateWindows();
        ShowMain();
    }

    ui::AnalysisWindow* OpenAnalysis() {
        Find<QPushButton>(main_.get(), "btnAnalysis")->click();
        return main_->findChild<ui::AnalysisWindow*>();
    }
};

// The coloured cells of 分析 as they are filled, in both themes.
TEST_F(DisplayWindowTest, AnalysisColoursReadInBothThemes) {
    for (ThemeChoice theme : {ThemeChoice::Light, ThemeChoice::Dark}) {
        SCOPED_TRACE(ThemeChoiceKey(theme).toStdString());
        DisplaySettings settings;
        settings.theme = theme;
        Display::instance().reset(settings);
        EXPECT_EQ(ui::IsDarkPalette(QApplication::palette()), theme == ThemeChoice::Dark);
        // Windows made under the theme, as at start-up (a running program's
        // windows follow a change through the event loop, which tests lack).
        CloseWindows();
        CreateWindows();
        ShowMain();
        ui::AnalysisWindow* analysis = OpenAnalysis();
        ASSERT_NE(analysis, nullptr);
        analysis->refresh();
        ASSERT_TRUE(WaitUntilIdle(analysis));
        int coloured = 0;
        for (const QTableView* table : analysis->findChildren<QTableView*>()) {
            const QColor base = table->palette().color(QPalette::Base);
            const QAbstractItemModel* cells = table->model();
            for (int r = 0; r < cells->rowCount(); ++r) {
                for (int c = 0; c < cells->columnCount(); ++c) {
                    const QModelIndex cell = cells->index(r, c);
                    const QBrush fore = cell.data(Qt::ForegroundRole).value<QBrush>();
                    const QBrush back = cell.data(Qt::BackgroundRole).value<QBrush>();
                    if (fore.style() == Qt::NoBrush && back.style() == Qt::NoBrush) continue;
                    ++coloured;
                    const QColor text = fore.style() == Qt::NoBrush
                                            ? table->palette().color(QPalette::Text)
                                            : fore.color();
                    const QColor under = back.style() == Qt::NoBrush ? base : back.color();
                    EXPECT_GE(ui::ContrastRatio(text, under), 4.5)
                        << table->objectName().toStdString() << " " << r << "," << c << " "
                        << text.name().toStdString() << " on " << under.name().toStdString();
                }
            }
        }
        EXPECT_GT(coloured, 0);  // the sheet's +1 and +10 gains are coloured
    }
}

TEST_F(DisplayWindowTest, ThemeSwitchesStyleAndPaletteAndBack) {
    // The windows' style wraps the theme's.
    auto styleName = [] {
        return qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle()->name().toLower();
    };
    const QString lightStyle = styleName();
    DisplaySettings dark;
    dark.theme = ThemeChoice::Dark;
    Display::instance().reset(dark);
    EXPECT_EQ(styleName(), QStringLiteral("fusion"));
    EXPECT_TRUE(ui::IsDarkPalette(QApplication::palette()));
    Display::instance().reset();
    EXPECT_EQ(styleName(), lightStyle);
    EXPECT_FALSE(ui::IsDarkPalette(QApplication::palette()));
}

// A window the screen holds at 90 % while 120 % is chosen: Ctrl+- must make
// it smaller, so it steps from what the window shows; larger from the choice.
TEST_F(DisplayWindowTest, SmallerStepsFromTheZoomAWindowShows) {
    Display::instance().setZoom(120);
    Display::instance().zoomBy(-1, 90);
    EXPECT_EQ(Display::instance().zoom(), 80);
    Display::instance().zoomBy(1, 80);
    EXPECT_EQ(Display::instance().zoom(), 90);
}

TEST_F(DisplayWindowTest, ZoomGoesBackToTheDesignedPlacesExactly) {
    QHash<const QWidget*, QRect> designed;
    for (const QWidget* control : main_->findChildren<QWidget*>())
        designed.insert(control, control->geometry());
    const QSize size = main_->size();
    Display::instance().setZoom(90);
    EXPECT_EQ(main_->zoom(), 90);
    EXPECT_TRUE(Find<QLabel>(main_.get(), "lblZoom")->isVisible());
    EXPECT_EQ(Find<QLabel>(main_.get(), "lblZoom")->text(), QStringLiteral("90%"));
    Display::instance().zoomBy(1);
    EXPECT_EQ(main_->size(), size);
    EXPECT_FALSE(Find<QLabel>(main_.get(), "lblZoom")->isVisible());
    for (const QWidget* control : main_->findChildren<QWidget*>()) {
        // Qt's own parts (a scroll area's viewport) are laid out later.
        if (control->isWindow() || !designed.contains(control) ||
            control->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        EXPECT_EQ(control->geometry(), designed.value(control))
            << control->objectName().toStdString();
    }
}

TEST_F(DisplayWindowTest, LanyueIniKeepsTheZoomAndABrokenOneGivesTheDefaults) {
    const QString path = BesideExecutable(QStringLiteral("lanyue.ini"));
    WriteFile(path, "[Display]\nZoom=huge\nTheme=\xff\n[Windows]\nfrmMain=1,2\n");
    Display::instance().load(path);
    EXPECT_EQ(Display::instance().settings(), DisplaySettings());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_TRUE(dialogs_->messages.isEmpty());

    Display::instance().setZoom(90);
    main_->close();  // the place is kept when the window closes
    const DisplaySettings saved = ReadDisplaySettings(path);
    EXPECT_EQ(saved.zoom, 90);
    ASSERT_TRUE(saved.places.contains(QStringLiteral("frmMain")));
    EXPECT_EQ(saved.places.value(QStringLiteral("frmMain")).topLeft(), main_->geometry().topLeft());
    // config.txt and GreenConfig.txt hold none of it.
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

// A restart: the windows made after lanyue.ini is read open at its zoom and place.
TEST_F(DisplayWindowTest, TheNextStartOpensAtTheKeptZoomAndPlace) {
    const QString path = BesideExecutable(QStringLiteral("lanyue.ini"));
    WriteFile(path, "[Display]\nZoom=90\n[Windows]\nfrmMain=20,40,369,613\n");
    CloseWindows();
    Display::instance().load(path);
    CreateWindows();
    ShowMain();
    EXPECT_EQ(main_->zoom(), 90);
    EXPECT_EQ(main_->geometry(), QRect(20, 40, 369, 613));
    EXPECT_EQ(hiddenGreen_->zoom(), 90);
}

// The 显示 dialog from the main window's Ctrl+, command: a pick applies at once.
TEST_F(DisplayWindowTest, TheDisplayDialogAppliesWhatIsPicked) {
    QAction* command = nullptr;
    for (QAction* action : main_->actions())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Comma)) command = action;
    ASSERT_NE(command, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        auto* zoom = dialog->findChild<QComboBox*>(QStringLiteral("cmbZoom"));
        const int index = zoom->findData(120);
        zoom->setCurrentIndex(index);
        emit zoom->activated(index);
        dialog->findChild<QRadioButton*>(QStringLiteral("rbdark"))->click();
        dialog->reject();
    });
    command->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Display::instance().zoom(), 120);
    EXPECT_EQ(main_->zoom(),
              ui::LargestFittingZoom(
                  {ui::MainWindow::kDesignedWidth, ui::MainWindow::kDesignedHeight},
                  ui::FrameMargins(main_.get()), main_->screen()->availableGeometry().size(), 120));
    EXPECT_EQ(Display::instance().settings().theme, ThemeChoice::Dark);
    EXPECT_TRUE(ui::IsDarkPalette(QApplication::palette()));
}

TEST_F(DisplayWindowTest, AFailedWriteIsSaidWithoutABox) {
    Display::instance().load(WorkFile(QStringLiteral("gone/lanyue.ini")));
    Display::instance().setZoom(90);
    EXPECT_FALSE(Display::instance().lastWriteError().isEmpty());
    EXPECT_TRUE(dialogs_->errors.isEmpty());
    EXPECT_EQ(main_->zoom(), 90);  // the choice holds for this run
}

// ---- On a screen of a given size: this program again, on that screen. ----

struct ScreenCase {
    const char* name;
    const char* screen;
    const char* scale;  // QT_SCALE_FACTOR, or empty
};

class OnScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(OnScreens, WindowsAreWholeAndSideBySide) {
#ifdef Q_OS_WIN
    // Under Wine a second copy of this program started from it fails its
    // DLL start-up (0xC0000142); the screen sizes are the offscreen
    // platform's and are the same on Linux, where they run.
    GTEST_SKIP() << "the screen sizes run on Linux";
#endif
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANYUE_TEST_SCREEN"), QLatin1String(GetParam().screen));
    if (*GetParam().scale)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(GetParam().scale));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=OnScreen.*:-OnScreen.Pictures")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ]")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, OnScreens,
                         ::testing::Values(ScreenCase{"S1366x768", "1366x768", ""},
                                           ScreenCase{"S1280x720", "1280x720", ""},
                                           ScreenCase{"S1280x1024", "1280x1024", ""},
                                           ScreenCase{"S1920x1080", "1920x1080", ""},
                                           ScreenCase{"S1920x1020At150", "1920x1020", "1.5"},
                                           ScreenCase{"S2560x1600", "2560x1600", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

// Run only by OnScreens, on its screen.
class OnScreen : public DisplayWindowTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("LANYUE_TEST_SCREEN"))
            GTEST_SKIP() << "run by OnScreens on a screen of its size";
        DisplayWindowTest::SetUp();
    }
    QRect Available() const { return main_->screen()->availableGeometry(); }

    // 分析 opened with its button on a level 99 sheet, its figures all shown.
    ui::AnalysisWindow* OpenAtLevel99() {
        Find<QLineEdit>(main_.get(), "edDJ")->setText(QStringLiteral("99"));
        ui::AnalysisWindow* analysis = OpenAnalysis();
        EXPECT_TRUE(analysis && WaitUntilIdle(analysis));
        return analysis;
    }

    // Waits until 分析's layout has settled around the tab in front, once
    // the tab has shown what it computes: a round of the layouts' pending
    // requests changes neither the tab's size nor the window's scroll range,
    // and that range is what the tab's width leaves over.
    static bool SettleLayout(ui::AnalysisWindow* analysis) {
        if (!WaitUntilIdle(analysis)) return false;
        auto* tabs = Find<QTabWidget>(analysis, "tabAnalysis");
        // The page in front scrolls, under the tab bar.
        auto* window = qobject_cast<QScrollArea*>(tabs->currentWidget());
        std::optional<std::pair<QSize, int>> last;
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const std::pair now{tabs->size(), window->horizontalScrollBar()->maximum()};
            const bool settled =
                last == now &&
                now.second == std::max(0, window->widget()->width() - window->viewport()->width());
            last = now;
            return settled;
        });
    }

    // Neither the window's scroll area nor a table or tree of these tabs has
    // anything to scroll sideways, each tab shown in turn.
    static void ExpectNoSidewaysScroll(ui::AnalysisWindow* analysis,
                                       std::initializer_list<int> shown) {
        auto* tabs = Find<QTabWidget>(analysis, "tabAnalysis");
        for (int tab : shown) {
            tabs->setCurrentIndex(tab);
            SCOPED_TRACE(tabs->tabText(tab).toStdString());
            // The page in front scrolls, under the tab bar.
            auto* window = qobject_cast<QScrollArea*>(tabs->currentWidget());
            EXPECT_TRUE(SettleLayout(analysis));
            EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0)
                << "the tab needs " << tabs->minimumSizeHint().width() << ", gets "
                << window->viewport()->width();
            for (const QAbstractScrollArea* area :
                 tabs->currentWidget()->findChildren<QAbstractScrollArea*>())
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                    << area->objectName().toStdString();
        }
    }
};

TEST_F(OnScreen, MainWindowAndAnalysisAreWholeAndApart) {
    ui::AnalysisWindow* analysis = OpenAnalysis();
    ASSERT_NE(analysis, nullptr);
    // Where the room is narrow the main window has made way for 分析.
    const QRect mainFrame = main_->frameGeometry();
    EXPECT_TRUE(Available().contains(mainFrame))
        << Available().width() << "x" << Available().height() << " main at " << mainFrame.x() << ","
        << mainFrame.y() << " " << mainFrame.width() << "x" << mainFrame.height();
    const QRect frame = analysis->frameGeometry();
    EXPECT_TRUE(Available().contains(frame)) << "分析 at " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(mainFrame)) << "分析 at " << frame.x() << "," << frame.y() << " "
                                              << frame.width() << "x" << frame.height();
}

// 分析 opened beside the main window on a player's level 99 sheet: on each
// tab, neither the window's scroll area nor a table or tree of the tab
// scrolls sideways, and both windows stay whole and apart.
TEST_F(OnScreen, NoTabOfAnalysisScrollsSideways) {
    ui::AnalysisWindow* analysis = OpenAtLevel99();
    ASSERT_NE(analysis, nullptr);
    const QRect frame = analysis->frameGeometry();
    EXPECT_TRUE(Available().contains(frame) && Available().contains(main_->frameGeometry()));
    EXPECT_FALSE(frame.intersects(main_->frameGeometry()));
    ExpectNoSidewaysScroll(analysis, {0, 1, 2, 3});
    // Nor is a row of 加点's tables cut off below: the window scrolls first.
    Find<QTabWidget>(analysis, "tabAnalysis")->setCurrentIndex(0);
    EXPECT_TRUE(SettleLayout(analysis));
    for (const QTableView* table : analysis->findChildren<QTableView*>()) {
        if (!table->isVisible()) continue;
        EXPECT_GE(table->viewport()->height(), table->verticalHeader()->length())
            << table->objectName().toStdString();
    }
}

// A main window the player has placed stays; 分析 takes the room beside it,
// where 明细, 对比 and 曲线 still fit (加点's plan table may not: it scrolls).
TEST_F(OnScreen, BesideAPlacedMainWindowTheNarrowTabsFit) {
    const QString path = BesideExecutable(QStringLiteral("lanyue.ini"));
    CloseWindows();
    WriteFile(path, "[Windows]\nfrmMain=291,29,410,681\n");
    Display::instance().load(path);
    CreateWindows();
    ShowMain();
    const QRect placed = main_->geometry();
    ui::AnalysisWindow* analysis = OpenAtLevel99();
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(main_->geometry(), placed);
    EXPECT_FALSE(analysis->frameGeometry().intersects(main_->frameGeometry()));
    ExpectNoSidewaysScroll(analysis, {1, 2, 3});
}

// 分析's remembered place lies over the main window (which a zoom has grown,
// say): it opens beside the main window instead, which stays where it was.
TEST_F(OnScreen, ARememberedPlaceOverTheMainWindowGivesWay) {
    const QString path = BesideExecutable(QStringLiteral("lanyue.ini"));
    CloseWindows();
    WriteFile(path, "[Windows]\nfrmMain=291,29,410,681\nfrmAnalysis=300,40,600,400\n");
    Display::instance().load(path);
    CreateWindows();
    ShowMain();
    const QRect placed = main_->geometry();
    ui::AnalysisWindow* analysis = OpenAnalysis();
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(main_->geometry(), placed);
    EXPECT_FALSE(analysis->frameGeometry().intersects(main_->frameGeometry()));
    EXPECT_TRUE(Available().contains(analysis->frameGeometry()));
}

// Every step the screen holds: each label, check box and button holds its
// text, and the main window stays whole.
TEST_F(OnScreen, EveryZoomStepFitsEveryText) {
    OpenGreen();
    auto textFits = [](const QWidget* control) -> bool {
        const QFontMetrics metrics = control->fontMetrics();
        if (auto* label = qobject_cast<const QLabel*>(control))
            return metrics.horizontalAdvance(label->text()) <= label->width();
        if (auto* check = qobject_cast<const QCheckBox*>(control))
            return check->sizeHint().width() <= check->width() + 1;
        // A push button's hint asks for more than its text needs; the text
        // and a little room either side is what must fit.
        if (auto* button = qobject_cast<const QPushButton*>(control))
            return metrics.horizontalAdvance(button->text()) + 4 <= button->width() &&
                   metrics.height() <= button->height();
        return true;
    };
    for (int zoom = kMinZoom; zoom <= kMaxZoom; zoom += kZoomStep) {
        Display::instance().setZoom(zoom);
        const int fits = ui::LargestFittingZoom(
            {ui::MainWindow::kDesignedWidth, ui::MainWindow::kDesignedHeight},
            ui::FrameMargins(main_.get()), Available().size(), zoom);
        EXPECT_EQ(main_->zoom(), fits);
        for (QWidget* window :
             {static_cast<QWidget*>(main_.get()), static_cast<QWidget*>(green_.get())}) {
            for (const QWidget* control : window->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(window) || control->objectName().isEmpty()) continue;
                EXPECT_TRUE(textFits(control))
                    << zoom << "% " << control->objectName().toStdString();
            }
        }
        EXPECT_TRUE(Available().contains(main_->frameGeometry())) << zoom;
    }
}

// At every step the main window's zoom label says what the screen holds, in
// full and clear of the controls and of the credit line's text.
TEST_F(OnScreen, TheZoomLabelSaysWhatTheScreenHolds) {
    const auto* label = Find<QLabel>(main_.get(), "lblZoom");
    const auto* credit = Find<QLabel>(main_.get(), "Label29");
    for (int zoom = kMinZoom; zoom <= kMaxZoom; zoom += kZoomStep) {
        SCOPED_TRACE(zoom);
        Display::instance().setZoom(zoom);
        EXPECT_EQ(label->text(), ui::ZoomCaption(zoom, main_->zoom()));
        EXPECT_EQ(label->isVisible(), !label->text().isEmpty());
        if (label->text().isEmpty()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_TRUE(main_->rect().contains(label->geometry()));
        const QRect creditText(
            credit->pos(),
            QSize(credit->fontMetrics().horizontalAdvance(credit->text()), credit->height()));
        EXPECT_FALSE(label->geometry().intersects(creditText));
        for (const QWidget* control : main_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLabel*>(control) || !control->isVisible()) continue;
            EXPECT_FALSE(label->geometry().intersects(control->geometry()))
                << control->objectName().toStdString();
        }
    }
}

// Not a check: the docs' screenshots, when LANYUE_SCREENSHOTS names a folder
// (the docs' 100 % picture on LANYUE_TEST_SCREEN=1366x768, the 150 % one on 1920x1200).
TEST_F(OnScreen, Pictures) {
    const QString folder = qEnvironmentVariable("LANYUE_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "no folder for screenshots";
    for (const auto& [zoom, theme, name] :
         {std::tuple{100, ThemeChoice::Light, "display-100-light.png"},
          std::tuple{150, ThemeChoice::Dark, "display-150-dark.png"}}) {
        DisplaySettings settings;
        settings.zoom = zoom;
        settings.theme = theme;
        Display::instance().reset(settings);
        ui::AnalysisWindow* analysis = OpenAnalysis();
        ASSERT_NE(analysis, nullptr);
        Find<QPushButton>(main_.get(), "btnCal")->click();
        analysis->refresh();
        ASSERT_TRUE(WaitUntilIdle(analysis));
        QCoreApplication::processEvents();
        const QRect both = main_->geometry() | analysis->geometry();
        QPixmap picture(both.size());
        picture.fill(QColor(0x80, 0x80, 0x80));
        QPainter painter(&picture);
        painter.drawPixmap(main_->geometry().topLeft() - both.topLeft(), main_->grab());
        painter.drawPixmap(analysis->geometry().topLeft() - both.topLeft(), analysis->grab());
        painter.end();
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(name))));
    }
}

}  // namespace
}  // namespace lanyue::test
