#include "engine/SpectralResonanceEngine.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "engine/EngineMath.h"
#include "engine/EqNodeFormulas.h"
#include "simd/LaneMath.h"
#include "simd/LaneVectors.h"
#include "simd/Platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <type_traits>

using namespace Orvane::EngineMath;

namespace
{
// Transient envelopes: a fast follower that jumps most of the way up at once and a slow
// one, whose ratio marks a transient; the slow one is floored, so that the ratio of quiet
// material stays finite (and reads lower, as quiet material is).
constexpr float kFastEnvelopeSeconds = 0.0007f;
constexpr float kSlowEnvelopeSeconds = 0.028f;
constexpr float kFastEnvelopeRiseKeep = 0.35f;
constexpr float kSlowEnvelopeFloor = 0.0015f;

// Automatic gain: the power followers smooth over 250 ms; the level glides by this factor per
// sample and is held to this range.
constexpr float kPowerSmoothingSeconds = 0.25f;
constexpr float kAutoGainKeep = 0.9992f;
// The new value's share, as written: 1 - 0.9992 in single precision would be 0.00079995.
constexpr float kAutoGainStep = 0.0008f;
constexpr float kAutoGainMinimum = 0.95f;
constexpr float kAutoGainMaximum = 1.65f;
constexpr float kAutoGainWetFloor = 1.0e-7f;
constexpr float kInitialEnvelope = 0.0001f;
constexpr float kInitialPower = 0.0001f;

// No audio reaches 100 dB above full scale. A follower or spectrum beyond that (or not
// finite) comes from a fault upstream, a sample of 1e20 say, and what it would leave in the
// running state would outlast it by seconds or for good (a square that overflows makes the
// automatic gain NaN): such state goes back to its rest value at once and counts as a repair.
constexpr float kLoudestAmplitude = 1.0e5f;
constexpr float kLoudestPower = kLoudestAmplitude * kLoudestAmplitude;
constexpr double kLoudestLevelDb = 100.0;
const auto kLoudestBinPower = static_cast<float> (std::pow (10.0, (kLoudestLevelDb + kLevelOffsetDb) / 10.0));

// Puts a runaway value (not finite, or beyond the ceiling either way) back to rest.
void settle (float& value, float ceiling, float rest, std::int64_t& repairs) noexcept
{
    if (! (std::abs (value) <= ceiling))
    {
        value = rest;
        ++repairs;
    }
}

bool isFinite (float x) noexcept { return std::isfinite (x); }

// Lane by lane: the magnitude (the sign bit cleared, as std::abs does), and whether a value is
// finite (its magnitude at most the largest float; NaN compares false).
[[gnu::always_inline]] inline Orvane::Lanes::Float8 magnitude (const Orvane::Lanes::Float8& x) noexcept
{
    return Orvane::LaneMath::fromBits<Orvane::Lanes::Float8> (Orvane::LaneMath::bitsOf (x) & 0x7fffffff);
}

[[gnu::always_inline]] inline Orvane::Lanes::Int8 finiteLanes (const Orvane::Lanes::Float8& x) noexcept
{
    return magnitude (x) <= Orvane::Lanes::splat (std::numeric_limits<float>::max());
}

// The repair of a stretch of samples, eight at a time or one by one: a non-finite sample
// becomes 0 and is counted, and the largest magnitude is kept.
struct RepairTally
{
    Orvane::Lanes::Float8 peakLanes {};
    Orvane::Lanes::Int8 repairLanes {};
    float peak = 0.0f;
    std::int64_t repairs = 0;

    [[gnu::always_inline]] Orvane::Lanes::Float8 repair (const Orvane::Lanes::Float8& x) noexcept
    {
        const Orvane::Lanes::Int8 finite = finiteLanes (x);
        const Orvane::Lanes::Float8 repaired = finite ? x : Orvane::Lanes::Float8 {};
        peakLanes = Orvane::Lanes::max (peakLanes, magnitude (repaired));
        repairLanes += finite + 1; // 1 where repaired
        return repaired;
    }

    [[gnu::always_inline]] float repair (float x) noexcept
    {
        if (! isFinite (x))
        {
            x = 0.0f;
            ++repairs;
        }
        peak = std::max (peak, std::abs (x));
        return x;
    }

