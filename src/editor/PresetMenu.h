#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The presets menu: six factory presets and the user's preset files in one combo box.
namespace Orvane
{
inline constexpr int kFirstFactoryPresetItemId = 1;
inline constexpr int kNumFactoryPresetItems = 6;
inline constexpr int kNoUserPresetsItemId = 99;
inline constexpr int kFirstUserPresetItemId = 100;

// Rebuilds the menu from the factory programs and the preset folder and selects the user
// preset named selectName (ignoring case) when there is one, else keeps a factory selection.
// Nothing is loaded: every selection here is made without notification.
void refreshUserPresetCombo (juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const juce::String& selectName);

// The menu's selection action: loads the chosen factory or user preset and commits an undo
// point. Returns the program the editor mirrors from now on (the factory index, or -1 for a
// user preset), or nothing when nothing was loaded.
std::optional<int> runPresetMenuChoice (const juce::ComboBox& presetBox, OrvaneAudioProcessor& processor);

// The name the save dialog starts with: the selected user preset's shown name, else empty.
juce::String getSelectedUserPresetName (const juce::ComboBox& presetBox);
} // namespace Orvane
