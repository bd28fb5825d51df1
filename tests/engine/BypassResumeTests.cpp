#include "TestSignals.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orvane;
using namespace TestSignals;

namespace
{
constexpr int kBlock = 480; // not a divisor of the hop, so that the switch falls anywhere in it
constexpr int kLatency = SpectralResonanceEngine::kLatency;
constexpr double kToneHz = 1000.0;
constexpr size_t kPeriod = 48; // one period of the tone
constexpr float kToneAmplitude = 0.5f;

struct Switch
{
    const char* name;
    // Runs one block with the switch on or off.
    std::function<void (OrvaneAudioProcessor&, juce::AudioBuffer<float>&, bool)> block;
};

void setSwitch (OrvaneAudioProcessor& processor, Orvane::Param id, bool on) { processor.writeParameterPlain (id, on ? 1.0f : 0.0f); }

const Switch kSwitches[] {
    { "bypass parameter", [] (OrvaneAudioProcessor& p, juce::AudioBuffer<float>& b, bool on) {
         juce::MidiBuffer midi;
         setSwitch (p, Orvane::Param::bypass, on);
         p.processBlock (b, midi);
     } },
    { "power bypass parameter", [] (OrvaneAudioProcessor& p, juce::AudioBuffer<float>& b, bool on) {
         juce::MidiBuffer midi;
         setSwitch (p, Orvane::Param::hostBypass, on);
         p.processBlock (b, midi);
     } },
    { "host bypassing the processor", [] (OrvaneAudioProcessor& p, juce::AudioBuffer<float>& b, bool on) {
         juce::MidiBuffer midi;
         if (on)
             p.processBlockBypassed (b, midi);
         else
             p.processBlock (b, midi);
     } },
};
} // namespace

// Leaving bypass, by either switch or by the host, fades from the delayed dry signal to the
// processed one with no gap: a steady tone never falls below half its level.
TEST (BypassResume, LeavingBypassFadesFromTheDelayedDrySignal)
{
    const Samples tone = tones (2.0, { { kToneHz, kToneAmplitude } });
    for (const auto& way : kSwitches)
        for (const int bypassBlocks : { 1, 3, 20 })
        {
            SCOPED_TRACE (::testing::Message() << way.name << ", " << bypassBlocks << " blocks bypassed");
            OrvaneAudioProcessor processor;
            processor.setCurrentProgram (OrvaneAudioProcessor::kInitProgram);
            processor.prepareToPlay (kRate, kBlock);

            Samples out (tone.size());
            juce::AudioBuffer<float> buffer (2, kBlock);
            const size_t bypassFrom = 40, bypassTo = bypassFrom + static_cast<size_t> (bypassBlocks);
            for (size_t block = 0; (block + 1) * kBlock <= tone.size(); ++block)
            {
                for (int c = 0; c < 2; ++c)
                    std::copy_n (tone.data() + block * kBlock, kBlock, buffer.getWritePointer (c));
                way.block (processor, buffer, block >= bypassFrom && block < bypassTo);
                std::copy_n (buffer.getReadPointer (0), kBlock, out.data() + block * kBlock);
            }

            // Once the tone has come through the delay, every period of the output holds at least
            // half of its amplitude.
            const size_t end = out.size() / kBlock * kBlock;
            for (size_t from = kLatency + kPeriod; from + kPeriod <= end; from += kPeriod)
            {
                float peak = 0.0f;
                for (size_t n = from; n < from + kPeriod; ++n)
                    peak = std::max (peak, std::abs (out[n]));
                ASSERT_GE (peak, 0.5f * kToneAmplitude) << "at sample " << from << ", the switch back at " << bypassTo * kBlock;
            }
        }
}
