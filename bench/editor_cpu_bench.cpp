// The real window on a display, as a user has it open: the editor in a desktop window with its
// own frame clock, the processor fed by a generator thread at the audio rate, and the message
// thread's CPU time measured over each scenario (silence, live audio at two sizes, hidden).
// Each figure is printed with its goal beside it, per theme.
// Usage (under a display, e.g. xvfb-run -s "-screen 0 2560x1600x24"):
//   editor_cpu_bench [seconds per scenario] [theme ...]   (20 s; themes 0 12 13 14 15 when none given)

#include "EditorBenchSupport.h"

#include <atomic>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
using namespace OrvaneBench;

constexpr int kBlockSize = 512;
constexpr double kSettleSeconds = 1.5;

// Feeds the processor a block at a time, paced by the wall clock as an audio device would.
class Generator : public juce::Thread
{
public:
    explicit Generator (OrvaneAudioProcessor& p) : juce::Thread ("generator"), processor (p) {}
    ~Generator() override { stopThread (2000); }

    std::atomic<bool> live { false };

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

            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    OrvaneAudioProcessor& processor;
};

struct Scenario
{
    const char* name;
    int width, height;
    bool live, shown;
    double goalPercent;
};

const Scenario kScenarios[] = {
    { "silence, 1140x660", 1140, 660, false, true, 3.0 },
    { "live audio, 1140x660", 1140, 660, true, true, 20.0 },
    { "live audio, 1920x1200", 1920, 1200, true, true, 30.0 },
    { "live audio, window hidden", 1140, 660, true, false, 1.0 },
};

// Runs the scenarios one after another on the message thread, then ends the dispatch loop.
class Runner : public juce::Timer
{
public:
    Runner (double secondsEach, std::vector<int> themesToRun) : seconds (secondsEach), themes (std::move (themesToRun))
    {
        processor.prepareToPlay (kSampleRate, kBlockSize);
        auto settings = processor.getSettings();
        settings.hoverGuidancePopouts = false;
        processor.setSettings (settings);
        processor.applyStudioPreset (0);

        editor.reset (dynamic_cast<OrvaneAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);

        generator.startThread();
        startTimer (50);
    }

    ~Runner() override
    {
        stopTimer();
        generator.stopThread (2000);
        editor->removeFromDesktop();
        editor.reset();
    }

    bool allMet = true;

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (phase == Phase::start)
        {
            if (themeIndex >= themes.size())
            {
                stopTimer();
                std::printf ("\nall goals %s\n", allMet ? "met" : "NOT met");
                juce::MessageManager::getInstance()->stopDispatchLoop();
                return;
            }
            if (scenarioIndex == 0)
            {
                const auto theme = themes[themeIndex];
                EditorAccess (*editor).themeBox.setSelectedId (theme + 1, juce::dontSendNotification);
                editor->applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
                std::printf ("%2d %s\n", theme, OrvaneTheme::getAllThemes()[(size_t) theme].name);
                std::fflush (stdout);
            }
            const auto& s = kScenarios[scenarioIndex];
            editor->setVisible (s.shown);
            editor->setSize (s.width, s.height);
            generator.live = s.live;
            phaseStartMs = now;
            phase = Phase::settling;
            return;
        }

        if (phase == Phase::settling && now - phaseStartMs >= kSettleSeconds * 1000.0)
        {
            cpuStartMs = threadCpuMs();
            phaseStartMs = now;
            phase = Phase::measuring;
            return;
        }

        if (phase == Phase::measuring && now - phaseStartMs >= seconds * 1000.0)
        {
            const auto percent = 100.0 * (threadCpuMs() - cpuStartMs) / (now - phaseStartMs);
            const auto& s = kScenarios[scenarioIndex];
            const auto met = percent <= s.goalPercent;
            allMet = allMet && met;
            std::printf ("   %-28s message thread %6.2f %% of a core   goal <= %4.1f %%  %-6s (%3.0f frames/s)\n", s.name, percent,
                         s.goalPercent, met ? "met" : "MISSED", s.shown ? (double) EditorAccess (*editor).fpsEma : 0.0);
            std::fflush (stdout);

            phase = Phase::start;
            if (++scenarioIndex == std::size (kScenarios))
            {
                scenarioIndex = 0;
                ++themeIndex;
            }
        }
    }

    enum class Phase
    {
        start,
        settling,
        measuring
    };

    double seconds;
    std::vector<int> themes;
    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    Generator generator { processor };
    Phase phase = Phase::start;
    size_t themeIndex = 0, scenarioIndex = 0;
    double phaseStartMs = 0.0, cpuStartMs = 0.0;
};
// A bare X server (Xvfb without a window manager) has not yet made the window-manager atoms
// JUCE expects to exist, and an X server forgets atoms once its last client has gone: this
// process makes them and keeps its connection open while it runs.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW);
        if (library == nullptr)
            return;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto* open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto* intern = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
        if (open == nullptr || intern == nullptr || (display = open (nullptr)) == nullptr)
            return;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            intern (display, name, 0);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            if (auto* close = reinterpret_cast<int (*) (void*)> (dlsym (library, "XCloseDisplay")))
                close (display);
        if (library != nullptr)
            dlclose (library);
    }

private:
    void* library = nullptr;
    void* display = nullptr;
};
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 20.0;
    std::vector<int> themes;
    for (int i = 2; i < argc; ++i)
        themes.push_back (juce::jlimit (0, OrvaneTheme::numThemes - 1, std::atoi (argv[i])));
    if (themes.empty())
        themes = { 0, 12, 13, 14, 15 };

    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    std::printf ("Message-thread CPU of the open window over %.0f s per scenario, software renderer, visual load ADAPTIVE\n", seconds);
    Runner runner (seconds, themes);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
