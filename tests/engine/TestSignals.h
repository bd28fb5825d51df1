#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <random>
#include <vector>

// Material a user feeds the engine, as mono sample vectors at 48 kHz or a given rate: steady textures (noise,
// tones, a chord, a held vowel) and onsets (clicks, bursts, drum-like hits, plucks).
namespace TestSignals
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 2.0 * juce::MathConstants<double>::pi;

using Samples = std::vector<float>;

struct Stereo
{
    Samples left, right;
};

inline size_t at (double seconds, double rate = kRate) { return static_cast<size_t> (seconds * rate); }

inline Samples silence (double seconds, double rate = kRate) { return Samples (at (seconds, rate), 0.0f); }

// The rms of samples from .. to - 1 (a non-empty stretch).
inline double rms (const Samples& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double> (x[n]) * x[n];
    return std::sqrt (sum / static_cast<double> (to - from));
}

inline double rmsOf (const Samples& x) { return x.empty() ? 0.0 : rms (x, 0, x.size()); }

// The rms of from .. to - 1 in dB; silence reads about -300 dB, not minus infinity.
inline double rmsDb (const Samples& x, size_t from, size_t to)
{
    constexpr double kSilentRms = 1.0e-15;
    return 20.0 * std::log10 (rms (x, from, to) + kSilentRms);
}

inline Samples scaledToRms (Samples x, double rms)
{
    const auto scale = static_cast<float> (rms / std::max (rmsOf (x), 1.0e-30));
    for (auto& v : x)
        v *= scale;
    return x;
}

inline Samples whiteNoise (double seconds, double rms, unsigned seed, double rate = kRate)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> white (0.0f, 1.0f);
    Samples x (at (seconds, rate));
    for (auto& v : x)
        v = white (random);
    return scaledToRms (std::move (x), rms);
}

// Paul Kellet's refined pink filter on white noise from the given generator.
inline Samples pinkNoise (size_t count, double rms, std::mt19937& random)
{
    std::normal_distribution<float> white (0.0f, 1.0f);
    Samples x (count);
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& v : x)
    {
        const float w = white (random);
        b0 = 0.99886f * b0 + w * 0.0555179f;
        b1 = 0.99332f * b1 + w * 0.0750759f;
        b2 = 0.96900f * b2 + w * 0.1538520f;
        b3 = 0.86650f * b3 + w * 0.3104856f;
        b4 = 0.55000f * b4 - w * 0.5329522f;
        b5 = -0.7616f * b5 - w * 0.0168980f;
        v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
        b6 = w * 0.115926f;
    }
    return scaledToRms (std::move (x), rms);
}

inline Samples pinkNoise (double seconds, double rms, unsigned seed, double rate = kRate)
{
    std::mt19937 random (seed);
    return pinkNoise (at (seconds, rate), rms, random);
}

inline Samples tones (double seconds, std::vector<std::pair<double, double>> frequencyAndAmplitude, double rate = kRate)
{
    Samples x (at (seconds, rate));
    for (size_t n = 0; n < x.size(); ++n)
    {
        double value = 0.0;
        for (const auto& [f, a] : frequencyAndAmplitude)
            value += a * std::sin (kTwoPi * f * static_cast<double> (n) / rate);
        x[n] = static_cast<float> (value);
    }
    return x;
}

// A sung "ah" held at 130 Hz with a gentle 5 Hz vibrato: harmonics shaped by three formants.
inline Samples heldVowel (double seconds, double amplitude, double rate = kRate)
{
    constexpr double kFundamental = 130.0, kVibratoHz = 5.0, kVibratoDepth = 0.012;
    const double formants[][2] { { 750.0, 90.0 }, { 1150.0, 110.0 }, { 2800.0, 170.0 } };
    Samples x (at (seconds, rate));
    double phase = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        const double f0 = kFundamental * (1.0 + kVibratoDepth * std::sin (kTwoPi * kVibratoHz * t));
        phase += kTwoPi * f0 / rate;
        double value = 0.0;
        for (int h = 1; h * kFundamental < 5000.0; ++h)
        {
            double gain = 0.02;
            for (const auto& formant : formants)
            {
                const double d = (h * kFundamental - formant[0]) / formant[1];
                gain += std::exp (-0.5 * d * d);
            }
            value += gain / h * std::sin (phase * h);
        }
        x[n] = static_cast<float> (amplitude * value);
    }
    return x;
}

// Adds `event` into `x` from `start` on (as far as x reaches).
inline void addAt (Samples& x, size_t start, const Samples& event)
{
    for (size_t n = 0; n < event.size() && start + n < x.size(); ++n)
        x[start + n] += event[n];
}

inline Samples concatenated (Samples a, const Samples& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A drum-like hit: a noise crack and a falling low thump, both decaying within about 0.2 s.
inline Samples drumHit (double amplitude, unsigned seed, double rate = kRate)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> white (0.0f, 1.0f);
    Samples x (at (0.4, rate));
    double phase = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        phase += kTwoPi * (60.0 + 90.0 * std::exp (-t / 0.03)) / rate;
        const double crack = 0.5 * white (random) * std::exp (-t / 0.025);
        const double thump = std::sin (phase) * std::exp (-t / 0.12);
        x[n] = static_cast<float> (amplitude * (crack + thump));
    }
    return x;
}

// A plucked string: a harmonic tone with a sharp start that decays over about a second.
inline Samples pluckedTone (double frequency, double amplitude, double seconds, double rate = kRate)
{
    Samples x (at (seconds, rate));
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        double value = 0.0;
        for (int h = 1; h <= 8; ++h)
            value += std::sin (kTwoPi * frequency * h * t) * std::exp (-t * (2.0 + 1.5 * h)) / h;
        x[n] = static_cast<float> (amplitude * value);
    }
    return x;
}
} // namespace TestSignals
