#pragma once

#include <juce_core/juce_core.h>

namespace Orvane
{
// The window's look: theme, brand colours, glow and logo style. The plug-in keeps it, so it
// outlives every window and travels with the saved state; a window mirrors it and writes the
// user's choices back. Message thread only. Values are kept as given: the state reader and
// the window limit what they take in.
class InterfaceLook
{
public:
    int getThemeIndex() const noexcept { return themeIndex; }
    juce::uint32 getGlowArgb() const noexcept { return glowArgb; }
    juce::uint32 getOrvaTextArgb() const noexcept { return orvaTextArgb; }
    juce::uint32 getLogoArgb() const noexcept { return logoArgb; }
    float getGlowIntensity() const noexcept { return glowIntensity; }
    int getLogoStyle() const noexcept { return logoStyle; }

    void setThemeIndex (int newThemeIndex) noexcept;
    void setGlowArgb (juce::uint32 newGlowArgb) noexcept;
    void setOrvaTextArgb (juce::uint32 newOrvaTextArgb) noexcept;
    void setLogoArgb (juce::uint32 newLogoArgb) noexcept;
    void setGlowIntensity (float newGlowIntensity) noexcept;
    void setLogoStyle (int newLogoStyle) noexcept;

private:
    int themeIndex = 0;
    juce::uint32 glowArgb = 0xFFFFA024;
    juce::uint32 orvaTextArgb = 0xFFFF4200;
    juce::uint32 logoArgb = 0xFFFFA024;
    float glowIntensity = 1.0f;
    int logoStyle = 0;
};
} // namespace Orvane
