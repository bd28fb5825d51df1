/*
 * Exercises the spectral resonance engine's per-frame analysis through EngineAccess hooks. Most
 * tests write per-bin levels or powers straight into an engine, run one step (target gains, frame
 * controls or the levels pass), then read back each channel's cut in dB, persistence and related
 * state. Others feed whole blocks of signal through process or processBlock. The fixture builds a
 * fresh engine and parameter set for every test. Tests with several cases call makeEngine again,
 * so state such as persistence does not carry from one case into the next.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <utility>

using namespace EngineTest;

namespace
{
// Mirrors the engine's bin count so that vectors and loops here match the per-bin arrays
// EngineAccess exposes.
constexpr int kBins = EngineAccess::kBins;
// The bin used as the resonance in most cases; binCentreHz turns it into a frequency so that a
// node can sit exactly on it.
constexpr int kPeakBin = 300;

// Every bin at the same level, so no bin stands above its neighbours and any cut must come from
// something other than the spectrum's shape.
std::vector<float> flatLevels (float levelDb)
{
    return std::vector<float> (kBins, levelDb);
}

// A floor with narrow peaks every `spacing` bins from `first` upward.
std::vector<float> peakedLevels (float floorDb, float peakDb, int first, int spacing)
{
    auto levels = flatLevels (floorDb);
    // A spacing wider than the bins left after first gives a single peak, as the dip test does
    // with spacing 1000; first 3 and spacing 7 marks bins 3, 10, 17 and so on.
    for (int k = first; k < kBins; k += spacing)
        levels[static_cast<size_t> (k)] = peakDb;
    return levels;
}

class ResonanceAnalysis : public ::testing::Test
{
protected:
    // Gives both channels identical spectra, so any difference between channel 0 and channel 1
    // comes from the parameters alone.
    void setBoth (const std::vector<float>& levels)
    {
        EngineAccess::setLevels (*engine, 0, levels);
        EngineAccess::setLevels (*engine, 1, levels);
    }

    // Presets every bin's persistence in both channels, so that one run's decay or hold from a
    // known value can be checked exactly.
    void setPersistence (float value)
    {
        for (int c = 0; c < 2; ++c)
            std::fill (EngineAccess::persistence (*engine, c), EngineAccess::persistence (*engine, c) + kBins, value);
    }

    // The target cut from the last runTargetGains: 0 means no cut and negative values are cuts in
    // dB.
    float cut (int c, int k) { return EngineAccess::gainDb (*engine, c)[k]; }
    float persistence (int c, int k) { return EngineAccess::persistence (*engine, c)[k]; }

    Orvane::EqTargetNode bellAt (float freq, float gain)
    {
        Orvane::EqTargetNode node;
        node.active = true;
        node.type = Orvane::EqNodeType::bell;
        node.freq = freq;
        node.gain = gain;
        return node;
    }

    // Each test starts from a newly made engine, so persistence and the other per-bin state begin
    // at their initial values.
    std::unique_ptr<SpectralResonanceEngine> engine = makeEngine();
    Orvane::Parameters parameters = neutralParameters();
};
} // namespace

TEST_F (ResonanceAnalysis, SilenceCutsNothingAndLetsPersistenceDecay)
{
    parameters.depth = 1.0f;
    setPersistence (0.5f);
    // At -200 dB every bin lies far below the quiet floor, which the dip cases place between -80
    // and -60 dB.
    setBoth (flatLevels (-200.0f));

    EngineAccess::runTargetGains (*engine, parameters);

    // Bin 0 is skipped, since the checks start at bin 1.
    for (int c = 0; c < 2; ++c)
        for (int k = 1; k < kBins; ++k)
        {
            ASSERT_EQ (cut (c, k), 0.0f) << "bin " << k;
            // Nothing rises in silence, so the preset 0.5 falls to 0.425 after a single frame.
            ASSERT_FLOAT_EQ (persistence (c, k), 0.425f) << "bin " << k;
        }
}

// A steady peak: persistence climbs by the rise rule and the cut settles at, never beyond,
// the ceiling.
TEST_F (ResonanceAnalysis, SteadyPeakIsCutUpToTheCeilingWhilePersistenceClimbs)
{
    // ceilingSetting is the parameter as set (negative), and ceiling is the magnitude of the
    // deepest cut expected.
    struct Case
    {
        float ceilingSetting;
        float ceiling;
    };
    for (const auto& c : { Case { -3.0f, 3.0f }, Case { -14.0f, 14.0f }, Case { -18.0f, 18.0f } })
    {
        SCOPED_TRACE (c.ceilingSetting);
        // A fresh engine gives persistence a start at 0, so that the expected sequence matches
        // from the first frame.
        engine = makeEngine();
        parameters.depth = 1.0f;
        parameters.adaptiveCeilingDb = c.ceilingSetting;
        auto levels = flatLevels (-50.0f);
        levels[kPeakBin] = -10.0f;
        setBoth (levels);

        float expectedPersistence = 0.0f;
        for (int frame = 0; frame < 12; ++frame)
        {
            EngineAccess::runTargetGains (*engine, parameters);
            // Traced: 0.24, then 0.82 * 0.24 + 0.24 = 0.4368, then 0.598, 0.731, 0.839, 0.928; the
            // seventh frame gives 1.0009, which the min clamps to 1, and the clamp holds from then
            // on.
            expectedPersistence = std::min (0.82f * expectedPersistence + 0.24f, 1.0f);
            EXPECT_NEAR (persistence (0, kPeakBin), expectedPersistence, 1e-6f);
            // The lower bound forbids any cut beyond the ceiling, and the near check shows the cut
            // already stands at the ceiling from the first frame.
            EXPECT_GE (cut (0, kPeakBin), -c.ceiling - 1e-4f);
            EXPECT_NEAR (cut (0, kPeakBin), -c.ceiling, 1e-4f);
        }
        // The bins of the core beside the peak stand level with their own references.
        EXPECT_EQ (cut (0, kPeakBin + 3), 0.0f);
    }
}

TEST_F (ResonanceAnalysis, StrongNodeBoostStopsSuppressionAroundIt)
{
    parameters.depth = 1.0f;
    auto levels = flatLevels (-50.0f);
    levels[kPeakBin] = -10.0f;
    setBoth (levels);
    EngineAccess::runTargetGains (*engine, parameters);
    // The peak is cut without a node, so a zero cut after the node is added can only come from the
    // node.
    ASSERT_LT (cut (0, kPeakBin), -1.0f);

    parameters.nodes[3] = bellAt (binCentreHz (kPeakBin), 12.0f);
    // Persistence is reset to 0.5 so the check can show it decaying to 0.425, as in silence,
    // rather than climbing as it does on a cut peak.
    setPersistence (0.5f);
    EngineAccess::runTargetGains (*engine, parameters);

    // The bins on either side of the peak must be left uncut and decaying as well.
    for (int k = kPeakBin - 1; k <= kPeakBin + 1; ++k)
    {
        EXPECT_EQ (cut (0, k), 0.0f) << "bin " << k;
        EXPECT_FLOAT_EQ (persistence (0, k), 0.425f) << "bin " << k;
    }
}

// A deep node dip notches its centre by 72 dB whatever the spectrum, as long as the bin is
// above the quiet floor; bypassed or inactive nodes do nothing.
TEST_F (ResonanceAnalysis, DeepBellDipCuts72DbAtItsCentre)
{
    struct Case
    {
        const char* name;
        std::vector<float> levels;
        float depth;
        bool active;
        bool bypassed;
        float expected;
    };
    // The level falls 0.04 dB per bin from -20 dB, so bin 300 sits at -20 - 12 = -32 dB, above the
    // quiet floor and with no local peak.
    auto tilted = flatLevels (0.0f);
    for (int k = 0; k < kBins; ++k)
        tilted[static_cast<size_t> (k)] = -20.0f - 0.04f * static_cast<float> (k);
    // The depth 0 case still expects -72 dB, so the notch does not scale with depth. The -80 dB
    // case expects no cut while -60 dB does, which places the quiet floor between the two.
    const Case cases[] {
        { "flat", flatLevels (-60.0f), 1.0f, true, false, -72.0f },
        { "tilted", tilted, 1.0f, true, false, -72.0f },
        { "peak", peakedLevels (-60.0f, -5.0f, kPeakBin, 1000), 1.0f, true, false, -72.0f },
        { "depth 0", flatLevels (-60.0f), 0.0f, true, false, -72.0f },
        { "below the quiet floor", flatLevels (-80.0f), 1.0f, true, false, 0.0f },
        { "bypassed node", flatLevels (-60.0f), 1.0f, true, true, 0.0f },
        { "inactive node", flatLevels (-60.0f), 1.0f, false, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine = makeEngine();
        parameters.depth = c.depth;
        // A -12 dB bell on the exact centre of kPeakBin; each case then overrides its active and
        // bypassed flags.
        parameters.nodes[0] = bellAt (binCentreHz (kPeakBin), -12.0f);
        parameters.nodes[0].active = c.active;
        parameters.nodes[0].bypassed = c.bypassed;
        setBoth (c.levels);
        EngineAccess::runTargetGains (*engine, parameters);
        // Both channels hold the same levels, so both must show the same notch.
        EXPECT_NEAR (cut (0, kPeakBin), c.expected, 1e-4f);
        EXPECT_NEAR (cut (1, kPeakBin), c.expected, 1e-4f);
    }
}

TEST_F (ResonanceAnalysis, Sub500FocusOffCutsNothingAtOrBelow500Hz)
{
    // Peaks every 7 bins from bin 3, so that both the band below 500 Hz and the band above it
    // contain peaks to cut.
    const auto levels = peakedLevels (-50.0f, -10.0f, 3, 7);
    // A second engine receives the same levels, so the focus flag is the only difference between
    // the two runs.
    auto focused = makeEngine();
    parameters.depth = 1.0f;
    setBoth (levels);
    EngineAccess::setLevels (*focused, 0, levels);
    EngineAccess::setLevels (*focused, 1, levels);

    parameters.sub500AdaptiveFocus = true;
    EngineAccess::runTargetGains (*focused, parameters);
    parameters.sub500AdaptiveFocus = false;
    EngineAccess::runTargetGains (*engine, parameters);

    // The centre frequency of each bin, which decides the band each check belongs to.
    const float* freq = EngineAccess::binFreq (*engine);
    int cutBelow734 = 0;
    for (int k = 1; k < kBins; ++k)
    {
        const float withFocus = EngineAccess::gainDb (*focused, 0)[k];
        // Three bands are checked: at or below 500 Hz nothing is cut without the focus; at or
        // above 734 Hz the cut equals the focused one; in between it may be shallower but never
        // deeper.
        if (freq[k] <= 500.0f)
            ASSERT_EQ (cut (0, k), 0.0f) << "bin " << k;
        else if (freq[k] >= 734.0f)
            ASSERT_FLOAT_EQ (cut (0, k), withFocus) << "bin " << k;
        else
            ASSERT_GE (cut (0, k), withFocus) << "bin " << k;
        // Counts the bins at or below 500 Hz that the focused engine cuts, so the test fails
        // instead of passing on a spectrum that gives no low cuts.
        if (freq[k] <= 500.0f && withFocus < 0.0f)
            ++cutBelow734;
    }
    EXPECT_GT (cutBelow734, 0) << "the spectrum must hold cuts below 500 Hz when the focus is on";
}

TEST_F (ResonanceAnalysis, DepthZeroWithoutNodeDipCutsNothing)
{
    parameters.depth = 0.0f;
    parameters.nodes[0] = bellAt (2000.0f, 6.0f); // a boost is not a dip
    // Peaks of 0 dB every 11 bins from bin 5 would be cut at any nonzero depth.
    setBoth (peakedLevels (-50.0f, 0.0f, 5, 11));

    // Several frames let persistence build up, and still nothing may be cut.
    for (int frame = 0; frame < 4; ++frame)
        EngineAccess::runTargetGains (*engine, parameters);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kBins; ++k)
            ASSERT_EQ (cut (c, k), 0.0f) << "bin " << k;
}

TEST_F (ResonanceAnalysis, FullSideBalanceLeavesTheMidChannelUncut)
{
    parameters.depth = 1.0f;
    // Full side balance: the frame controls give weightA 0 and weightB 1.45.
    parameters.msBalance = 1.0f;
    const auto fc = EngineAccess::frameControls (*engine, parameters);
    EXPECT_EQ (fc.weightA, 0.0f);
    EXPECT_FLOAT_EQ (fc.weightB, 1.45f);

    setPersistence (0.5f);
    setBoth (peakedLevels (-50.0f, -10.0f, 40, 50));
    EngineAccess::runTargetGains (*engine, parameters);

    float deepestSide = 0.0f;
    for (int k = 0; k < kBins; ++k)
    {
        ASSERT_EQ (cut (0, k), 0.0f) << "bin " << k;
        // The stored value stays exactly 0.5 on channel 0, whereas silence lowers it to 0.425, so
        // a zero weight leaves the mid channel's persistence untouched.
        ASSERT_EQ (persistence (0, k), 0.5f) << "bin " << k;
        deepestSide = std::min (deepestSide, cut (1, k));
    }
    // Channel 1 must be cut by more than 1 dB somewhere, which shows the side path still analyses.
    EXPECT_LT (deepestSide, -1.0f);
}

TEST_F (ResonanceAnalysis, FrameControlsFollowGuardDepthModesAndCeiling)
{
    struct Case
    {
        const char* name;
        float guard, transient, depth;
        int mode;
        // The expected outputs of frameControls for each case's inputs.
        float transientDepth, transientBoost, depthGain, threshold, ceiling;
    };
    // selectivity 0.5 puts the plain threshold at 8.4 * 0.5 + 1.1 = 5.3 dB; the ceiling
    // setting -14 gives C = 14 times the mode's ceiling scale.
    const Case cases[] {
        { "guard protects, held transient", 0.0f, 1.0f, 1.0f, 0, 0.004f, 0.0f, 1.0f, 5.3f, 14.0f },
        { "guard pushes, held transient", 1.0f, 1.0f, 1.0f, 0, 2.35f, 6.5f, 1.0f, 5.3f, 14.0f },
        { "guard neutral", 0.5f, 1.0f, 1.0f, 0, 1.0f, 0.0f, 1.0f, 5.3f, 14.0f },
        { "guard pushes, no transient", 1.0f, 0.0f, 1.0f, 0, 1.0f, 0.0f, 1.0f, 5.3f, 14.0f },
        { "2X UNLOCK at depth 2", 0.5f, 0.0f, 2.0f, 0, 1.0f, 0.0f, 2.55f, 2.7f, 28.0f },
        { "CEILING CAP at depth 2", 0.5f, 0.0f, 2.0f, 1, 1.0f, 0.0f, 2.65f, 2.5f, 14.0f },
        { "EARLY 2X at depth 2", 0.5f, 0.0f, 2.0f, 2, 1.0f, 0.0f, 3.65f, 2.1f, 28.0f },
        { "EARLY 2X at depth 1", 0.5f, 0.0f, 1.0f, 2, 1.0f, 0.0f, 1.65f, 3.7f, 21.0f },
        { "unknown mode acts as EARLY 2X", 0.5f, 0.0f, 1.0f, 7, 1.0f, 0.0f, 1.65f, 3.7f, 21.0f },
        { "depth beyond 2 is clamped", 0.5f, 0.0f, 5.0f, 0, 1.0f, 0.0f, 2.55f, 2.7f, 28.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        parameters.transientGuard = c.guard;
        parameters.depth = c.depth;
        // Mode 7 lies outside the named modes, and the table expects it to act like mode 2.
        parameters.depthOverdrive = static_cast<Orvane::DepthOverdriveMode> (c.mode);
        // The transient amount is passed in directly, so the guard cases need no signal. The
        // ceiling scales read off the table are: 2 for mode 0 at depth 2 (28), 1 for mode 1 (14),
        // and 2 or 1.5 for mode 2 at depth 2 or 1 (28 or 21).
        const auto fc = EngineAccess::frameControls (*engine, parameters, c.transient);
        EXPECT_NEAR (fc.transientDepth, c.transientDepth, 1e-5f);
        EXPECT_NEAR (fc.transientBoost, c.transientBoost, 1e-5f);
        EXPECT_NEAR (fc.depthGain, c.depthGain, 1e-5f);
        EXPECT_NEAR (fc.threshold, c.threshold, 1e-5f);
        EXPECT_NEAR (fc.ceiling, c.ceiling, 1e-5f);
    }
}

// A loud low tone next to quiet high bins: the references of the high bins must still come
// out at their own level, so a flat stretch is not mistaken for a resonance.
TEST_F (ResonanceAnalysis, LoudLowToneDoesNotSwampTheReferencesOfQuietBins)
{
    parameters.depth = 1.0f;
    auto levels = flatLevels (-66.0f);
    // Bins 8 to 10 stand 86 dB above the -66 dB floor.
    for (int k = 8; k <= 10; ++k)
        levels[static_cast<size_t> (k)] = 20.0f;
    setBoth (levels);

    // Several frames let persistence build before the check.
    for (int frame = 0; frame < 6; ++frame)
        EngineAccess::runTargetGains (*engine, parameters);

    // Bins from 200 up, far from the tone, sit level with their own references and must stay
    // uncut.
    for (int k = 200; k < kBins; ++k)
        ASSERT_EQ (cut (0, k), 0.0f) << "bin " << k;
}

// The transient detector: a sudden burst after a quiet stretch raises the held amount and
// holds it for five frames before it decays.
TEST_F (ResonanceAnalysis, SuddenBurstRaisesAndHoldsTheTransientAmount)
{
    // Sixty blocks of a faint 1 kHz sine let the detector settle low.
    process (*engine, parameters, 60 * kBlock, sines ({ { 1000.0f, 0.001f } }));
    EXPECT_LT (EngineAccess::transientHold (*engine), 0.05f);

    // Samples alternate between +0.9 and -0.9, a sudden loud burst at the highest frequency.
    process (*engine, parameters, kBlock, [] (int n, float& l, float& r) { l = r = (n % 2 == 0 ? 0.9f : -0.9f); });
    const float held = EngineAccess::transientHold (*engine);
    EXPECT_GT (held, 0.5f);
    // Right after the burst the hold counter stands at its full five frames.
    EXPECT_EQ (EngineAccess::holdFrames (*engine), 5);
}

// The same through the whole frame: a steady bin-centred sine is cut, frame after frame, while
// its persistence climbs from the first frame on; neither the target nor the applied cut ever
// goes beyond the ceiling.
TEST_F (ResonanceAnalysis, SteadyBinCentredSineIsCutWithinTheCeiling)
{
    parameters.depth = 1.0f;
    parameters.attackMs = 0.5f;
    const float ceiling = 14.0f;
    auto source = sines ({ { binCentreHz (kPeakBin), 0.25f } });

    float expectedPersistence = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        // The source is indexed by absolute sample number, so the sine runs on across blocks
        // without a phase jump.
        process (*engine, parameters, kBlock, [&] (int n, float& l, float& r) { source (frame * kBlock + n, l, r); });
        expectedPersistence = std::min (0.82f * expectedPersistence + 0.24f, 1.0f);
        // Only the first three frames are checked against the rise rule; the end of the test
        // checks that persistence has reached its clamp.
        if (frame < 3)
        {
            EXPECT_NEAR (persistence (0, kPeakBin), expectedPersistence, 1e-5f) << "frame " << frame;
        }

        for (int c = 0; c < 2; ++c)
            for (int k = 1; k < kBins; ++k)
            {
                ASSERT_GE (cut (c, k), -ceiling - 1e-4f) << "frame " << frame << ", bin " << k;
                // Both the target cut and the smoothed, applied cut are bounded on both channels.
                ASSERT_GE (EngineAccess::smoothGainDb (*engine, c)[k], -ceiling - 1e-4f) << "frame " << frame << ", bin " << k;
            }
    }
    EXPECT_LT (EngineAccess::smoothGainDb (*engine, 0)[kPeakBin], -6.0f);
    // The rise rule reaches 1 at the seventh frame, long before frame 30.
    EXPECT_FLOAT_EQ (persistence (0, kPeakBin), 1.0f);
}

// Bin 0 (DC and Nyquist, held at the floor) is no neighbour of bin 1: on noise, bin 1 is cut
// no deeper than the bins just above it.
TEST_F (ResonanceAnalysis, LowestBinIsCutLikeItsNeighboursOnNoise)
{
    parameters.depth = 1.0f;
    // A fixed seed makes the noise, and so the averages, repeatable.
    std::mt19937 random (3);
    std::normal_distribution<float> white (0.0f, 0.1f);
    // The first 100 of the 200 frames are skipped as settling time.
    constexpr int kFrames = 200, kSettledFrames = 100;
    double lowest = 0.0, above = 0.0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        process (*engine, parameters, kBlock, [&] (int, float& l, float& r) { l = white (random); r = white (random); });
        if (frame < kFrames - kSettledFrames)
            continue;
        for (int c = 0; c < 2; ++c)
        {
            const float* applied = EngineAccess::smoothGainDb (*engine, c);
            lowest += applied[1];
            for (int k = 2; k <= 7; ++k)
                above += applied[k] / 6.0;
        }
    }
    // Averages over both channels and the 100 settled frames.
    lowest /= 2 * kSettledFrames;
    above /= 2 * kSettledFrames;
    // Makes sure the comparison has real cuts to compare against.
    EXPECT_LT (above, -0.5) << "the test needs the bins above to be cut";
    // Bin 1 may be at most 0.5 dB deeper on average than the mean of bins 2 to 7.
    EXPECT_GT (lowest, above - 0.5);
}

// The levels pass asks once at its end whether every power took the single-precision level:
// where some did not (not finite, negative, beyond the float range), every level of the frame
// is still the scalar form's, and the mean level's sums follow those levels.
TEST_F (ResonanceAnalysis, LevelsOfPowersOutsideTheFloatRangeAreTheScalarForms)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Each odd value goes into a different bin: infinite, NaN, negative, the largest float and
    // zero. Each is tried in a separate pass.
    const std::vector<std::pair<int, float>> oddPowers { { 3, kInfinity }, { 40, std::numeric_limits<float>::quiet_NaN() }, { 41, -2.0f }, { 700, std::numeric_limits<float>::max() }, { 1023, 0.0f } };
    for (const auto& [bin, value] : oddPowers)
    {
        SCOPED_TRACE (bin);
        // The same seed in every pass, so only the odd bin differs between passes.
        std::mt19937 random (5);
        std::uniform_real_distribution<float> spread (0.0f, 1.0e6f);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kBins; ++k)
                EngineAccess::power (*engine, c)[k] = k == 0 ? 0.0f : spread (random);
        // Only channel 0 gets the odd value; channel 1 keeps ordinary powers.
        EngineAccess::power (*engine, 0)[bin] = value;
        EngineAccess::takeLevels (*engine);

        // A bitwise comparison, so a NaN level matches a NaN expectation where == would fail, and
        // the levels must agree to the last bit.
        const auto sameFloat = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };
        double meanSum = 0.0;
        for (int k = 0; k < kBins; ++k)
        {
            const float p0 = EngineAccess::power (*engine, 0)[k], p1 = EngineAccess::power (*engine, 1)[k];
            // The mean level is the dB of the average of the two powers, not the average of the
            // two dB values.
            const float expected[] { Orvane::EngineMath::powerToDb (p0), Orvane::EngineMath::powerToDb (p1), Orvane::EngineMath::powerToDb (0.5f * (p0 + p1)) };
            const float levels[] { EngineAccess::specDb (*engine, 0)[k], EngineAccess::specDb (*engine, 1)[k], EngineAccess::meanDb (*engine)[k] };
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE (sameFloat (levels[i], k == 0 ? Orvane::EngineMath::kSilentDb : expected[i])) << "bin " << k << ", level " << i;
            meanSum += static_cast<double> (levels[2]);
            // meanPrefix[k + 1] must equal, bit for bit, a double sum of the mean levels of bins 0
            // to k, added in bin order.
            const double prefix = EngineAccess::meanPrefix (*engine)[k + 1];
            EXPECT_TRUE (std::memcmp (&prefix, &meanSum, sizeof (prefix)) == 0) << "bin " << k;
        }
    }
}

namespace
{
// Each bin's cut in dB (positive), averaged over both channels and every frame after the
// first two seconds of six, on stereo noise at the initial program with the depth at 100 %.
std::vector<double> meanCutPerBin (const TestSignals::Stereo& input, double rate)
{
    auto engine = makeEngine (rate);
    // Starts from default Parameters rather than neutralParameters, then sets the program
    // explicitly.
    Orvane::Parameters p;
    p.depth = 1.0f;
    p.sharpness = 0.5f;
    p.selectivity = 0.5f;
    p.curveSmooth = 0.0f;
    p.transientGuard = 0.0f;
    p.autoGain = false;
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<double> sum (kBins, 0.0);
    int frames = 0;
    // Only whole blocks are processed; a trailing partial block is dropped.
    for (size_t start = 0; start + kBlock <= input.left.size(); start += kBlock)
    {
        std::copy_n (input.left.data() + start, kBlock, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, kBlock, buffer.getWritePointer (1));
        engine->processBlock (buffer, p);
        // Blocks that start before the two-second mark are processed but not counted.
        if (start < TestSignals::at (2.0, rate))
            continue;
        ++frames;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kBins; ++k)
                sum[static_cast<size_t> (k)] -= EngineAccess::smoothGainDb (*engine, c)[k];
    }
    for (auto& s : sum)
        s /= 2.0 * frames;
    return sum;
}
} // namespace

// The lowest octave has no neighbours below it: on noise whose level falls with frequency
// (pink) its bins must not stand out against the bins above them, so they are cut like the
// 100 to 400 Hz band; on white noise likewise.
TEST (ResonanceAnalysisOnNoise, LowestOctaveIsCutLikeTheBandAboveIt)
{
    constexpr double kRates[] { 44100.0, 48000.0, 96000.0, 192000.0 };
    for (const double rate : kRates)
        for (const bool pink : { true, false })
        {
            SCOPED_TRACE (std::string (pink ? "pink" : "white") + " noise at " + std::to_string (rate) + " Hz");
            // Each channel uses a different seed, so the two channels carry different noise.
            const TestSignals::Stereo noise = pink ? TestSignals::Stereo { TestSignals::pinkNoise (6.0, 0.1, 11, rate), TestSignals::pinkNoise (6.0, 0.1, 12, rate) }
                                                   : TestSignals::Stereo { TestSignals::whiteNoise (6.0, 0.1, 21, rate), TestSignals::whiteNoise (6.0, 0.1, 22, rate) };
            const auto cut = meanCutPerBin (noise, rate);
            // For example, at 48 kHz a bin is 23.4 Hz wide, so the band is bins 5 to 17 and below
            // 100 Hz is bins 1 to 4. At 192 kHz a bin is 93.75 Hz, giving bins 2 to 4 and bin 1
            // alone.
            const double binHz = rate / 2048.0;
            double bandSum = 0.0;
            int bandBins = 0;
            for (int k = 1; k * binHz <= 400.0; ++k)
                if (k * binHz >= 100.0)
                {
                    bandSum += cut[static_cast<size_t> (k)];
                    ++bandBins;
                }
            const double band = bandSum / bandBins;
            // Prints the per-bin cuts for inspection; the assertions follow.
            std::printf ("%s noise, %.1f kHz: 100-400 Hz band %.2f dB; below 100 Hz:", pink ? "pink " : "white", rate / 1000.0, band);
            for (int k = 1; k * binHz < 100.0; ++k)
            {
                std::printf (" %.2f", cut[static_cast<size_t> (k)]);
                // Each bin below 100 Hz must lie within 2 dB of the band's mean cut.
                EXPECT_NEAR (cut[static_cast<size_t> (k)], band, 2.0) << "bin " << k;
            }
            std::printf (" dB\n");
        }
}
