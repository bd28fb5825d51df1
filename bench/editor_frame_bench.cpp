// The window's cost on the software renderer, one core, per theme: the steady motion frame with
// audio running (live spectra, curtain moving) and the one-off operations a user feels as a
// hitch (a resize step, BYPASS or power bypass switched, a theme change, a settings change).
// Every figure is message-thread CPU time: the motion frame plus the rendering of exactly the
// areas it invalidated, as a window on screen would render them, at the display scale given.
// Each line prints its goal beside it. A background drawn off the message thread is waited
// for (its drawing costs the message thread nothing) and the frame that takes it in counted.
// Usage: editor_frame_bench [frames] [theme ...]   (all sixteen themes when none is given)
// ORVANE_BENCH_DETAIL=1 lists every operation; ORVANE_BENCH_REPEAT=resize|theme|glow repeats one
// operation at scale 2 for a profiler (see main).

#include "EditorBenchSupport.h"
#include "RepaintRecorder.h"

#include "theme/HardwareLookAndFeel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Orvane;
using namespace Orvane::Ui;

namespace
{
using namespace OrvaneBench;

constexpr int kBlockSize = 400; // one 120 Hz frame of audio at 48 kHz
constexpr int kWarmUpFrames = 90;
constexpr int kDefaultFrames = 120;
// The frames after an operation in which what was drawn for it off the message thread comes in.
constexpr int kArrivalFrames = 4;

constexpr double kFrameGoalSmallMs = 4.0;
constexpr double kFrameGoalLargeMs = 8.0;
constexpr double kScaleRatioGoal = 2.5;
constexpr double kHitchGoalMs = 50.0;

struct Size
{
    int width, height;
};
constexpr Size kSmall { OrvaneAudioProcessorEditor::kInitialWidth, OrvaneAudioProcessorEditor::kInitialHeight };
constexpr Size kLarge { OrvaneAudioProcessorEditor::kMaxWidth, OrvaneAudioProcessorEditor::kMaxHeight };

double timeCpu (const std::function<void()>& work)
{
    const auto start = threadCpuMs();
    work();
    return threadCpuMs() - start;
}

struct Rig
{
    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    juce::Component host;
    RepaintRecorder* recorder = new RepaintRecorder();
    SyntheticSource source = makeBenchTone();
    juce::AudioBuffer<float> buffer { 2, kBlockSize };
    double clockMs = 100000.0;
    float scale = 1.0f;
    juce::Image canvas;
    juce::RectangleList<int> lastAreas;

    explicit Rig (int theme)
    {
        processor.prepareToPlay (kSampleRate, kBlockSize);
        auto settings = processor.getSettings();
        settings.hoverGuidancePopouts = false;
        processor.setSettings (settings);
        processor.getLook().setThemeIndex (theme);
        processor.getLook().setGlowArgb (OrvaneTheme::getAllThemes()[(size_t) theme].c12.getARGB());

        editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
        editor->stopTimer();
        EditorAccess (*editor).vblankAttachment.reset();
        processor.applyStudioPreset (0);

        host.setCachedComponentImage (recorder);
        host.setBounds (0, 0, kLarge.width, kLarge.height);
        host.setVisible (true);
        host.addAndMakeVisible (*editor);
    }

    ~Rig() { host.removeChildComponent (editor.get()); }

    void setView (Size size, float displayScale)
    {
        scale = displayScale;
        editor->setSize (size.width, size.height);
        canvas = juce::Image (juce::Image::ARGB, (int) std::ceil ((float) size.width * scale), (int) std::ceil ((float) size.height * scale),
                              true, juce::SoftwareImageType());
        renderInvalidated();
    }

    // Renders what was invalidated since the last call.
    void renderInvalidated()
    {
        const auto areas = recorder->take (editor->getLocalBounds());
        lastAreas = areas;
        if (areas.isEmpty())
            return;
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        editor->paintEntireComponent (g, true);
    }

    void audioBlock() { runAudioBlock (processor, source, buffer); }

    void tick()
    {
        clockMs += kFrameMs;
        editor->tickMotionFrame (clockMs);
    }

    // One display frame: the motion step and the repaint it asked for. (Not inlined, so that a
    // profile tells frames from operations.)
    [[gnu::noinline]] double frame()
    {
        audioBlock();
        return timeCpu ([this] { tick(); renderInvalidated(); });
    }

    double meanFrame (int frames)
    {
        for (int f = 0; f < kWarmUpFrames; ++f)
            frame();
        double total = 0.0;
        for (int f = 0; f < frames; ++f)
            total += frame();
        return total / (double) frames;
    }

    // An operation as the user makes it, the frame that follows and the repaint of both.
    [[gnu::noinline]] double operation (const std::function<void()>& change)
    {
        audioBlock();
        return timeCpu ([&] { change(); tick(); renderInvalidated(); });
    }

