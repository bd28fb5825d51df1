/*
 * A scalar, step-by-step form of a stereo spectral resonance cutter, kept beside the engine so
 * tests can compare levels, cuts, smoothed gains and output samples. The constructor copies the
 * engine's fixed tables and must run before any call to process. process runs per sample: it
 * tracks a fast and a slow envelope, writes the input into rings, and calls frame once every 512
 * samples. frame works on the newest 2048 samples: window and FFT, levels and flux, transient
 * value, per-bin cut, link, shaping, ballistics, gain, inverse FFT and overlap-add into outAcc.
 * Between frames the rings, envelopes, persistence, last levels and smoothed gains carry all
 * state.
 */
#pragma once

#include "EngineTestSupport.h"

#include "engine/EngineMath.h"
#include "engine/EqNodeFormulas.h"
#include "engine/RealFft.h"
#include "engine/TransientDetector.h"
#include "simd/LaneMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The engine's frame written the plain way, as a yardstick for the engine's faster form:
// scalar loops in the order the algorithm is stated, one cosine per shaping tap, the node
// formulas per channel and bin, std::exp for gains, in single precision, and the levels and
// the expansion's power with the engine's own functions (the cut amplifies their last bit).
// The fixed tables (bin frequencies, emphasis, neighbourhoods, window) are taken from the
// engine; everything that runs per frame or per sample is computed here. The analyzer
// snapshot, the meters and the diagnostics counters are left out.
class PlainReferenceEngine
{
public:
    // A fixed row indexed by int, copied whole by assignment.
    template <typename T, int n>
    struct Row
    {
        // Value-initialised, so a fresh Row is all zeros until filled.
        T v[static_cast<size_t> (n)] {};
        T& operator[] (int i) { return v[i]; }
        const T& operator[] (int i) const { return v[i]; }
        T* data() { return v; }
        const T* data() const { return v; }
        void fill (T x) { std::fill (v, v + n, x); }
    };

    // K is N/2 bins, with no Nyquist bin. kRing is a power of two, so masking with kMask wraps
    // every ring index.
    static constexpr int N = 2048, K = 1024, kRing = 8192, kMask = kRing - 1;

    explicit PlainReferenceEngine (const SpectralResonanceEngine& tables)
    {
        const auto* e = &tables;
        std::copy_n (EngineAccess::window (*e), N, window.data());
        std::copy_n (EngineAccess::binFreq (*e), K, binFreq.data());
        std::copy_n (EngineAccess::binWeightDb (*e), K, binWeightDb.data());
        std::copy_n (EngineAccess::innerLow (*e), K, innerLow.data());
        std::copy_n (EngineAccess::innerHigh (*e), K, innerHigh.data());
        std::copy_n (EngineAccess::outerLow (*e), K, outerLow.data());
        std::copy_n (EngineAccess::outerHigh (*e), K, outerHigh.data());
        sampleRate = e->getSampleRate();
        std::copy_n (EngineAccess::slopeFitWeight (*e), slopeFitWeight.size(), slopeFitWeight.data());
        for (int ring = 0; ring < 2; ++ring)
            for (int step = 0; step <= EngineAccess::kSlopeSteps; ++step)
                std::copy_n (EngineAccess::slopeCorrectionDb (*e, ring, step), EngineAccess::kSlopeBins, slopeCorrectionDb[ring][step].data());
        // The detector is prepared at the rate the tables came from, so its timing matches the
        // engine's.
        transientDetector.prepare (sampleRate);
        // At the floor, the first frame's flux sees every active bin as a rise of more than 2.2
        // dB.
        prevSpecDb[0].fill (-100.0f);
        prevSpecDb[1].fill (-100.0f);
    }

