// The real window on a display, as a user has it open: the editor in a desktop window with its
// own frame clock, the processor fed by a generator thread at the audio rate, and the message
// thread's CPU time measured over each scenario (silence and live audio at two sizes, hidden), and
// the process's but for the generator's. Each figure is printed with its goal beside it, per theme.
// Usage (under a display, e.g. xvfb-run -s "-screen 0 2560x1600x24"):
//   editor_cpu_bench [seconds per scenario] [theme ...]   (20 s; themes 0 12 13 14 15 when none given)
//   ORVANE_BENCH_SCENARIOS=3,4 runs only those scenarios (numbered from 1 in the order printed).

#include "DesktopEditorBench.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Orvane;
using namespace Orvane::Ui;

namespace
{
using namespace OrvaneBench;

// Runs the scenarios one after another on the message thread, then ends the dispatch loop.
class Runner : public juce::Timer
{
public:
    Runner (double secondsEach, std::vector<int> themesToRun) : seconds (secondsEach), themes (std::move (themesToRun))
    {
        editor = openDesktopEditor (processor);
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
                WindowControls (*editor).themeMenu().setSelectedId (theme + 1, juce::dontSendNotification);
                editor->applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
                std::printf ("%2d %s\n", theme, OrvaneTheme::getAllThemes()[(size_t) theme].name);
                std::fflush (stdout);
            }
            if (! scenarioChosen (scenarioIndex))
            {
                nextScenario();
                return;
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
            windowCpuStartMs = processCpuMs() - generator.cpuMs.load();
            phaseStartMs = now;
            phase = Phase::measuring;
            return;
        }

        if (phase == Phase::measuring && now - phaseStartMs >= seconds * 1000.0)
        {
            const auto percent = 100.0 * (threadCpuMs() - cpuStartMs) / (now - phaseStartMs);
            const auto windowPercent = 100.0 * (processCpuMs() - generator.cpuMs.load() - windowCpuStartMs) / (now - phaseStartMs);
            const auto& s = kScenarios[scenarioIndex];
            const auto met = percent <= s.goalPercent;
            allMet = allMet && met;
            std::printf ("   %-28s message thread %6.2f %% of a core   goal <= %4.1f %%  %-6s (%3.0f frames/s)  all but the audio %6.2f %%\n",
                         s.name, percent, s.goalPercent, met ? "met" : "MISSED", s.shown ? (double) EditorAccess (*editor).fpsEma : 0.0,
                         windowPercent);
            std::fflush (stdout);

            phase = Phase::start;
            nextScenario();
        }
    }

    // ORVANE_BENCH_SCENARIOS, a list of scenario numbers from 1 (e.g. "4" or "3,4"), narrows
    // the run to those, for profiling one of them.
    static bool scenarioChosen (size_t index)
    {
        const auto* chosen = std::getenv ("ORVANE_BENCH_SCENARIOS");
        if (chosen == nullptr || *chosen == 0)
            return true;
        return juce::StringArray::fromTokens (chosen, ",", "").contains (juce::String ((int) index + 1));
    }

    void nextScenario()
    {
        if (++scenarioIndex == std::size (kScenarios))
        {
            scenarioIndex = 0;
            ++themeIndex;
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
    double phaseStartMs = 0.0, cpuStartMs = 0.0, windowCpuStartMs = 0.0;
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
