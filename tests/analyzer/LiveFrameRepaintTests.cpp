#include "AnalyzerTestSupport.h"
#include "support/RepaintRecorder.h"

// The areas a live frame repaints, and a window repainting only those looking fresh.

using namespace Orvane::Ui;
using namespace AnalyzerTest;

// A live frame repaints only where the spectra, the peak trace and the curtain moved (and the
// whole view when what places them changes): a window that repaints just those areas shows
// what a fresh paint of the whole view shows, frame after frame, whatever the theme, the
// layers shown, the glow, the load, the smoothing, the lights, the size or the pixel scale.
TEST_F (AnalyzerDrawing, LiveFramesRepaintOnlyWhatMovedAndLookFresh)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    constexpr int kLargeViewWidth = 1780, kLargeViewHeight = 760;
    host.setBounds (0, 0, kLargeViewWidth, kLargeViewHeight + 40);
    host.setVisible (true);
    host.addAndMakeVisible (*view);

    // Moving spectra over noise, a curtain with a few deep cuts and a peak trace that holds.
    juce::Random random (7);
    const auto liveSnapshot = [&random] (int frame) {
        UiSnapshot s;
        for (size_t i = 0; i < kUiDisplayPoints; ++i)
        {
            const float x = static_cast<float> (i);
            s.inputDb[i] = -30.0f + 12.0f * std::sin (0.11f * x + 0.3f * static_cast<float> (frame)) + 3.0f * random.nextFloat();
            s.outputDb[i] = s.inputDb[i] - 4.0f - 2.0f * random.nextFloat();
            s.reductionDb[i] = (i % 29 == 5 ? 9.0f : 0.5f) * (1.0f + 0.3f * std::sin (0.5f * static_cast<float> (frame)));
        }
        return s;
    };

    struct Case
    {
        const char* name;
        int theme;
        float scale;
        float glow;
        int load;
        float smooth;
        bool trace, input, output, curtain;
        bool large; // a graph as wide as the largest window's, whose live layers are drawn band by band
    };
    const Case cases[] = {
        { "plain theme, every layer", 0, 1.0f, 1.0f, Orvane::adaptiveLoad, 0.3f, true, true, true, true, false },
        { "scale 2", 0, 2.0f, 1.0f, Orvane::adaptiveLoad, 0.3f, true, true, true, true, false },
        { "glass theme, strongest glow, ultra", 13, 1.0f, 2.0f, Orvane::ultraLoad, 0.0f, true, true, true, true, false },
        { "ice theme, no glow, eco", 14, 1.0f, 0.0f, Orvane::ecoLoad, 1.0f, true, true, true, true, false },
        { "mandala", 15, 1.0f, 1.0f, Orvane::adaptiveLoad, 0.5f, true, true, true, true, false },
        { "curtain and trace only", 12, 1.0f, 1.2f, Orvane::adaptiveLoad, 0.3f, true, false, false, true, false },
        { "spectra only", 4, 2.0f, 0.7f, Orvane::adaptiveLoad, 0.8f, false, true, true, false, false },
        { "large graph, drawn band by band", 0, 1.0f, 1.0f, Orvane::adaptiveLoad, 0.3f, true, true, true, true, true },
        { "large graph, glass theme, ultra", 13, 1.0f, 1.5f, Orvane::ultraLoad, 0.6f, true, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        look.applyTheme (c.theme, OrvaneTheme::getAllThemes()[static_cast<size_t> (c.theme)].c12);
        look.glowAmount = c.glow;
        lights (true);
        auto& settings = ProcessorAccess::settings (*processor);
        settings.outputPeakTrace = c.trace;
        settings.liveInputSpectrum = c.input;
        settings.processedOutputSpectrum = c.output;
        settings.suppressionCurtain = c.curtain;
        settings.visualLoad = c.load;
        processor->getValueTreeState().getParameter (Orvane::parameterId (Orvane::Param::curveSmooth))->setValueNotifyingHost (c.smooth);
        const int width = c.large ? kLargeViewWidth : kViewWidth, height = c.large ? kLargeViewHeight : kViewHeight;
        view->setBounds (0, 0, width, height);

        juce::Image window;
        double nowMs = 1000.0;
        int partialFrames = 0;
        for (int frame = 0; frame < 30; ++frame)
        {
            // Mid-way the lights go off and on again (the editor's frame repaints the view
            // when they switch), and the window is resized.
            if (frame == 12 || frame == 15)
            {
                lights (frame == 15);
                view->repaint();
            }
            if (frame == 20)
                view->setBounds (0, 0, width - 40, height + 20);

            const auto bounds = view->getLocalBounds();
            const int w = static_cast<int> (c.scale) * bounds.getWidth(), h = static_cast<int> (c.scale) * bounds.getHeight();
            if (window.getWidth() != w || window.getHeight() != h)
            {
                window = juce::Image (juce::Image::ARGB, w, h, true);
                paintInto (window, c.scale, bounds);
                recorder->take (bounds);
            }

            nowMs += 1000.0 / 60.0;
            view->tickDisplayMotion (liveSnapshot (frame), nowMs);
            const auto areas = recorder->take (bounds);
            if (! areas.isEmpty() && ! areas.containsRectangle (bounds))
                ++partialFrames;
            paintInto (window, c.scale, areas);

            juce::Image fresh (juce::Image::ARGB, w, h, true);
            paintInto (fresh, c.scale, bounds);
            ASSERT_LE (worstDifference (window, fresh), 1) << c.name << ", frame " << frame;
        }
        EXPECT_GE (partialFrames, 15) << c.name;

        // A faster frame clock draws them on every other frame: what moved on a frame it
        // skipped is drawn with a later one, also when nothing moves after it.
        const auto last = liveSnapshot (30);
        for (int frame = 0; frame < 300; ++frame)
        {
            nowMs += 1000.0 / 144.0;
            view->tickDisplayMotion (last, nowMs);
        }
        view->tickDisplayMotion (last, nowMs + 20.0);
        paintInto (window, c.scale, recorder->take (view->getLocalBounds()));
        juce::Image fresh (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        paintInto (fresh, c.scale, view->getLocalBounds());
        EXPECT_LE (worstDifference (window, fresh), 1) << c.name << ", settled";

        // Something else (a hover, an edit, a new backdrop) repaints the whole view on a frame
        // the faster clock skipped, while the curves swing up and down: later live frames
        // repaint from where that paint left them.
        for (int frame = 0; frame < 24; ++frame)
        {
            nowMs += 1000.0 / 144.0;
            view->tickDisplayMotion (liveSnapshot (frame % 4 < 2 ? 40 : 50), nowMs);
            if (frame % 6 == 3)
                view->repaint();
            paintInto (window, c.scale, recorder->take (view->getLocalBounds()));
        }
        view->tickDisplayMotion (last, nowMs + 20.0);
        paintInto (window, c.scale, recorder->take (view->getLocalBounds()));
        paintInto (fresh, c.scale, view->getLocalBounds());
        EXPECT_LE (worstDifference (window, fresh), 1) << c.name << ", after whole repaints";
    }

    host.removeChildComponent (view.get());
}
