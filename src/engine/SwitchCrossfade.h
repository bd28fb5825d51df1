#pragma once

#include "engine/FrameLayout.h"

namespace Orvane::Engine
{
// How the output is formed from the dry signal (read 2048 samples late) and the wet one:
//   out = dry * dryShare + wet * (wetShare + gainedWetShare * automatic gain).
// Every way of forming the output (the mix, delta listen, the solo audition, the dry signal of
// bypass) is one such blend, so a switch between any two, or a move of the mix, is a move of
// these three shares.
struct OutputBlend
{
    float dryShare = 1.0f, wetShare = 0.0f, gainedWetShare = 0.0f;

    bool operator== (const OutputBlend& other) const noexcept
    {
        return dryShare == other.dryShare && wetShare == other.wetShare && gainedWetShare == other.gainedWetShare;
    }
    bool operator!= (const OutputBlend& other) const noexcept { return ! (*this == other); }

    static OutputBlend mix (float amount) noexcept { return { 1.0f - amount, 0.0f, amount }; }
    static OutputBlend delta (float amount) noexcept { return { amount, -amount, 0.0f }; }
    static OutputBlend wetOnly() noexcept { return { 0.0f, 1.0f, 0.0f }; }
    static OutputBlend dryOnly() noexcept { return { 1.0f, 0.0f, 0.0f }; }
};

// Moves the output from one blend to the next in a straight line over a fixed time, so that a
// switch or a jump of the mix never steps from one sample to the next. A new blend asked for
// while a move is under way starts its own move from where the output stands. Audio thread
// only; fixed storage.
class SwitchCrossfade
{
public:
    // Short enough to follow a switch at once, long enough to hide the step of one.
    static constexpr float kRampSeconds = 0.02f;
    // A run of samples is never longer than a hop.
    static constexpr int kMaxRun = kHop;

    // The move's length follows the rate.
    void prepare (double sampleRate) noexcept;
    // The next blend asked for is taken at once: a fresh engine has no sound to move from.
    void reset() noexcept;

    // The blend the output should reach. A change starts a move.
    void setTarget (const OutputBlend& target) noexcept;
    // Whether the output is still on its way to the last blend asked for.
    bool isMoving() const noexcept { return remaining > 0; }
    // Whether the output stands at this blend, with no move under way.
    bool standsAt (const OutputBlend& blend) const noexcept { return ! isMoving() && current == blend; }

    // The three shares for each of the next samples (at most kMaxRun), moving on by as many.
    void advance (int numSamples) noexcept;
    const float* dryShares() const noexcept { return dryShare; }
    const float* wetShares() const noexcept { return wetShare; }
    const float* gainedWetShares() const noexcept { return gainedWetShare; }

private:
    int rampLength = 1;
    int remaining = 0;
    int done = 0;
    bool fresh = true;
    OutputBlend start, current, target;
    float dryShare[kMaxRun] {}, wetShare[kMaxRun] {}, gainedWetShare[kMaxRun] {};
};
} // namespace Orvane::Engine
