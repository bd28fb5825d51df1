#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The presets menu: six factory presets and the user's preset files in one combo box.
namespace Orvane::Ui
{
inline constexpr int kFirstFactoryPresetItemId = 1;
inline constexpr int kNumFactoryPresetItems = 6;
inline constexpr int kNoUserPresetsItemId = 99;
inline constexpr int kFirstUserPresetItemId = 100;

// The preset files behind the menu's user items, in item order: item 100 + k is file k.
using UserPresetItems = juce::Array<juce::File>;

// Rebuilds the menu from the factory programs and the preset folder and selects the user
// preset named selectName when there is one (a file of exactly that name before one that
// differs in letter case), else keeps a factory selection. Names are shown upper-cased; files
// whose names differ only in letter case are told apart by a number after the second and
// later ones, as in MIX [2]. Nothing is loaded: every selection here is made without
// notification. Returns the files behind the user items.
UserPresetItems refreshUserPresetCombo (juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const juce::String& selectName);

// The menu's selection action: loads the chosen factory preset or the very file behind the
// chosen user item, and commits an undo point. Returns the program the editor mirrors from
// now on (the factory index, or -1 for a user preset), or nothing when nothing was loaded.
std::optional<int> runPresetMenuChoice (const juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const UserPresetItems& items);

// The file behind the selected user item, or a default File when none is selected.
juce::File getSelectedUserPresetFile (const juce::ComboBox& presetBox, const UserPresetItems& items);

// The name the save dialog starts with: the selected user preset's shown name (its own name
// where the shown one carries a number to tell it from a twin), else empty.
juce::String getSelectedUserPresetName (const juce::ComboBox& presetBox, const UserPresetItems& items);
} // namespace Orvane::Ui
