#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace EngineTest;

namespace
{
int countActive (const UiSnapshot& snapshot)
{
    int active = 0;
    for (const auto& peak : snapshot.peaks)
        active += peak.active != 0 ? 1 : 0;
    return active;
}

// Steady tones in a quiet noise floor, long enough for persistence to settle.
UiSnapshot detect (std::vector<std::pair<float, float>> tones, float noiseAmplitude = 0.0005f)
{
    auto engine = makeEngineWithReader();
    auto p = neutralParameters();
    p.depth = 0.0f;
    auto tone = sines (std::move (tones));
    std::mt19937 random (11);
    std::uniform_real_distribution<float> floorNoise (-noiseAmplitude, noiseAmplitude);
    process (*engine, p, 40 * 512, [&] (int n, float& l, float& r) {
        tone (n, l, r);
        l += floorNoise (random);
        r += floorNoise (random);
    });

    UiSnapshot snapshot;
    EXPECT_TRUE (engine->copyFrontSnapshot (snapshot));
    return snapshot;
}
} // namespace

TEST (ResonanceDetector, SingleSteadyToneGivesOnePeakInSlotZero)
{
    const auto snapshot = detect ({ { 1000.0f, 0.5f } });

    ASSERT_EQ (snapshot.peaks[0].active, 1);
    EXPECT_NEAR (snapshot.peaks[0].freqHz, 1000.0f, 24.0f);
    EXPECT_NEAR (snapshot.peaks[0].levelDb, -10.0f, 2.0f);
    EXPECT_GE (snapshot.peaks[0].strength, 0.15f);
    EXPECT_LE (snapshot.peaks[0].strength, 1.0f);
    for (int slot = 1; slot < kUiDetectorPeaks; ++slot)
    {
        EXPECT_EQ (snapshot.peaks[slot].active, 0) << slot;
        EXPECT_EQ (snapshot.peaks[slot].freqHz, 0.0f) << slot;
        EXPECT_EQ (snapshot.peaks[slot].levelDb, -90.0f) << slot;
        EXPECT_EQ (snapshot.peaks[slot].strength, 0.0f) << slot;
    }
}

TEST (ResonanceDetector, OnePeakPerNeighbourhoodAndNothingOutsideItsRange)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> tones;
        int peaks;
    };
    const Case cases[] {
        { "two tones 0.2 octave apart", { { 1000.0f, 0.3f }, { 1000.0f * std::pow (2.0f, 0.2f), 0.1f } }, 1 },
        { "two tones an octave apart", { { 1000.0f, 0.3f }, { 2000.0f, 0.3f } }, 2 },
        { "below 95 Hz", { { 80.0f, 0.5f } }, 0 },
        { "above 16.5 kHz", { { 17500.0f, 0.5f } }, 0 },
        { "below the level floor", { { 1000.0f, 0.0005f } }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto snapshot = detect (c.tones);
        EXPECT_EQ (countActive (snapshot), c.peaks);
        // Slots fill from the bottom.
        for (int slot = 0; slot < c.peaks; ++slot)
            EXPECT_EQ (snapshot.peaks[slot].active, 1) << slot;
    }

    const auto pair = detect ({ { 1000.0f, 0.3f }, { 1000.0f * std::pow (2.0f, 0.2f), 0.1f } });
    EXPECT_NEAR (pair.peaks[0].freqHz, 1000.0f, 24.0f) << "the stronger tone holds the neighbourhood";
}

