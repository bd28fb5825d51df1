/*
 * Drives the spectral engine directly, one buffer at a time, with a record whose cut curves stay
 * at 0 dB, and checks how it frames the signal. runThrough cuts an input into blocks, runs each
 * through processBlock and gathers the output, which the tests compare with the input delayed by
 * kLatency. They cover the latency in the normal and bypass paths, exact rebuilding for any block
 * size and for mid/side and mono input, and the hop counter across blocks and in bypass. They also
 * check that extra channels and empty blocks are left alone, that non-finite input is zeroed and
 * counted, the per-rate tables, and that processing allocates nothing.
 */
#include "diagnostics/DiagnosticsEngine.h"
#include "engine/SpectralResonanceEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Every comparison below shifts the input by this many samples.
constexpr int kLatency = SpectralResonanceEngine::kLatency;

// A record whose cut curves are all 0 dB: no depth, no active node, no automatic gain.
Orvane::Parameters transparentParameters()
{
    Orvane::Parameters p;
    p.depth = 0.0f;
    p.mix = 1.0f;
    p.autoGain = false;
    return p;
}

// A fixed seed makes the noise repeatable, and each channel gets its own seed so that left and
// right differ.
std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> x (static_cast<size_t> (length));
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// Runs one or two channels through the engine in blocks of the given size and returns the output.
std::vector<std::vector<float>> runThrough (SpectralResonanceEngine& engine, const std::vector<std::vector<float>>& input,
                                            int blockSize, const Orvane::Parameters& parameters)
{
    // The input must hold at least one channel, and every channel must be as long as the first.
    const int channels = static_cast<int> (input.size());
    const int length = static_cast<int> (input[0].size());
    // A copy only to get the shape; every sample of it is overwritten block by block.
    auto output = input;
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be short: 6000 samples in blocks of 256 give 23 full blocks and one
        // of 112.
        const int n = std::min (blockSize, length - start);
        // The last argument asks JUCE to keep the existing allocation when the size shrinks.
        buffer.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, input[static_cast<size_t> (c)].data() + start, n);
        engine.processBlock (buffer, parameters);
        for (int c = 0; c < channels; ++c)
            std::copy_n (buffer.getReadPointer (c), n, output[static_cast<size_t> (c)].begin() + start);
    }
    return output;
}

struct EngineFixture : ::testing::Test
{
    // The engine is never prepared here, so only tests that call prepare themselves run on
    // rate-specific tables.
    std::unique_ptr<SpectralResonanceEngine> engine = std::make_unique<SpectralResonanceEngine>();
};
} // namespace

TEST_F (EngineFixture, ImpulseComesOutExactly2048SamplesLaterInBothPaths)
{
    // Both paths must show the same delay, so that switching bypass keeps the output aligned.
    for (const bool bypass : { false, true })
    {
        SCOPED_TRACE (bypass ? "bypass" : "normal");
        // Resetting between runs keeps the first run's delayed impulse out of the second.
        engine->reset();
        auto parameters = transparentParameters();
        parameters.bypass = bypass;

        constexpr int kImpulseAt = 700;
        std::vector<float> x (6000, 0.0f);
        x[kImpulseAt] = 1.0f;
        const auto y = runThrough (*engine, { x, x }, 256, parameters);

        for (int c = 0; c < 2; ++c)
        {
            const auto& out = y[static_cast<size_t> (c)];
            // The largest sample by magnitude must sit exactly at 700 + kLatency and be close to
            // 1, so the transparent path neither moves nor scales the impulse.
            const auto peak = std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (std::distance (out.begin(), peak), kImpulseAt + kLatency);
            EXPECT_NEAR (*peak, 1.0f, 1.0e-6f);
        }
    }
}

