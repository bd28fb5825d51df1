/*
 * Setters for the interface's look. Each one stores a single relaxed atomic, so any thread may
 * call it. A reader may see some fields new and some old, but never a torn value.
 */
#include "processor/InterfaceLook.h"

namespace Orvane
{
void InterfaceLook::setThemeIndex (int newThemeIndex) noexcept { themeIndex.store (newThemeIndex, std::memory_order_relaxed); }
void InterfaceLook::setGlowArgb (juce::uint32 newGlowArgb) noexcept { glowArgb.store (newGlowArgb, std::memory_order_relaxed); }
void InterfaceLook::setOrvaTextArgb (juce::uint32 newOrvaTextArgb) noexcept { orvaTextArgb.store (newOrvaTextArgb, std::memory_order_relaxed); }
void InterfaceLook::setLogoArgb (juce::uint32 newLogoArgb) noexcept { logoArgb.store (newLogoArgb, std::memory_order_relaxed); }
void InterfaceLook::setGlowIntensity (float newGlowIntensity) noexcept { glowIntensity.store (newGlowIntensity, std::memory_order_relaxed); }
void InterfaceLook::setLogoStyle (int newLogoStyle) noexcept { logoStyle.store (newLogoStyle, std::memory_order_relaxed); }
} // namespace Orvane
