// The cost of one animation frame of the theme kit's widgets as the window shows them: three lit
// LED meters, the ten parameter knobs and the glow knob, the wordmark and the logo shimmering, all
// advanced by one frame step and painted with JUCE's software renderer into a window-sized
// image. Measured at the window's first size and at its largest, in a plain and in the most
// elaborate theme, with the knobs at rest (the usual frame: the strip repaints, nothing turned)
// and with all of them turning at once (automation of every knob). The goal, 3 ms, is for the
// usual frame at the first size. Usage: widget_frame_bench [frames]

#include "theme/BrandMarks.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/VerticalLedMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using OrvaneTheme::VerticalLedMeter;

// A full shimmer cycle of the brand marks (about 3.9 s at 120 frames a second), so that the
// figures are those of a window that has been open for a few seconds.
constexpr int kWarmUpFrames = 480;
constexpr int kDefaultFrames = 400;
constexpr float kFrameStep = 1.0f / 120.0f;
constexpr double kGoalMs = 3.0;
constexpr int kKnobs = 10;

juce::Slider& setUpKnob (juce::Slider& knob, juce::Colour fill)
{
    knob.setLookAndFeel (&OrvaneTheme::getSharedLookAndFeel());
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setColour (juce::Slider::rotarySliderFillColourId, fill);
    return knob;
}

// The widgets at the bounds the window gives them at a size.
struct Window
{
    Window (int width, int height) : w (width), h (height)
    {
        auto& lf = OrvaneTheme::getSharedLookAndFeel();

        wordmark.setBounds (QuenmarkBrand::kWordmarkGlowRoom.addedTo (juce::Rectangle<int> (38, 12, 122, 35)));
        logo.setBounds (QuenmarkBrand::kLogoGlowRoom.addedTo (juce::Rectangle<int> (166, 15, 138, 28)));

        // The header row from the right: BYPASS, AUTO, DELTA, HARD, then the glow knob.
        const auto hardX = w - 88 - 46 - 62 - 44;
        setUpKnob (glowKnob, lf.glowColour).setBounds (hardX - 74, 12, 70, 35);
        glowKnob.getProperties().set (OrvaneTheme::Roles::isGlowDimmer, true);

        constexpr int stripHeight = 156, labelHeight = 46;
        const auto stripTop = h - stripHeight;
        const auto middle = std::max (stripTop - 90, 197);
        inMeter.setBounds (w - 157, 118, 28, middle - 50);
        grMeter.setBounds (w - 108, 118, 26, middle - 50);
        outMeter.setBounds (w - 78, 118, 28, middle - 50);

        const auto room = std::max (stripHeight - labelHeight, 68);
        const auto depthSize = std::clamp (std::min (room - 6, w / 12), 68, 94);
        setUpKnob (knobs[0], juce::Colour (0xff10e88a)).setBounds (44, stripTop + (room - depthSize) / 2 - 10, depthSize, depthSize);
        knobs[0].getProperties().set (OrvaneTheme::Roles::isDepthKnob, true);

        const auto span = w - depthSize - 98;
        const auto cell = span / 9, half = span / 18;
        const auto size = std::clamp (std::min (room - 8, cell - 6), 52, 78);
        for (int k = 1; k < kKnobs; ++k)
        {
            const auto centreX = 58 + depthSize + half + (k - 1) * cell;
            setUpKnob (knobs[(size_t) k], k == kKnobs - 1 ? juce::Colour (0xff1f8ff5) : lf.glowColour)
                .setBounds (centreX - size / 2, stripTop + (room - size) / 2 - 10, size, size);
        }
        knobs[kKnobs - 1].getProperties().set (OrvaneTheme::Roles::isMixKnob, true);
    }

    ~Window()
    {
        glowKnob.setLookAndFeel (nullptr);
        for (auto& k : knobs)
            k.setLookAndFeel (nullptr);
    }

    // The editor's frame for these widgets: meters fed with moving programme material and
    // shimmer advanced; the knobs either rest or all turn (automation of every parameter).
    void tick (int frame, bool knobsTurning)
    {
        const auto t = (float) frame * kFrameStep;
        const auto programme = 0.55f + 0.4f * std::sin (2.3f * t);
        inMeter.pushStereoPeaks (programme, 0.9f * programme, kFrameStep);
        outMeter.pushStereoPeaks (0.8f * programme, 0.85f * programme, kFrameStep);
        grMeter.pushGainReduction (6.0f + 5.0f * std::sin (1.7f * t), kFrameStep);
        inMeter.tickGlassAnimation (2.35f * kFrameStep);
        grMeter.tickGlassAnimation (2.6f * kFrameStep);
        outMeter.tickGlassAnimation (2.35f * kFrameStep);

        shimmer += 1.9f * kFrameStep;
        wordmark.shimmer = shimmer;
        logo.shimmer = shimmer;

        const auto knobTime = knobsTurning ? (double) t : 0.0;
        for (int k = 0; k < kKnobs; ++k)
            knobs[(size_t) k].setValue (0.5 + 0.45 * std::sin (0.9 * knobTime + k), juce::dontSendNotification);
    }

