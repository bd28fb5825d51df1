#include "AnalyzerTestSupport.h"

#include <functional>
#include <vector>

// The mandala theme's graph: its held glows, its shortcuts and the square it turns in.

using namespace Orvane::Ui;
using namespace AnalyzerTest;

namespace
{
// A kept layer laid over the square differs from drawing its layers one by one by rounding only.
constexpr int kForegroundTolerance = 3;

} // namespace

// The backdrop keeps the mandala's wide glows at a held phase: what it shows at any phase must
// be within a few levels of the glows drawn at that very phase, the last phase before the held
// one steps on included.
TEST_F (AnalyzerDrawing, HeldMandalaGlowsLookLikeTheExactOnes)
{
    const auto hold = [] (float phase) { return SpectralAnalyzerViewTestAccess::heldMandalaGlowPhase (phase); };
    // The phase farthest from the one held for it, to a thousandth.
    const auto lastHeldAlike = [&] (float phase) {
        constexpr float kProbe = 0.001f;
        constexpr int kMaxProbes = 100000;
        for (int i = 0; i < kMaxProbes && hold (phase + kProbe) == hold (phase); ++i)
            phase += kProbe;
        return phase;
    };

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    for (const auto glow : { 1.0f, 2.0f })
        for (const auto start : { 0.0f, 17.0f, 3000.0f })
        {
            look.glowAmount = glow;
            const auto phase = lastHeldAlike (start);
            const auto exact = SpectralAnalyzerViewTestAccess::mandalaGlows (*view, phase);
            const auto held = SpectralAnalyzerViewTestAccess::mandalaGlows (*view, hold (phase));
            EXPECT_LE (worstDifference (exact, held, 2), 3) << "phase " << phase << ", glow " << glow;
        }
}

// The glow at the mandala's centre is kept at the held phase of the wide glows, and each shape is
// drawn within its own bounds: after each change of what they are drawn from (the phase, to the
// last one before the held phase steps on, the glow amount, the view's size, the pixel scale,
// the load that sets the petals' and circles' counts) the mandala drawn so is within a few levels
// of the mandala drawn with the glow at its own phase and every shape within the whole clip.
TEST_F (AnalyzerDrawing, MandalaWithItsShortcutsLooksLikeTheExactOne)
{
    const auto hold = [] (float phase) { return SpectralAnalyzerViewTestAccess::heldMandalaGlowPhase (phase); };
    const auto lastHeldAlike = [&] (float phase) {
        constexpr float kStep = 0.001f;
        while (hold (phase + kStep) == hold (phase))
            phase += kStep;
        return phase;
    };
    const auto mandala = [&] (float scale, bool shortcuts) {
        juce::Image image (juce::Image::ARGB, static_cast<int> (scale) * view->getWidth(), static_cast<int> (scale) * view->getHeight(), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff0b0716));
        SpectralAnalyzerViewTestAccess::paintMandala (*view, g, shortcuts);
        return image;
    };

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    for (const auto& size : { juce::Point<int> (kViewWidth, kViewHeight), juce::Point<int> (1702, 932), juce::Point<int> (300, 120) })
        for (const auto scale : { 1.0f, 2.0f })
            for (const auto load : { Orvane::ecoLoad, Orvane::adaptiveLoad })
                for (const auto glow : { 0.3f, 2.0f })
                    for (const auto start : { 0.0f, 17.0f, 3000.0f })
                        for (const auto phase : { start, lastHeldAlike (start) })
                        {
                            view->setSize (size.x, size.y);
                            ProcessorAccess::settings (*processor).visualLoad = load;
                            look.glowAmount = glow;
                            inside().animPhase = phase;
                            EXPECT_LE (worstDifference (mandala (scale, true), mandala (scale, false), 2), 3)
                                << size.x << "x" << size.y << ", scale " << scale << ", load " << load << ", glow " << glow << ", phase "
                                << phase;
                        }
}

// The mandala turns on silence: a frame repaints only the square it turns in (the whole view
// when the glows kept with the backdrop step on), and a window that repaints just those areas
// shows what a fresh paint of the whole view shows, frame after frame, at either pixel scale.
TEST_F (AnalyzerDrawing, MandalaFramesRepaintOnlyWhatMovedAndLookFresh)
{
    juce::Component host;
    auto* recorder = &recordRepaintsInMandalaTheme (host);

    const auto silence = flatSnapshot (-90.0f, -90.0f, 0.0f);
    const auto bounds = view->getLocalBounds();

    for (const auto scale : { 1.0f, 2.0f })
    {
        const int w = static_cast<int> (scale) * kViewWidth, h = static_cast<int> (scale) * kViewHeight;
        juce::Image window (juce::Image::ARGB, w, h, true);
        paintInto (window, scale, bounds);
        recorder->take (bounds);

        double nowMs = 1000.0;
        int partialFrames = 0, wholeFrames = 0;
        // Forty frames at 60 Hz: the held glow phase steps on at least twice.
        for (int frame = 0; frame < 40; ++frame)
        {
            nowMs += 1000.0 / 60.0;
            EXPECT_TRUE (view->tickDisplayMotion (silence, nowMs));
            const auto areas = recorder->take (bounds);
            ASSERT_FALSE (areas.isEmpty());
            if (areas.containsRectangle (bounds))
                ++wholeFrames;
            else
                ++partialFrames;

            paintInto (window, scale, areas);
            juce::Image fresh (juce::Image::ARGB, w, h, true);
            paintInto (fresh, scale, bounds);
            ASSERT_LE (worstDifference (window, fresh), 1) << "frame " << frame << ", scale " << scale;
        }
        EXPECT_GE (wholeFrames, 2);
        EXPECT_GT (partialFrames, 30);
    }

    // With the spectra moving as well, the square and where they moved repaint, not the whole view.
    view->tickDisplayMotion (flatSnapshot (-20.0f, -24.0f, 3.0f), 5000.0);
    recorder->take (bounds);
    view->tickDisplayMotion (flatSnapshot (-21.0f, -24.0f, 3.0f), 5000.0 + 1000.0 / 60.0);
    const auto moving = recorder->take (bounds);
    EXPECT_TRUE (moving.containsRectangle (view->getLocalBounds().withSizeKeepingCentre (8, 8)));
    EXPECT_FALSE (moving.containsRectangle (bounds));
    host.removeChildComponent (view.get());
}

