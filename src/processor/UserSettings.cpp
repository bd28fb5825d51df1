#include "processor/UserSettings.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "processor/PluginProcessor.h"

namespace Orvane
{
namespace
{
constexpr int kSubtleBlend = 0;
constexpr int kFullBlend = 2;
constexpr float kSubtleBlendAmount = 0.45f;
constexpr float kBalancedBlendAmount = 0.75f;
constexpr float kFullBlendAmount = 1.0f;
} // namespace

float auditionBlendAmountFor (int auditionBlend) noexcept
{
    if (auditionBlend == kSubtleBlend)
        return kSubtleBlendAmount;
    if (auditionBlend == kFullBlend)
        return kFullBlendAmount;
    return kBalancedBlendAmount;
}
} // namespace Orvane

void OrvaneAudioProcessor::setSettings (const Orvane::Settings& newSettings)
{
    settings = newSettings;

    // The record is kept as given; only the engine's copies are made safe to use.
    dspSub500AdaptiveFocus.store (newSettings.sub500AdaptiveFocus, std::memory_order_relaxed);
    dspAdaptiveCeilingDb.store (juce::jlimit (Orvane::kMinAdaptiveCeilingDb, Orvane::kMaxAdaptiveCeilingDb,
                                              newSettings.adaptiveCeilingDb),
                                std::memory_order_relaxed);
    dspNotchAuditionInvert.store (newSettings.notchAuditionInvert, std::memory_order_relaxed);
    dspAuditionBlendAmount.store (Orvane::auditionBlendAmountFor (newSettings.auditionBlend), std::memory_order_relaxed);
    dspDepthOverdrive.store (newSettings.depthOverdrive, std::memory_order_relaxed);
    dspMixTelemetry.store (newSettings.mixTelemetry, std::memory_order_relaxed);

    Orvane::DiagnosticsEngine::getInstance().logBreadcrumb ("Updated Settings");
}