    // One block, in place, as processBlock does it (normal path, two channels).
    void process (float* left, float* right, int numSamples, const Orvane::Parameters& p)
    {
        // One-pole coefficients for 0.7 ms, 28 ms and 250 ms. At 48000 Hz the fast one is
        // exp(-1/33.6), about 0.9707.
        const auto rate = static_cast<float> (sampleRate);
        const float fastCoef = std::exp (-1.0f / (0.0007f * rate));
        const float slowCoef = std::exp (-1.0f / (0.028f * rate));
        const float powerCoef = std::exp (-1.0f / (0.25f * rate));
        bool anySolo = false;
        for (const auto& node : p.nodes)
            anySolo = anySolo || (node.active && ! node.bypassed && node.solo);

        for (int i = 0; i < numSamples; ++i)
        {
            // A non-finite input becomes silence before it reaches the envelopes or the rings.
            float inL = std::isfinite (left[i]) ? left[i] : 0.0f;
            float inR = std::isfinite (right[i]) ? right[i] : 0.0f;

            const float x = std::max (std::abs (inL), std::abs (inR));
            // A rising peak moves 65% of the way to the input per sample. A falling one decays
            // with the 0.7 ms coefficient.
            if (fastEnv < x)
                fastEnv = 0.35f * fastEnv + 0.65f * x;
            else
                fastEnv = fastCoef * fastEnv + (1.0f - fastCoef) * x;
            slowEnv = slowCoef * slowEnv + (1.0f - slowCoef) * x;
            // The 0.0015 floor keeps the ratio bounded in silence. The largest ratio over the hop
            // goes to the detector, which then resets it.
            transientPeakRatio = std::max (transientPeakRatio, fastEnv / std::max (slowEnv, 0.0015f));

            const int w = writeIndex;
            inRing[0][w] = dryRing[0][w] = inL;
            inRing[1][w] = dryRing[1][w] = inR;
            const float wetL = outAcc[0][w], wetR = outAcc[1][w];
            outAcc[0][w] = outAcc[1][w] = 0.0f;
            // (w + 6144) & kMask is w - 2048 modulo the ring. The dry sample is therefore 2048
            // samples old, the same delay the overlap-add gives the wet path.
            const float dryL = dryRing[0][(w + 6144) & kMask], dryR = dryRing[1][(w + 6144) & kMask];
            writeIndex = (w + 1) & kMask;

            const int h = hopCounter;
            hopCounter = h + 1;
            // hopCounter starts at 0, so the frame runs on the 512th sample of each hop, after
            // writeIndex has advanced past it.
            if (h > 510)
            {
                hopCounter = 0;
                frame (p);
            }

            // Both powers average over 250 ms and use the time-aligned dry and wet samples.
            dryPower = powerCoef * dryPower + (1.0f - powerCoef) * 0.5f * (dryL * dryL + dryR * dryR);
            wetPower = powerCoef * wetPower + (1.0f - powerCoef) * 0.5f * (wetL * wetL + wetR * wetR);
            const float mix = std::clamp (p.mix, 0.0f, 1.0f);
            float outL, outR;
            // The automatic gain follows the dry/wet loudness ratio, clamped to 0.95..1.65. It
            // moves 0.08% of the way per sample.
            if (p.autoGain && ! p.deltaListen && ! anySolo && wetPower > 1e-7f)
            {
                const float ratio = std::sqrt (dryPower / wetPower);
                autoGainLevel = 0.9992f * autoGainLevel + 0.0008f * std::clamp (ratio, 0.95f, 1.65f);
                outL = dryL + mix * (autoGainLevel * wetL - dryL);
                outR = dryR + mix * (autoGainLevel * wetR - dryR);
            }
            else
            {
                // Outside automatic gain the level relaxes toward 1, so switching it back on
                // starts near unity.
                autoGainLevel = 0.9992f * autoGainLevel + 0.0008f;
                if (anySolo)
                {
                    // During solo audition only the wet band plays, whatever the mix.
                    outL = wetL;
                    outR = wetR;
                }
                else if (p.deltaListen)
                {
                    // Delta listening plays what was removed. A nonzero mixTelemetry forces full
                    // scale instead of the mix.
                    const float m = p.mixTelemetry != 0 ? 1.0f : mix;
                    outL = m * (dryL - wetL);
                    outR = m * (dryR - wetR);
                }
                else
                {
                    outL = dryL + mix * (autoGainLevel * wetL - dryL);
                    outR = dryR + mix * (autoGainLevel * wetR - dryR);
                }
            }
            left[i] = std::isfinite (outL) ? outL : 0.0f;
            right[i] = std::isfinite (outR) ? outR : 0.0f;
        }
    }

