/*
 * Checks that display settings survive being written and read, and that bad input falls back to
 * defaults instead of failing. Text conversion is tested in memory through ParseDisplaySettings
 * and DisplaySettingsText, and the file functions in a temporary folder of each test's own.
 * Reading a missing file gives the defaults, while writing where no file can be made throws Error.
 * The zoom test covers the steps that parsing accepts.
 */
#include "core/display_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/numeric.h"

namespace lanyue {
namespace {

TEST(DisplaySettingsFile, WrittenTextReadsBackTheSameSettings) {
    DisplaySettings settings;
    // Zoom and theme differ from the defaults, 100 and Light, so a value lost on the way would
    // show. The zoom must be a valid step or it would read back as 100.
    settings.zoom = 150;
    settings.theme = ThemeChoice::Dark;
    settings.places.insert(QStringLiteral("frmMain"), QRect(-1200, 29, 410, 681));
    settings.places.insert(QStringLiteral("frmAnalysis"), QRect(707, 0, 655, 700));
    EXPECT_EQ(ParseDisplaySettings(DisplaySettingsText(settings)), settings);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lanyue.ini"));
    WriteDisplaySettings(path, settings);
    EXPECT_EQ(ReadDisplaySettings(path), settings);
    settings.theme = ThemeChoice::System;
    // The first write made the file; this one has to replace it.
    WriteDisplaySettings(path, settings);
    EXPECT_EQ(ReadDisplaySettings(path), settings);
}

// What a player or another program may have left in the file.
struct IniCase {
    const char* name;
    QByteArray text;
    int zoom;
    ThemeChoice theme;
    // The number of window places kept; their rectangles are not compared.
    int places;
};

// From here on this class hides the function of the same name, so tests that call
// DisplaySettingsText have to stand above it.
class DisplaySettingsText : public ::testing::TestWithParam<IniCase> {};

TEST_P(DisplaySettingsText, UsesWhatItCanAndDefaultsTheRest) {
    const DisplaySettings settings = ParseDisplaySettings(GetParam().text);
    EXPECT_EQ(settings.zoom, GetParam().zoom);
    EXPECT_EQ(settings.theme, GetParam().theme);
    EXPECT_EQ(settings.places.size(), GetParam().places);
}

// Each key falls back alone: Zoom=125 gives 100 while Theme=system beside it still counts. The
// binary row passes its length because its first byte is zero, which would otherwise end the text
// at once. Of the six window lines two are kept; the others include a zero width, a missing
// number, letters and a height too large for a QRect.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySettingsText,
    ::testing::Values(
        IniCase{"Empty", "", 100, ThemeChoice::Light, 0},
        IniCase{"Binary", QByteArray("\0\xff\xfe[\x80]=\n=", 10), 100, ThemeChoice::Light, 0},
        IniCase{"BomCrLfCommentsAndQuotes",
                "\xef\xbb\xbf; mine\r\n[Display]\r\nZoom = 120\r\nTheme=\"DARK\"\r\n", 120,
                ThemeChoice::Dark, 0},
        IniCase{"ZoomOffTheSteps", "[Display]\nZoom=125\nTheme=system\n", 100, ThemeChoice::System,
                0},
        IniCase{"ZoomTooLarge", "[Display]\nZoom=210\n", 100, ThemeChoice::Light, 0},
        IniCase{"ZoomNotANumber", "[Display]\nZoom=1e2\nTheme=blue\n", 100, ThemeChoice::Light, 0},
        IniCase{"KeysOutsideTheirSection", "Zoom=150\n[Other]\nTheme=dark\n", 100,
                ThemeChoice::Light, 0},
        IniCase{"UnclosedSection", "[Display\nZoom=150\n", 100, ThemeChoice::Light, 0},
        IniCase{"PlacesSaneAndNot",
                "[Windows]\nfrmMain=1,2,3,4\nfrmA=1,2,0,4\nfrmB=1,2,3\nfrmC=a,b,c,d\n"
                "frmD=1,2,3,999999999999\nfrmE=@Rect(5 6 7 8)\n",
                100, ThemeChoice::Light, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DisplaySettingsFile, MissingOrUnreadableFileGivesTheDefaults) {
    QTemporaryDir folder;
    EXPECT_EQ(ReadDisplaySettings(folder.filePath(QStringLiteral("lanyue.ini"))),
              DisplaySettings());
    // A folder where the file should be.
    QDir(folder.path()).mkdir(QStringLiteral("lanyue.ini"));
    EXPECT_EQ(ReadDisplaySettings(folder.filePath(QStringLiteral("lanyue.ini"))),
              DisplaySettings());
}

TEST(DisplaySettingsFile, AFailedWriteSaysSoAndKeepsTheOldFile) {
    QTemporaryDir folder;
    EXPECT_THROW(WriteDisplaySettings(folder.filePath(QStringLiteral("gone/lanyue.ini")), {}),
                 Error);
    const QString path = folder.filePath(QStringLiteral("lanyue.ini"));
    DisplaySettings old;
    // 90 is neither the default nor the new value, so reading 90 at the end proves that the old
    // file is still there and readable.
    old.zoom = 90;
    WriteDisplaySettings(path, old);
    QFile(path).setPermissions(QFileDevice::ReadOwner);
    DisplaySettings changed;
    changed.zoom = 200;
    try {
        WriteDisplaySettings(path, changed);
    } catch (const Error&) {
    }
    // Read-only files are refused by the replace, even for root.
    EXPECT_EQ(ReadDisplaySettings(path).zoom, 90);
}

// Steps are ten apart from 80 to 200, and a step past either end stays at that end. 105 lies
// inside the range but is no step.
TEST(DisplaySettingsZoom, StepsStayWithinTheRange) {
    EXPECT_EQ(StepZoom(100, 1), 110);
    EXPECT_EQ(StepZoom(200, 1), 200);
    EXPECT_EQ(StepZoom(80, -1), 80);
    EXPECT_EQ(StepZoom(125, -1), 90);  // off the steps counts from 100
    EXPECT_TRUE(IsZoomStep(80) && IsZoomStep(200) && IsZoomStep(130));
    EXPECT_FALSE(IsZoomStep(70) || IsZoomStep(210) || IsZoomStep(105));
}

}  // namespace
}  // namespace lanyue