// More qualifying neighbourhoods than slots: each later candidate replaces the weakest stored
// peak only when it is strictly stronger, so the eight strongest remain.
TEST (ResonanceDetector, KeepsTheEightStrongestNeighbourhoods)
{
    constexpr int kPeaks = 10;
    const int bins[kPeaks] { 10, 14, 20, 28, 40, 56, 80, 112, 160, 224 };
    const float levels[kPeaks] { -50.0f, -51.0f, -55.5f, -50.0f, -52.0f, -53.0f, -50.5f, -54.5f, -51.5f, -52.5f };
    const auto detectPeaks = [&] (std::initializer_list<int> which) {
        auto engine = makeEngine();
        std::vector<float> spectrum (EngineAccess::kBins, -70.0f);
        for (const int i : which)
            spectrum[static_cast<size_t> (bins[i])] = levels[i];
        EngineAccess::setLevels (*engine, 0, spectrum);
        EngineAccess::setLevels (*engine, 1, spectrum);
        UiSnapshot snapshot;
        EngineAccess::detect (*engine, snapshot);
        return snapshot;
    };

    std::vector<std::pair<float, float>> alone; // strength, frequency
    for (int i = 0; i < kPeaks; ++i)
    {
        const auto snapshot = detectPeaks ({ i });
        ASSERT_EQ (countActive (snapshot), 1) << i;
        alone.push_back ({ snapshot.peaks[0].strength, snapshot.peaks[0].freqHz });
    }
    auto ranked = alone;
    std::sort (ranked.begin(), ranked.end(), std::greater<>());
    ASSERT_GT (ranked[7].first, ranked[8].first) << "the test needs distinct strengths";
    ASSERT_LT (ranked[7].first, 1.0f) << "the test needs strengths below saturation";
    const bool weakIsEarly = alone[2].first <= ranked[8].first || alone[7].first <= ranked[8].first;
    ASSERT_TRUE (weakIsEarly) << "a weak peak must be stored before the slots run out";

    const auto all = detectPeaks ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    ASSERT_EQ (countActive (all), 8);
    for (int n = 0; n < 8; ++n)
    {
        const bool kept = std::any_of (std::begin (all.peaks), std::end (all.peaks),
                                       [&] (const DetectorPeak& peak) { return peak.freqHz == ranked[static_cast<size_t> (n)].second; });
        EXPECT_TRUE (kept) << ranked[static_cast<size_t> (n)].second << " Hz";
    }
}

TEST (AnalyzerSnapshot, BypassLeavesTheFrontSnapshotAsItWas)
{
    auto engine = makeEngineWithReader();
    auto p = neutralParameters();
    process (*engine, p, 8 * 512, sines ({ { 1000.0f, 0.5f } }));
    // Frames run on while the output fades to the dry signal.
    p.bypass = true;
    process (*engine, p, 2 * 512, sines ({ { 1000.0f, 0.5f } }));
    UiSnapshot before, after;
    ASSERT_TRUE (engine->copyFrontSnapshot (before));

    process (*engine, p, 8 * 512, sines ({ { 3000.0f, 0.5f } }));
    ASSERT_TRUE (engine->copyFrontSnapshot (after));
    EXPECT_EQ (std::memcmp (&before, &after, sizeof (UiSnapshot)), 0);
}

// A copy that overlaps a rewrite of its record is refused rather than handed out torn.
TEST (AnalyzerSnapshot, CopyDuringARewriteIsRefused)
{
    auto engine = makeEngineWithReader();
    EngineAccess::publishUniformSnapshot (*engine, -20.0f);
    UiSnapshot copy;
    copy.inputDb.fill (1.0f);

    auto& sequence = EngineAccess::sequence (*engine, EngineAccess::frontIndex (*engine));
    sequence.fetch_add (1); // as if the writer were inside the record
    EXPECT_FALSE (engine->copyFrontSnapshot (copy));
    EXPECT_EQ (copy.inputDb[0], 1.0f);

    sequence.fetch_add (1);
    EXPECT_TRUE (engine->copyFrontSnapshot (copy));
    EXPECT_EQ (copy.inputDb[0], -20.0f);
}

// The writer publishes records whose every level is the same; a reader copying as fast as it
// can must never see two values in one record.
TEST (AnalyzerSnapshot, ConcurrentCopiesAreNeverTorn)
{
    auto engine = makeEngineWithReader();
    EngineAccess::publishUniformSnapshot (*engine, -1.0f);
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        for (int n = 0; n < 30000; ++n)
            EngineAccess::publishUniformSnapshot (*engine, -static_cast<float> (1 + n % 80));
        done = true;
    });

    int copies = 0, torn = 0;
    UiSnapshot copy;
    while (! done.load())
    {
        if (! engine->copyFrontSnapshot (copy))
            continue;
        ++copies;
        for (const float level : copy.inputDb)
            if (level != copy.inputDb[0])
            {
                ++torn;
                break;
            }
    }
    writer.join();

    EXPECT_GT (copies, 0);
    EXPECT_EQ (torn, 0);
}

