/*
 * Maps an audition blend choice to a solo audition strength, and reads or replaces the user
 * settings under the processor's state lock, handing each new set to engineSettings as well.
 */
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
    // Any other choice gives the balanced 0.75, including 1 and out-of-range values such as -1 or
    // 5.
    return kBalancedBlendAmount;
}

Orvane::Settings OrvaneAudioProcessor::getSettings() const
{
    const auto lock = lockState();
    return settings;
}

void OrvaneAudioProcessor::setSettings (const Orvane::Settings& newSettings)
{
    const auto lock = lockState();
    settings = newSettings;
    engineSettings.publish (newSettings);

    Orvane::DiagnosticsEngine::getInstance().logBreadcrumb ("Updated Settings");
}
} // namespace Orvane