    std::vector<juce::Component*> meters() { return { &inMeter, &grMeter, &outMeter }; }
    std::vector<juce::Component*> allKnobs()
    {
        std::vector<juce::Component*> result { &glowKnob };
        for (auto& k : knobs)
            result.push_back (&k);
        return result;
    }
    std::vector<juce::Component*> marks() { return { &wordmark, &logo }; }

    int w, h;
    float shimmer = 0.0f;
    QuenmarkBrand::OrvaneWordmark wordmark;
    QuenmarkBrand::LogoButton logo;
    VerticalLedMeter inMeter { VerticalLedMeter::Mode::stereoLevel, "IN" };
    VerticalLedMeter grMeter { VerticalLedMeter::Mode::gainReduction, "GR" };
    VerticalLedMeter outMeter { VerticalLedMeter::Mode::stereoLevel, "OUT" };
    juce::Slider glowKnob;
    std::array<juce::Slider, kKnobs> knobs;
};

// Paints the components where the window has them, each clipped to its bounds as on screen.
double paintMs (juce::Graphics& g, const std::vector<juce::Component*>& components)
{
    const auto start = juce::Time::getHighResolutionTicks();
    for (auto* c : components)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (c->getPosition());
        g.reduceClipRegion (c->getLocalBounds());
        c->paintEntireComponent (g, true);
    }
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
}

struct Figures
{
    std::vector<double> total, meters, knobs, marks;
};

double mean (const std::vector<double>& v)
{
    double sum = 0.0;
    for (const auto x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / (double) v.size();
}

double percentile (std::vector<double> v, double share)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[(size_t) std::min ((double) v.size() - 1.0, share * (double) (v.size() - 1))];
}

Figures measure (int width, int height, int frames, bool knobsTurning)
{
    Window window (width, height);
    juce::Image back (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (back);
    Figures f;

    for (int frame = 0; frame < kWarmUpFrames + frames; ++frame)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        window.tick (frame, knobsTurning);
        const auto tickMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
        const auto meters = paintMs (g, window.meters());
        const auto knobs = paintMs (g, window.allKnobs());
        const auto marks = paintMs (g, window.marks());

        if (frame >= kWarmUpFrames)
        {
            f.total.push_back (tickMs + meters + knobs + marks);
            f.meters.push_back (meters);
            f.knobs.push_back (knobs);
            f.marks.push_back (marks);
        }
    }

    return f;
}

void report (const char* theme, bool knobsTurning, int width, int height, const Figures& f)
{
    const auto goalApplies = width == 1140 && ! knobsTurning;
    const auto verdict = ! goalApplies ? "" : (mean (f.total) <= kGoalMs ? "(goal 3 ms: met)" : "(goal 3 ms: MISSED)");
    std::printf ("%-18s %-13s %4dx%-5d  frame mean %6.3f ms  median %6.3f  p95 %6.3f  |  meters %6.3f  knobs %6.3f  marks %6.3f  %s\n",
                 theme, knobsTurning ? "knobs turning" : "knobs resting", width, height, mean (f.total), percentile (f.total, 0.5),
                 percentile (f.total, 0.95), mean (f.meters), mean (f.knobs), mean (f.marks), verdict);
}
} // namespace

int main (int argc, char** argv)
{
    const auto frames = argc > 1 ? std::max (1, std::atoi (argv[1])) : kDefaultFrames;
    juce::ScopedJuceInitialiser_GUI gui;
    auto& lf = OrvaneTheme::getSharedLookAndFeel();

    std::printf ("One animation frame of the widgets (3 meters, 11 knobs, wordmark, logo), software renderer, %d frames\n", frames);

    for (const auto theme : { 0, 15 })
    {
        const auto& palette = OrvaneTheme::getAllThemes()[(size_t) theme];
        lf.applyTheme (theme, palette.c12);
        lf.lightsOn = true;
        lf.glowAmount = 1.0f;

        for (const auto turning : { false, true })
            for (const auto& [width, height] : { std::pair (1140, 660), std::pair (1920, 1200) })
                report (palette.name, turning, width, height, measure (width, height, frames, turning));
    }

    return 0;
}
