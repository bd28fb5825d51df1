#pragma once

// What the programs that measure the real window on a display share: the processor fed at the
// audio rate by a generator thread, the scenarios a user has the window in, and the X atoms a
// bare X server lacks.

#include "EditorBenchSupport.h"
#include "WindowManagerAtoms.h"

#include <atomic>
#include <memory>

using namespace Orvane;
using namespace Orvane::Ui;

namespace OrvaneBench
{
inline constexpr int kBlockSize = 512;
inline constexpr double kSettleSeconds = 1.5;

// Feeds the processor a block at a time, paced by the wall clock as an audio device would.
class Generator : public juce::Thread
{
public:
    explicit Generator (OrvaneAudioProcessor& p) : juce::Thread ("generator"), processor (p) {}
    ~Generator() override { stopThread (2000); }

    std::atomic<bool> live { false };
    // The CPU time this thread has used, in ms, as of its last block: the audio's share of the
    // process, which the window's own share leaves out.
    std::atomic<double> cpuMs { 0.0 };

    void run() override
    {
        SyntheticSource source = makeBenchTone();
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        const auto blockMs = 1000.0 * kBlockSize / kSampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            if (live.load())
                source.fill (buffer);
            else
                buffer.clear();
            processor.processBlock (buffer, midi);
            cpuMs.store (threadCpuMs());

            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    OrvaneAudioProcessor& processor;
};

// The processor ready to play and its editor open in a desktop window at the screen's top left,
// with the hover guidance that would pop up over the plot switched off.
inline std::unique_ptr<OrvaneAudioProcessorEditor> openDesktopEditor (OrvaneAudioProcessor& processor)
{
    processor.prepareToPlay (kSampleRate, kBlockSize);
    auto settings = processor.getSettings();
    settings.hoverGuidancePopouts = false;
    processor.setSettings (settings);
    processor.applyStudioPreset (0);

    std::unique_ptr<OrvaneAudioProcessorEditor> editor (dynamic_cast<OrvaneAudioProcessorEditor*> (processor.createEditor()));
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);
    return editor;
}

struct Scenario
{
    const char* name;
    int width, height;
    bool live, shown;
    double goalPercent;
};

inline const Scenario kScenarios[] = {
    { "silence, 1140x660", 1140, 660, false, true, 3.0 },
    { "live audio, 1140x660", 1140, 660, true, true, 20.0 },
    { "silence, 1920x1200", 1920, 1200, false, true, 3.0 },
    { "live audio, 1920x1200", 1920, 1200, true, true, 30.0 },
    { "live audio, window hidden", 1140, 660, true, false, 1.0 },
};

using OrvaneTest::WindowManagerAtoms;
} // namespace OrvaneBench
