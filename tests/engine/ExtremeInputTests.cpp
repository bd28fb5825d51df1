#include "TestSignals.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Orvane;
using namespace TestSignals;

namespace
{
constexpr int kBlock = 512;
constexpr int kLatency = SpectralResonanceEngine::kLatency;
constexpr double kSeconds = 2.75;
constexpr double kBadAtSeconds = 0.75;
constexpr double kResumeSeconds = 0.1;
constexpr double kSettledSeconds = 1.0;
constexpr double kSettledToleranceDb = 0.5;
constexpr float kBiggest = std::numeric_limits<float>::max();

// Pink noise with two steady tones, different noise on the two sides.
Stereo material()
{
    Stereo s { pinkNoise (kSeconds, 0.05, 31), pinkNoise (kSeconds, 0.05, 32) };
    const auto toneBed = tones (kSeconds, { { 700.0, 0.05 }, { 2500.0, 0.04 } });
    for (size_t n = 0; n < s.left.size(); ++n)
    {
        s.left[n] += toneBed[n];
        s.right[n] += toneBed[n];
    }
    return s;
}

struct BadInput
{
    const char* name;
    int length; // samples written over the material from the bad instant on, both sides
    float (*sample) (int n);
};

const BadInput kBadInputs[] {
    { "1e20", 1, [] (int) { return 1.0e20f; } },
    { "-1e20", 1, [] (int) { return -1.0e20f; } },
    { "3e38", 1, [] (int) { return 3.0e38f; } },
    { "largest float", 1, [] (int) { return kBiggest; } },
    { "largest float, alternating, one block", kBlock, [] (int n) { return n % 2 == 0 ? kBiggest : -kBiggest; } },
    { "denormals, one block", kBlock, [] (int n) { return (n % 2 == 0 ? 1.0f : -1.0f) * 1.0e-40f; } },
    { "NaN", 1, [] (int) { return std::numeric_limits<float>::quiet_NaN(); } },
    { "infinity", 1, [] (int) { return std::numeric_limits<float>::infinity(); } },
};

Stereo run (int program, bool autoGain, const Stereo& input)
{
    OrvaneAudioProcessor processor;
    processor.setCurrentProgram (program);
    processor.writeParameterPlain (Orvane::Param::autoGain, autoGain ? 1.0f : 0.0f);
    processor.prepareToPlay (kRate, kBlock);

    Stereo out = input;
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + kBlock <= input.left.size(); start += kBlock)
    {
        std::copy_n (input.left.data() + start, kBlock, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, kBlock, buffer.getWritePointer (1));
        processor.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), kBlock, out.left.data() + start);
        std::copy_n (buffer.getReadPointer (1), kBlock, out.right.data() + start);
    }
    return out;
}
} // namespace

// A huge, non-finite or denormal stretch of input, at every program with and without the
// automatic gain: the output stays finite, sounds again within 100 ms of the bad input
// leaving the delay, and a second later is the output of the same run without it.
TEST (ExtremeInput, OutputRecoversAtEveryProgram)
{
    const Stereo clean = material();
    const size_t badAt = at (kBadAtSeconds);
    const size_t end = clean.left.size() / kBlock * kBlock;

    for (int program = 0; program < OrvaneAudioProcessor::kNumPrograms; ++program)
        for (const bool autoGain : { true, false })
        {
            const Stereo reference = run (program, autoGain, clean);
            for (const auto& bad : kBadInputs)
            {
                SCOPED_TRACE (::testing::Message() << "program " << program << ", auto gain " << autoGain << ", " << bad.name);
                Stereo input = clean;
                for (int n = 0; n < bad.length; ++n)
                    input.left[badAt + static_cast<size_t> (n)] = input.right[badAt + static_cast<size_t> (n)] = bad.sample (n);

                auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
                const auto repairsBefore = diagnostics.nanInfFixes.load();
                const Stereo out = run (program, autoGain, input);
                // Huge or non-finite input is counted (as samples or as state put back to rest).
                const bool faulty = ! (std::abs (bad.sample (0)) < 1.0f);
                if (faulty)
                {
                    EXPECT_GT (diagnostics.nanInfFixes.load(), repairsBefore);
                }

                const size_t badEndsOut = badAt + static_cast<size_t> (bad.length) + kLatency;
                for (const auto* side : { &out.left, &out.right })
                {
                    const auto& ref = side == &out.left ? reference.left : reference.right;
                    bool allFinite = true;
                    for (const float v : *side)
                        allFinite = allFinite && std::isfinite (v);
                    ASSERT_TRUE (allFinite);

                    // Sounding again: every 10 ms after the first 100 ms carries the signal.
                    const size_t window = at (0.01);
                    for (size_t from = badEndsOut + at (kResumeSeconds); from + window <= end; from += window)
                        ASSERT_GT (rmsDb (*side, from, from + window), rmsDb (ref, from, from + window) - 10.0) << "at sample " << from;

                    const size_t settled = badEndsOut + at (kSettledSeconds);
                    EXPECT_NEAR (rmsDb (*side, settled, end), rmsDb (ref, settled, end), kSettledToleranceDb);
                }
            }
        }
}
