// The real window drawn through a GL context attached to the editor, beside the software
// renderer in the same run: per theme and per scenario (those of editor_cpu_bench), the CPU of
// the message thread, of the GL render thread, of the GL driver's own threads (llvmpipe, when
// Mesa rasterises on the CPU) and of the whole process, each as % of a core; then the extra CPU
// each hitch (a resize step, BYPASS, a theme change) costs over the second after it.
// Usage (under a display, e.g. xvfb-run -s "-screen 0 2560x1600x24"):
//   editor_gl_bench [seconds per scenario] [theme ...]    (10 s; themes 0 and 15 when none given)
//   editor_gl_bench show software|gl theme seconds [live]  (the window at 1140x660 at the
//                                                           screen's top left, for a screenshot)
// XVFB_PID, when set, adds the X server's CPU (it composes the software renderer's images).

#include "DesktopEditorBench.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

using namespace Orvane;
using namespace Orvane::Ui;

namespace
{
using namespace OrvaneBench;

constexpr double kHitchWindowSeconds = 1.0;

// CPU ms per kind of thread, read from every thread of the process by its name.
struct CpuSample
{
    double message = 0, gl = 0, driver = 0, generator = 0, process = 0, xserver = 0;
};

double clockMs (clockid_t clock)
{
    timespec t {};
    if (clock_gettime (clock, &t) != 0)
        return 0.0;
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

// Linux's CPU clock of another thread of this process.
clockid_t threadClock (int tid) { return (clockid_t) ((~(unsigned) tid) << 3) | 6; }

double xServerMs()
{
    const auto* pid = std::getenv ("XVFB_PID");
    if (pid == nullptr)
        return 0.0;
    const auto fields = juce::StringArray::fromTokens (juce::File (juce::String ("/proc/") + pid + "/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), " ", "");
    if (fields.size() < 14)
        return 0.0;
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) * 1000.0 / (double) sysconf (_SC_CLK_TCK);
}

CpuSample sampleCpu()
{
    CpuSample s;
    const auto self = (int) getpid();
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const auto tid = entry.getFile().getFileName().getIntValue();
        const auto name = entry.getFile().getChildFile ("comm").loadFileAsString().trim();
        const auto ms = clockMs (threadClock (tid));
        if (tid == self)
            s.message += ms;
        else if (name == "OpenGL Renderer")
            s.gl += ms;
        else if (name.startsWith ("llvmpipe"))
            s.driver += ms;
        else if (name == "generator")
            s.generator += ms;
    }
    s.process = clockMs (CLOCK_PROCESS_CPUTIME_ID);
    s.xserver = xServerMs();
    return s;
}

CpuSample operator- (const CpuSample& a, const CpuSample& b)
{
    return { a.message - b.message, a.gl - b.gl, a.driver - b.driver, a.generator - b.generator, a.process - b.process, a.xserver - b.xserver };
}

CpuSample scaled (const CpuSample& a, double k)
{
    return { a.message * k, a.gl * k, a.driver * k, a.generator * k, a.process * k, a.xserver * k };
}

// Counts the GL frames; the editor is opaque, so the clear under it is never seen.
class FrameCounter : public juce::OpenGLRenderer
{
public:
    std::atomic<int> frames { 0 };

    void newOpenGLContextCreated() override
    {
        const auto* renderer = reinterpret_cast<const char*> (juce::gl::glGetString (juce::gl::GL_RENDERER));
        std::printf ("   GL renderer: %s\n", renderer != nullptr ? renderer : "?");
        std::fflush (stdout);
    }
    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colours::black);
        ++frames;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto last = lastFrameMs.exchange (now);
        if (last > 0.0 && now - last > longestGapMs.load())
            longestGapMs = now - last;
    }

    // The longest time between two GL frames since the last call.
    double takeLongestGapMs() { return longestGapMs.exchange (0.0); }
    void openGLContextClosing() override {}

private:
    std::atomic<double> lastFrameMs { 0.0 }, longestGapMs { 0.0 };
};