    // Folds the lanes in; the peak starts from the one given.
    [[gnu::always_inline]] void finish (float& runningPeak, std::int64_t& runningRepairs) noexcept
    {
        runningPeak = std::max (runningPeak, peak);
        for (int lane = 0; lane < Orvane::Lanes::kWidth; ++lane)
        {
            runningPeak = std::max (runningPeak, peakLanes[lane]);
            repairs += repairLanes[lane];
        }
        runningRepairs += repairs;
    }
};
} // namespace

SpectralResonanceEngine::SpectralResonanceEngine()
{
    curveShaping.prepare();
    outputStage.prepare();
    analyzerSnapshot.prepare();
    prepareStages();
    reset();
}

void SpectralResonanceEngine::setDiagnostics (Orvane::DiagnosticsEngine* target)
{
    diagnostics = target;
    reportMissingTransform();
}

void SpectralResonanceEngine::prepare (double newSampleRate)
{
    framing.prepare (newSampleRate);
    prepareStages();
    reportMissingTransform();
}

// Without its transform the engine cannot analyse and passes the delayed dry signal: the
// user hears no suppression, so the diagnostics say why, once.
void SpectralResonanceEngine::reportMissingTransform()
{
    if (framing.hasTransform() || missingTransformReported || diagnostics == nullptr)
        return;

    missingTransformReported = true;
    ++diagnostics->runtimeErrors;
    diagnostics->logBreadcrumb ("Transform set-up failed: audio passes through unprocessed");
}

void SpectralResonanceEngine::prepareTables (const Orvane::Parameters& parameters) noexcept
{
    curveShaping.prepareWidths (analysis.prepareTables (parameters, analysisTables()));
}


// The stages and the followers' coefficients that follow the framing's rate and tables.
void SpectralResonanceEngine::prepareStages()
{
    analysis.prepare (framing.getSampleRate(), analysisTables());
    curveShaping.prepareRate (framing.getSampleRate());

    const auto rate = static_cast<float> (framing.getSampleRate());
    followerCoefficients.fastCoef = std::exp (-1.0f / (kFastEnvelopeSeconds * rate));
    followerCoefficients.slowCoef = std::exp (-1.0f / (kSlowEnvelopeSeconds * rate));
    followerCoefficients.powerCoef = std::exp (-1.0f / (kPowerSmoothingSeconds * rate));
    switchCrossfade.prepare (framing.getSampleRate());
}

void SpectralResonanceEngine::reset()
{
    framing.reset();
    analysis.reset();
    curveShaping.reset();
    outputStage.reset();

    bypassed = false;
    switchCrossfade.reset();
    fastEnv = slowEnv = kInitialEnvelope;
    transientPeakRatio = 0.0f;
    dryPower = wetPower = kInitialPower;
    autoGainLevel = 1.0f;

    analyzerSnapshot.reset();
}

Orvane::Engine::AnalyzerSnapshot::Inputs SpectralResonanceEngine::snapshotInputs() noexcept
{
    return { outputStage.appliedGainDb(), framing.powerSpectra(), analysis.binPersistence(), analysis.meanLevelDb(), analysis.meanLevelSums(),
             framing.binFrequencies(), framing.binWeights(), framing.surroundLows(), framing.surroundHighs(), framing.displayBins(),
             analysis.binMaskRoom(), analysis.binListRoom() };
}

Orvane::Engine::ResonanceAnalysis::Tables SpectralResonanceEngine::analysisTables() const noexcept
{
    return { framing.binFrequencies(), framing.binLog2Frequencies(), framing.binWeights(), framing.innerLows(), framing.innerHighs(),
             framing.outerLows(), framing.outerHighs() };
}

SpectralResonanceEngine::BlockControls SpectralResonanceEngine::computeBlockControls (const Orvane::Parameters& parameters) const noexcept
{
    BlockControls block;
    static_cast<FollowerCoefficients&> (block) = followerCoefficients;
    block.mixAmount = clamp01 (parameters.mix);
    block.deltaAmount = parameters.mixTelemetry != 0 ? 1.0f : block.mixAmount;
    block.autoGain = parameters.autoGain;
    block.deltaListen = parameters.deltaListen;
    block.anySolo = std::any_of (parameters.nodes.begin(), parameters.nodes.end(),
                                 [] (const Orvane::EqTargetNode& node) { return Orvane::isNodeApplied (node) && node.solo; });

    // Without a transform no frame runs and the wet signal stays silent: the delayed dry
    // signal passes instead, whatever the mix, delta or solo.
    if (! framing.hasTransform())
    {
        block.mixAmount = 0.0f;
        block.deltaListen = false;
        block.anySolo = false;
    }
    return block;
}

