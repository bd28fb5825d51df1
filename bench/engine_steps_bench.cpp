// Cost of the analysis frame's steps, each timed alone on the state of a running engine:
// stereo noise with steady tones, so that cuts reach every part of the spectrum. Three settings:
// the heaviest (sharpness 0, curve smoothing 1, depth 2, four active nodes, guard neutral); one
// like the factory programs (sharpness and depth in the middle of their ranges, so that the
// expansion, both reference rings and the narrower spread all run; light smoothing, three
// gentle nodes and a low cut, the guard protecting); and the slowest factory program, Mud
// Cleaner (the widest spread of the programs, mid/side, strong link), as the processor sets it.
// Each step is repeated on the same input; the fastest and the median repeat are printed (the
// fastest is the step's own cost, the median adds what a shared machine adds). Last, the
// per-sample work alone (a block holding no frame) and a whole block holding a frame.
// Usage: engine_steps_bench [repeats] [heaviest|program|mud]   (default 400, heaviest)

#include "../tests/engine/EngineTestSupport.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = SpectralResonanceEngine::kHop;
constexpr double kSettleSeconds = 2.0;
const double kToneHz[] { 700.0, 2500.0, 6200.0 };

constexpr auto node = Orvane::makeActiveNode;

Orvane::Parameters heaviest()
{
    Orvane::Parameters p;
    p.depth = 2.0f;
    p.sharpness = 0.0f;
    p.curveSmooth = 1.0f;
    p.transientGuard = 0.5f;
    p.nodes[0] = node (Orvane::EqNodeType::lowCut, 35.0f, 0.0f, 1.0f);
    p.nodes[1] = node (Orvane::EqNodeType::bell, 400.0f, -6.0f, 0.8f);
    p.nodes[2] = node (Orvane::EqNodeType::bell, 4200.0f, -12.0f, 2.0f);
    p.nodes[3] = node (Orvane::EqNodeType::highShelf, 11000.0f, 4.0f, 1.0f);
    return p;
}

// A factory program as the processor hands it to the engine for a block, found by its name.
Orvane::Parameters factoryProgram (const juce::String& name)
{
    Orvane::OrvaneAudioProcessor processor;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        if (processor.getProgramName (program) == name)
        {
            processor.setCurrentProgram (program);
            return processor.makeEngineParameters (processor.getPublishedNodes());
        }
    }
    std::fprintf (stderr, "no factory program named %s\n", name.toRawUTF8());
    std::exit (1);
}

Orvane::Parameters programLike()
{
    Orvane::Parameters p;
    p.depth = 0.55f;
    p.sharpness = 0.62f;
    p.selectivity = 0.5f;
    p.curveSmooth = 0.35f;
    p.transientGuard = 0.25f;
    p.nodes[0] = node (Orvane::EqNodeType::lowCut, 130.0f, 0.0f, 1.0f);
    p.nodes[1] = node (Orvane::EqNodeType::bell, 680.0f, 1.5f, 0.8f);
    p.nodes[2] = node (Orvane::EqNodeType::bell, 3400.0f, -3.5f, 1.0f);
    p.nodes[3] = node (Orvane::EqNodeType::highShelf, 9000.0f, -3.0f, 1.0f);
    return p;
}

// Noise with a falling spectrum, different on the two sides, plus the tones.
void fillBlock (juce::AudioBuffer<float>& buffer, std::mt19937& random, int& sampleIndex)
{
    std::normal_distribution<float> white (0.0f, 0.05f);
    static float low[2] {};
    for (int n = 0; n < buffer.getNumSamples(); ++n, ++sampleIndex)
    {
        double tone = 0.0;
        for (const double f : kToneHz)
            tone += 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * f * sampleIndex / kRate);
        for (int c = 0; c < 2; ++c)
        {
            low[c] = 0.9f * low[c] + white (random);
            buffer.setSample (c, n, 0.3f * low[c] + static_cast<float> (tone));
        }
    }
}

struct Timing
{
    double fastest, median;
};

Timing timeRepeats (int repeats, const std::function<void()>& prepare, const std::function<void()>& step)
{
    std::vector<double> micros;
    for (int r = 0; r < repeats; ++r)
    {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        step();
        micros.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count());
    }
    std::sort (micros.begin(), micros.end());
    return { micros.front(), micros[micros.size() / 2] };
}
} // namespace