// The editor in a desktop window, with or without a GL context attached.
struct Window
{
    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    Generator generator { processor };
    juce::OpenGLContext context;
    FrameCounter counter;
    bool gl = false;

    Window()
    {
        editor = openDesktopEditor (processor);
        context.setRenderer (&counter);
        context.setComponentPaintingEnabled (true);
        generator.startThread();
    }

    ~Window()
    {
        generator.stopThread (2000);
        context.detach();
        editor->removeFromDesktop();
        editor.reset();
    }

    void useGl (bool on)
    {
        if (on == gl)
            return;
        gl = on;
        if (on)
            context.attachTo (*editor);
        else
            context.detach();
        editor->repaint();
    }

    void setTheme (int theme)
    {
        WindowControls (*editor).themeMenu().setSelectedId (theme + 1, juce::dontSendNotification);
        editor->applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
    }

    void setSwitch (const char* id, bool on)
    {
        processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }
};

struct Hitch
{
    const char* name;
    std::function<void (Window&)> change;
};

// A list of steps run one after another from a timer on the message thread: each step does its
// change, then waits its time before the next.
class Sequence : public juce::Timer
{
public:
    struct Step
    {
        std::function<void()> start;
        double waitSeconds;
    };

    std::vector<Step> steps;

    // The longest time the message thread went without serving this timer since the last call:
    // how long the window was frozen.
    double takeLongestGapMs() { return std::exchange (longestGapMs, 0.0); }

    void run()
    {
        startTimer (kTickMs);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (lastTickMs > 0.0)
            longestGapMs = juce::jmax (longestGapMs, now - lastTickMs);
        lastTickMs = now;
        if (now < nextMs)
            return;
        if (index >= steps.size())
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        auto& step = steps[index++];
        step.start();
        nextMs = juce::Time::getMillisecondCounterHiRes() + step.waitSeconds * 1000.0;
    }

    static constexpr int kTickMs = 5;
    size_t index = 0;
    double nextMs = 0.0, lastTickMs = 0.0, longestGapMs = 0.0;
};

const char* rendererName (bool gl) { return gl ? "GL" : "software"; }

// Frames per second are the editor's motion frames and, through GL, the frames GL rendered.
void printRow (const char* label, const CpuSample& cpu, double seconds, double motionPerSecond, double glPerSecond)
{
    const auto pc = [seconds] (double ms) { return 100.0 * ms / (seconds * 1000.0); };
    std::printf ("   %-26s msg %6.2f  GL thr %6.2f  llvmpipe %6.2f  audio %5.2f  process %6.2f  (X server %6.2f)  motion %4.0f/s  GL %4.0f/s\n",
                 label, pc (cpu.message), pc (cpu.gl), pc (cpu.driver), pc (cpu.generator), pc (cpu.process), pc (cpu.xserver), motionPerSecond,
                 glPerSecond);
    std::fflush (stdout);
}

void printHitch (const char* label, const CpuSample& extra, double frozenMs, double glGapMs)
{
    std::printf ("   %-26s msg %7.1f  GL thr %7.1f  llvmpipe %7.1f  process %7.1f  (X server %6.1f) ms of CPU;"
                 " longest freeze %6.1f ms, longest GL frame gap %6.1f ms\n",
                 label, extra.message, extra.gl, extra.driver, extra.process, extra.xserver, frozenMs, glGapMs);
    std::fflush (stdout);
}

