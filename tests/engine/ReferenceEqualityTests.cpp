#include "PlainReferenceEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace EngineTest;

namespace
{
constexpr int kBins = EngineAccess::kBins;
constexpr int kFrames = 20;
constexpr float kCutToleranceDb = 1.0e-5f;
constexpr float kSampleTolerance = 1.0e-6f;

// Pink-ish noise, different on the two sides, three steady tones, a tone on one side only
// and a click every 4000 samples, so that cuts, the link, mid/side and the transient
// detector all have work.
StereoSignal testSignal (int numSamples)
{
    StereoSignal s { std::vector<float> (static_cast<size_t> (numSamples)), std::vector<float> (static_cast<size_t> (numSamples)) };
    std::mt19937 random (77);
    std::normal_distribution<float> white (0.0f, 0.05f);
    float lowL = 0.0f, lowR = 0.0f;
    for (int n = 0; n < numSamples; ++n)
    {
        lowL = 0.97f * lowL + white (random);
        lowR = 0.97f * lowR + white (random);
        const double t = n / kRate;
        const auto tone = static_cast<float> (0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 700.0 * t)
                                              + 0.03 * std::sin (2.0 * juce::MathConstants<double>::pi * 2500.0 * t)
                                              + 0.02 * std::sin (2.0 * juce::MathConstants<double>::pi * 6200.0 * t));
        const float click = n % 4000 < 24 ? 0.6f : 0.0f;
        s.left[static_cast<size_t> (n)] = 0.2f * lowL + tone + click;
        s.right[static_cast<size_t> (n)] = 0.2f * lowR + tone + static_cast<float> (0.04 * std::sin (2.0 * juce::MathConstants<double>::pi * 1200.0 * t));
    }
    return s;
}

constexpr auto node = Orvane::makeActiveNode;
using Type = Orvane::EqNodeType;

// Four nodes that all reach the cut: a low cut, a broad dip, a notch-deep dip and a shelf.
void setFourNodes (Orvane::Parameters& p)
{
    p.nodes[0] = node (Type::lowCut, 60.0f, 0.0f, 1.0f);
    p.nodes[1] = node (Type::bell, 400.0f, -6.0f, 0.8f);
    p.nodes[2] = node (Type::bell, 2500.0f, -12.0f, 2.0f);
    p.nodes[3] = node (Type::highShelf, 9000.0f, 5.0f, 1.0f);
}

struct Case
{
    const char* name;
    std::function<void (Orvane::Parameters&)> set;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table {
        { "record defaults", [] (Orvane::Parameters&) {} },
        { "heaviest: depth 2, sharpness 0, smoothing 1, four nodes",
          [] (Orvane::Parameters& p) { p.depth = 2.0f; p.sharpness = 0.0f; p.curveSmooth = 1.0f; p.transientGuard = 0.5f; setFourNodes (p); } },
        { "depth mode 1, hard", [] (Orvane::Parameters& p) { p.depth = 2.0f; p.depthOverdrive = Orvane::DepthOverdriveMode::ceilingCap; p.hardMode = true; } },
        { "depth mode 2, sharpness 1", [] (Orvane::Parameters& p) { p.depth = 1.5f; p.depthOverdrive = Orvane::DepthOverdriveMode::early2x; p.sharpness = 1.0f; p.curveSmooth = 0.0f; } },
        { "depth mode 2 at depth 2, smoothing 0.3", [] (Orvane::Parameters& p) { p.depth = 2.0f; p.depthOverdrive = Orvane::DepthOverdriveMode::early2x; p.curveSmooth = 0.3f; } },
        { "mid/side towards the side", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.msBalance = 0.6f; p.stereoLink = 1.0f; } },
        { "mid/side, side weighted out", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.msBalance = -1.0f; p.sharpness = 0.0f; } },
        { "solo audition", [] (Orvane::Parameters& p) { p.depth = 1.0f; setFourNodes (p); p.nodes[1].solo = true; p.auditionBlendAmount = 1.0f; } },
        { "inverted solo audition", [] (Orvane::Parameters& p) { setFourNodes (p); p.nodes[3].solo = true; p.notchAuditionInvert = true; } },
        { "guard protecting, no link, focus off", [] (Orvane::Parameters& p) { p.depth = 1.2f; p.transientGuard = 0.0f; p.stereoLink = 0.0f; p.sub500AdaptiveFocus = false; } },
        { "guard pushing, boosting node", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.transientGuard = 1.0f; p.nodes[0] = node (Type::bell, 2500.0f, 12.0f, 0.7f); } },
        { "delta listen at half mix", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.deltaListen = true; p.mix = 0.5f; p.mixTelemetry = 1; } },
        { "half mix with automatic gain, depth 0", [] (Orvane::Parameters& p) { p.depth = 0.0f; p.mix = 0.5f; p.autoGain = true; setFourNodes (p); } },
        { "sharpness 0.3, hard, nodes, guard pushing",
          [] (Orvane::Parameters& p) { p.depth = 1.6f; p.sharpness = 0.3f; p.hardMode = true; p.transientGuard = 0.8f; setFourNodes (p); } },
        { "sharpness 0.8, expansion and nodes", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.sharpness = 0.8f; setFourNodes (p); } },
        { "slow attack, long release", [] (Orvane::Parameters& p) { p.depth = 1.0f; p.attackMs = 60.0f; p.releaseMs = 350.0f; p.curveSmooth = 0.7f; } },
    };
    return table;
}