Orvane::Engine::OutputBlend SpectralResonanceEngine::BlockControls::outputBlend() const noexcept
{
    using Orvane::Engine::OutputBlend;
    if (anySolo)
        return OutputBlend::wetOnly();
    if (deltaListen)
        return OutputBlend::delta (deltaAmount);
    return OutputBlend::mix (mixAmount);
}

void SpectralResonanceEngine::processBlock (juce::AudioBuffer<float>& buffer, const Orvane::Parameters& parameters)
{
    const auto blockStart = std::chrono::steady_clock::now();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numSamples < 1 || numChannels < 1)
        return;

    // The bypass path takes over once the output has faded to the dry signal; until then the
    // frames run on under the fade.
    if (parameters.bypass)
    {
        switchCrossfade.setTarget (Orvane::Engine::OutputBlend::dryOnly());
        if (switchCrossfade.standsAt (Orvane::Engine::OutputBlend::dryOnly()))
        {
            processBypassBlock (buffer, numChannels, numSamples);
            return;
        }
    }

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const BlockControls block = computeBlockControls (parameters);
    BlockTotals totals;

    if (bypassed)
    {
        bypassed = false;
        resumeFromBypass (parameters, block, totals.repairs);
    }
    if (! parameters.bypass)
        switchCrossfade.setTarget (block.outputBlend());

    SampleState state = loadSampleState();

    for (int start = 0; start < numSamples;)
    {
        const SampleRun run = nextRun (start, numSamples, state);
        takeInputRun (left, right, run, totals);
        followRun (run, block, state);
        settleFollowers (state, totals.repairs);
        state.writeIndex = (run.ring + run.length) & kRingMask;
        state.hopCounter += run.length;

        // The frame sees the input up to the run's last sample and adds its output from the
        // next sample on: the run's wet samples, already in the accumulator, stay as they are.
        if (state.hopCounter >= kHop)
        {
            state.hopCounter = 0;
            if (framing.hasTransform())
            {
                storeSampleState (state);
                runAnalysisFrame (parameters, totals.repairs);
                state = loadSampleState();
            }
        }

        // Under a fade the output follows the crossfade's shares; otherwise it stands at the
        // block's own way of forming it.
        if (parameters.bypass || switchCrossfade.isMoving())
        {
            switchCrossfade.advance (run.length);
            blendOutputRun (left, right, run, totals);
        }
        else
        {
            mixOutputRun (left, right, run, block, totals);
        }
        start += run.length;
    }

    storeSampleState (state);
    publishBlockMeters (totals.inputPeaks, totals.outputPeaks);

    const auto elapsed = std::chrono::steady_clock::now() - blockStart;
    countBlock (std::chrono::duration_cast<std::chrono::microseconds> (elapsed).count(), numSamples, totals.repairs);
}

SpectralResonanceEngine::SampleState SpectralResonanceEngine::loadSampleState() const noexcept
{
    return { framing.writePosition(), framing.hopPosition(), fastEnv, slowEnv, transientPeakRatio, dryPower, wetPower, autoGainLevel };
}

void SpectralResonanceEngine::storeSampleState (const SampleState& state) noexcept
{
    framing.setPositions (state.writeIndex, state.hopCounter);
    fastEnv = state.fastEnv;
    slowEnv = state.slowEnv;
    transientPeakRatio = state.transientPeakRatio;
    dryPower = state.dryPower;
    wetPower = state.wetPower;
    autoGainLevel = state.autoGainLevel;
}

void SpectralResonanceEngine::settleFollowers (SampleState& state, std::int64_t& repairs) noexcept
{
    settle (state.fastEnv, kLoudestAmplitude, kInitialEnvelope, repairs);
    settle (state.slowEnv, kLoudestAmplitude, kInitialEnvelope, repairs);
    settle (state.transientPeakRatio, std::numeric_limits<float>::max(), 0.0f, repairs);
    settle (state.dryPower, kLoudestPower, kInitialPower, repairs);
    settle (state.wetPower, kLoudestPower, kInitialPower, repairs);
    settle (state.autoGainLevel, std::numeric_limits<float>::max(), 1.0f, repairs);
}