void measure (double seconds, const std::vector<int>& themes)
{
    Window window;
    Sequence sequence;
    auto& steps = sequence.steps;
    CpuSample start, restRate;
    int framesAtStart = 0;
    double startMs = 0.0;

    const auto begin = [&] {
        start = sampleCpu();
        framesAtStart = window.counter.frames.load();
        startMs = juce::Time::getMillisecondCounterHiRes();
    };

    for (const auto theme : themes)
    {
        for (const auto gl : { false, true })
        {
            steps.push_back ({ [&window, theme, gl] {
                                  window.editor->setVisible (true);
                                  window.useGl (gl);
                                  window.setTheme (theme);
                                  std::printf ("%2d %s, %s renderer (%% of a core)\n", theme, OrvaneTheme::getAllThemes()[(size_t) theme].name,
                                               rendererName (gl));
                                  std::fflush (stdout);
                              },
                               0.0 });
            for (const auto& s : kScenarios)
            {
                steps.push_back ({ [&window, &s] {
                                      window.editor->setVisible (s.shown);
                                      window.editor->setSize (s.width, s.height);
                                      window.generator.live = s.live;
                                  },
                                   kSettleSeconds });
                steps.push_back ({ begin, seconds });
                steps.push_back ({ [&, s] {
                                      const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
                                      const auto cpu = sampleCpu() - start;
                                      if (! s.live)
                                          restRate = scaled (cpu, 1.0 / elapsed);
                                      printRow (s.name, cpu, elapsed, s.shown ? (double) EditorAccess (*window.editor).fpsEma : 0.0,
                                                (window.counter.frames.load() - framesAtStart) / elapsed);
                                  },
                                   0.0 });
            }

            // Hitches at rest at the default size: the extra CPU over the second after each,
            // beyond what that second costs at rest.
            const std::vector<Hitch> hitches = {
                { "(no change)", [] (Window&) {} },
                { "resize step (-12x-8)", [] (Window& w) { w.editor->setSize (1128, 652); } },
                { "resize step back", [] (Window& w) { w.editor->setSize (1140, 660); } },
                { "BYPASS on", [] (Window& w) { w.setSwitch ("bypass", true); } },
                { "BYPASS off", [] (Window& w) { w.setSwitch ("bypass", false); } },
                { "theme change", [theme] (Window& w) { w.setTheme (theme == 0 ? 1 : 0); } },
                { "theme change back", [theme] (Window& w) { w.setTheme (theme); } },
            };
            steps.push_back ({ [&window] {
                                  window.editor->setVisible (true);
                                  window.editor->setSize (1140, 660);
                                  window.generator.live = false;
                                  std::printf ("   hitches at rest, 1140x660: extra CPU over %.0f s after each\n", kHitchWindowSeconds);
                              },
                               kSettleSeconds });
            for (const auto& h : hitches)
            {
                steps.push_back ({ [&window, &sequence, &start, &startMs, h] {
                                      sequence.takeLongestGapMs();
                                      window.counter.takeLongestGapMs();
                                      start = sampleCpu();
                                      startMs = juce::Time::getMillisecondCounterHiRes();
                                      h.change (window);
                                  },
                                   kHitchWindowSeconds });
                steps.push_back ({ [&, h] {
                                      const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
                                      printHitch (h.name, (sampleCpu() - start) - scaled (restRate, elapsed), sequence.takeLongestGapMs(),
                                                  window.counter.takeLongestGapMs());
                                  },
                                   0.3 });
            }
        }
    }
    sequence.run();
}

// The window left open for a screenshot taken from outside.
void show (bool gl, int theme, double seconds, bool live)
{
    Window window;
    window.setTheme (theme);
    window.editor->setSize (1140, 660);
    window.generator.live = live;
    window.useGl (gl);
    Sequence sequence;
    sequence.steps.push_back ({ [] {}, seconds });
    sequence.run();
}
} // namespace

int main (int argc, char** argv)
{
    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI gui;

    if (argc > 4 && juce::String (argv[1]) == "show")
    {
        show (juce::String (argv[2]) == "gl", juce::jlimit (0, OrvaneTheme::numThemes - 1, std::atoi (argv[3])), std::atof (argv[4]),
              argc > 5 && juce::String (argv[5]) == "live");
        return 0;
    }

    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 10.0;
    std::vector<int> themes;
    for (int i = 2; i < argc; ++i)
        themes.push_back (juce::jlimit (0, OrvaneTheme::numThemes - 1, std::atoi (argv[i])));
    if (themes.empty())
        themes = { 0, 15 };

    std::printf ("The window on the software renderer and through a GL context, %.0f s per scenario, visual load ADAPTIVE\n", seconds);
    std::printf ("msg = message thread, GL thr = GL render thread, llvmpipe = Mesa's rasteriser threads, audio = generator thread\n");
    measure (seconds, themes);
    return 0;
}
