#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace OrvaneTest
{
// A bright 220 Hz sawtooth with a ringing partial at 3150 Hz, the right channel a little lower:
// material the harsh synth program cuts hard, played on from where the last block left off.
struct RingingSaw
{
    double sampleRate = 48000.0;
    double phase = 0.0;
    double ring = 0.0;

    void fill (juce::AudioBuffer<float>& buffer, int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            phase += kSawHz / sampleRate;
            ring += kRingHz / sampleRate;
            const auto saw = (float) (2.0 * (phase - std::floor (phase)) - 1.0);
            const auto x = kSawLevel * saw + kRingLevel * (float) std::sin (juce::MathConstants<double>::twoPi * ring);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, kRightGain * x);
        }
    }

private:
    static constexpr double kSawHz = 220.0;
    static constexpr double kRingHz = 3150.0;
    static constexpr float kSawLevel = 0.25f;
    static constexpr float kRingLevel = 0.2f;
    static constexpr float kRightGain = 0.9f;
};
} // namespace OrvaneTest
