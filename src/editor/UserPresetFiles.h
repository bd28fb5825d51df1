#pragma once

#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

// The user's own presets: XML files directly in the processor's user preset folder, one per
// name, found by name without regard to letter case (the presets menu shows names upper-cased).
// A preset holds the host parameters and the twelve nodes; never the settings, the theme or
// Power Bypass. Message thread only.
namespace Orvane::Ui
{
inline constexpr int kMaxPresetNameLength = 48;
// A preset of ours is a few kilobytes; anything far larger is not one and is not read.
inline constexpr juce::int64 kMaxUserPresetFileBytes = 64 * 1024;

// The file-name rule: trimmed, only letters, digits, space, '_', '-', '(' and ')', at most 48
// characters. Empty when nothing usable is left, which every caller treats as no name. The
// rule keeps out separators and dots, so a name can never reach outside the folder.
juce::String sanitizePresetFilename (const juce::String& name);

// The preset files directly in the folder (extension matched without regard to case), sorted
// by path: regular files, and links only when they point to a regular file inside the folder.
// One pass over the folder and a sort by name. Empty for a default File (no folder).
juce::Array<juce::File> findUserPresetFiles (const juce::File& folder);

// The preset file in the folder named exactly so, else the first in sorted order whose name
// without extension equals the given one ignoring case, or a default File when there is none.
juce::File findUserPresetFile (const juce::File& folder, const juce::String& name);

// Why presets cannot be saved in the folder, if they cannot: there is no folder because there is
// no real home, or the folder could not be made or is not writable.
enum class PresetFolderProblem
{
    none,
    noHome,
    notWritable
};
PresetFolderProblem findPresetFolderProblem (const juce::File& folder);

// Writes the current parameters and nodes under the sanitised name. An existing preset of
// that name in any letter case is overwritten, so one name never shows twice in the menu.
// Returns whether the file was written.
bool writeUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& name);

// Loads the preset shown under this name: parameters (Power Bypass kept), nodes (rebuilt from
// the EQ parameters when the file has none), no host program current, and an undo point.
// A missing, oversized, unreadable or foreign file is refused before anything changes.
// Returns whether the preset was loaded.
bool readUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& shownName);
// The same for one file of the folder.
bool readUserPresetFile (OrvaneAudioProcessor& processor, const juce::File& file);

// The file a save under this name writes: the existing preset of that name, else a new one.
// A default File when the name has nothing usable.
juce::File userPresetFileToWrite (const juce::File& folder, const juce::String& name);

// Deletes the preset file of this name; returns whether a file was deleted.
bool removeUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& name);
// The same for one file, which must be a preset file directly in the folder.
bool removeUserPresetFile (OrvaneAudioProcessor& processor, const juce::File& file);
} // namespace Orvane::Ui
