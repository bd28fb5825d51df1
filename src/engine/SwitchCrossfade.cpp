/*
 * Steps the output blend in a straight line toward the last target: setTarget starts a move, and
 * each advance fills per-sample share arrays for the caller to read before the next advance.
 */
#include "engine/SwitchCrossfade.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Engine
{
void SwitchCrossfade::prepare (double sampleRate) noexcept
{
    // At least one sample, so that the step in advance never divides by zero; at 48 kHz this is
    // 960 samples.
    rampLength = std::max (1, static_cast<int> (std::lround (kRampSeconds * sampleRate)));
    // A move under way is cut to the new length.
    remaining = std::min (remaining, rampLength);
}

void SwitchCrossfade::reset() noexcept
{
    fresh = true;
    remaining = 0;
    done = 0;
}

void SwitchCrossfade::setTarget (const OutputBlend& newTarget) noexcept
{
    if (fresh)
    {
        fresh = false;
        // The first target after reset is taken at once, with no move.
        start = current = target = newTarget;
        return;
    }
    if (newTarget == target)
        return;

    // Starting from the current blend lets a change mid-move go on without a jump.
    start = current;
    target = newTarget;
    remaining = rampLength;
    done = 0;
}

void SwitchCrossfade::advance (int numSamples) noexcept
{
    // The share arrays hold kMaxRun entries; any samples past that get no shares.
    const int count = std::min (numSamples, kMaxRun);
    const float step = 1.0f / static_cast<float> (rampLength);
    for (int i = 0; i < count; ++i)
    {
        if (remaining > 0)
        {
            ++done;
            --remaining;
            // The last step lands on the target exactly.
            const float t = remaining == 0 ? 1.0f : static_cast<float> (done) * step;
            current.dryShare = start.dryShare + t * (target.dryShare - start.dryShare);
            current.wetShare = start.wetShare + t * (target.wetShare - start.wetShare);
            current.gainedWetShare = start.gainedWetShare + t * (target.gainedWetShare - start.gainedWetShare);
            if (remaining == 0)
                current = target;
        }
        // With no move under way, the held blend repeats.
        dryShare[i] = current.dryShare;
        wetShare[i] = current.wetShare;
        gainedWetShare[i] = current.gainedWetShare;
    }
}
} // namespace Orvane::Engine
