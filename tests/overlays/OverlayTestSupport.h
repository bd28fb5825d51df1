#pragma once

#include "theme/ThemeTestSupport.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "support/OverlayTestAccess.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace OrvaneOverlayTest
{
using OrvaneThemeTest::channelDistance;
using OrvaneThemeTest::countPixelsNear;
using OrvaneThemeTest::imagesEqual;
using OrvaneThemeTest::maximumAlpha;
using OrvaneThemeTest::renderComponent;
using OrvaneThemeTest::renderImage;

inline OrvaneTheme::HardwareLookAndFeel& look()
{
    return OrvaneTheme::getSharedLookAndFeel();
}

// Puts the shared look state and the diagnostics service back to a known start: theme 0 with
// its own glow, lights on, full glow, first typeface, the fixed text scale, zero counters and
// no crash trace. The look is restored again afterwards so other suites see the defaults.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override { resetShared(); }
    void TearDown() override { resetShared(); }

    static void resetShared()
    {
        auto& lf = look();
        lf.applyTheme (0, OrvaneTheme::getAllThemes()[0].c12);
        lf.lightsOn = true;
        lf.glowAmount = 1.0f;
        lf.fontIndex = 0;
        lf.uiTextScale = 1.5f;

        auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
        diagnostics.nanInfFixes = 0;
        diagnostics.peakDspMicros = 0;
        diagnostics.runtimeErrors = 0;
        crashFile().deleteRecursively();
    }

    static juce::File crashFile()
    {
        return Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getChildFile ("last_crash.log");
    }
};

// A left-button press at a point of the component, as the component would receive it.
inline juce::MouseEvent pressAt (juce::Component& component, juce::Point<int> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &component, &component, now, position.toFloat(), now, 1, false };
}

// Perceived brightness, as the panel decides dark or light text.
inline float brightness (juce::Colour c)
{
    const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

// Pixels in an area that satisfy the predicate.
template <typename Predicate>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate&& predicate)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;
    return count;
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return channelDistance (c, colour) <= tolerance; });
}
} // namespace OrvaneOverlayTest