    void setSwitch (const char* id, bool on)
    {
        processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }
};

struct Hitch
{
    const char* name;
    double ms = 0.0;
};

std::vector<Hitch> measureHitches (Rig& rig, int theme, Size size)
{
    std::vector<Hitch> hitches;
    // A new window background or graph backdrop is drawn off the message thread: the frames
    // that take them in repaint what they show, and each is a hitch of its own (waiting for the
    // drawing is not). They may come in over a few frames; the slowest of those counts.
    const auto arrival = [&] (const char* name) {
        EditorAccess (*rig.editor).waitForBackgroundBuilds();
        double slowest = 0.0;
        for (int f = 0; f < kArrivalFrames; ++f)
            slowest = std::max (slowest, rig.frame());
        hitches.push_back ({ name, slowest });
    };
    const auto add = [&] (const char* name, const std::function<void()>& change) {
        for (int f = 0; f < 3; ++f)
            rig.frame();
        hitches.push_back ({ name, rig.operation (change) });
        arrival ("  its background in");
    };

    // A drag's steps stretch the old background; once the size holds, it is drawn anew.
    const auto settle = [&] {
        double slowest = 0.0;
        for (int f = 0; f < 30; ++f)
            slowest = std::max (slowest, rig.frame());
        hitches.push_back ({ "resize settles", slowest });
        arrival ("  its background in");
    };
    add ("resize step", [&] { rig.editor->setSize (size.width - 12, size.height - 8); });
    add ("resize step", [&] { rig.editor->setSize (size.width - 4, size.height - 2); });
    settle();
    add ("resize step", [&] { rig.editor->setSize (size.width, size.height); });
    settle();
    add ("BYPASS on", [&] { rig.setSwitch ("bypass", true); });
    add ("BYPASS off", [&] { rig.setSwitch ("bypass", false); });
    add ("power bypass on", [&] { rig.setSwitch (OrvaneAudioProcessor::kPowerBypassId, true); });
    add ("power bypass off", [&] { rig.setSwitch (OrvaneAudioProcessor::kPowerBypassId, false); });
    const auto other = theme == 0 ? 1 : 0;
    add ("theme change", [&] { rig.editor->applyVisualTheme (other, OrvaneTheme::getAllThemes()[(size_t) other].c12); });
    add ("theme change", [&] { rig.editor->applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12); });
    add ("settings change", [&] {
        auto settings = rig.processor.getSettings();
        settings.outputPeakTrace = ! settings.outputPeakTrace;
        rig.editor->applySettings (settings);
    });
    add ("glow intensity", [&] { rig.processor.getLook().setGlowIntensity (rig.processor.getLook().getGlowIntensity() > 0.9f ? 0.6f : 1.0f); });
    return hitches;
}

const char* verdict (bool met) { return met ? "met" : "MISSED"; }
} // namespace