namespace
{
struct StereoCase
{
    const char* name;
    float msBalance;
    float leftGain, rightGain;
};

// A steady 1 kHz tone in quiet noise at depth 100 %, with the tone's share on each side.
UiSnapshot snapshotOf (const StereoCase& c)
{
    auto engine = makeEngineWithReader();
    auto p = neutralParameters();
    p.depth = 1.0f;
    p.msBalance = c.msBalance;
    auto tone = sines ({ { 1000.0f, 0.25f } });
    std::mt19937 random (5);
    std::uniform_real_distribution<float> floorNoise (-0.02f, 0.02f);
    process (*engine, p, 90 * 512, [&] (int n, float& l, float& r) {
        tone (n, l, r);
        const float noise = floorNoise (random);
        l = c.leftGain * (l + noise);
        r = c.rightGain * (r + noise);
    });
    UiSnapshot snapshot;
    EXPECT_TRUE (engine->copyFrontSnapshot (snapshot));
    return snapshot;
}

int soundingPoints (const UiSnapshot& snapshot)
{
    int sounding = 0;
    for (const float level : snapshot.inputDb)
        sounding += level > Orvane::EngineMath::kDisplayFloorDb ? 1 : 0;
    return sounding;
}

size_t pointNear (float hz)
{
    auto engine = makeEngineWithReader();
    const int* bins = engine->getDisplayBins();
    size_t best = 0;
    for (size_t u = 0; u < kUiDisplayPoints; ++u)
        if (std::abs (EngineTest::binCentreHz (bins[u]) - hz) < std::abs (EngineTest::binCentreHz (bins[best]) - hz))
            best = u;
    return best;
}
} // namespace

