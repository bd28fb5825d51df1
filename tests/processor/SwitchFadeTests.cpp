#include "engine/TestSignals.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

using namespace Orvane;
using namespace TestSignals;

// Each switch a user or a host throws while audio runs, on and off, at INIT with DEPTH 100 %
// and in a factory program with automatic gain: the output reaches the new sound through a
// ramp, with no step and no swell. Measured on tones over pink noise in 5 ms windows across the
// switch: no window rises more than 1 dB above both the loudest window before the switch and
// the loudest once the output has settled, and the largest second difference of the samples
// stays within twice that of the steady output on either side.
namespace
{
constexpr int kBlock = 480; // not a divisor of the hop, so that switches fall anywhere in it
constexpr double kSettleSeconds = 1.5;
constexpr double kHeldSeconds = 1.2;
constexpr size_t kWindow = 240; // 5 ms
constexpr double kSwellLimitDb = 1.0;
constexpr double kSecondDifferenceLimit = 2.0;
// The stretches the steady figures come from: before the switch, and once it has settled.
constexpr double kSteadySeconds = 0.3;

struct Context
{
    const char* name;
    int program;
    float depth; // < 0: the program's own
    // The program a program change goes to: one that keeps the channels as they are (left and
    // right), since a change between left/right and mid/side analysis restarts the detector.
    int otherProgram;
};

const Context kContexts[] {
    { "INIT at DEPTH 100 %", OrvaneAudioProcessor::kInitProgram, 1.0f, 0 },
    { "Master Orva", 0, -1.0f, 5 },
};

void loadContext (OrvaneAudioProcessor& processor, const Context& context)
{
    processor.setCurrentProgram (context.program);
    if (context.depth >= 0.0f)
        processor.writeParameterPlain (Param::depth, context.depth);
}

void setSwitch (OrvaneAudioProcessor& processor, Param id, bool on) { processor.writeParameterPlain (id, on ? 1.0f : 0.0f); }

void soloNode (OrvaneAudioProcessor& processor, bool on)
{
    constexpr int kBell = 1;
    auto node = processor.getEqNodes()[kBell];
    node.solo = on;
    processor.updateEqNode (kBell, node, false);
}

// One switch: how it is thrown (with the context to return to) and whether the host bypasses
// the processor's block while it is on.
struct Switch
{
    const char* name;
    std::function<void (OrvaneAudioProcessor&, const Context&, bool)> set;
    bool hostBypass = false;
};

const Switch kSwitches[] {
    { "bypass", [] (OrvaneAudioProcessor& p, const Context&, bool on) { setSwitch (p, Param::bypass, on); } },
    { "power bypass", [] (OrvaneAudioProcessor& p, const Context&, bool on) { setSwitch (p, Param::hostBypass, on); } },
    { "host bypass", [] (OrvaneAudioProcessor&, const Context&, bool) {}, true },
    { "DELTA", [] (OrvaneAudioProcessor& p, const Context&, bool on) { setSwitch (p, Param::deltaListen, on); } },
    { "HARD", [] (OrvaneAudioProcessor& p, const Context&, bool on) { setSwitch (p, Param::hardMode, on); } },
    { "AUTO GAIN", [] (OrvaneAudioProcessor& p, const Context&, bool on) { setSwitch (p, Param::autoGain, on); } },
    { "solo", [] (OrvaneAudioProcessor& p, const Context&, bool on) { soloNode (p, on); } },
    { "MIX to 0 %", [] (OrvaneAudioProcessor& p, const Context&, bool on) { p.writeParameterPlain (Param::mix, on ? 0.0f : 1.0f); } },
    { "program change", [] (OrvaneAudioProcessor& p, const Context& context, bool on) {
         if (on)
             p.setCurrentProgram (context.otherProgram);
         else
             loadContext (p, context);
     } },
};

Samples tonesOverPinkNoise (double seconds)
{
    Samples x = tones (seconds, { { 220.0, 0.15 }, { 660.0, 0.1 }, { 1250.0, 0.05 } });
    const Samples noise = pinkNoise (seconds, 0.0005, 17);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] += noise[n];
    return x;
}

// The output of channel 0, with the switch thrown on at `on` and off again at `off`.
Samples runAcross (const Context& context, const Switch& which, const Samples& input, size_t on, size_t off)
{
    OrvaneAudioProcessor processor;
    loadContext (processor, context);
    processor.prepareToPlay (kRate, kBlock);

    Samples out (input.size());
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    bool state = false;
    for (size_t start = 0; start + kBlock <= input.size(); start += kBlock)
    {
        const bool switchOn = start >= on && start < off;
        if (switchOn != state)
        {
            which.set (processor, context, switchOn);
            state = switchOn;
        }
        for (int c = 0; c < 2; ++c)
            std::copy_n (input.data() + start, kBlock, buffer.getWritePointer (c));
        if (which.hostBypass && switchOn)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), kBlock, out.data() + start);
    }
    return out;
}

double loudestWindowDb (const Samples& x, size_t from, size_t to)
{
    double loudest = -300.0;
    for (size_t n = from; n + kWindow <= to; n += kWindow)
        loudest = std::max (loudest, rmsDb (x, n, n + kWindow));
    return loudest;
}

// Over the samples from .. to - 1, each with its neighbours (from > 0): a step between from - 1
// and from counts.
double largestSecondDifference (const Samples& x, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t n = from; n + 1 < to; ++n)
        largest = std::max (largest, std::abs (static_cast<double> (x[n + 1]) - 2.0 * x[n] + x[n - 1]));
    return largest;
}
} // namespace

TEST (SwitchFade, EverySwitchReachesTheNewSoundWithNoStepAndNoSwell)
{
    const auto blockAt = [] (double seconds) { return TestSignals::at (seconds) / kBlock * kBlock; };
    const size_t on = blockAt (kSettleSeconds), off = blockAt (kSettleSeconds + kHeldSeconds);
    const Samples input = tonesOverPinkNoise (kSettleSeconds + 2 * kHeldSeconds);
    const size_t end = input.size() / kBlock * kBlock;
    const size_t steady = TestSignals::at (kSteadySeconds);

    for (const auto& context : kContexts)
        for (const auto& which : kSwitches)
        {
            const Samples out = runAcross (context, which, input, on, off);
            for (const auto& [name, from, to] : { std::tuple { "on", on, off }, std::tuple { "off", off, end } })
            {
                SCOPED_TRACE (::testing::Message() << context.name << ", " << which.name << " " << name);
                const double beforeDb = loudestWindowDb (out, from - steady, from);
                const double settledDb = loudestWindowDb (out, to - steady, to);
                const double acrossDb = loudestWindowDb (out, from, to - steady);
                EXPECT_LE (acrossDb, std::max (beforeDb, settledDb) + kSwellLimitDb)
                    << "before " << beforeDb << " dB, settled " << settledDb << " dB";

                const double steadyStep = std::max (largestSecondDifference (out, from - steady, from), largestSecondDifference (out, to - steady, to));
                const double acrossStep = largestSecondDifference (out, from, to - steady);
                EXPECT_LE (acrossStep, kSecondDifferenceLimit * steadyStep) << "steady " << steadyStep;
            }
        }
}

