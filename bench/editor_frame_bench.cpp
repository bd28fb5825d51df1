// The cost of one motion frame of the plug-in window and of the repaint it asks for, with
// audio running through the processor, at the initial window size. The repaint is rendered
// by the software renderer into an image, clipped to the regions the frame invalidated, as a
// software-rendering host would.
// Usage: editor_frame_bench [frames]

#include "EditorBenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
using namespace OrvaneBench;

constexpr int kBlockSize = 400; // one 120 Hz frame of audio at 48 kHz
constexpr int kWarmUpFrames = 120;

struct Timing
{
    std::vector<double> samples;

    void add (double ms) { samples.push_back (ms); }

    void print (const char* name)
    {
        std::sort (samples.begin(), samples.end());
        double sum = 0.0;
        for (auto v : samples)
            sum += v;
        const auto at = [this] (double q) { return samples[(size_t) std::min ((double) samples.size() - 1.0, q * (double) samples.size())]; };
        std::printf ("%-34s mean %7.3f ms  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", name, sum / (double) samples.size(),
                     at (0.5), at (0.95), samples.back());
    }
};
} // namespace

int main (int argc, char** argv)
{
    const auto frames = argc > 1 ? juce::jmax (10, std::atoi (argv[1])) : 600;
    juce::ScopedJuceInitialiser_GUI gui;

    OrvaneAudioProcessor processor;
    processor.prepareToPlay (kSampleRate, kBlockSize);
    auto settings = processor.settings;
    settings.hoverGuidancePopouts = false;
    processor.setSettings (settings);

    OrvaneAudioProcessorEditor editor (processor);
    editor.stopTimer();
    editor.vblankAttachment.reset();
    processor.applyStudioPreset (0);

    // Without a window on screen the frame's repaint requests go nowhere, so the areas a
    // steady frame invalidates are rendered here as the window would render them.
    juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    SyntheticSource source { 180.0, { { { 1.0, 0.3 }, { 7.0, 0.15 }, { 19.0, 0.2 } } }, 0.04, juce::Random (11) };
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    double clockMs = juce::Time::getMillisecondCounterHiRes();

    runAudioAndFrames (processor, editor, source, buffer, clockMs, kWarmUpFrames);
    {
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
    }

    Timing frameTiming, analyzerTiming, stripTiming, brandTiming, metersTiming, fullTiming, ownPaintTiming, readoutTiming;
    for (int f = 0; f < frames; ++f)
    {
        runAudioBlock (processor, source, buffer);
        clockMs += kFrameMs;

        auto start = juce::Time::getMillisecondCounterHiRes();
        editor.tickMotionFrame (clockMs);
        frameTiming.add (juce::Time::getMillisecondCounterHiRes() - start);

        // What a steady frame repaints: the analyzer, the brand marks, the meters and, while a
        // knob moves, the strip. Each is rendered as the window would, with the editor's
        // background under it.
        const auto renderArea = [&] (juce::Rectangle<int> area, Timing& timing)
        {
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            juce::Graphics g (canvas);
            g.reduceClipRegion (area);
            editor.paintEntireComponent (g, true);
            timing.add (juce::Time::getMillisecondCounterHiRes() - t0);
        };
        renderArea (editor.analyzerView.getBounds(), analyzerTiming);
        renderArea (editor.wordmark.getBounds().getUnion (editor.logoButton.getBounds()), brandTiming);
        renderArea (editor.inMeter.getBounds().getUnion (editor.outMeter.getBounds()), metersTiming);
        if (f % 4 == 0)
        {
            processor.apvts.getParameter ("sharpness")->setValueNotifyingHost ((float) (f % 100) / 100.0f);
            renderArea (editor.getKnobStripArea(), stripTiming);
        }
        if (f % 20 == 0)
        {
            renderArea (editor.getLocalBounds(), fullTiming);
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            juce::Graphics g (canvas);
            editor.paint (g);
            ownPaintTiming.add (juce::Time::getMillisecondCounterHiRes() - t0);
        }
        renderArea (editor.getGainReadoutRepaintArea(), readoutTiming);
    }

    std::printf ("Editor motion frame at %d x %d, %d frames, software renderer\n", editor.getWidth(), editor.getHeight(), frames);
    frameTiming.print ("motion frame (tick only)");
    analyzerTiming.print ("repaint analyzer area");
    brandTiming.print ("repaint brand marks");
    metersTiming.print ("repaint meters");
    stripTiming.print ("repaint knob strip (knob moved)");
    readoutTiming.print ("repaint gain readout");
    fullTiming.print ("repaint whole window");
    ownPaintTiming.print ("editor's own paint, whole window");

    double meanSteady = 0.0;
    for (auto* t : { &frameTiming, &analyzerTiming, &brandTiming, &metersTiming })
    {
        double sum = 0.0;
        for (auto v : t->samples)
            sum += v;
        meanSteady += sum / (double) t->samples.size();
    }
    std::printf ("steady frame (tick + analyzer + brand + meters): mean %.3f ms\n", meanSteady);
    return 0;
}