// Both channels count by their power: material on one side only, or mono material in
// mid/side (whose side signal is silent), shows its spectrum 3 dB below the same material on
// both sides, with its reduction and its peak, instead of the silent side's floor.
TEST (AnalyzerSnapshot, OneSidedAndMonoMidSideMaterialShowsItsSpectrumAndPeak)
{
    const size_t tonePoint = pointNear (1000.0f);
    const auto bothSides = snapshotOf ({ "both sides", 0.0f, 1.0f, 1.0f });
    ASSERT_GT (soundingPoints (bothSides), 100);
    for (const auto& c : { StereoCase { "left only", 0.0f, 1.0f, 0.0f }, StereoCase { "right only", 0.0f, 0.0f, 1.0f },
                           StereoCase { "mono, mid/side towards the side", 0.3f, 1.0f, 1.0f },
                           StereoCase { "mono, mid/side towards the mid", -0.5f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        const auto snapshot = snapshotOf (c);
        const float expectedLevel = bothSides.inputDb[tonePoint] - (c.leftGain * c.rightGain > 0.0f ? 0.0f : 3.0103f);
        EXPECT_NEAR (snapshot.inputDb[tonePoint], expectedLevel, 0.5f);
        EXPECT_GT (snapshot.reductionDb[tonePoint], 1.0f);
        EXPECT_NEAR (snapshot.outputDb[tonePoint], snapshot.inputDb[tonePoint] - snapshot.reductionDb[tonePoint], 1e-4f);

        EXPECT_GE (soundingPoints (snapshot), soundingPoints (bothSides) - 2);

        const bool peakAtTone = std::any_of (std::begin (snapshot.peaks), std::end (snapshot.peaks), [] (const DetectorPeak& peak) { return peak.active != 0 && std::abs (std::log2 (peak.freqHz / 1000.0f)) < 0.1f; });
        EXPECT_TRUE (peakAtTone);
    }
}

namespace
{
UiSnapshot frontOf (const SpectralResonanceEngine& engine)
{
    UiSnapshot snapshot;
    EXPECT_TRUE (engine.copyFrontSnapshot (snapshot));
    return snapshot;
}

// Field by field: the peaks' padding is no part of a record.
bool sameRecord (const UiSnapshot& a, const UiSnapshot& b)
{
    const auto samePeak = [] (const DetectorPeak& x, const DetectorPeak& y) { return x.active == y.active && x.freqHz == y.freqHz && x.levelDb == y.levelDb && x.strength == y.strength; };
    return a.inputDb == b.inputDb && a.outputDb == b.outputDb && a.reductionDb == b.reductionDb
        && std::equal (std::begin (a.peaks), std::end (a.peaks), std::begin (b.peaks), samePeak);
}

// A steady 1 kHz tone in quiet noise: a sounding spectrum with one clear peak.
std::function<void (int, float&, float&)> toneInNoise()
{
    auto tone = sines ({ { 1000.0f, 0.5f } });
    return [tone, random = std::mt19937 (3)] (int n, float& l, float& r) mutable {
        std::uniform_real_distribution<float> floorNoise (-0.0005f, 0.0005f);
        tone (n, l, r);
        l += floorNoise (random);
        r += floorNoise (random);
    };
}
} // namespace

// Once the last reader has gone, the next frame publishes silence (as a fresh engine shows) and
// the frames after it fill nothing, so a window opening after a long closed stretch starts from
// silence, not from the spectrum and peaks of the moment the last one closed; its first frame
// then shows the sound as it is.
TEST (AnalyzerSnapshot, AReaderAttachingAfterAClosedStretchSeesNoStaleSpectrumOrPeaks)
{
    const auto fresh = frontOf (*makeEngine());
    auto engine = makeEngineWithReader();
    auto p = neutralParameters();
    auto source = toneInNoise();
    process (*engine, p, 40 * kBlock, source);
    const auto open = frontOf (*engine);
    ASSERT_GT (countActive (open), 0);
    ASSERT_GT (soundingPoints (open), 10);

    engine->detachSnapshotReader();
    EXPECT_TRUE (sameRecord (frontOf (*engine), open)) << "no frame has run since the reader left";
    process (*engine, p, kBlock, source);
    EXPECT_TRUE (sameRecord (frontOf (*engine), fresh));
    const int silentFront = EngineAccess::frontIndex (*engine);
    process (*engine, p, 200 * kBlock, source);
    EXPECT_TRUE (sameRecord (frontOf (*engine), fresh));
    EXPECT_EQ (EngineAccess::frontIndex (*engine), silentFront) << "nothing is published while no reader is attached";

    engine->attachSnapshotReader();
    EXPECT_TRUE (sameRecord (frontOf (*engine), fresh));
    process (*engine, p, kBlock, source);
    const auto reopened = frontOf (*engine);
    EXPECT_GT (countActive (reopened), 0);
    EXPECT_GT (soundingPoints (reopened), 10);
}

// The snapshot feeds nothing back: with a reader every frame publishes the record a reader
// attached from the start sees, whenever the reader came, and the audio is the same with
// or without one.
TEST (AnalyzerSnapshot, WithAReaderEveryFrameFillsAsWithOneAttachedThroughout)
{
    auto throughout = makeEngineWithReader();
    auto late = makeEngine();
    auto unread = makeEngine();
    auto p = neutralParameters();
    p.depth = 1.0f;
    auto sourceA = toneInNoise(), sourceB = toneInNoise(), sourceC = toneInNoise();

    int frontChanges = 0, frames = 0;
    for (int block = 0; block < 60; ++block)
    {
        const int start = block * kBlock;
        const auto shift = [start] (auto& source) { return [&source, start] (int n, float& l, float& r) { source (start + n, l, r); }; };
        if (block == 30)
            late->attachSnapshotReader();
        const int frontBefore = EngineAccess::frontIndex (*throughout);
        const auto outThroughout = process (*throughout, p, kBlock, shift (sourceA));
        const auto outLate = process (*late, p, kBlock, shift (sourceB));
        const auto outUnread = process (*unread, p, kBlock, shift (sourceC));
        ASSERT_EQ (outThroughout.left, outUnread.left) << block;
        ASSERT_EQ (outThroughout.right, outUnread.right) << block;
        ASSERT_EQ (outLate.left, outUnread.left) << block;

        ++frames;
        frontChanges += EngineAccess::frontIndex (*throughout) != frontBefore ? 1 : 0;
        if (block >= 30)
        {
            ASSERT_TRUE (sameRecord (frontOf (*late), frontOf (*throughout))) << block;
        }
    }
    EXPECT_EQ (frontChanges, frames);

    // The record published is the fill and the detector of the last frame's state.
    UiSnapshot direct;
    EngineAccess::detect (*throughout, direct);
    EXPECT_TRUE (sameRecord (frontOf (*throughout), direct));
}
