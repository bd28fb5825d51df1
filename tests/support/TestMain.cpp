#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Tests must never read or write the real home folder: every folder the system derives
// (diagnostics, user presets, settings) is pointed at a fresh temporary one first.
void pointHomeAtTemporaryFolder()
{
    std::string pattern = "/tmp/orvane-test-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();

    const auto sub = [&pattern] (const char* name) { return pattern + "/" + name; };
    setenv ("HOME", pattern.c_str(), 1);
    setenv ("XDG_STATE_HOME", sub (".local/state").c_str(), 1);
    setenv ("XDG_CONFIG_HOME", sub (".config").c_str(), 1);
    setenv ("XDG_DATA_HOME", sub (".local/share").c_str(), 1);
    setenv ("XDG_MUSIC_DIR", sub ("Music").c_str(), 1);
}
} // namespace

int main (int argc, char** argv)
{
    pointHomeAtTemporaryFolder();
    ::testing::InitGoogleTest (&argc, argv);
    // Before JUCE looks the atoms up: a test may put a window on a bare X server's display.
    const OrvaneTest::WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