// Over the mandala's square the layers between the grid and the nodes are kept once they have
// held for a frame.
// After each change of what they show, a window that repaints just the square shows there what
// a paint of the whole view (which draws them anew) shows, on the frame of the change and after.
TEST_F (AnalyzerDrawing, KeptForegroundOverTheMandalaLooksFreshAfterEachChange)
{
    juce::Component host;
    auto* recorder = &recordRepaintsInMandalaTheme (host);
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    auto& settings = ProcessorAccess::settings (*processor);
    settings.liveInputSpectrum = true;
    settings.processedOutputSpectrum = true;
    settings.outputPeakTrace = true;
    settings.suppressionCurtain = true;
    setNodes ({ makeNode (1, kMidHz, 4.0f), makeNode (2, 4000.0f, -3.0f) });

    const auto centre = SpectralAnalyzerViewTestAccess::mandalaArea (*view).getCentre().toFloat();

    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        { "nothing", [] {} },
        { "hovered node", [&] { inside().hoverNode = 0; } },
        { "selected node", [&] { inside().selectedNode = 0; } },
        { "dragged node", [&] { inside().dragNode = 0; } },
        { "hovered handle", [&] { inside().dragNode = -1; inside().hoverPart = SpectralAnalyzerView::partRightHandle; } },
        { "cursor readout", [&] { inside().mouseInPlot = true; inside().mousePos = centre + juce::Point<float> (30.0f, 20.0f); } },
        { "cursor moved", [&] { inside().mousePos = centre - juce::Point<float> (40.0f, 10.0f); } },
        { "nodes", [&] { setNodes ({ makeNode (1, 300.0f, -6.0f, 3.0f), makeNode (0, 60.0f, 0.0f) }); } },
        { "spectra", [&] { inside().displaySnapshot = flatSnapshot (-30.0f, -36.0f, 0.0f); } },
        { "peak trace", [&] { inside().peakTrace.fill (-20.0f); } },
        { "curtain", [&] { inside().displaySnapshot.reductionDb.fill (6.0f); } },
        { "marker", [&] { inside().markers[0] = { true, kMidHz, -20.0f, 0.8f, 1.5f }; } },
        { "marker fading", [&] { inside().markers[0].lifeSec = 0.4f; } },
        { "ceiling and sub-500 zone", [&] { settings.adaptiveCeilingDb = -6.0f; settings.sub500AdaptiveFocus = false; } },
        { "layers off", [&] { settings.liveInputSpectrum = false; settings.suppressionCurtain = false; } },
        { "eco load", [&] { settings.visualLoad = Orvane::ecoLoad; } },
        { "glow", [&] { look.glowAmount = 1.8f; } },
        { "accent", [&] { look.glowColour = juce::Colour (0xff20ff40); } },
        { "smoothing", [&] { processor->getValueTreeState().getParameter (Orvane::parameterId (Orvane::Param::curveSmooth))->setValueNotifyingHost (0.9f); } },
        { "font", [&] { look.fontIndex = 7; } },
    };

    // The view's size, whose square at the second is no whole number of the kept image's tiles
    // across, and the pixel scale.
    struct Setup
    {
        int width, height;
        float scale;
    };
    const Setup setups[] = { { kViewWidth, kViewHeight, 1.0f }, { kViewWidth - 150, kViewHeight - 101, 1.0f }, { kViewWidth - 150, kViewHeight - 101, 2.0f } };

    const auto silence = [this] { return inside().displaySnapshot; };
    double nowMs = 1000.0;
    for (const auto& setup : setups)
    {
        view->setSize (setup.width, setup.height);
        const auto bounds = view->getLocalBounds();
        const auto square = SpectralAnalyzerViewTestAccess::mandalaArea (*view) * static_cast<int> (setup.scale);
        const int w = static_cast<int> (setup.scale) * setup.width, h = static_cast<int> (setup.scale) * setup.height;
        juce::Image window (juce::Image::ARGB, w, h, true);
        paintInto (window, setup.scale, bounds);
        recorder->take (bounds);

        for (const auto& change : changes)
        {
            change.apply();
            // Four frames: the one of the change draws the layers, the next keeps them and copies
            // them whole, the next works out what of them is clear as it copies them, the last
            // copies them with that.
            for (int frame = 0; frame < 4; ++frame)
            {
                nowMs += 1000.0 / 60.0;
                view->tickDisplayMotion (silence(), nowMs);
                paintInto (window, setup.scale, recorder->take (bounds));
                juce::Image whole (juce::Image::ARGB, w, h, true);
                paintInto (whole, setup.scale, bounds);
                ASSERT_LE (worstDifference (window.getClippedImage (square), whole.getClippedImage (square)), kForegroundTolerance)
                    << change.name << ", frame " << frame << ", view " << setup.width << "x" << setup.height << ", scale " << setup.scale;
            }
        }
    }
    host.removeChildComponent (view.get());
}