// Frames must run on every 512th sample whatever the block size, or the overlap-add of the
// resynthesised frames would not rebuild the input.
TEST_F (EngineFixture, UnitGainsReproduceTheDelayedInputForEveryBlockSize)
{
    const auto left = noise (5 * 4096, 1);
    const auto right = noise (5 * 4096, 2);

    // The block sizes are smaller than the hop, equal to it, and larger than it without being a
    // multiple of it.
    for (const int blockSize : { 1, 64, 512, 5000 })
    {
        SCOPED_TRACE (blockSize);
        engine->reset();
        const auto y = runThrough (*engine, { left, right }, blockSize, transparentParameters());

        // The first frames only overlap partially; from the fourth frame on the sum is complete.
        const int settled = kLatency + SpectralResonanceEngine::kFftSize;
        float worst = 0.0f;
        for (int i = settled; i < static_cast<int> (left.size()); ++i)
        {
            worst = std::max (worst, std::abs (y[0][static_cast<size_t> (i)] - left[static_cast<size_t> (i - kLatency)]));
            worst = std::max (worst, std::abs (y[1][static_cast<size_t> (i)] - right[static_cast<size_t> (i - kLatency)]));
        }
        EXPECT_LT (worst, 1.0e-6f);
    }
}

TEST_F (EngineFixture, MidSideFramesAlsoRebuildTheInput)
{
    const auto left = noise (4 * 4096, 3);
    const auto right = noise (4 * 4096, 4);
    auto parameters = transparentParameters();
    // A balance of 0.5 routes the frames through mid/side, but the rebuilt right channel must
    // still match the delayed input.
    parameters.msBalance = 0.5f;
    const auto y = runThrough (*engine, { left, right }, 480, parameters);

    float worst = 0.0f;
    // The check starts at two transform lengths to skip the frames that only partly overlap.
    for (int i = 2 * SpectralResonanceEngine::kFftSize; i < static_cast<int> (left.size()); ++i)
        worst = std::max (worst, std::abs (y[1][static_cast<size_t> (i)] - right[static_cast<size_t> (i - kLatency)]));
    EXPECT_LT (worst, 1.0e-6f);
}

TEST_F (EngineFixture, HopPhaseRunsAcrossBlocksAndFreezesInBypass)
{
    const auto parameters = transparentParameters();
    juce::AudioBuffer<float> one (2, 1);
    one.clear();

    // The counter holds the samples taken since the last frame, so after i one-sample blocks it
    // reads i.
    for (int i = 1; i <= 511; ++i)
    {
        engine->processBlock (one, parameters);
        ASSERT_EQ (engine->getHopCounter(), i);
    }
    engine->processBlock (one, parameters); // the 512th sample runs the first frame
    EXPECT_EQ (engine->getHopCounter(), 0);

    juce::AudioBuffer<float> big (2, 5000);
    big.clear();
    engine->processBlock (big, parameters);
    // The counter was 0 before this block, so 5000 samples leave it at 5000 % 512 = 392.
    EXPECT_EQ (engine->getHopCounter(), 5000 % 512);

    // The frames run on while the output fades to the dry signal, then the phase stands.
    auto bypassed = parameters;
    bypassed.bypass = true;
    engine->processBlock (big, bypassed);
    // The first bypassed block still advances the counter while the output fades: 392 + 5000 =
    // 5392, and 5392 % 512 = 272 = 10000 % 512. The second block leaves it at 272.
    EXPECT_EQ (engine->getHopCounter(), 10000 % 512);
    engine->processBlock (big, bypassed);
    EXPECT_EQ (engine->getHopCounter(), 10000 % 512);
}

TEST_F (EngineFixture, MonoBufferIsAnalysedAsTwoEqualChannels)
{
    const auto x = noise (4 * 4096, 5);
    const auto y = runThrough (*engine, { x }, 333, transparentParameters());

    float worst = 0.0f;
    for (int i = 2 * SpectralResonanceEngine::kFftSize; i < static_cast<int> (x.size()); ++i)
        worst = std::max (worst, std::abs (y[0][static_cast<size_t> (i)] - x[static_cast<size_t> (i - kLatency)]));
    EXPECT_LT (worst, 1.0e-6f);
}

TEST_F (EngineFixture, ChannelsBeyondTheSecondAreLeftAlone)
{
    // Channels 2 and 3 hold the constants 0.75 and 1.0, which neither pass through processBlock
    // may change.
    juce::AudioBuffer<float> buffer (4, 1024);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 1024; ++i)
            buffer.setSample (c, i, 0.25f * static_cast<float> (c + 1));

    for (const bool bypass : { false, true })
    {
        auto parameters = transparentParameters();
        parameters.bypass = bypass;
        engine->processBlock (buffer, parameters);
        for (int c = 2; c < 4; ++c)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.25f * static_cast<float> (c + 1));
    }
}

