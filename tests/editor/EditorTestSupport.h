#pragma once

#include "processor/ProcessorTestSupport.h"

#include "theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrvaneEditorTest
{
// A processor and an empty user preset folder for every test.
struct PresetTest : OrvaneTest::ProcessorTest
{
    juce::File folder;

    void SetUp() override
    {
        folder = processor->getUserPresetsDirectory();
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File presetFile (const juce::String& fileName) const { return folder.getChildFile (fileName); }

    void writePreset (const juce::String& fileName, const juce::String& text) const
    {
        ASSERT_TRUE (presetFile (fileName).replaceWithText (text));
    }
};

// A transparent software image the size of the area, drawn into by the painter.
inline juce::Image renderImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        paint (g);
    }
    return image;
}

// Largest difference of the colour channels (alpha included).
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    const auto d = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y); };
    return juce::jmax (juce::jmax (d (a.getAlpha(), b.getAlpha()), d (a.getRed(), b.getRed())),
                       juce::jmax (d (a.getGreen(), b.getGreen()), d (a.getBlue(), b.getBlue())));
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The look state the painters read, put back after each test.
struct ScopedLookState
{
    ScopedLookState() = default;
    ~ScopedLookState()
    {
        auto& look = OrvaneTheme::getSharedLookAndFeel();
        look.applyTheme (themeIndex, glow);
        look.lightsOn = lightsOn;
        look.glowAmount = glowAmount;
    }

    int themeIndex = OrvaneTheme::getSharedLookAndFeel().themeIndex;
    juce::Colour glow = OrvaneTheme::getSharedLookAndFeel().glowColour;
    bool lightsOn = OrvaneTheme::getSharedLookAndFeel().lightsOn;
    float glowAmount = OrvaneTheme::getSharedLookAndFeel().glowAmount;
};
} // namespace OrvaneEditorTest
