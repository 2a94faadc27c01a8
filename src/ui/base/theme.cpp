#include "ui/base/theme.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "ui/base/style.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// The grey of disabled text on the desktop the windows were designed on,
// a shade darker so that it reads on Fusion's grey window as well.
constexpr QColor kLightDisabledText(0x69, 0x69, 0x69);

constexpr QColor kLightSelection(0x1f, 0x5f, 0xa8);

struct Tones {
    QColor gain, loss, better;
};
constexpr Tones kLightTones{QColor(0x0b, 0x6b, 0x0b), QColor(0xb0, 0x00, 0x00),
                            QColor(0xd8, 0xf0, 0xd8)};
constexpr Tones kDarkTones{QColor(0x74, 0xd8, 0x74), QColor(0xff, 0x8c, 0x8c),
                           QColor(0x25, 0x4a, 0x2b)};

// Control edges, each 3:1 or more against its theme's window even where a
// style draws it a tenth lighter or a few percent darker.
constexpr QColor kLightEdge(0x76, 0x76, 0x76);
constexpr QColor kDarkEdge(0x8c, 0x8c, 0x8c);

// What the platform gave before any theme was applied.
struct Platform {
    QPalette palette;
    QString styleName;
};

const Platform& PlatformLook() {
    static const Platform platform{
        QApplication::palette(), QApplication::style() ? QApplication::style()->name() : QString()};
    return platform;
}

double Luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128;
}

QColor ToneColour(Tone tone, const QPalette& palette) {
    const Tones& tones = IsDarkPalette(palette) ? kDarkTones : kLightTones;
    switch (tone) {
        case Tone::Gain:
            return tones.gain;
        case Tone::Loss:
            return tones.loss;
        case Tone::Better:
            break;
    }
    return tones.better;
}

QColor EdgeColour(const QPalette& palette) {
    return IsDarkPalette(palette) ? kDarkEdge : kLightEdge;
}

QColor ToneColour(Tone tone) { return ToneColour(tone, QApplication::palette()); }

QPalette LightPalette() {
    // The platform's own palette while it is light, so that the windows look
    // as designed; Fusion's light palette under a dark desktop.
    QPalette palette = PlatformLook().palette;
    if (IsDarkPalette(palette)) {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        palette = fusion ? fusion->standardPalette() : QPalette(QColor(0xef, 0xef, 0xef));
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kLightDisabledText);
    // A selection too pale for its white text (Fusion's) takes a deeper blue.
    if (ContrastRatio(palette.color(QPalette::HighlightedText),
                      palette.color(QPalette::Highlight)) < 4.5)
        palette.setColor(QPalette::Active, QPalette::Highlight, kLightSelection);
    return palette;
}

QPalette DarkPalette() {
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabledText(0xa0, 0xa0, 0xa0);
    QPalette palette(text, QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50),
                     QColor(0x1a, 0x1a, 0x1a), QColor(0x2f, 0x2f, 0x2f), text,
                     QColor(0xff, 0xff, 0xff), base, window);
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xca));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xb4, 0x8c, 0xff));
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return palette;
}

bool SystemPrefersDark() {
#ifdef Q_OS_WIN
    // Qt 6.4 does not say; Windows keeps the apps' choice here (1 light, 0 dark).
    const QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    return personalize.value(u"AppsUseLightTheme"_s, 1).toInt() == 0;
#else
    return IsDarkPalette(PlatformLook().palette);
#endif
}

void ApplyTheme(lanyue::ThemeChoice theme) {
    const Platform& platform = PlatformLook();
    const bool dark =
        theme == ThemeChoice::Dark || (theme == ThemeChoice::System && SystemPrefersDark());
    // The platform's style for the light theme, as the windows were designed;
    // Fusion for the dark one, since native styles draw with their own colours.
    const QString styleName = dark ? u"Fusion"_s : platform.styleName;
    QStyle* base = QStyleFactory::create(styleName);
    QApplication::setStyle(new LanyueStyle(base));
    QApplication::setPalette(dark ? DarkPalette() : LightPalette());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace lanyue::ui
