#pragma once

// What the window's benchmark and its picture programs share: a test tone through the
// processor, the window's motion frames driven by a made-up display clock, and PNG output.

#include "editor/PluginEditor.h"

#include "EditorTestAccess.h"
#include "WindowControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <ctime>

using namespace Orvane;
using namespace Orvane::Ui;

namespace OrvaneBench
{
inline constexpr double kSampleRate = 48000.0;
// One display frame at 120 Hz.
inline constexpr double kFrameMs = 1000.0 / 120.0;

// A steady tone of three partials over a little noise, so the meters and the analyzer have work.
struct SyntheticSource
{
    struct Partial
    {
        double harmonic;
        double gain;
    };

    double frequencyHz;
    std::array<Partial, 3> partials;
    double noiseGain;
    juce::Random noise;
    double phase = 0.0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            phase += frequencyHz / kSampleRate;
            const auto t = juce::MathConstants<double>::twoPi * phase;
            const auto sample = partials[0].gain * std::sin (partials[0].harmonic * t)
                              + partials[1].gain * std::sin (partials[1].harmonic * t)
                              + partials[2].gain * std::sin (partials[2].harmonic * t)
                              + noiseGain * (noise.nextDouble() * 2.0 - 1.0);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, (float) sample);
        }
    }
};

// The tone the window benchmarks play: 180 Hz with partials at 7 and 19 times, over noise.
inline SyntheticSource makeBenchTone()
{
    return { 180.0, { { { 1.0, 0.3 }, { 7.0, 0.15 }, { 19.0, 0.2 } } }, 0.04, juce::Random (11) };
}

// CPU time the calling thread has used, in ms: what a figure costs, whatever else the machine runs.
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

// CPU time the whole process has used, in ms: the message thread and the threads it hands work to.
inline double processCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

// One block of the tone through the processor.
inline void runAudioBlock (OrvaneAudioProcessor& processor, SyntheticSource& source, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    source.fill (buffer);
    processor.processBlock (buffer, midi);
}

// A block of audio, then a motion frame a display frame later, the given number of times.
inline void runAudioAndFrames (OrvaneAudioProcessor& processor, OrvaneAudioProcessorEditor& editor, SyntheticSource& source,
                               juce::AudioBuffer<float>& buffer, double& clockMs, int frames)
{
    for (int f = 0; f < frames; ++f)
    {
        runAudioBlock (processor, source, buffer);
        clockMs += kFrameMs;
        editor.tickMotionFrame (clockMs);
    }
}

// Replaces the file with the image as PNG; returns whether it was written.
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace OrvaneBench
