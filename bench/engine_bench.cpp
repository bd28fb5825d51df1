// Speed and selectivity of the suppression engine, through the processor.
//
// Processes stereo 48 kHz pink noise with three steady tones at three settings and two block
// sizes, and prints for each: the real-time factor (audio seconds per CPU second of the
// processing thread), the worst single block time, and on the output the tone reduction and
// the broadband noise change (power outside the tones' neighbourhoods, 40 Hz to 16 kHz).
// Block times are measured around each processBlock call; the real-time factor uses the
// processing thread's CPU time.
// Usage: engine_bench [seconds]   (60 by default)

#include "processor/PluginProcessor.h"

#include <fftw3.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLatency = OrvaneAudioProcessor::kLatencySamples;
constexpr int kSpectrumSize = 8192;
constexpr double kSettleSeconds = 5.0;
constexpr double kToneBandOctaves = 1.0 / 6.0;
constexpr double kNoiseLowHz = 40.0;
constexpr double kNoiseHighHz = 16000.0;
constexpr float kNoiseRms = 0.06f;   // about -24 dBFS
constexpr float kToneAmplitude = 0.05f;
const double kToneHz[] { 700.0, 2500.0, 6200.0 };

// Parameters left out keep the processor's defaults (transient guard 0: full protection).
struct Setting
{
    const char* name;
    bool useDefaults;
    float depth, sharpness, curveSmooth, transientGuard;
};

struct Signal
{
    std::vector<float> left, right;
};

// Paul Kellet's refined pink filter on white noise, one independent stream per channel.
Signal makeInput (int numSamples)
{
    Signal s { std::vector<float> (static_cast<size_t> (numSamples)), std::vector<float> (static_cast<size_t> (numSamples)) };
    std::mt19937 random (1234);
    std::normal_distribution<float> white (0.0f, 1.0f);

    for (auto* channel : { &s.left, &s.right })
    {
        float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        double sumSquares = 0.0;
        for (auto& x : *channel)
        {
            const float w = white (random);
            b0 = 0.99886f * b0 + w * 0.0555179f;
            b1 = 0.99332f * b1 + w * 0.0750759f;
            b2 = 0.96900f * b2 + w * 0.1538520f;
            b3 = 0.86650f * b3 + w * 0.3104856f;
            b4 = 0.55000f * b4 - w * 0.5329522f;
            b5 = -0.7616f * b5 - w * 0.0168980f;
            x = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
            b6 = w * 0.115926f;
            sumSquares += static_cast<double> (x) * x;
        }
        const auto scale = static_cast<float> (kNoiseRms / std::sqrt (sumSquares / static_cast<double> (channel->size())));
        for (auto& x : *channel)
            x *= scale;
    }

    for (int n = 0; n < numSamples; ++n)
        for (const double f : kToneHz)
        {
            const auto tone = static_cast<float> (kToneAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * f * n / kRate));
            s.left[static_cast<size_t> (n)] += tone;
            s.right[static_cast<size_t> (n)] += tone;
        }
    return s;
}

// Mean power spectrum (Hann, half-overlapped) of both channels from sample `from` on.
std::vector<double> averageSpectrum (const Signal& s, size_t from, size_t to)
{
    std::vector<double> sum (kSpectrumSize / 2 + 1, 0.0);
    float* in = fftwf_alloc_real (kSpectrumSize);
    auto* out = fftwf_alloc_complex (kSpectrumSize / 2 + 1);
    const auto plan = fftwf_plan_dft_r2c_1d (kSpectrumSize, in, out, FFTW_ESTIMATE);

    for (const auto* channel : { &s.left, &s.right })
        for (size_t start = from; start + kSpectrumSize <= to; start += kSpectrumSize / 2)
        {
            for (int n = 0; n < kSpectrumSize; ++n)
                in[n] = (*channel)[start + static_cast<size_t> (n)] * static_cast<float> (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * n / kSpectrumSize));
            fftwf_execute (plan);
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += static_cast<double> (out[k][0]) * out[k][0] + static_cast<double> (out[k][1]) * out[k][1];
        }

    fftwf_destroy_plan (plan);
    fftwf_free (in);
    fftwf_free (out);
    return sum;
}

double binHz() { return kRate / kSpectrumSize; }

double tonePower (const std::vector<double>& spectrum, double f)
{
    const auto centre = static_cast<int> (std::lround (f / binHz()));
    double p = 0.0;
    for (int k = centre - 4; k <= centre + 4; ++k)
        p += spectrum[static_cast<size_t> (k)];
    return p;
}

double noisePower (const std::vector<double>& spectrum)
{
    double p = 0.0;
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const double f = static_cast<double> (k) * binHz();
        if (f < kNoiseLowHz || f > kNoiseHighHz)
            continue;
        const bool nearTone = std::any_of (std::begin (kToneHz), std::end (kToneHz),
                                           [f] (double tone) { return std::abs (std::log2 (f / tone)) < kToneBandOctaves; });
        if (! nearTone)
            p += spectrum[k];
    }
    return p;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

