// Speed and selectivity of the suppression engine, through the processor.
//
// Processes stereo 48 kHz pink noise with three steady tones at the processor's defaults, at
// every factory program and the initial transparent one, at the initial one with the depth at
// 100 % and the transient guard at 0, 25 and 50 %, and at the heaviest settings (sharpness 0,
// curve smoothing 1, depth 2, four active nodes), in 512- and 64-sample blocks, and prints for
// each:
// - the real-time factor: audio seconds per CPU second of the processing thread (median of
//   the repeats), beside the same factor for the transforms alone (the floor);
// - the worst and the 99.9th-percentile analysis frame: wall-clock time of the blocks that
//   contain a frame (steady clock around processBlock), beside the worst frame of the
//   transforms alone; the worst is the median of the repeats' worst, as a single run's worst
//   on a shared machine may include preemption;
// - the engine's own worst frame: every repeat runs the same frames on the same input, so
//   each frame is taken at its fastest over the repeats (what the machine added to it in one
//   repeat it did not add in all), and the slowest of those is printed;
// - the engine's cpuOverruns counter over the run (largest of the repeats);
// - on the output, the change of each tone and the broadband noise change (power outside the
//   tones' neighbourhoods, 40 Hz to 16 kHz);
// - a checksum of the output samples' bits, so that a faster build can be seen to give the
//   same output.
// Then the rate table: each factory program's tone changes and broadband change on the same
// material at 44.1, 48, 88.2, 96 and 192 kHz (one run of 30 s each), beside their difference
// from the 48 kHz figures.
// Every row but one measures the engine as in a mix with the plug-in's window closed (no
// reader of the analyzer snapshot, which is then not filled); the last row runs Mud Cleaner
// with a reader attached, as with its window open, to show what the open window costs.
// Usage: engine_bench [seconds] [repeats] [setting]   (60 s, 3 repeats, every setting;
// setting: the key of one row: defaults, program0 .. program5, init, guard0, guard25,
// guard50, heaviest, program4-reader; or rates for the rate table alone)

#include "diagnostics/DiagnosticsEngine.h"
#include "engine/RealFft.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"
// The material the engine's tests use, shared so that both measure the same signals.
#include "../tests/engine/TestSignals.h"

#include <fftw3.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTableRates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr double kRateTableSeconds = 30.0;
constexpr int kLatency = OrvaneAudioProcessor::kLatencySamples;
constexpr int kHop = SpectralResonanceEngine::kHop;
constexpr int kSpectrumSize = 8192;
constexpr double kSettleSeconds = 5.0;
constexpr double kToneBandOctaves = 1.0 / 6.0;
constexpr double kNoiseLowHz = 40.0;
constexpr double kNoiseHighHz = 16000.0;
constexpr float kNoiseRms = 0.06f; // about -24 dBFS
constexpr float kToneAmplitude = 0.05f;
constexpr double kNearWorstFraction = 0.999;
const double kToneHz[] { 700.0, 2500.0, 6200.0 };

struct Setting
{
    std::string key;
    std::string name;
    int program = -1; // a program to select first, or -1 for the processor's defaults
    bool heaviest = false;
    float depth = -1.0f; // written after the program when not negative
    float transientGuard = -1.0f;
    bool snapshotReader = false; // as with the window open
};

struct Signal
{
    std::vector<float> left, right;
    double rate = kRate;
};

struct Figures
{
    double realTimeFactor = 0.0;
    double worstFrameMicros = 0.0;
    double nearWorstFrameMicros = 0.0;
    double engineWorstFrameMicros = 0.0;
    std::vector<double> frameMicros;
    std::int64_t cpuOverruns = 0;
    double toneChangeDb[3] {};
    double noiseChangeDb = 0.0;
    std::uint64_t outputChecksum = 0;
};