// A run reaches the next frame, the block's end or a ring's end, whichever comes first. The
// frame runs after the sample on which the hop counter reaches 512.
SpectralResonanceEngine::SampleRun SpectralResonanceEngine::nextRun (int start, int numSamples, const SampleState& state) noexcept
{
    SampleRun run;
    run.start = start;
    run.ring = state.writeIndex;
    run.dry = (state.writeIndex + Orvane::Engine::Framing::kDryReadOffset) & kRingMask;
    const int untilFrame = std::max (kHop - state.hopCounter, 1);
    run.length = std::min ({ numSamples - start, untilFrame, kRingSize - run.ring, kRingSize - run.dry });
    return run;
}

// The run's input with the non-finite repair, into the input and dry rings, and the block's
// input peaks. A mono buffer feeds both sides; its repairs are counted once.
ORVANE_LANE_CLONES
void SpectralResonanceEngine::takeInputRun (const float* left, const float* right, const SampleRun& run, BlockTotals& totals) noexcept
{
    using namespace Orvane::Lanes;
    for (int c = 0; c < 2; ++c)
    {
        const float* source = (c == 0 || right == nullptr ? left : right) + run.start;
        float* in = framing.input (c) + run.ring;
        float* dry = framing.dry (c) + run.ring;

        RepairTally tally;
        int i = 0;
        for (; i + kWidth <= run.length; i += kWidth)
        {
            const Float8 repaired = tally.repair (load (source + i));
            store (in + i, repaired);
            store (dry + i, repaired);
        }
        for (; i < run.length; ++i)
            in[i] = dry[i] = tally.repair (source[i]);

        std::int64_t repairs = 0;
        tally.finish (totals.inputPeaks[c], repairs);
        if (c == 0 || right != nullptr)
            totals.repairs += repairs;
    }
}

namespace
{
// The automatic gain's share of the new value in its glide after one sample: while it applies
// and the wet signal is not silent, towards the dry-to-wet level ratio, else back to unity.
float autoGainShare (bool applies, float dryPower, float wetPower) noexcept
{
    if (! applies)
        return kAutoGainStep;
    const float clamped = std::clamp (std::sqrt (dryPower / wetPower), kAutoGainMinimum, kAutoGainMaximum);
    // Both followers overflowed within the run (they are settled after it): no ratio.
    return wetPower > kAutoGainWetFloor && ! std::isnan (clamped) ? kAutoGainStep * clamped : kAutoGainStep;
}
} // namespace

// The chains of per-sample state, in one loop so that they overlap: the transient envelopes
// over the input (a fast follower that jumps most of the way up at once and a slow one, whose
// ratio marks a transient), the dry and wet power followers and the automatic gain's glide,
// kept per sample for the mix.
ORVANE_LANE_CLONES
void SpectralResonanceEngine::followRun (const SampleRun& run, const BlockControls& block, SampleState& state) noexcept
{
    const float* inL = framing.input (0) + run.ring;
    const float* inR = framing.input (1) + run.ring;
    const float* dryL = framing.dry (0) + run.dry;
    const float* dryR = framing.dry (1) + run.dry;
    const float* wetL = framing.wet (0) + run.ring;
    const float* wetR = framing.wet (1) + run.ring;
    // The new value's share of the mean of the two squares, formed as the follower's
    // expression forms it.
    const float powerShare = (1.0f - block.powerCoef) * 0.5f;
    const bool autoGainApplies = block.autoGainApplies();

    // The fast follower on a vector register: both candidates, then a choice by mask. Whether
    // it rises is as good as random from sample to sample, so a branch would be mispredicted
    // half the time, and a choice through memory would lengthen the chain from one sample to
    // the next.
    using Orvane::Lanes::Float4;
    Float4 fast = Float4 {} + state.fastEnv;

    SampleState s = state;
    for (int i = 0; i < run.length; ++i)
    {
        const float x = std::max (std::abs (inL[i]), std::abs (inR[i]));
        const Float4 level = Float4 {} + x;
        const Float4 falling = block.fastCoef * fast + (1.0f - block.fastCoef) * level;
        const Float4 rising = kFastEnvelopeRiseKeep * fast + (1.0f - kFastEnvelopeRiseKeep) * level;
        fast = fast < level ? rising : falling;
        s.slowEnv = block.slowCoef * s.slowEnv + (1.0f - block.slowCoef) * x;
        const float ratio = fast[0] / std::max (s.slowEnv, kSlowEnvelopeFloor);
        s.transientPeakRatio = std::max (s.transientPeakRatio, ratio);

        s.dryPower = block.powerCoef * s.dryPower + powerShare * (dryL[i] * dryL[i] + dryR[i] * dryR[i]);
        s.wetPower = block.powerCoef * s.wetPower + powerShare * (wetL[i] * wetL[i] + wetR[i] * wetR[i]);
        s.autoGainLevel = kAutoGainKeep * s.autoGainLevel + autoGainShare (autoGainApplies, s.dryPower, s.wetPower);
        runAutoGain[i] = s.autoGainLevel;
    }
    s.fastEnv = fast[0];
    state = s;
}

