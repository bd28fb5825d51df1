// Renders the whole plug-in window, with audio running through the processor, in a few themes
// into PNG files for looking at.
// Usage: editor_screenshot <output folder>

#include "editor/PluginEditor.h"
#include "theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kWarmUpBlocks = 200;
constexpr int kFramesPerShot = 90;
constexpr double kFrameMs = 1000.0 / 120.0;
constexpr int kShotThemes[] = { 0, 1, 2, 4, 9, 13, 15 };

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// A harmonic-rich tone with a strong resonance, so the meters and the analyzer have work.
struct SyntheticSource
{
    double phase = 0.0;
    juce::Random noise { 7 };

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            phase += 220.0 / kSampleRate;
            const auto t = juce::MathConstants<double>::twoPi * phase;
            const auto sample = 0.25 * std::sin (t) + 0.12 * std::sin (3.0 * t) + 0.2 * std::sin (12.0 * t)
                              + 0.05 * (noise.nextDouble() * 2.0 - 1.0);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, (float) sample);
        }
    }
};

void runAudioAndFrames (OrvaneAudioProcessor& processor, OrvaneAudioProcessorEditor& editor, SyntheticSource& source,
                        double& clockMs, int frames)
{
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int f = 0; f < frames; ++f)
    {
        source.fill (buffer);
        processor.processBlock (buffer, midi);
        clockMs += kFrameMs;
        editor.tickMotionFrame (clockMs);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: editor_screenshot <output folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    OrvaneAudioProcessor processor;
    processor.prepareToPlay (kSampleRate, kBlockSize);
    processor.applyStudioPreset (0);
    SyntheticSource source;
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < kWarmUpBlocks; ++b)
    {
        source.fill (buffer);
        processor.processBlock (buffer, midi);
    }

    auto editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
    editor->setSize (OrvaneAudioProcessorEditor::kInitialWidth, OrvaneAudioProcessorEditor::kInitialHeight);
    double clockMs = juce::Time::getMillisecondCounterHiRes();

    for (const auto theme : kShotThemes)
    {
        editor->themeBox.setSelectedId (theme + 1, juce::sendNotificationSync);
        runAudioAndFrames (processor, *editor, source, clockMs, kFramesPerShot);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("editor_theme_" + juce::String (theme).paddedLeft ('0', 2) + ".png");
        writePng (image, file);
        std::cout << file.getFullPathName() << "\n";
    }

    // Hover help over a knob and over the analyzer.
    for (const auto& [name, point] : { std::pair { "knob", editor->knobs[3].getBounds().getCentre() },
                                       std::pair { "graph", editor->analyzerView.getBounds().getCentre() } })
    {
        const auto info = editor->resolveHoverInfo (point);
        editor->popover.showAt (point, info.first, info.second, editor->getLocalBounds());
        writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                  folder.getChildFile (juce::String ("editor_hover_") + name + ".png"));
    }
    editor->popover.hidePopover();

    // Bypassed: the lights go out and the lava lamp runs.
    processor.apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);
    runAudioAndFrames (processor, *editor, source, clockMs, kFramesPerShot);
    writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("editor_bypassed.png"));
    processor.apvts.getParameter ("bypass")->setValueNotifyingHost (0.0f);

    // The smallest and the largest window.
    for (const auto& size : { juce::Point<int> (OrvaneAudioProcessorEditor::kMinWidth, OrvaneAudioProcessorEditor::kMinHeight),
                              juce::Point<int> (OrvaneAudioProcessorEditor::kMaxWidth, OrvaneAudioProcessorEditor::kMaxHeight) })
    {
        editor->setSize (size.x, size.y);
        runAudioAndFrames (processor, *editor, source, clockMs, kFramesPerShot / 3);
        writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                  folder.getChildFile ("editor_" + juce::String (size.x) + "x" + juce::String (size.y) + ".png"));
    }

    editor.reset();
    return 0;
}
