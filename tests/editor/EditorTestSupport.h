#pragma once

#include "processor/ProcessorTestSupport.h"

#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemeTestSupport.h"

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

// The drawing probes and the scoped look state are the theme tests' own.
using OrvaneThemeTest::channelDistance;
using OrvaneThemeTest::imagesEqual;
using OrvaneThemeTest::renderImage;
using OrvaneThemeTest::ScopedLookState;
} // namespace OrvaneEditorTest
