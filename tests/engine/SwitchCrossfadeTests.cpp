#include "engine/SwitchCrossfade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Orvane::Engine::OutputBlend;
using Orvane::Engine::SwitchCrossfade;

namespace
{
struct Shares
{
    std::vector<float> dry, wet, gainedWet;
};

// The shares of the next samples, taken a hop at most at a time.
Shares run (SwitchCrossfade& fade, int numSamples)
{
    Shares shares;
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, SwitchCrossfade::kMaxRun);
        fade.advance (count);
        shares.dry.insert (shares.dry.end(), fade.dryShares(), fade.dryShares() + count);
        shares.wet.insert (shares.wet.end(), fade.wetShares(), fade.wetShares() + count);
        shares.gainedWet.insert (shares.gainedWet.end(), fade.gainedWetShares(), fade.gainedWetShares() + count);
        done += count;
    }
    return shares;
}

SwitchCrossfade preparedAt (double rate, const OutputBlend& first)
{
    SwitchCrossfade fade;
    fade.prepare (rate);
    fade.reset();
    fade.setTarget (first);
    return fade;
}
} // namespace

// Nothing has sounded yet: the first blend asked for stands at once.
TEST (SwitchCrossfade, AFreshFadeStandsAtTheFirstBlendAtOnce)
{
    auto fade = preparedAt (48000.0, OutputBlend::delta (0.5f));
    EXPECT_FALSE (fade.isMoving());
    EXPECT_TRUE (fade.standsAt (OutputBlend::delta (0.5f)));
    const auto shares = run (fade, 16);
    EXPECT_EQ (shares.dry.front(), 0.5f);
    EXPECT_EQ (shares.wet.back(), -0.5f);
    EXPECT_EQ (shares.gainedWet.back(), 0.0f);

    fade.reset();
    fade.setTarget (OutputBlend::dryOnly());
    EXPECT_TRUE (fade.standsAt (OutputBlend::dryOnly()));
}

// A switch moves each share in a straight line over 20 ms at any rate, landing on the new blend
// exactly, and stands there after.
TEST (SwitchCrossfade, ASwitchMovesInAStraightLineOverTwentyMilliseconds)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const int length = static_cast<int> (std::lround (0.02 * rate));
        auto fade = preparedAt (rate, OutputBlend::mix (1.0f));
        fade.setTarget (OutputBlend::dryOnly());
        EXPECT_TRUE (fade.isMoving());

        const auto shares = run (fade, length + 100);
        for (int i = 0; i < length; ++i)
        {
            const float t = static_cast<float> (i + 1) / static_cast<float> (length);
            ASSERT_NEAR (shares.dry[static_cast<size_t> (i)], t, 1.0e-5f) << i;
            ASSERT_NEAR (shares.gainedWet[static_cast<size_t> (i)], 1.0f - t, 1.0e-5f) << i;
            ASSERT_EQ (shares.wet[static_cast<size_t> (i)], 0.0f) << i;
        }
        for (size_t i = static_cast<size_t> (length) - 1; i < shares.dry.size(); ++i)
        {
            ASSERT_EQ (shares.dry[i], 1.0f) << i;
            ASSERT_EQ (shares.gainedWet[i], 0.0f) << i;
        }
        EXPECT_TRUE (fade.standsAt (OutputBlend::dryOnly()));
    }
}

// A new blend asked for half-way starts its own move from where the output stands: no share
// steps from one sample to the next by more than a full move's step. Asking again for the blend
// already on its way changes nothing.
TEST (SwitchCrossfade, ASwitchDuringAMoveStartsFromWhereTheOutputStands)
{
    auto fade = preparedAt (48000.0, OutputBlend::mix (1.0f));
    fade.setTarget (OutputBlend::delta (1.0f));
    auto shares = run (fade, 480);
    fade.setTarget (OutputBlend::delta (1.0f));
    const auto more = run (fade, 240);
    fade.setTarget (OutputBlend::wetOnly());
    const auto last = run (fade, 1200);
    for (const auto* part : { &more, &last })
    {
        shares.dry.insert (shares.dry.end(), part->dry.begin(), part->dry.end());
        shares.wet.insert (shares.wet.end(), part->wet.begin(), part->wet.end());
        shares.gainedWet.insert (shares.gainedWet.end(), part->gainedWet.begin(), part->gainedWet.end());
    }

    // The largest change of a share over a full move is 2 (delta's wet share from -1 to 1).
    const float largestStep = 2.0f / 960.0f + 1.0e-6f;
    for (size_t i = 1; i < shares.dry.size(); ++i)
    {
        ASSERT_LE (std::abs (shares.dry[i] - shares.dry[i - 1]), largestStep) << i;
        ASSERT_LE (std::abs (shares.wet[i] - shares.wet[i - 1]), largestStep) << i;
        ASSERT_LE (std::abs (shares.gainedWet[i] - shares.gainedWet[i - 1]), largestStep) << i;
    }
    // Three quarters of the way to delta listen when the solo was asked for.
    EXPECT_NEAR (shares.dry[719], 0.75f, 1.0e-5f);
    EXPECT_NEAR (shares.wet[719], -0.75f, 1.0e-5f);
    EXPECT_TRUE (fade.standsAt (OutputBlend::wetOnly()));
}
