#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Orvane
{
// The window's look: theme, brand colours, glow and logo style. The plug-in keeps it, so it
// outlives every window and travels with the saved state; a window mirrors it and writes the
// user's choices back. A host may load a state on a thread of its own while the window reads
// the look every frame, so each value is an atomic of its own (relaxed: they are independent,
// and a frame that takes some new values and some old shows the rest one frame later).
// Values are kept as given: the state reader and the window limit what they take in.
class InterfaceLook
{
public:
    int getThemeIndex() const noexcept { return themeIndex.load (std::memory_order_relaxed); }
    juce::uint32 getGlowArgb() const noexcept { return glowArgb.load (std::memory_order_relaxed); }
    juce::uint32 getOrvaTextArgb() const noexcept { return orvaTextArgb.load (std::memory_order_relaxed); }
    juce::uint32 getLogoArgb() const noexcept { return logoArgb.load (std::memory_order_relaxed); }
    float getGlowIntensity() const noexcept { return glowIntensity.load (std::memory_order_relaxed); }
    int getLogoStyle() const noexcept { return logoStyle.load (std::memory_order_relaxed); }

    void setThemeIndex (int newThemeIndex) noexcept;
    void setGlowArgb (juce::uint32 newGlowArgb) noexcept;
    void setOrvaTextArgb (juce::uint32 newOrvaTextArgb) noexcept;
    void setLogoArgb (juce::uint32 newLogoArgb) noexcept;
    void setGlowIntensity (float newGlowIntensity) noexcept;
    void setLogoStyle (int newLogoStyle) noexcept;

private:
    std::atomic<int> themeIndex { 0 };
    std::atomic<juce::uint32> glowArgb { 0xFFFFA024 };
    std::atomic<juce::uint32> orvaTextArgb { 0xFFFF4200 };
    std::atomic<juce::uint32> logoArgb { 0xFFFFA024 };
    std::atomic<float> glowIntensity { 1.0f };
    std::atomic<int> logoStyle { 0 };
};
} // namespace Orvane