TEST_F (EngineFixture, EmptyBlocksAreIgnored)
{
    const auto parameters = transparentParameters();
    juce::AudioBuffer<float> noSamples (2, 0);
    juce::AudioBuffer<float> noChannels (0, 512);
    // Neither buffer may advance the hop counter of this fresh engine.
    engine->processBlock (noSamples, parameters);
    engine->processBlock (noChannels, parameters);
    EXPECT_EQ (engine->getHopCounter(), 0);
}

TEST_F (EngineFixture, NonFiniteInputSamplesBecomeZeroAndAreCounted)
{
    // The diagnostics object is a shared instance whose counter may already hold counts, so the
    // test measures the difference rather than the value.
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    engine->setDiagnostics (&diagnostics);
    auto& counter = diagnostics.nanInfFixes;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const bool bypass : { false, true })
    {
        SCOPED_TRACE (bypass ? "bypass" : "normal");
        engine->reset();
        auto parameters = transparentParameters();
        parameters.bypass = bypass;

        std::vector<float> x (6000, 0.0f);
        // Two bad samples on the left and one on the right must add exactly 3. Since everything
        // else is zero, any output other than 0 would show a bad value that got through.
        x[10] = bad[0];
        x[20] = bad[1];
        std::vector<float> r (6000, 0.0f);
        r[30] = bad[2];

        const auto before = counter.load();
        // A single block of 6000 samples, so every bad sample arrives in one call.
        const auto y = runThrough (*engine, { x, r }, 6000, parameters);
        EXPECT_EQ (counter.load() - before, 3);
        for (const auto& channel : y)
            for (const float v : channel)
                ASSERT_EQ (v, 0.0f);
    }
}

struct TableCase
{
    double rate;
    float binHz;
    int firstDisplayBin;
    int topDisplayBin;
};

TEST_F (EngineFixture, TablesFollowTheSampleRate)
{
    // The display runs from 20 Hz to min(0.48 * rate, 20 kHz).
    const TableCase cases[] = {
        { 44100.0, 21.533203f, 1, 929 }, // 20000 Hz
        { 48000.0, 23.4375f, 1, 853 },   // 20000 Hz
        { 8000.0, 3.90625f, 5, 983 },    // 3840 Hz
        { 0.0, 23.4375f, 1, 853 },       // a rate of 0 builds the 48 kHz tables
    };

    // The expected bin width is rate / 2048, so 44100 gives 21.533203. At 8000 Hz the top of the
    // display is 0.48 × 8000 = 3840 Hz, and 20 Hz / 3.90625 ≈ 5.1 gives a first display bin of 5.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        engine->prepare (c.rate);
        EXPECT_FLOAT_EQ (engine->getBinHz(), c.binHz);
        EXPECT_EQ (engine->getDisplayBins()[0], c.firstDisplayBin);
        EXPECT_EQ (engine->getDisplayBins()[SpectralResonanceEngine::kDisplayPoints - 1], c.topDisplayBin);
        // Bin 0 is given 1 Hz, not 0, while every other bin k is given k × binHz.
        EXPECT_FLOAT_EQ (engine->getBinFrequencies()[0], 1.0f);
        EXPECT_FLOAT_EQ (engine->getBinFrequencies()[100], 100.0f * c.binHz);

        // The display bins must never decrease from one point to the next; repeated bins are
        // allowed.
        for (int u = 1; u < SpectralResonanceEngine::kDisplayPoints; ++u)
            ASSERT_GE (engine->getDisplayBins()[u], engine->getDisplayBins()[u - 1]);
    }
}

TEST_F (EngineFixture, ProcessingAllocatesNothing)
{
    const auto x = noise (8192, 6);
    for (const int channels : { 1, 2 })
        for (const bool bypass : { false, true })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, bypass " << bypass);
            // prepare and reset run before the counter exists, so only the processBlock calls are
            // counted.
            engine->prepare (44100.0);
            engine->reset();
            auto parameters = transparentParameters();
            parameters.bypass = bypass;
            juce::AudioBuffer<float> buffer (channels, 1024);

            OrvaneTest::ScopedAllocationCounter allocations;
            for (int start = 0; start < 8192; start += 1024)
            {
                for (int c = 0; c < channels; ++c)
                    buffer.copyFrom (c, 0, x.data() + start, 1024);
                engine->processBlock (buffer, parameters);
            }
            EXPECT_EQ (allocations.count(), 0u);
        }
}