void setParameter (OrvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void run (const Setting& setting, int blockSize, const Signal& input, const std::vector<double>& inputSpectrum)
{
    OrvaneAudioProcessor processor;
    if (! setting.useDefaults)
    {
        setParameter (processor, "depth", setting.depth);
        setParameter (processor, "sharpness", setting.sharpness);
        setParameter (processor, "curveSmooth", setting.curveSmooth);
        setParameter (processor, "transientGuard", setting.transientGuard);
    }
    processor.prepareToPlay (kRate, blockSize);

    const auto numSamples = static_cast<int> (input.left.size());
    Signal output { std::vector<float> (input.left.size()), std::vector<float> (input.right.size()) };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> blockMicros;
    blockMicros.reserve (static_cast<size_t> (numSamples / blockSize + 1));
    const double cpuStart = threadCpuSeconds();

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        buffer.setSize (2, n, false, false, true);
        std::copy_n (input.left.data() + start, n, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, n, buffer.getWritePointer (1));

        const auto t0 = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto t1 = std::chrono::steady_clock::now();
        blockMicros.push_back (std::chrono::duration<double, std::micro> (t1 - t0).count());

        std::copy_n (buffer.getReadPointer (0), n, output.left.data() + start);
        std::copy_n (buffer.getReadPointer (1), n, output.right.data() + start);
    }

    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    std::sort (blockMicros.begin(), blockMicros.end());
    const double worstMicros = blockMicros.back();
    const double nearWorstMicros = blockMicros[static_cast<size_t> (0.999 * static_cast<double> (blockMicros.size() - 1))];
    const double audioSeconds = numSamples / kRate;

    // Align the output with the input by the latency before comparing spectra.
    Signal aligned { std::vector<float> (output.left.begin() + kLatency, output.left.end()),
                     std::vector<float> (output.right.begin() + kLatency, output.right.end()) };
    const auto settle = static_cast<size_t> (kSettleSeconds * kRate);
    const auto outputSpectrum = averageSpectrum (aligned, settle, aligned.left.size());

    std::printf ("%-37s %5d %9.1f %10.0f %10.0f %9.0f", setting.name, blockSize, audioSeconds / cpuSeconds, worstMicros, nearWorstMicros,
                 1.0e6 * blockSize / kRate);
    for (const double f : kToneHz)
        std::printf (" %8.2f", 10.0 * std::log10 (tonePower (outputSpectrum, f) / tonePower (inputSpectrum, f)));
    std::printf (" %9.2f\n", 10.0 * std::log10 (noisePower (outputSpectrum) / noisePower (inputSpectrum)));
    std::fflush (stdout);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const double seconds = argc > 1 ? std::max (10.0, std::atof (argv[1])) : 60.0;
    const auto numSamples = static_cast<int> (seconds * kRate);

    const Signal input = makeInput (numSamples);
    const auto settle = static_cast<size_t> (kSettleSeconds * kRate);
    // The input spectrum over the same span as the aligned output.
    const auto inputSpectrum = averageSpectrum (input, settle, input.left.size() - kLatency);

    // The guard at 0 protects transients fully, and dense material such as noise reads as
    // transient throughout, so the last two rows show the same settings with the guard neutral.
    const Setting settings[] {
        { "defaults", true, 0.0f, 0.0f, 0.0f, 0.0f },
        { "depth 1", false, 1.0f, 0.5f, 0.0f, 0.0f },
        { "heaviest: depth 1, sharp 0, smooth 1", false, 1.0f, 0.0f, 1.0f, 0.0f },
        { "depth 1, guard 0.5", false, 1.0f, 0.5f, 0.0f, 0.5f },
        { "heaviest, guard 0.5", false, 1.0f, 0.0f, 1.0f, 0.5f },
    };

    std::printf ("%.0f s of stereo 48 kHz pink noise (%.0f dBFS RMS) with tones at 700, 2500, 6200 Hz (%.0f dBFS peak)\n",
                 seconds, 20.0 * std::log10 (kNoiseRms), 20.0 * std::log10 (kToneAmplitude));
    std::printf ("Block times are wall-clock: on a loaded machine the worst block includes preemption; the\n"
                 "99.9th percentile beside it is the steadier figure. Budget is the block's real-time duration.\n");
    std::printf ("%-37s %5s %9s %10s %10s %9s %8s %8s %8s %9s\n", "setting", "block", "RT-factor", "worst(us)", "p99.9(us)", "budget",
                 "700 dB", "2500 dB", "6200 dB", "noise dB");
    for (const auto& setting : settings)
        for (const int blockSize : { 512, 64 })
            run (setting, blockSize, input, inputSpectrum);
    return 0;
}
