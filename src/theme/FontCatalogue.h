#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace OrvaneFonts
{
// One typeface of the interface's catalogue.
struct FontEntry
{
    // Numbered, upper-case name shown in the typeface list.
    const char* displayName;
    const char* family;
    // Used when the preferred family is not installed.
    const char* fallbackFamily;
    float horizontalScale;
    // Extra letter spacing as a proportion of the font height.
    float extraKerning;
    // Whether a bold request may use the family's "Bold" style.
    bool hasBold;
};

inline constexpr int numFonts = 100;

using ResolvedFamilies = std::array<juce::String, numFonts>;

const std::array<FontEntry, numFonts>& getAllFonts();

// Resolves every entry against a list of installed family names, matched exactly and with
// letter case: the preferred family, then the entry's fallback, then the monospaced or the
// sans-serif fallback chain, ending at the given default names. A pure function of its
// arguments; the catalogue's own cache is this applied once to the machine's families.
ResolvedFamilies resolveFamilies (const juce::StringArray& installedFamilies,
                                  const juce::String& defaultSansSerif,
                                  const juce::String& defaultMonospaced);

// The installed family for an entry (index clamped to the catalogue). The machine's families
// are listed once per process; fonts installed later are not seen.
juce::String resolveInstalledFamily (int index);

// A font of the catalogue entry (index clamped to 0…99) at the given height. The "Bold" style
// is asked for only when bold is requested and the entry has it.
juce::Font makeFont (int index, float height, bool bold);
} // namespace OrvaneFonts
