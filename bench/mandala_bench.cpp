// The mandala theme's turning layers alone (petals, ring, circles, squares and the centre), as
// a frame on silence draws them over the square they turn in, at the window's two benchmark
// sizes and at pixel scales 1 and 2, in both visual loads that change their counts: CPU time per
// frame, and the share of a core at the 50 frames a second the mandala turns at. Then a whole
// frame of the view on silence over the mandala's square, as the window paints it (the square
// cleared first, as the window's image is; the backdrop, the mandala, the grid, the kept layers
// and the nodes drawn over it).
// Usage (under a display): mandala_bench [frames] [exact]   (300 frames when none given; with
// "exact", the centre's glow is drawn at each frame's phase instead of kept and every shape within
// the whole clip, to compare)

#include "analyzer/AnalyzerPaintContext.h"

#include "AnalyzerViewTestAccess.h"
#include "EditorBenchSupport.h"
#include "ProcessorTestAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace OrvaneBench;

constexpr int kMandalaTheme = 15;
constexpr double kMandalaFramesPerSecond = 50.0;
// The phase a 50 Hz frame moves the mandala on.
constexpr float kPhasePerFrame = 0.9f / 50.0f;
constexpr int kRepeats = 5;

double msPerFrame (SpectralAnalyzerView& view, float scale, int frames, bool shortcuts)
{
    const auto area = SpectralAnalyzerViewTestAccess::mandalaArea (view);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * scale),
                       juce::roundToInt ((float) view.getHeight() * scale), true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (0xff0b0716));
    SpectralAnalyzerViewTestAccess inside (view);
    std::vector<double> runs;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
    {
        const auto start = threadCpuMs();
        for (int frame = 0; frame < frames; ++frame)
        {
            inside.animPhase += kPhasePerFrame;
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (area);
            SpectralAnalyzerViewTestAccess::paintMandala (view, g, shortcuts);
        }
        runs.push_back ((threadCpuMs() - start) / frames);
    }
    std::sort (runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
// At phases within one step of the glows kept with the backdrop (each step repaints the whole
// view), with the backdrop and the kept layers in.
double msPerSquareFrame (SpectralAnalyzerView& view, float scale, int frames)
{
    constexpr int kFramesInAGlowStep = 10;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * scale),
                       juce::roundToInt ((float) view.getHeight() * scale), true, juce::SoftwareImageType());
    SpectralAnalyzerViewTestAccess inside (view);
    const float heldPhase = SpectralAnalyzerViewTestAccess::heldMandalaGlowPhase (inside.animPhase);
    const auto paint = [&] (juce::Rectangle<int> area) {
        image.clear ((area.toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        view.paintEntireComponent (g, true);
    };
    paint (view.getLocalBounds());
    view.finishBackdropBuilds();
    for (int i = 0; i < 3; ++i)
        paint (view.getLocalBounds());

    const auto square = SpectralAnalyzerViewTestAccess::mandalaArea (view);
    std::vector<double> runs;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
    {
        const auto start = threadCpuMs();
        for (int frame = 0; frame < frames; ++frame)
        {
            inside.animPhase = heldPhase + (float) (frame % kFramesInAGlowStep) * kPhasePerFrame;
            paint (square);
        }
        runs.push_back ((threadCpuMs() - start) / frames);
    }
    std::sort (runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const int frames = argc > 1 ? std::max (1, std::atoi (argv[1])) : 300;
    const bool shortcuts = ! (argc > 2 && juce::String (argv[2]) == "exact");
    juce::ScopedJuceInitialiser_GUI gui;
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (kMandalaTheme, OrvaneTheme::getAllThemes()[(size_t) kMandalaTheme].c12);
    look.lightsOn = true;

    OrvaneAudioProcessor processor;
    std::printf ("The mandala's turning layers per frame, software renderer, %s (median of %d runs of %d frames)\n",
                 shortcuts ? "as drawn" : "centre glow drawn each frame, shapes within the whole clip", kRepeats, frames);
    for (const auto& size : { juce::Point<int> (1140, 660), juce::Point<int> (1920, 1200) })
    {
        OrvaneAudioProcessorEditor editor (processor);
        editor.setSize (size.x, size.y);
        auto& view = WindowControls (editor).graph();
        for (const auto load : { Orvane::ecoLoad, Orvane::adaptiveLoad })
        {
            ProcessorAccess::settings (processor).visualLoad = load;
            for (const auto scale : { 1.0f, 2.0f })
            {
                const auto ms = msPerFrame (view, scale, frames, shortcuts);
                std::printf ("  window %4dx%-4d view %4dx%-4d %-8s scale %.0f  %6.3f ms a frame  %5.1f %% of a core at %.0f frames/s\n", size.x,
                             size.y, view.getWidth(), view.getHeight(), load == Orvane::ecoLoad ? "ECO" : "ADAPTIVE", (double) scale, ms,
                             ms * kMandalaFramesPerSecond / 10.0, kMandalaFramesPerSecond);
                std::fflush (stdout);
            }
        }
    }

    std::printf ("A whole frame of the view on silence over the mandala's square, ADAPTIVE\n");
    for (const auto& size : { juce::Point<int> (1140, 660), juce::Point<int> (1920, 1200) })
    {
        OrvaneAudioProcessorEditor editor (processor);
        editor.applyVisualTheme (kMandalaTheme, OrvaneTheme::getAllThemes()[(size_t) kMandalaTheme].c12);
        look.lightsOn = true;
        editor.setSize (size.x, size.y);
        auto& view = WindowControls (editor).graph();
        ProcessorAccess::settings (processor).visualLoad = Orvane::adaptiveLoad;
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto ms = msPerSquareFrame (view, scale, frames);
            std::printf ("  window %4dx%-4d scale %.0f  %6.3f ms a frame  %5.1f %% of a core at %.0f frames/s\n", size.x, size.y, (double) scale, ms,
                         ms * kMandalaFramesPerSecond / 10.0, kMandalaFramesPerSecond);
            std::fflush (stdout);
        }
    }
    return 0;
}