    // Public so tests can read each frame's levels, target cuts and smoothed cuts.
    Row<Row<float, K>, 2> gainDb {}, smoothGainDb {}, specDb {};

private:
    static float clamp01 (float x) { return std::clamp (x, 0.0f, 1.0f); }
    static float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }
    // Raised cosine, 1 at offset 0 and reaching 0 at offset h+1. For h = 3 and offset 2 it gives
    // 0.5.
    static float taper (int offset, int h)
    {
        return 0.5f * (1.0f + std::cos (3.14159265358979323846f * static_cast<float> (std::abs (offset)) / static_cast<float> (h + 1)));
    }
    // The spread's mean is a sum of up to 97 products: taken in double, so that its rounding
    // stays far below the comparison's tolerance whichever way it is added up.
    static double preciseTaper (int offset, int h)
    {
        return 0.5 * (1.0 + std::cos (3.14159265358979323846 * static_cast<double> (std::abs (offset)) / static_cast<double> (h + 1)));
    }

    // A lowest bin's ring level moved along the slope to the bin, from the engine's table.
    float slopeCorrection (int ring, float slope, int k) const
    {
        constexpr int kSteps = EngineAccess::kSlopeSteps;
        // Slope -2..2 maps to 0..kSteps. The step is capped at kSteps-1, so at slope 2 it reads
        // step kSteps-1 with fraction 1, the last row.
        const float position = (slope + 2.0f) / 4.0f * static_cast<float> (kSteps);
        const int step = std::min (static_cast<int> (position), kSteps - 1);
        const float fraction = position - static_cast<float> (step);
        const float low = slopeCorrectionDb[ring][step][k], high = slopeCorrectionDb[ring][step + 1][k];
        return low + (high - low) * fraction;
    }

    float nodeBias (float f, const Orvane::Parameters& p) const
    {
        // Only active, unbypassed bells and high shelves add bias; other node types add nothing
        // here.
        float bias = 0.0f;
        for (const auto& node : p.nodes)
            if (node.active && ! node.bypassed)
            {
                if (node.type == Orvane::EqNodeType::bell)
                    bias += Orvane::bellBiasDb (f, node);
                else if (node.type == Orvane::EqNodeType::highShelf)
                    bias += Orvane::shelfBiasDb (f, node);
            }
        return bias;
    }

    float focus (float f, const Orvane::Parameters& p) const
    {
        float weight = 1.0f;
        // With the focus off, bins at or below 500 Hz get weight 0. The weight then rises along a
        // smoothstep over 0.5555 octaves, to about 735 Hz. Every low cut gates it further.
        if (! p.sub500AdaptiveFocus)
            weight = f <= 500.0f ? 0.0f : smoothstep (clamp01 (std::log2 (f / 500.0f) / 0.5555555f));
        for (const auto& node : p.nodes)
            if (node.active && ! node.bypassed && node.type == Orvane::EqNodeType::lowCut)
                weight *= Orvane::lowCutGate (f, node);
        return weight;
    }

    void frame (const Orvane::Parameters& p)
    {
        const bool ms = std::abs (p.msBalance) > 0.005f;
        Row<Row<float, K>, 2> re {}, im {}, power {};
        std::vector<float> x (N);

        for (int c = 0; c < 2; ++c)
        {
            for (int j = 0; j < N; ++j)
            {
                // writeIndex already points past the newest sample, so j = N-1 is the newest and j
                // = 0 the oldest.
                const int pos = (writeIndex - N + j) & kMask;
                const float l = inRing[0][pos], r = inRing[1][pos];
                // In mid/side, channel 0 is mid and channel 1 is side, each scaled by 1/√2.
                x[static_cast<size_t> (j)] = (ms ? (c == 0 ? (l + r) * 0.70710677f : (l - r) * 0.70710677f) : (c == 0 ? l : r))
                                           * window[j];
            }
            fft.forward (x.data(), re[c].data(), im[c].data());
            for (int k = 0; k < K; ++k)
                power[c][k] = re[c][k] * re[c][k] + im[c][k] * im[c][k];
            // DC is dropped from the power and given the -100 dB floor below, so it never counts
            // in the rings or flux.
            power[c][0] = 0.0f;
        }

        // Levels and spectral flux; against a last frame in the other basis the rises say
        // nothing.
        Orvane::Engine::TransientDetector::Flux flux;
        flux.basisChanged = ms != lastFrameMidSide;
        lastFrameMidSide = ms;
        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < K; ++k)
                specDb[c][k] = Orvane::EngineMath::powerToDb (power[c][k]);
            specDb[c][0] = -100.0f;
            // Flux covers bins 1..1007. A bin above -62 dB is active, and a rise of more than 2.2
            // dB since the last frame counts and adds to the sum.
            for (int k = 1; k <= 1007; ++k)
                if (specDb[c][k] > -62.0f)
                {
                    ++flux.active;
                    const float d = specDb[c][k] - prevSpecDb[c][k];
                    if (d > 2.2f)
                    {
                        ++flux.rising;
                        flux.sum += d;
                    }
                }
            prevSpecDb[c] = specDb[c];
        }

        // The transient detector is the engine's own: it has no faster form.
        const float T = transientDetector.process (transientPeakRatio, flux);
        transientPeakRatio = 0.0f;

        // Frame controls.
        const float frameRate = static_cast<float> (sampleRate) / 512.0f;
        const float s = clamp01 (p.sharpness);
        const float g = clamp01 (p.transientGuard);
        // A guard of 0..0.5 scales protection from 1 to 0, and 0.5..1 scales push from 0 to 1. At
        // 0.5 neither acts.
        const float protect = clamp01 (1.0f - 2.0f * g), push = clamp01 (2.0f * g - 1.0f);
        // Under a full transient, protection shrinks the cut to about 0.4%, and push raises it up
        // to 2.35 times.
        const float transientDepth = (1.0f - 0.996f * protect * T) * (1.0f + 1.35f * push * T);
        const float transientBoost = 6.5f * push * T;
        const float d0 = std::clamp (p.depth, 0.0f, 2.0f);
        // over is the part of the depth above 1. In the default mode, depth 2 gives D = 3.65,
        // offset -3.2 and scale 2.
        const float over = clamp01 (d0 - 1.0f);
        float D, offset, scale;
        if (p.depthOverdrive == Orvane::DepthOverdriveMode::unlock2x)
        {
            D = d0 + 0.55f * over * over;
            offset = -2.6f * over;
            scale = 1.0f + over;
        }
        else if (p.depthOverdrive == Orvane::DepthOverdriveMode::ceilingCap)
        {
            D = d0 + 0.65f * over;
            offset = -2.8f * over;
            scale = 1.0f;
        }
        else
        {
            D = 1.65f * d0 + 0.35f * over;
            offset = -1.6f * std::min (d0, 1.0f) - 1.6f * over;
            scale = 1.0f + std::min (1.0f, d0 / 2.0f);
        }
        const float threshold = std::max (offset + 8.4f * p.selectivity + 1.1f, 0.25f);
        // The ceiling takes the negated control clamped to 3..18 dB, scales it by the mode, and
        // clamps the result to 3..36 dB.
        const float C = std::clamp (scale * std::clamp (-p.adaptiveCeilingDb, 3.0f, 18.0f), 3.0f, 36.0f);
        const float F = std::min (D, 1.0f) * C;
        const float slope = p.hardMode ? 1.8f : 1.18f;
        const float kneeBase = p.hardMode ? 1.8f : 4.4f;
        // Maps sharpness 0.35..1 to 0..1 for the expansion, which only runs above 0.35.
        const float e = (s - 0.35f) / 0.65f;
        float wA = 1.0f, wB = 1.0f;
        if (ms)
        {
            const float m = std::clamp (p.msBalance, -1.0f, 1.0f);
            // Positive balance weakens mid and strengthens side. At 0.6, wA is 0.4^1.6, about
            // 0.23, and wB is 1.27. At 1, mid gets weight 0.
            if (m > 0.0f)
            {
                wA = std::pow (1.0f - m, 1.6f);
                wB = 1.0f + 0.45f * m;
            }
            else
            {
                wA = 1.0f + 0.45f * std::abs (m);
                wB = std::pow (1.0f - std::abs (m), 1.6f);
            }
        }

        // Per-bin target gain.
        for (int c = 0; c < 2; ++c)
        {
            const float wc = c == 0 ? wA : wB;
            auto& cut = gainDb[c];
            cut[0] = 0.0f;
            // A channel weighted out gets no cut, and its persistence is left as it was.
            if (wc <= 0.0001f)
            {
                cut.fill (0.0f);
                continue;
            }
            // Prefix sums in double, so sum(a, b) gives the inclusive power of bins a..b in one
            // subtraction.
            std::vector<double> prefix (K + 1, 0.0);
            for (int j = 0; j < K; ++j)
                prefix[static_cast<size_t> (j) + 1] = prefix[static_cast<size_t> (j)] + static_cast<double> (power[c][j]);
            const auto sum = [&prefix] (int a, int b) { return prefix[static_cast<size_t> (b) + 1] - prefix[static_cast<size_t> (a)]; };
            // Ring power is the neighbourhood sum minus the core. It is averaged over the bins
            // outside the core, never fewer than one.
            const auto ringMean = [&sum] (int lo, int hi, double coreSum, int coreCount) { return Orvane::EngineMath::ringMeanPower (sum (lo, hi) - coreSum, static_cast<float> (std::max (hi - lo + 1 - coreCount, 1))); };
            // The slope above the lowest bins, as the exponent of a power law.
            float dbPerOctave = 0.0f;
            for (int j = 4; j < 64; ++j)
                dbPerOctave += slopeFitWeight[j] * specDb[c][j];
            // dB per octave divided by 10·log10(2) gives the power-law exponent, clamped to ±2 to
            // stay within the correction table.
            const float lowEdgeSlope = std::clamp (dbPerOctave / 3.0103f, -2.0f, 2.0f);

            for (int k = 1; k < K; ++k)
            {
                const float L = specDb[c][k];
                float P = persistence[c][k];
                // Bins below -72 dB are not cut. Their persistence decays by 0.85 per frame.
                if (L < -72.0f)
                {
                    persistence[c][k] = 0.85f * P;
                    cut[k] = 0.0f;
                    continue;
                }
                const float f = binFreq[k];
                const float weight = focus (f, p);
                const float b = std::clamp (nodeBias (f, p), -18.0f, 14.0f);
                const float boost = std::max (b, 0.0f), dip = std::max (-b, 0.0f);
                // Squared fall-off. A 5.8 dB boost leaves 0.25, and 11.6 dB or more removes the
                // cut entirely.
                const float boostAtten = (1.0f - std::min (1.0f, boost / 11.6f)) * (1.0f - std::min (1.0f, boost / 11.6f));
                if (boostAtten <= 0.00001f || (dip <= 0.02f && d0 <= 0.0001f))
                {
                    persistence[c][k] = 0.85f * P;
                    cut[k] = 0.0f;
                    continue;
                }
                // The core is k±2, shifted to stay within 1..1023: bin 1 uses 1..3, and bin 1023
                // uses 1021..1023.
                const int coreLo = std::max (k, 3) - 2, coreHi = std::min (k, 1021) + 2;
                const double coreSum = sum (coreLo, coreHi);
                const int coreCount = coreHi - coreLo + 1;
                // The inner ring spans at least k±4 and the outer ring at least k±6, both clipped
                // to bins 1..1023.
                float innerDb = Orvane::EngineMath::powerToDb (ringMean (std::max (std::min (innerLow[k], k - 4), 1), std::min (std::max (innerHigh[k], k + 4), 1023), coreSum, coreCount));
                float outerDb = Orvane::EngineMath::powerToDb (ringMean (std::max (std::min (outerLow[k], k - 6), 1), std::min (std::max (outerHigh[k], k + 6), 1023), coreSum, coreCount));
                if (k < EngineAccess::kSlopeBins)
                {
                    innerDb += slopeCorrection (0, lowEdgeSlope, k);
                    outerDb += slopeCorrection (1, lowEdgeSlope, k);
                }
                // Excess is measured against the outer ring at sharpness 0, moving to the inner
                // ring at sharpness 1.
                const float excess = L - (outerDb + (innerDb - outerDb) * s);
                const float peakness = L - 0.5f * (specDb[c][std::max (k - 1, 1)] + specDb[c][std::min (k, 1022) + 1]);
                const float score = excess * (1.0f - 0.14f * s) + 0.95f * s * std::max (peakness, 0.0f);
                // Persistence climbs toward 1 while the excess stays above 2.2 dB and decays
                // otherwise.
                P = excess > 2.2f ? std::min (0.82f * P + 0.24f, 1.0f) : 0.86f * P;
                const float xk = score + P * (1.8f + 1.5f * s) + transientBoost + 0.55f * binWeightDb[k] + 1.1f * dip - 1.25f * boost - threshold;
                const float knee = std::clamp (kneeBase * (1.0f + 0.18f * boost) / (1.0f + 0.18f * dip), 0.5f, 14.0f);
                const float De = std::clamp ((1.0f + 0.1f * dip) * D + 0.065f * dip, 0.0f, 3.8f);
                float cutDb = 0.0f;
                // Soft knee: no cut below -knee/2, and a quadratic that meets the line at +knee/2.
                // With knee 4.4 and xk 0, y = 2.2²/8.8 = 0.55.
                if (xk > -knee / 2.0f)
                {
                    const float y = xk > knee / 2.0f ? xk : (xk + knee / 2.0f) * (xk + knee / 2.0f) / (2.0f * knee);
                    cutDb = (1.0f + 0.11f * dip) * slope / (1.0f + 0.1f * boost) * y * De * 1.95f;
                    // Above sharpness 0.35, positive cuts with dips under 6 dB expand toward the
                    // ceiling C. The engine's pow keeps the last bit equal.
                    if (s > 0.35f && cutDb > 0.0f && dip < 6.0f)
                    {
                        const float q = Orvane::LaneMath::pow (std::min (1.0f, cutDb / C), 1.0f + 0.48f * e);
                        cutDb = cutDb + (q * C * (1.0f + 0.45f * e) - cutDb) * e;
                    }
                }
                // Ramps from 0 at a dip of 8 dB to 1 at 11.8 dB, then is squared; a 9.9 dB dip
                // gives 0.25. It pulls the cut and its cap toward 72 dB.
                const float u = clamp01 ((dip - 8.0f) / 3.8f) * clamp01 ((dip - 8.0f) / 3.8f);
                const float amount = weight * boostAtten * (u * (1.0f - transientDepth) + transientDepth) * wc * std::max (72.0f * u, cutDb);
                const float V = std::clamp (std::max (std::min (De, 1.0f) * C, F), 0.0f, C);
                const float cap = V + u * (72.0f - V);
                // Cuts are stored as negative dB, limited by the cap.
                cut[k] = amount > 0.0f ? -std::min (cap, amount) : 0.0f;
                persistence[c][k] = P;
            }
        }

        // Stereo link.
        float lambda = clamp01 (p.stereoLink);
        // The link is skipped when either mid/side weight is near zero. Otherwise each channel
        // moves toward the deeper of the two cuts by lambda.
        if (lambda > 0.005f && (! ms || (wA > 0.05f && wB > 0.05f)))
        {
            if (ms)
                lambda *= std::min (wA, wB);
            for (int k = 1; k < K; ++k)
            {
                const float a = gainDb[0][k], b = gainDb[1][k], m = std::min (a, b);
                gainDb[0][k] = a + (m - a) * lambda;
                gainDb[1][k] = b + (m - b) * lambda;
            }
        }

        // Ballistics coefficients.
        float attackCoef = 0.0f;
        // Attack 0.5..60 ms maps to 0..1. At 0.008 or below, the coefficient stays 0 and the cut
        // follows at once.
        const float a = clamp01 ((p.attackMs - 0.5f) / 59.5f);
        if (a > 0.008f)
        {
            const float tA = 0.003f + 0.145f * std::pow (a, 1.35f);
            if (tA > 0.00001f)
                attackCoef = std::exp (-1.0f / (tA * frameRate));
        }
        const float r = (p.releaseMs - 15.0f) / 335.0f;
        // Release under 15 ms uses 7 ms. Otherwise 15..350 ms spans 7..687 ms, and smoothing
        // lengthens it by up to 35%.
        const float tR = r < 0.0f ? 0.007f : 0.007f + 0.68f * std::pow (std::min (r, 1.0f), 1.45f);
        const float frames = (1.0f + 0.35f * clamp01 (p.curveSmooth)) * tR * frameRate;
        float releaseCoef = std::exp (-1.0f / std::max (frames, 0.18f));
        // Push shortens the attack under a transient. Protection lengthens it, up to 0.99, and
        // shortens the release.
        if (push > 0.01f)
            attackCoef = attackCoef * (1.0f - 0.96f * push * T);
        else
            attackCoef = std::clamp (attackCoef + 0.95f * protect * T * (1.0f - attackCoef), 0.0f, 0.99f);
        releaseCoef = releaseCoef * (1.0f - 0.97f * protect * T);

        int soloIndex = -1;
        // The first soloed active, unbypassed node of the 12 is auditioned.
        for (int n = 0; n < 12 && soloIndex < 0; ++n)
        {
            const auto& node = p.nodes[static_cast<size_t> (n)];
            if (node.active && ! node.bypassed && node.solo)
                soloIndex = n;
        }

        const float smooth = clamp01 (p.curveSmooth);
        Row<float, K> gainLin {};
        for (int c = 0; c < 2; ++c)
        {
            shape (gainDb[c], s, smooth);

            for (int k = 1; k < K; ++k)
            {
                const float target = gainDb[c][k];
                float current = smoothGainDb[c][k];
                // A deeper target uses the attack coefficient; a shallower one uses the release.
                const float coef = target < current ? attackCoef : releaseCoef;
                current = coef * current + (1.0f - coef) * target;
                smoothGainDb[c][k] = current;
                gainLin[k] = std::exp (current * std::log (10.0f) / 20.0f);
            }
            // DC passes at unit gain.
            gainLin[0] = 1.0f;

            if (soloIndex >= 0)
            {
                const auto& n = p.nodes[static_cast<size_t> (soloIndex)];
                const float blend = std::clamp (p.auditionBlendAmount, 0.1f, 1.0f);
                // The audition band is a Gaussian in octaves around the node, narrower as q rises.
                // It passes 4% outside the band, or notches to 6% when inverted, blended from
                // unity.
                const float width = std::clamp (0.85f / std::max (n.q, 0.3f), 0.08f, 1.8f);
                for (int k = 1; k < K; ++k)
                {
                    const float xk = std::log2 (std::max (binFreq[k], 10.0f) / std::max (n.freq, 10.0f)) / width;
                    const float G = std::exp (-0.5f * xk * xk);
                    const float band = p.notchAuditionInvert ? 1.0f - 0.94f * G : 0.04f + 0.96f * G;
                    gainLin[k] = 1.0f + (band - 1.0f) * blend;
                }
            }

            for (int k = 0; k < K; ++k)
            {
                re[c][k] *= gainLin[k];
                im[c][k] *= gainLin[k];
            }
        }

        // Resynthesis and overlap-add.
        Row<Row<float, N>, 2> synth {};
        for (int c = 0; c < 2; ++c)
        {
            fft.inverse (re[c].data(), im[c].data(), synth[c].data());
            for (int j = 0; j < N; ++j)
                synth[c][j] = synth[c][j] * window[j] * (1.0f / 8192.0f);
        }
        for (int j = 0; j < N; ++j)
        {
            const int pos = (writeIndex + j) & kMask;
            const float sa = synth[0][j], sb = synth[1][j];
            // Mid/side output is turned back into left and right with the same 1/√2, so the pair
            // round-trips.
            outAcc[0][pos] += ms ? (sa + sb) * 0.70710677f : sa;
            outAcc[1][pos] += ms ? (sa - sb) * 0.70710677f : sb;
        }
    }

    // Spread, dilation and smoothing of one curve, as stated, one cosine per tap.
    static void shape (Row<float, K>& g, float s, float smooth)
    {
        Row<float, K> out {};
        const float sigma = 1.0f - s;
        if (sigma > 0.02f)
        {
            for (int k = 1; k < K; ++k)
            {
                // The spread radius grows with frequency: at sigma 1, bin 400 gets round(33) = 33
                // taps each side, capped at 48.
                const int h = std::clamp (static_cast<int> (std::round ((3.0f + 0.075f * static_cast<float> (k)) * sigma)), 1, 48);
                float low = g[k];
                double weighted = 0.0, taperSum = 0.0;
                for (int j = std::max (k - h, 1); j <= std::min (k + h, K - 1); ++j)
                {
                    const float t = taper (j - k, h);
                    // Cuts are negative, so this keeps the deepest neighbour cut, weakened by the
                    // squared taper of its distance.
                    low = std::min (low, t * t * g[j]);
                    const double precise = preciseTaper (j - k, h);
                    weighted += precise * g[j];
                    taperSum += precise;
                }
                const auto mean = static_cast<float> (weighted / std::max (taperSum, 0.00001));
                // Blends 45% taper mean and 55% deepest neighbour, in proportion to sigma.
                out[k] = g[k] + (0.45f * mean + 0.55f * low - g[k]) * sigma;
            }
            g = out;
        }
        if (smooth > 0.01f)
        {
            for (int k = 1; k < K; ++k)
            {
                const int h = std::clamp (static_cast<int> (std::round ((1.2f + 0.03f * static_cast<float> (k)) * smooth)), 1, 24);
                float v = g[k];
                for (int j = std::max (k - h, 1); j <= std::min (k + h, K - 1); ++j)
                    if (v > g[j])
                        v = std::min (std::pow (taper (j - k, h), 1.5f) * g[j], v);
                out[k] = g[k] + (v - g[k]) * smooth;
            }
            g = out;
        }
        if (smooth > 0.05f)
        {
            // floor(4·smooth) full [¼ ½ ¼] passes, plus one blended by the rest. Smooth 0.3 gives
            // one full pass and one at 0.2.
            const int passes = static_cast<int> (std::floor (4.0f * smooth));
            const float frac = 4.0f * smooth - static_cast<float> (passes);
            for (int pass = 0; pass <= passes; ++pass)
            {
                const bool partial = pass == passes;
                if (partial && frac <= 0.005f)
                    break;
                for (int k = 1; k < K - 1; ++k)
                {
                    const float filtered = 0.25f * g[k - 1] + 0.5f * g[k] + 0.25f * g[k + 1];
                    out[k] = partial ? g[k] + (filtered - g[k]) * frac : filtered;
                }
                // The top bin has no upper neighbour and keeps its value.
                out[K - 1] = g[K - 1];
                g = out;
            }
        }
    }

    double sampleRate = 48000.0;
    Orvane::RealFft fft;
    Row<float, N> window {};
    Row<float, K> binFreq {}, binWeightDb {};
    Row<int, K> innerLow {}, innerHigh {}, outerLow {}, outerHigh {};
    std::array<float, 64> slopeFitWeight {};
    std::array<std::array<std::array<float, EngineAccess::kSlopeBins>, EngineAccess::kSlopeSteps + 1>, 2> slopeCorrectionDb {};
    Row<Row<float, kRing>, 2> inRing {}, outAcc {}, dryRing {};
    // Per-channel, per-bin state that lives between frames: persistence, and the last levels the
    // flux compares against.
    Row<Row<float, K>, 2> persistence {}, prevSpecDb {};
    Orvane::Engine::TransientDetector transientDetector;
    // The basis of the last frame, so a switch between left/right and mid/side marks the flux as a
    // basis change.
    bool lastFrameMidSide = false;
    int writeIndex = 0, hopCounter = 0;
    // Envelopes start just above zero, so the first ratios stay finite.
    float fastEnv = 0.0001f, slowEnv = 0.0001f, transientPeakRatio = 0.0f;
    float dryPower = 0.0001f, wetPower = 0.0001f, autoGainLevel = 1.0f;
};
