// Renders the whole plug-in window, with audio running through the processor, in a few themes
// into PNG files for looking at.
// Usage: editor_screenshot <output folder>

#include "EditorBenchSupport.h"

#include <iostream>

using namespace Orvane;
using namespace Orvane::Ui;

namespace
{
using namespace OrvaneBench;

// All audio here is processed in 512-sample blocks.
constexpr int kBlockSize = 512;
constexpr int kWarmUpBlocks = 200;
constexpr int kFramesPerShot = 90;
constexpr int kShotThemes[] = { 0, 1, 2, 4, 9, 13, 15 };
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
    // A harmonic-rich tone with a strong resonance.
    SyntheticSource source { 220.0, { { { 1.0, 0.25 }, { 3.0, 0.12 }, { 12.0, 0.2 } } }, 0.05, juce::Random (7) };
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    // 200 blocks of 512 samples, 102,400 samples in all, run before the editor exists, so its
    // first frames already have processed audio to show.
    for (int b = 0; b < kWarmUpBlocks; ++b)
        runAudioBlock (processor, source, buffer);

    auto editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
    editor->setSize (OrvaneAudioProcessorEditor::kInitialWidth, OrvaneAudioProcessorEditor::kInitialHeight);
    // A single clock value is handed to every runAudioAndFrames call below.
    double clockMs = juce::Time::getMillisecondCounterHiRes();

    for (const auto theme : kShotThemes)
    {
        // Combo IDs start at 1 because a JUCE ComboBox treats ID 0 as no selection. The
        // synchronous notification applies the theme before the frames run.
        WindowControls (*editor).themeMenu().setSelectedId (theme + 1, juce::sendNotificationSync);
        // 90 frames pass between the theme switch and the snapshot.
        runAudioAndFrames (processor, *editor, source, buffer, clockMs, kFramesPerShot);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        // paddedLeft makes theme 4 "editor_theme_04.png", so the files sort in theme order.
        const auto file = folder.getChildFile ("editor_theme_" + juce::String (theme).paddedLeft ('0', 2) + ".png");
        writePng (image, file);
        std::cout << file.getFullPathName() << "\n";
    }

    // Hover help over a knob and over the analyzer.
    for (const auto& [name, point] : { std::pair { "knob", WindowControls (*editor).knob (3).getBounds().getCentre() },
                                       std::pair { "graph", WindowControls (*editor).graph().getBounds().getCentre() } })
    {
        // The pair's first and second values are passed straight to the help bubble. The bubble
        // stays up until the next point replaces it.
        const auto info = editor->resolveHoverInfo (point);
        WindowControls (*editor).bubble().showAt (point, info.first, info.second, editor->getLocalBounds());
        writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                  folder.getChildFile (juce::String ("editor_hover_") + name + ".png"));
    }
    // The bubble is hidden here so the bypassed shot and the size shots show no bubble.
    WindowControls (*editor).bubble().hidePopover();

    // Bypassed: the lights go out and the lava lamp runs.
    processor.getValueTreeState().getParameter ("bypass")->setValueNotifyingHost (1.0f);
    runAudioAndFrames (processor, *editor, source, buffer, clockMs, kFramesPerShot);
    writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("editor_bypassed.png"));
    // Bypass is switched off again so the size shots show the normal look.
    processor.getValueTreeState().getParameter ("bypass")->setValueNotifyingHost (0.0f);

    // The smallest and the largest window.
    for (const auto& size : { juce::Point<int> (OrvaneAudioProcessorEditor::kMinWidth, OrvaneAudioProcessorEditor::kMinHeight),
                              juce::Point<int> (OrvaneAudioProcessorEditor::kMaxWidth, OrvaneAudioProcessorEditor::kMaxHeight) })
    {
        editor->setSize (size.x, size.y);
        // A third of a normal shot's frames, 30, are run after each resize before the snapshot.
        runAudioAndFrames (processor, *editor, source, buffer, clockMs, kFramesPerShot / 3);
        writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                  folder.getChildFile ("editor_" + juce::String (size.x) + "x" + juce::String (size.y) + ".png"));
    }

    // Destroys the editor explicitly while the processor and the JUCE initialiser are still alive.
    editor.reset();
    return 0;
}
