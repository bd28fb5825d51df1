// Prints what a large user preset folder costs: listing it, rebuilding the presets menu from it
// (as the window does when it opens and after every save or delete) and finding one preset by
// its shown name (as a load, a save or a delete does).
//
//   preset_listing_bench [number of files, 30000 by default]
//
// The files are made in a temporary home that the program removes again; nothing of the real
// home is read or written.
#include "editor/PresetMenu.h"
#include "editor/UserPresetFiles.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kDefaultFiles = 30000;
constexpr int kRuns = 5;
constexpr double kGoalMs = 1000.0;
// Every this many files, one whose name differs from the one before only in letter case, so
// that the menu has twins to number.
constexpr int kTwinEvery = 50;

// The median of a few runs, in milliseconds.
double medianMs (const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

void printRow (const char* what, double ms)
{
    std::printf ("%-44s %10.1f ms   (goal under %.0f ms) %s\n", what, ms, kGoalMs, ms < kGoalMs ? "ok" : "TOO SLOW");
}
} // namespace

int main (int argc, char** argv)
{
    const int numFiles = argc > 1 ? std::max (1, std::atoi (argv[1])) : kDefaultFiles;

    std::string home = "/tmp/orvane-preset-bench-XXXXXX";
    if (::mkdtemp (home.data()) == nullptr)
        return 1;
    ::setenv ("HOME", home.c_str(), 1);
    ::unsetenv ("XDG_STATE_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Orvane::OrvaneAudioProcessor processor;
        const auto folder = processor.getUserPresetsDirectory();
        if (! folder.isDirectory())
            return 1;

        // Names in no particular order, as a user's folder holds them.
        const juce::String content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvaneState/>\n";
        juce::Random random (12345);
        juce::String previous;
        for (int i = 0; i < numFiles; ++i)
        {
            const auto name = i % kTwinEvery == 1 ? previous.toUpperCase()
                                                  : "Preset " + juce::String (random.nextInt (1000000)) + " " + juce::String (i);
            if (! folder.getChildFile (name + ".orvapreset").replaceWithText (content))
                return 1;
            previous = name;
        }
        std::printf ("%d preset files in %s\n", numFiles, folder.getFullPathName().toRawUTF8());

        int listed = 0;
        printRow ("list the preset files", medianMs ([&] { listed = Orvane::Ui::findUserPresetFiles (folder).size(); }));

        juce::ComboBox presetBox;
        printRow ("rebuild the presets menu", medianMs ([&] { Orvane::Ui::refreshUserPresetCombo (presetBox, processor, "Preset 1"); }));

        const auto lastShown = Orvane::Ui::findUserPresetFiles (folder).getLast().getFileNameWithoutExtension().toUpperCase();
        printRow ("find one preset by its shown name",
                  medianMs ([&] { Orvane::Ui::findUserPresetFile (folder, lastShown); }));

        std::printf ("listed %d of %d files, menu holds %d items\n", listed, numFiles, presetBox.getNumItems());
        result = listed == numFiles ? 0 : 1;
    }
    juce::File (home).deleteRecursively();
    return result;
}
