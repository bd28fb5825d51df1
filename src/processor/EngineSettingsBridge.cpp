/*
 * Copies the user's settings into the bridge's atomics on publish and reads them back into one
 * record on load. Only the ceiling and the blend are changed on the way in; the rest pass through
 * as given.
 */
#include "processor/EngineSettingsBridge.h"

#include <juce_core/juce_core.h>

namespace Orvane
{
void EngineSettingsBridge::publish (const Settings& settings) noexcept
{
    // The user's record is kept as given elsewhere; only the engine's copies are made safe.
    sub500AdaptiveFocus.store (settings.sub500AdaptiveFocus, std::memory_order_relaxed);
    // Clamped to the range from kMinAdaptiveCeilingDb to kMaxAdaptiveCeilingDb here, so the audio
    // thread never reads a ceiling outside it, whatever the user's record holds.
    adaptiveCeilingDb.store (juce::jlimit (kMinAdaptiveCeilingDb, kMaxAdaptiveCeilingDb, settings.adaptiveCeilingDb),
                             std::memory_order_relaxed);
    notchAuditionInvert.store (settings.notchAuditionInvert, std::memory_order_relaxed);
    // The engine receives the amount that auditionBlendAmountFor derives from the blend setting,
    // never the setting itself.
    auditionBlendAmount.store (auditionBlendAmountFor (settings.auditionBlend), std::memory_order_relaxed);
    depthOverdrive.store (settings.depthOverdrive, std::memory_order_relaxed);
    mixTelemetry.store (settings.mixTelemetry, std::memory_order_relaxed);
}

EngineSettingValues EngineSettingsBridge::load() const noexcept
{
    EngineSettingValues values;
    values.sub500AdaptiveFocus = sub500AdaptiveFocus.load (std::memory_order_relaxed);
    values.adaptiveCeilingDb = adaptiveCeilingDb.load (std::memory_order_relaxed);
    values.notchAuditionInvert = notchAuditionInvert.load (std::memory_order_relaxed);
    values.auditionBlendAmount = auditionBlendAmount.load (std::memory_order_relaxed);
    values.depthOverdrive = depthOverdrive.load (std::memory_order_relaxed);
    values.mixTelemetry = mixTelemetry.load (std::memory_order_relaxed);
    return values;
}
} // namespace Orvane
