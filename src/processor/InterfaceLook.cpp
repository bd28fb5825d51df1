#include "processor/InterfaceLook.h"

namespace Orvane
{
void InterfaceLook::setThemeIndex (int newThemeIndex) noexcept { themeIndex = newThemeIndex; }
void InterfaceLook::setGlowArgb (juce::uint32 newGlowArgb) noexcept { glowArgb = newGlowArgb; }
void InterfaceLook::setOrvaTextArgb (juce::uint32 newOrvaTextArgb) noexcept { orvaTextArgb = newOrvaTextArgb; }
void InterfaceLook::setLogoArgb (juce::uint32 newLogoArgb) noexcept { logoArgb = newLogoArgb; }
void InterfaceLook::setGlowIntensity (float newGlowIntensity) noexcept { glowIntensity = newGlowIntensity; }
void InterfaceLook::setLogoStyle (int newLogoStyle) noexcept { logoStyle = newLogoStyle; }
} // namespace Orvane
