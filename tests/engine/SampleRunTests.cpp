/*
 * Checks that the engine's output is identical to the last bit however the host splits the signal
 * into blocks. The same input, made of noise, a tone, periodic clicks and a few NaN and infinite
 * samples, is processed once in blocks of kBlock and once in an irregular cycle of sizes, and the
 * two outputs are compared exactly. Each processInBlocks call makes its own engine, so both runs
 * start from the same state.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace EngineTest;

namespace
{
// Noise, a tone, clicks and a few non-finite samples at odd places.
StereoSignal testInput (int numSamples)
{
    StereoSignal s { std::vector<float> (static_cast<size_t> (numSamples)), std::vector<float> (static_cast<size_t> (numSamples)) };
    std::mt19937 random (11);
    std::normal_distribution<float> white (0.0f, 0.08f);
    for (int n = 0; n < numSamples; ++n)
    {
        // The 1800 Hz tone is added on the left and subtracted on the right, so the two channels
        // carry it in opposite polarity.
        const auto tone = static_cast<float> (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 1800.0 * n / kRate));
        // A 16-sample click every 3001 samples, a period that lines up with none of the block
        // sizes used.
        const float click = n % 3001 < 16 ? 0.7f : 0.0f;
        s.left[static_cast<size_t> (n)] = white (random) + tone + click;
        s.right[static_cast<size_t> (n)] = white (random) - tone;
    }
    // The sample indices must lie below numSamples; the test uses 24000 samples.
    for (const int n : { 777, 4100, 9999, 16385 })
        s.left[static_cast<size_t> (n)] = std::numeric_limits<float>::quiet_NaN();
    s.right[12003] = std::numeric_limits<float>::infinity();
    return s;
}

StereoSignal processInBlocks (const StereoSignal& input, const Orvane::Parameters& p, const std::vector<int>& blockSizes, int numChannels)
{
    auto engine = makeEngine();
    const auto numSamples = static_cast<int> (input.left.size());
    StereoSignal out { input.left, input.right };
    // The buffer is allocated for 8192 samples up front; setSize with avoidReallocating then
    // reuses that storage for every block, and the largest size used, 5000, fits.
    juce::AudioBuffer<float> buffer (numChannels, 8192);

    for (int start = 0, b = 0; start < numSamples; ++b)
    {
        // Cycles through the sizes, and the last block is shortened to the samples that remain.
        const int n = std::min (blockSizes[static_cast<size_t> (b) % blockSizes.size()], numSamples - start);
        buffer.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n ((ch == 0 ? out.left : out.right).data() + start, n, buffer.getWritePointer (ch));
        engine->processBlock (buffer, p);
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, (ch == 0 ? out.left : out.right).data() + start);
        start += n;
    }
    return out;
}
} // namespace

// The samples between two frames are processed as runs cut at the frames, the block ends and
// the rings' ends: however the blocks fall, the output is the same to the last bit, with the
// automatic gain, delta listen or a solo, in stereo and in mono.
TEST (SampleRuns, OutputDoesNotDependOnTheBlockSizes)
{
    struct Case
    {
        const char* name;
        void (*set) (Orvane::Parameters&);
    };
    const Case cases[] {
        { "automatic gain at depth 2", [] (Orvane::Parameters& p) { p.depth = 2.0f; p.autoGain = true; p.mix = 0.8f; } },
        { "delta listen", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.deltaListen = true; p.mix = 0.5f; } },
        { "solo audition", [] (Orvane::Parameters& p) {
             p.nodes[0].active = true;
             p.nodes[0].type = Orvane::EqNodeType::bell;
             p.nodes[0].freq = 1800.0f;
             p.nodes[0].solo = true;
         } },
    };
    const StereoSignal input = testInput (24000);
    // Sizes from 1 to 5000, so block ends fall at many different places relative to the frames.
    const std::vector<int> irregular { 1, 7, 300, 513, 2000, 64, 5000, 3, 511 };

    for (const auto& c : cases)
        for (const int numChannels : { 2, 1 })
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", " << numChannels << " channel(s)");
            Orvane::Parameters p = neutralParameters();
            c.set (p);
            // The reference run, in blocks of kBlock.
            const auto whole = processInBlocks (input, p, { kBlock }, numChannels);
            const auto split = processInBlocks (input, p, irregular, numChannels);
            EXPECT_EQ (whole.left, split.left);
            // In mono only the left channel is processed; the right channel of out is still the
            // input copy.
            if (numChannels == 2)
            {
                EXPECT_EQ (whole.right, split.right);
            }
        }
}