namespace
{
// Sample i of a per-sample array, on lanes or alone as the value asks.
template <typename Value>
[[gnu::always_inline]] inline Value sampleAt (const float* values, int i) noexcept
{
    if constexpr (std::is_same_v<Value, float>)
        return values[i];
    else
        return Orvane::Lanes::load (values + i);
}

// The run's output, formed sample by sample from the dry and the wet signal and repaired, into
// the buffer, keeping the block's output peaks; the accumulator cells read are cleared for the
// next pass round the ring. form (dry, wet, i) takes eight samples at once or one.
template <typename Form>
[[gnu::always_inline]] inline void writeOutputRun (Orvane::Engine::Framing& framing, float* left, float* right, int start, int ring, int dryStart,
                                                   int length, float (&outputPeaks)[2], std::int64_t& repairs, const Form& form) noexcept
{
    using namespace Orvane::Lanes;
    for (int c = 0; c < 2; ++c)
    {
        const float* dry = framing.dry (c) + dryStart;
        float* wet = framing.wet (c) + ring;
        float* out = c == 0 ? left + start : (right != nullptr ? right + start : nullptr);

        RepairTally tally;
        int i = 0;
        for (; i + kWidth <= length; i += kWidth)
        {
            const Float8 repaired = tally.repair (form (load (dry + i), load (wet + i), i));
            if (out != nullptr)
                store (out + i, repaired);
            store (wet + i, Float8 {});
        }
        for (; i < length; ++i)
        {
            const float y = tally.repair (form (dry[i], wet[i], i));
            if (out != nullptr)
                out[i] = y;
            wet[i] = 0.0f;
        }

        tally.finish (outputPeaks[c], repairs);
    }
}
} // namespace

// Solo audition, delta listen or dry/wet mix of the run, as the block's controls ask.
ORVANE_LANE_CLONES
void SpectralResonanceEngine::mixOutputRun (float* left, float* right, const SampleRun& run, const BlockControls& block, BlockTotals& totals) noexcept
{
    const float* autoGains = runAutoGain;
    writeOutputRun (framing, left, right, run.start, run.ring, run.dry, run.length, totals.outputPeaks, totals.repairs,
                    [&block, autoGains] (const auto& dry, const auto& wet, int i) {
                        using Value = std::decay_t<decltype (dry)>;
                        if (block.anySolo)
                            return Value { wet };
                        if (block.deltaListen)
                            return Value { block.deltaAmount * (dry - wet) };
                        return Value { dry + block.mixAmount * (sampleAt<Value> (autoGains, i) * wet - dry) };
                    });
}

// The run under a crossfade: each sample's dry, wet and gained wet shares.
ORVANE_LANE_CLONES
void SpectralResonanceEngine::blendOutputRun (float* left, float* right, const SampleRun& run, BlockTotals& totals) noexcept
{
    const float* autoGains = runAutoGain;
    const float* dryShares = switchCrossfade.dryShares();
    const float* wetShares = switchCrossfade.wetShares();
    const float* gainedWetShares = switchCrossfade.gainedWetShares();
    writeOutputRun (framing, left, right, run.start, run.ring, run.dry, run.length, totals.outputPeaks, totals.repairs,
                    [=] (const auto& dry, const auto& wet, int i) {
                        using Value = std::decay_t<decltype (dry)>;
                        const Value wetGain = sampleAt<Value> (wetShares, i) + sampleAt<Value> (gainedWetShares, i) * sampleAt<Value> (autoGains, i);
                        return Value { dry * sampleAt<Value> (dryShares, i) + wet * wetGain };
                    });
}

void SpectralResonanceEngine::processBypassBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    std::int64_t repairs = 0;
    framing.passDelayed (left, right, numSamples, repairs);

    grNow.store (0.0f, std::memory_order_relaxed);
    bypassed = true;
    if (repairs != 0 && diagnostics != nullptr)
        diagnostics->nanInfFixes.fetch_add (repairs, std::memory_order_relaxed);
}