int main (int argc, char** argv)
{
    // As the processor runs the engine.
    juce::ScopedNoDenormals noDenormals;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int repeats = argc > 1 ? std::max (10, std::atoi (argv[1])) : 400;
    const bool program = argc > 2 && std::string (argv[2]) == "program";
    auto engine = EngineTest::makeEngine (kRate);
    const bool mud = argc > 2 && std::string (argv[2]) == "mud";
    auto parameters = program ? programLike() : mud ? factoryProgram ("Mud Cleaner")
                                                    : heaviest();
    engine->prepareTables (parameters);

    juce::AudioBuffer<float> buffer (2, kBlock);
    std::mt19937 random (9);
    int sampleIndex = 0;
    for (int b = 0; b < static_cast<int> (kSettleSeconds * kRate) / kBlock; ++b)
    {
        fillBlock (buffer, random, sampleIndex);
        engine->processBlock (buffer, parameters);
    }

    using Access = SpectralResonanceEngineTestAccess;
    constexpr int kBins = Access::kBins;
    std::vector<float> linked[2] { std::vector<float> (kBins), std::vector<float> (kBins) };
    Access::runTargetGains (*engine, parameters);
    Access::linkChannels (*engine, parameters);
    for (int c = 0; c < 2; ++c)
        std::copy_n (Access::gainDb (*engine, c), kBins, linked[c].data());
    const auto restoreLinked = [&] {
        for (int c = 0; c < 2; ++c)
            std::copy_n (linked[c].data(), kBins, Access::gainDb (*engine, c));
    };

    std::printf ("%s settings, one analysis frame's steps, %d repeats (us)\n", program ? "program-like" : mud ? "Mud Cleaner"
                                                                                                              : "heaviest",
                 repeats);
    std::printf ("%-46s %8s %8s\n", "step", "fastest", "median");
    const auto print = [] (const char* name, Timing t) { std::printf ("%-46s %8.1f %8.1f\n", name, t.fastest, t.median); };

    print ("per-bin decision, both channels", timeRepeats (
                                                  repeats, [] {}, [&] { Access::runTargetGains (*engine, parameters); }));
    const float setFreq = parameters.nodes[2].freq;
    float moved = setFreq;
    print ("per-bin decision after a node moved", timeRepeats (
                                                      repeats, [&] { moved = moved == setFreq ? setFreq + 100.0f : setFreq; parameters.nodes[2].freq = moved; },
                                                      [&] { Access::runTargetGains (*engine, parameters); }));
    parameters.nodes[2].freq = setFreq;
    const float setDepth = parameters.depth;
    float depth = setDepth;
    print ("per-bin decision after the depth moved", timeRepeats (
                                                         repeats, [&] { depth = depth == setDepth ? setDepth - 0.01f : setDepth; parameters.depth = depth; },
                                                         [&] { Access::runTargetGains (*engine, parameters); }));
    parameters.depth = setDepth;
    print ("curve shaping, both channels", timeRepeats (repeats, restoreLinked, [&] { Access::shapeCurves (*engine, parameters); }));
    auto spreadOnly = parameters;
    spreadOnly.curveSmooth = 0.0f;
    print ("  spread means alone", timeRepeats (repeats, restoreLinked, [&] { Access::spreadMeans (*engine, parameters); }));
    print ("  spread alone", timeRepeats (repeats, restoreLinked, [&] { Access::shapeCurves (*engine, spreadOnly); }));
    auto smoothingOnly = parameters;
    smoothingOnly.sharpness = 1.0f;
    print ("  dilation and smoothing alone", timeRepeats (repeats, restoreLinked, [&] { Access::shapeCurves (*engine, smoothingOnly); }));

    // The sample loop alone: 448 samples just after a frame, so that none runs within them
    // (blocks of 64 samples bring the hop counter round to a frame first).
    constexpr int kAlignBlock = 64;
    juce::AudioBuffer<float> alignBlock (2, kAlignBlock), sampleLoopBlock (2, kBlock - kAlignBlock);
    const auto alignToFrame = [&] {
        do
        {
            fillBlock (alignBlock, random, sampleIndex);
            engine->processBlock (alignBlock, parameters);
        } while (engine->getHopCounter() != 0);
        fillBlock (sampleLoopBlock, random, sampleIndex);
    };
    print ("448 samples holding no frame", timeRepeats (repeats, alignToFrame, [&] { engine->processBlock (sampleLoopBlock, parameters); }));

    print ("whole 512-sample block holding a frame", timeRepeats (
                                                         repeats, [&] { fillBlock (buffer, random, sampleIndex); },
                                                         [&] { engine->processBlock (buffer, parameters); }));
    return 0;
}
