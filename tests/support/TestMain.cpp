#include "WindowManagerAtoms.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    // Tests must never read or write the real home folder: every folder the system derives
    // (diagnostics, user presets, settings) is pointed at a fresh temporary one first.
    if (OrvaneTest::useTemporaryHome().empty())
    {
        std::perror ("no temporary home folder");
        return EXIT_FAILURE;
    }
    ::testing::InitGoogleTest (&argc, argv);
    // Before JUCE looks the atoms up: a test may put a window on a bare X server's display.
    const OrvaneTest::WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