float maxDifference (const float* a, const float* b, int n)
{
    float worst = 0.0f;
    for (int i = 0; i < n; ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// Runs the engine and the plain form side by side, one frame per 512-sample block from a
// reset, with the parameters of each frame, and expects every level, cut, applied gain and
// output sample to match.
void expectMatchesThePlainForm (const StereoSignal& input, const std::function<void (int, Orvane::Parameters&)>& setFrame, bool generic = false,
                                bool tablesPrepared = false)
{
    auto engine = makeEngine();
    if (generic)
        EngineAccess::setWideLanes (*engine, false);
    if (tablesPrepared)
    {
        Orvane::Parameters first = neutralParameters();
        first.transientGuard = Orvane::Parameters {}.transientGuard;
        setFrame (0, first);
        engine->prepareTables (first);
    }
    auto reference = std::make_unique<PlainReferenceEngine> (*engine);
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<float> refLeft (kBlock), refRight (kBlock);
    float worstLevel = 0.0f, worstCut = 0.0f, worstApplied = 0.0f, worstSample = 0.0f;

    for (int f = 0; f < kFrames; ++f)
    {
        Orvane::Parameters p = neutralParameters();
        p.transientGuard = Orvane::Parameters {}.transientGuard;
        p.autoGain = Orvane::Parameters {}.autoGain;
        setFrame (f, p);

        const auto offset = static_cast<size_t> (f * kBlock);
        std::copy_n (input.left.data() + offset, kBlock, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + offset, kBlock, buffer.getWritePointer (1));
        std::copy_n (input.left.data() + offset, kBlock, refLeft.data());
        std::copy_n (input.right.data() + offset, kBlock, refRight.data());
        engine->processBlock (buffer, p);
        reference->process (refLeft.data(), refRight.data(), kBlock, p);

        for (int ch = 0; ch < 2; ++ch)
        {
            worstLevel = std::max (worstLevel, maxDifference (EngineAccess::specDb (*engine, ch), reference->specDb[ch].data(), kBins));
            worstCut = std::max (worstCut, maxDifference (EngineAccess::gainDb (*engine, ch), reference->gainDb[ch].data(), kBins));
            worstApplied = std::max (worstApplied, maxDifference (EngineAccess::smoothGainDb (*engine, ch), reference->smoothGainDb[ch].data(), kBins));
        }
        worstSample = std::max (worstSample, maxDifference (buffer.getReadPointer (0), refLeft.data(), kBlock));
        worstSample = std::max (worstSample, maxDifference (buffer.getReadPointer (1), refRight.data(), kBlock));
    }

    EXPECT_LE (worstLevel, kCutToleranceDb);
    EXPECT_LE (worstCut, kCutToleranceDb);
    EXPECT_LE (worstApplied, kCutToleranceDb);
    EXPECT_LE (worstSample, kSampleTolerance);
}
} // namespace

// The engine's levels, cut curves, applied gains and output equal the plain form frame by
// frame over a table of settings.
TEST (ReferenceEquality, EngineMatchesThePlainFormOverTheSettings)
{
    const StereoSignal input = testSignal (kFrames * kBlock);
    // Both forms of the passes: the AVX2 one (where the processor has it) and the generic one.
    for (const bool generic : { false, true })
        for (const auto& c : cases())
        {
            SCOPED_TRACE (::testing::Message() << c.name << (generic ? ", generic" : ""));
            expectMatchesThePlainForm (
                input, [&c] (int, Orvane::Parameters& p) { c.set (p); }, generic);
        }
}

// Tables built ahead of audio are the ones the first frame would have built.
TEST (ReferenceEquality, TablesPreparedAheadMatchThePlainForm)
{
    const StereoSignal input = testSignal (kFrames * kBlock);
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        expectMatchesThePlainForm (
            input, [&c] (int, Orvane::Parameters& p) { c.set (p); }, false, true);
    }
}

// Nodes moving, appearing and switching type while audio runs, and the controls the engine
// keeps tables or coefficients for (sharpness, smoothing, depth, attack and release) changing
// with them: the kept tables and coefficients follow.
TEST (ReferenceEquality, ChangingNodesAndControlsMatchThePlainForm)
{
    const StereoSignal input = testSignal (kFrames * kBlock);
    expectMatchesThePlainForm (input, [] (int frame, Orvane::Parameters& p) {
        const auto f = static_cast<float> (frame);
        setFourNodes (p);
        p.nodes[2].freq = 1500.0f + 150.0f * f;
        p.nodes[1].gain = -3.0f - 0.5f * f;
        p.nodes[3].bypassed = frame % 4 == 1;
        p.nodes[4] = node (static_cast<Type> (frame % 3), 6000.0f - 100.0f * f, 4.0f, 1.5f);
        p.nodes[4].active = frame >= 5;
        p.sharpness = frame < 10 ? 0.0f : 0.02f * f;
        p.curveSmooth = 0.05f * f;
        p.depth = 1.0f + 0.05f * f;
        p.attackMs = 1.0f + 3.0f * f;
        p.releaseMs = frame % 3 == 0 ? 40.0f : 20.0f + 15.0f * f;
        p.sub500AdaptiveFocus = frame < 12;
    });
}