// Leaving bypass: the frames that would have run over the last 2048 samples run now, in order,
// so that the wet signal is the processed one from the first sample on and the crossfade from
// the dry signal is all the listener hears of the switch.
void SpectralResonanceEngine::resumeFromBypass (const Orvane::Parameters& parameters, const BlockControls& block, std::int64_t& repairs)
{
    framing.clearWet();
    if (! framing.hasTransform())
        return;

    const int writeIndex = framing.writePosition();
    const int hopCounter = framing.hopPosition();
    // The envelopes were still through bypass: no transient to report.
    transientPeakRatio = 0.0f;
    constexpr int kOverlappingFrames = kFftSize / kHop;
    for (int m = kOverlappingFrames; m >= 1; --m)
    {
        framing.setPositions ((writeIndex - hopCounter - (m - 1) * kHop) & kRingMask, 0);
        runAnalysisFrame (parameters, repairs);
    }
    framing.setPositions (writeIndex, hopCounter);
    framing.clearWetBehind (kOverlappingFrames * kHop);
    matchAutoGainToResumedOutput (block);
}

// The power followers were still through bypass and speak of the sound before it. They start
// again from the dry and the processed signal about to come out, and the automatic gain from
// the level that makes the one match the other: the output then neither jumps nor swells as
// the followers catch up.
void SpectralResonanceEngine::matchAutoGainToResumedOutput (const BlockControls& block) noexcept
{
    constexpr int kSpan = kFftSize / 2; // fully covered by the frames just run
    const int writeIndex = framing.writePosition();
    double drySum = 0.0, wetSum = 0.0;
    for (int i = 0; i < kSpan; ++i)
    {
        const int wetAt = (writeIndex + i) & kRingMask;
        const int dryAt = (writeIndex + Orvane::Engine::Framing::kDryReadOffset + i) & kRingMask;
        for (int c = 0; c < 2; ++c)
        {
            drySum += static_cast<double> (framing.dry (c)[dryAt]) * framing.dry (c)[dryAt];
            wetSum += static_cast<double> (framing.wet (c)[wetAt]) * framing.wet (c)[wetAt];
        }
    }
    dryPower = static_cast<float> (0.5 * drySum / kSpan);
    wetPower = static_cast<float> (0.5 * wetSum / kSpan);
    if (block.autoGainApplies() && wetPower > kAutoGainWetFloor && std::isfinite (dryPower) && std::isfinite (wetPower))
        autoGainLevel = std::clamp (std::sqrt (dryPower / wetPower), kAutoGainMinimum, kAutoGainMaximum);
}

void SpectralResonanceEngine::runAnalysisFrame (const Orvane::Parameters& parameters, std::int64_t& repairs)
{
    const bool msMode = std::abs (parameters.msBalance) > kMidSideThreshold;
    framing.process (msMode);

    // A frame beyond any audio level passes through as it is and leaves the analysis state
    // (levels, persistence, transient detector, gains) as it was.
    if (! spectraWithinLoudest())
    {
        ++repairs;
        framing.resynthesise (msMode, true);
        return;
    }

    const FrameControls controls = analysis.process (parameters, framing.powerSpectra(), transientPeakRatio, analysisTables());
    transientPeakRatio = 0.0f;

    auto& targetGainDb = analysis.targetGainDb();
    curveShaping.process (targetGainDb, controls);

    float* const spectrumRe[2] { framing.spectrumRe (0), framing.spectrumRe (1) };
    float* const spectrumIm[2] { framing.spectrumIm (0), framing.spectrumIm (1) };
    const float frameReduction = outputStage.process (parameters, controls, targetGainDb, framing.binFrequencies(), spectrumRe, spectrumIm);

    const float grScale = parameters.mixTelemetry == 2 ? 1.0f : clamp01 (parameters.mix);
    publishFrameReduction (frameReduction, grScale);
    publishSnapshot (grScale);
    // With no cut anywhere both spectra are unchanged, and the transform pair would give back
    // the windowed input to within its rounding.
    framing.resynthesise (msMode, controls.soloIndex < 0 && frameReduction <= 0.0f);
}

ORVANE_LANE_CLONES
bool SpectralResonanceEngine::spectraWithinLoudest() const noexcept
{
    using namespace Orvane::Lanes;
    Int8 outside {};
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kNumBins; k += kWidth)
            outside |= ~(load (framing.powerSpectra()[c] + k) <= splat (kLoudestBinPower));

    bool within = true;
    for (int lane = 0; lane < kWidth; ++lane)
        within = within && outside[lane] == 0;
    return within;
}