int main (int argc, char** argv)
{
    const auto frames = argc > 1 ? std::max (10, std::atoi (argv[1])) : kDefaultFrames;
    std::vector<int> themes;
    for (int i = 2; i < argc; ++i)
        themes.push_back (juce::jlimit (0, OrvaneTheme::numThemes - 1, std::atoi (argv[i])));
    if (themes.empty())
        for (int t = 0; t < OrvaneTheme::numThemes; ++t)
            themes.push_back (t);

    // ORVANE_BENCH_DETAIL=1 lists every operation, not only the worst.
    const auto detail = std::getenv ("ORVANE_BENCH_DETAIL") != nullptr;
    juce::ScopedJuceInitialiser_GUI gui;

    // ORVANE_BENCH_REPEAT=resize|theme|glow runs nothing but that operation at the largest size
    // and display scale 2 (ORVANE_BENCH_REPEAT_COUNT times, 20 when not given), each with the
    // frames that take in what was drawn for it off the message thread, then repaints of the whole
    // window: for a profiler, with their medians.
    if (const auto* repeat = std::getenv ("ORVANE_BENCH_REPEAT"))
    {
        const auto median = [] (std::vector<double> values) {
            std::sort (values.begin(), values.end());
            return values[values.size() / 2];
        };
        const auto* countText = std::getenv ("ORVANE_BENCH_REPEAT_COUNT");
        const auto count = std::max (1, countText != nullptr ? std::atoi (countText) : 20);
        const juce::String what (repeat);
        for (const auto theme : themes)
        {
            Rig rig (theme);
            rig.setView (kLarge, 2.0f);
            rig.meanFrame (10);
            std::vector<double> operation, arrival, whole;
            for (int i = 0; i < count; ++i)
            {
                const auto other = i % 2 == 0 ? (theme == 0 ? 1 : 0) : theme;
                for (int f = 0; f < 3; ++f)
                    rig.frame();
                operation.push_back (rig.operation ([&] {
                    if (what == "theme")
                        rig.editor->applyVisualTheme (other, OrvaneTheme::getAllThemes()[(size_t) other].c12);
                    else if (what == "glow")
                        rig.processor.getLook().setGlowIntensity (i % 2 == 0 ? 0.6f : 1.0f);
                    else
                        rig.editor->setSize (kLarge.width - 4 * (i % 2 + 1), kLarge.height - 2 * (i % 2 + 1));
                }));
                EditorAccess (*rig.editor).waitForBackgroundBuilds();
                double slowest = 0.0;
                for (int f = 0; f < kArrivalFrames; ++f)
                    slowest = std::max (slowest, rig.frame());
                arrival.push_back (slowest);
            }
            for (int i = 0; i < count; ++i)
            {
                rig.frame();
                whole.push_back (rig.operation ([&] { rig.editor->repaint(); }));
            }
            std::printf ("%2d %-20s scale 2, 1920x1200: %s %6.2f ms, the frames taking in its images %6.2f ms, whole window %6.2f ms\n", theme,
                         OrvaneTheme::getAllThemes()[(size_t) theme].name, repeat, median (operation), median (arrival), median (whole));
        }
        return 0;
    }

    std::printf ("Window cost per theme: message-thread CPU ms, software renderer, %d frames, live audio, visual load ADAPTIVE\n", frames);
    std::printf ("frame = motion step + rendering of what it invalidated; hitch = operation + its frame + its rendering,\n"
                 "then the slowest of the %d frames that take in what was drawn for it off the message thread\n\n",
                 kArrivalFrames);

    bool allMet = true;
    for (const auto theme : themes)
    {
        Rig rig (theme);
        const auto name = OrvaneTheme::getAllThemes()[(size_t) theme].name;
        std::printf ("%2d %s\n", theme, name);

        std::array<std::array<double, 2>, 2> frameMs {}; // [size][scale]
        std::array<Hitch, 2> worst {};                   // per scale
        for (int s = 0; s < 2; ++s)
        {
            const auto displayScale = s == 0 ? 1.0f : 2.0f;
            for (int z = 0; z < 2; ++z)
            {
                const auto size = z == 0 ? kSmall : kLarge;
                rig.setView (size, displayScale);
                frameMs[(size_t) z][(size_t) s] = rig.meanFrame (frames);
                if (detail)
                {
                    // What the last steady frame repainted, as a share of the window.
                    std::int64_t pixels = 0;
                    for (const auto& r : rig.lastAreas)
                        pixels += (std::int64_t) r.getWidth() * r.getHeight();
                    std::printf ("      %4dx%-4d scale %d  frame repaints %.0f %% of the window in %d areas\n", size.width, size.height, s + 1,
                                 100.0 * (double) pixels / ((double) size.width * size.height), rig.lastAreas.getNumRectangles());
                    for (const auto& r : rig.lastAreas)
                        std::printf ("         %s\n", r.toString().toRawUTF8());
                }
                for (const auto& h : measureHitches (rig, theme, size))
                {
                    if (detail)
                        std::printf ("      %4dx%-4d scale %d  %-18s %8.2f ms\n", size.width, size.height, s + 1, h.name, h.ms);
                    if (h.ms > worst[(size_t) s].ms)
                        worst[(size_t) s] = h;
                }
            }
        }

        const auto line = [&] (const char* what, double value, double goal, const char* unit) {
            const auto met = value <= goal;
            allMet = allMet && met;
            std::printf ("   %-44s %8.2f %-2s  goal <= %5.1f %-2s  %s\n", what, value, unit, goal, unit, verdict (met));
        };
        line ("frame 1140x660, scale 1", frameMs[0][0], kFrameGoalSmallMs, "ms");
        line ("frame 1920x1200, scale 1", frameMs[1][0], kFrameGoalLargeMs, "ms");
        std::printf ("   (frame at scale 2: %.2f ms at 1140x660, %.2f ms at 1920x1200)\n", frameMs[0][1], frameMs[1][1]);
        line ("frame 1140x660, scale 2 / scale 1", frameMs[0][1] / std::max (frameMs[0][0], 1.0e-3), kScaleRatioGoal, "x");
        line ("frame 1920x1200, scale 2 / scale 1", frameMs[1][1] / std::max (frameMs[1][0], 1.0e-3), kScaleRatioGoal, "x");
        for (int s = 0; s < 2; ++s)
        {
            const auto label = juce::String ("worst hitch, scale ") + juce::String (s + 1) + " (" + worst[(size_t) s].name + ")";
            line (label.toRawUTF8(), worst[(size_t) s].ms, kHitchGoalMs, "ms");
        }
        std::fflush (stdout);
    }

    std::printf ("\nall goals %s\n", allMet ? "met" : "NOT met");
    return 0;
}