// Pink noise, one independent stream per channel.
Signal makeInput (int numSamples, double rate = kRate)
{
    std::mt19937 random (1234);
    Signal s;
    s.rate = rate;
    s.left = TestSignals::pinkNoise (static_cast<size_t> (numSamples), kNoiseRms, random);
    s.right = TestSignals::pinkNoise (static_cast<size_t> (numSamples), kNoiseRms, random);

    for (int n = 0; n < numSamples; ++n)
        for (const double f : kToneHz)
        {
            const auto tone = static_cast<float> (kToneAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * f * n / rate));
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

// FNV-1a over the samples' bits, left channel then right.
std::uint64_t checksumOf (const Signal& s)
{
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL, kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffsetBasis;
    for (const auto* channel : { &s.left, &s.right })
        for (const float x : *channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            hash = (hash ^ bits) * kPrime;
        }
    return hash;
}

double binHz (double rate) { return rate / kSpectrumSize; }

double tonePower (const std::vector<double>& spectrum, double f, double rate)
{
    const auto centre = static_cast<int> (std::lround (f / binHz (rate)));
    double p = 0.0;
    for (int k = centre - 4; k <= centre + 4; ++k)
        p += spectrum[static_cast<size_t> (k)];
    return p;
}

double noisePower (const std::vector<double>& spectrum, double rate)
{
    double p = 0.0;
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const double f = static_cast<double> (k) * binHz (rate);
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

double microsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

double nearWorst (std::vector<double>& sorted)
{
    std::sort (sorted.begin(), sorted.end());
    return sorted[static_cast<size_t> (kNearWorstFraction * static_cast<double> (sorted.size() - 1))];
}

void setParameter (OrvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Four active nodes that all take part in the cut: a low cut, a broad dip, a notch-deep dip
// (beyond 11.8 dB, so it cuts regardless of the spectrum) and a high shelf.
void setHeavyNodes (OrvaneAudioProcessor& processor)
{
    constexpr auto node = Orvane::makeActiveNode;
    processor.updateEqNode (0, node (Orvane::EqNodeType::lowCut, 35.0f, 0.0f, 1.0f), false);
    processor.updateEqNode (1, node (Orvane::EqNodeType::bell, 400.0f, -6.0f, 0.8f), false);
    processor.updateEqNode (2, node (Orvane::EqNodeType::bell, 4200.0f, -12.0f, 2.0f), false);
    processor.updateEqNode (3, node (Orvane::EqNodeType::highShelf, 11000.0f, 4.0f, 1.0f), false);
}

Figures run (const Setting& setting, int blockSize, const Signal& input, const std::vector<double>& inputSpectrum)
{
    OrvaneAudioProcessor processor;
    if (setting.program >= 0)
        processor.setCurrentProgram (setting.program);
    if (setting.heaviest)
    {
        setParameter (processor, "depth", 2.0f);
        setParameter (processor, "sharpness", 0.0f);
        setParameter (processor, "curveSmooth", 1.0f);
        setParameter (processor, "transientGuard", 0.5f);
        setHeavyNodes (processor);
    }
    if (setting.depth >= 0.0f)
        setParameter (processor, "depth", setting.depth);
    if (setting.transientGuard >= 0.0f)
        setParameter (processor, "transientGuard", setting.transientGuard);
    if (setting.snapshotReader)
        processor.attachSnapshotReader();
    const double rate = input.rate;
    processor.prepareToPlay (rate, blockSize);

    const auto numSamples = static_cast<int> (input.left.size());
    Signal output { std::vector<float> (input.left.size()), std::vector<float> (input.right.size()) };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> frameMicros;
    frameMicros.reserve (static_cast<size_t> (numSamples / kHop + 1));
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    const auto overrunsBefore = diagnostics.cpuOverruns.load();
    const double cpuStart = threadCpuSeconds();

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        buffer.setSize (2, n, false, false, true);
        std::copy_n (input.left.data() + start, n, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, n, buffer.getWritePointer (1));

        // A frame runs inside the block in which the hop counter reaches its 512th sample.
        const bool holdsFrame = processor.getEngine().getHopCounter() + n >= kHop;
        const auto t0 = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        if (holdsFrame)
            frameMicros.push_back (microsSince (t0));

        std::copy_n (buffer.getReadPointer (0), n, output.left.data() + start);
        std::copy_n (buffer.getReadPointer (1), n, output.right.data() + start);
    }

    Figures figures;
    figures.realTimeFactor = numSamples / rate / (threadCpuSeconds() - cpuStart);
    figures.outputChecksum = checksumOf (output);
    figures.cpuOverruns = diagnostics.cpuOverruns.load() - overrunsBefore;
    figures.frameMicros = frameMicros;
    figures.nearWorstFrameMicros = nearWorst (frameMicros);
    figures.worstFrameMicros = frameMicros.back();
    if (setting.snapshotReader)
        processor.detachSnapshotReader();

    // Align the output with the input by the latency before comparing spectra.
    Signal aligned { std::vector<float> (output.left.begin() + kLatency, output.left.end()),
                     std::vector<float> (output.right.begin() + kLatency, output.right.end()), rate };
    const auto settle = static_cast<size_t> (kSettleSeconds * rate);
    const auto outputSpectrum = averageSpectrum (aligned, settle, aligned.left.size());
    for (size_t t = 0; t < std::size (kToneHz); ++t)
        figures.toneChangeDb[t] = 10.0 * std::log10 (tonePower (outputSpectrum, kToneHz[t], rate) / tonePower (inputSpectrum, kToneHz[t], rate));
    figures.noiseChangeDb = 10.0 * std::log10 (noisePower (outputSpectrum, rate) / noisePower (inputSpectrum, rate));
    return figures;
}

// The floor: the four transforms of every frame (two forward, two inverse) and nothing else,
// over as many frames as the signal holds.
Figures runTransformsOnly (const Signal& input)
{
    Orvane::RealFft fft;
    std::vector<float> frame (Orvane::RealFft::kSize), re (Orvane::RealFft::kBins), im (Orvane::RealFft::kBins);
    const auto numFrames = static_cast<int> (input.left.size()) / kHop;
    std::vector<double> frameMicros;
    frameMicros.reserve (static_cast<size_t> (numFrames));
    const double cpuStart = threadCpuSeconds();

    for (int f = 0; f < numFrames; ++f)
    {
        const auto offset = static_cast<size_t> (std::min (f * kHop, static_cast<int> (input.left.size()) - Orvane::RealFft::kSize));
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto* channel : { &input.left, &input.right })
        {
            std::copy_n (channel->data() + offset, Orvane::RealFft::kSize, frame.data());
            fft.forward (frame.data(), re.data(), im.data());
            fft.inverse (re.data(), im.data(), frame.data());
        }
        frameMicros.push_back (microsSince (t0));
    }

    Figures figures;
    figures.realTimeFactor = static_cast<double> (numFrames) * kHop / kRate / (threadCpuSeconds() - cpuStart);
    figures.frameMicros = frameMicros;
    figures.nearWorstFrameMicros = nearWorst (frameMicros);
    figures.worstFrameMicros = frameMicros.back();
    return figures;
}

template <typename Run>
Figures medianOfRepeats (int repeats, Run&& runOnce)
{
    std::vector<Figures> all;
    for (int r = 0; r < repeats; ++r)
        all.push_back (runOnce());

    const auto medianOf = [&all] (double Figures::*member) {
        std::vector<double> values;
        for (const auto& f : all)
            values.push_back (f.*member);
        return median (values);
    };

    Figures result = all.front();
    result.realTimeFactor = medianOf (&Figures::realTimeFactor);
    result.worstFrameMicros = medianOf (&Figures::worstFrameMicros);
    result.nearWorstFrameMicros = medianOf (&Figures::nearWorstFrameMicros);
    for (const auto& f : all)
        result.cpuOverruns = std::max (result.cpuOverruns, f.cpuOverruns);

    std::vector<double> fastest = all.front().frameMicros;
    for (const auto& f : all)
        for (size_t i = 0; i < std::min (fastest.size(), f.frameMicros.size()); ++i)
            fastest[i] = std::min (fastest[i], f.frameMicros[i]);
    result.engineWorstFrameMicros = fastest.empty() ? 0.0 : *std::max_element (fastest.begin(), fastest.end());
    return result;
}
// The rows of the six factory programs as they stand.
std::vector<Setting> factoryPrograms (const std::vector<Setting>& settings)
{
    std::vector<Setting> programs;
    for (const auto& setting : settings)
        if (setting.program >= 0 && setting.program != OrvaneAudioProcessor::kInitProgram && setting.depth < 0.0f && ! setting.snapshotReader)
            programs.push_back (setting);
    return programs;
}

// Each factory program on the same material at every rate of the table: one run each, at
// 512-sample blocks, the tone and broadband changes beside their difference from 48 kHz.
void printRateTable (const std::vector<Setting>& programs)
{
    std::printf ("\nRate table: %.0f s per run, 512-sample blocks; in brackets the difference from 48 kHz\n", kRateTableSeconds);
    std::printf ("%-24s %9s %16s %16s %16s %16s\n", "program", "rate", "700 dB", "2500 dB", "6200 dB", "noise dB");
    for (const auto& program : programs)
    {
        std::vector<Figures> atRates;
        for (const double rate : kTableRates)
        {
            const Signal input = makeInput (static_cast<int> (kRateTableSeconds * rate), rate);
            const auto inputSpectrum = averageSpectrum (input, static_cast<size_t> (kSettleSeconds * rate), input.left.size() - kLatency);
            atRates.push_back (run (program, 512, input, inputSpectrum));
        }
        const auto reference = static_cast<size_t> (std::find (std::begin (kTableRates), std::end (kTableRates), kRate) - std::begin (kTableRates));
        for (size_t r = 0; r < atRates.size(); ++r)
        {
            const Figures& f = atRates[r];
            const Figures& base = atRates[reference];
            std::printf ("%-24s %7.1fk", r == 0 ? program.name.c_str() : "", kTableRates[r] / 1000.0);
            for (size_t t = 0; t < std::size (kToneHz); ++t)
                std::printf (" %7.2f (%+5.2f)", f.toneChangeDb[t], f.toneChangeDb[t] - base.toneChangeDb[t]);
            std::printf (" %7.2f (%+5.2f)\n", f.noiseChangeDb, f.noiseChangeDb - base.noiseChangeDb);
            std::fflush (stdout);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const double seconds = argc > 1 ? std::max (10.0, std::atof (argv[1])) : 60.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const char* only = argc > 3 ? argv[3] : nullptr;
    const auto numSamples = static_cast<int> (seconds * kRate);

    const Signal input = makeInput (numSamples);
    const auto settle = static_cast<size_t> (kSettleSeconds * kRate);
    // The input spectrum over the same span as the aligned output.
    const auto inputSpectrum = averageSpectrum (input, settle, input.left.size() - kLatency);

    // The processor's defaults leave depth at 0 and the guard at 0 (full protection), so only
    // the fixed work of a frame runs. The heaviest settings widen both shaping passes to their
    // limits, raise the depth to its top and set the guard neutral, so that cuts reach every
    // part of the spectrum.
    std::vector<Setting> settings;
    settings.push_back ({ "defaults", "defaults" });
    {
        OrvaneAudioProcessor names;
        for (int program = 0; program < OrvaneAudioProcessor::kNumPrograms; ++program)
        {
            const bool init = program == OrvaneAudioProcessor::kInitProgram;
            settings.push_back ({ init ? "init" : "program" + std::to_string (program), names.getProgramName (program).toStdString(), program });
        }
    }
    for (const int guardPercent : { 0, 25, 50 })
        settings.push_back ({ "guard" + std::to_string (guardPercent), "Init, depth 100 %, transient " + std::to_string (guardPercent) + " %",
                              OrvaneAudioProcessor::kInitProgram, false, 1.0f, static_cast<float> (guardPercent) / 100.0f });
    settings.push_back ({ "heaviest", "heaviest: depth 2, sharp 0, smooth 1, 4 nodes", -1, true });
    {
        constexpr int kMudCleaner = 4;
        Setting withReader = settings[static_cast<size_t> (1 + kMudCleaner)];
        withReader.key += "-reader";
        withReader.snapshotReader = true;
        settings.push_back (withReader);
    }

    std::printf ("%.0f s of stereo 48 kHz pink noise (%.0f dBFS RMS) with tones at 700, 2500, 6200 Hz (%.0f dBFS peak), %d repeats\n",
                 seconds, 20.0 * std::log10 (kNoiseRms), 20.0 * std::log10 (kToneAmplitude), repeats);
    std::printf ("RT: audio seconds per CPU second (median). Frame: wall-clock time of a block holding an analysis\n"
                 "frame, worst (median of the repeats' worst) and 99.9th percentile. Engine: the slowest frame\n"
                 "when each frame is taken at its fastest over the repeats. [floor]: the transforms alone.\n"
                 "Overruns: the engine's cpuOverruns over the run. Frame budget at 64-sample blocks: %.0f us.\n"
                 "Window: whether the analyzer snapshot has a reader (the plug-in's window open).\n",
                 0.85 * 64.0 / kRate * 1.0e6);

    if (only != nullptr && std::string (only) == "rates")
    {
        printRateTable (factoryPrograms (settings));
        return 0;
    }

    const Figures floor = medianOfRepeats (repeats, [&input] { return runTransformsOnly (input); });

    std::printf ("%-47s %6s %5s %7s %7s %9s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "setting", "window", "block", "RT", "[floor]", "worst(us)", "[floor]",
                 "p99.9", "[floor]", "engine", "[floor]", "overruns", "700 dB", "2500 dB", "6200 dB");
    for (const auto& setting : settings)
    {
        if (only != nullptr && setting.key != only)
            continue;
        for (const int blockSize : { 512, 64 })
        {
            const Figures f = medianOfRepeats (repeats, [&] { return run (setting, blockSize, input, inputSpectrum); });
            std::printf ("%-47s %6s %5d %7.1f %7.1f %9.0f %9.0f %8.0f %8.0f %8.0f %8.0f %8lld %8.2f %8.2f %8.2f  noise %.2f dB  output %016llx\n", setting.name.c_str(), setting.snapshotReader ? "open" : "closed", blockSize,
                         f.realTimeFactor, floor.realTimeFactor, f.worstFrameMicros, floor.worstFrameMicros, f.nearWorstFrameMicros,
                         floor.nearWorstFrameMicros, f.engineWorstFrameMicros, floor.engineWorstFrameMicros, static_cast<long long> (f.cpuOverruns), f.toneChangeDb[0], f.toneChangeDb[1],
                         f.toneChangeDb[2], f.noiseChangeDb, static_cast<unsigned long long> (f.outputChecksum));
            std::fflush (stdout);
        }
    }

    if (only == nullptr)
    {
        printRateTable (factoryPrograms (settings));
    }
    return 0;
}
