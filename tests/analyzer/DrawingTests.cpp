#include "AnalyzerTestSupport.h"
#include "support/RepaintRecorder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

using namespace Orvane::Ui;
using namespace AnalyzerTest;

namespace
{
// u = 0.5 of an 800 px plot: a node here sits on whole pixels at x 446.
const float kMidHz = std::pow (10.0f, 1.5f + 1.30103f);
constexpr int kMidX = 446;
constexpr int kZeroDbY = 232;

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

// A kept layer laid over the square differs from drawing its layers one by one by rounding only.
constexpr int kForegroundTolerance = 3;

int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

class AnalyzerDrawing : public AnalyzerFixture
{
protected:
    void SetUp() override
    {
        AnalyzerFixture::SetUp();
        setNodes ({});
        ProcessorAccess::settings (*processor).liveInputSpectrum = false;
        ProcessorAccess::settings (*processor).processedOutputSpectrum = false;
        ProcessorAccess::settings (*processor).outputPeakTrace = false;
        ProcessorAccess::settings (*processor).suppressionCurtain = false;
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, kViewWidth, kViewHeight, true);
        juce::Graphics g (image);
        view->paintEntireComponent (g, true);
        return image;
    }

    juce::Colour pixel (int x, int y) { return render().getPixelAt (x, y); }

    // Paints the view over areas of a window image at a pixel scale; what lies beneath is
    // cleared first, as the window's parent paints it anew.
    void paintInto (juce::Image& image, float scale, const juce::RectangleList<int>& areas)
    {
        for (const auto& r : areas)
            image.clear (r * static_cast<int> (scale));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
    }

    // The largest difference of any channel, alpha included, over two images of one size, on
    // every step-th pixel of every step-th row.
    static int worstDifference (const juce::Image& a, const juce::Image& b, int step = 1)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); y += step)
            for (int x = 0; x < a.getWidth(); x += step)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            }
        return worst;
    }

    juce::Colour accent() const { return OrvaneTheme::getSharedLookAndFeel().glowColour; }
    void lights (bool on) { OrvaneTheme::getSharedLookAndFeel().lightsOn = on; }

    // The mandala theme, and the view in a parent that records the areas the view asks to repaint.
    RepaintRecorder& recordRepaintsInMandalaTheme (juce::Component& host)
    {
        OrvaneTheme::getSharedLookAndFeel().applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
        auto* recorder = new RepaintRecorder();
        host.setCachedComponentImage (recorder);
        host.setBounds (view->getBounds());
        host.setVisible (true);
        host.addAndMakeVisible (*view);
        return *recorder;
    }
};
} // namespace

TEST_F (AnalyzerDrawing, PanelIsTheWellGradientOfTheTheme)
{
    const auto& palette = OrvaneTheme::getAllThemes()[0];
    const auto image = render();
    // Left margin, clear of the gain labels.
    const float y = 180.0f;
    const auto expected = palette.c3.interpolatedWith (palette.c4, (y + 0.5f) / static_cast<float> (kViewHeight));
    EXPECT_TRUE (isNear (image.getPixelAt (20, static_cast<int> (y)), expected, 3)) << image.getPixelAt (20, 180).toString();
}

TEST_F (AnalyzerDrawing, SpectraAndCurtainShowOnlyWithTheLightsOnAndTheirSettings)
{
    ProcessorAccess::settings (*processor).liveInputSpectrum = true;
    ProcessorAccess::settings (*processor).suppressionCurtain = true;
    inside().displaySnapshot = flatSnapshot (-21.0f, -30.0f, 9.0f);

    const auto empty = [this] {
        const auto saved = inside().displaySnapshot;
        inside().displaySnapshot = flatSnapshot (-90.0f, -90.0f, 0.0f);
        const auto image = render();
        inside().displaySnapshot = saved;
        return image;
    }();

    // Under the input spectrum (y 132) the fill tints the plot; the curtain tints the top (9 dB = half the height).
    const auto lit = render();
    EXPECT_NE (lit.getPixelAt (300, 300), empty.getPixelAt (300, 300));
    EXPECT_NE (lit.getPixelAt (300, 60), empty.getPixelAt (300, 60));

    lights (false);
    const auto dark = render();
    lights (true);
    inside().displaySnapshot = flatSnapshot (-90.0f, -90.0f, 0.0f);
    lights (false);
    const auto darkEmpty = render();
    EXPECT_EQ (dark.getPixelAt (300, 300), darkEmpty.getPixelAt (300, 300));
    EXPECT_EQ (dark.getPixelAt (300, 60), darkEmpty.getPixelAt (300, 60));
}

TEST_F (AnalyzerDrawing, QuietCurtainIsNotDrawn)
{
    ProcessorAccess::settings (*processor).suppressionCurtain = true;
    inside().displaySnapshot = flatSnapshot (-90.0f, -90.0f, 0.0f);
    const auto none = pixel (300, 34);
    inside().displaySnapshot.reductionDb.fill (0.08f);
    EXPECT_EQ (pixel (300, 34), none);
    inside().displaySnapshot.reductionDb.fill (0.6f);
    EXPECT_NE (pixel (300, 34), none);
}

TEST_F (AnalyzerDrawing, CeilingLineFollowsTheSetting)
{
    struct Case
    {
        float ceilingDb;
        int y;
    };
    // -14: 14/18 of the height; -3 and above: 3/18; -18 and below: the bottom minus 3 px.
    const Case cases[] = { { -14.0f, 32 + 311 }, { -1.0f, 32 + 66 }, { -30.0f, 432 - 3 } };

    for (const auto& c : cases)
    {
        ProcessorAccess::settings (*processor).adaptiveCeilingDb = c.ceilingDb;
        const auto image = render();
        // The end triangle at the plot's left edge is opaque-ish and bright; a few pixels off the line it is gone.
        EXPECT_GT (brightness (image.getPixelAt (47, c.y)), brightness (image.getPixelAt (47, c.y + 8)) + 150) << c.ceilingDb;
    }

    lights (false);
    ProcessorAccess::settings (*processor).adaptiveCeilingDb = -14.0f;
    const auto image = render();
    EXPECT_LT (std::abs (brightness (image.getPixelAt (47, 343)) - brightness (image.getPixelAt (47, 351))), 20);
}

TEST_F (AnalyzerDrawing, NodesAreDrawnAsDiscsWithTheirColourRoles)
{
    setNodes ({ {}, makeNode (1, kMidHz, 0.0f) });

    // The body is the fixed dark fill; the outline the accent (a bell in a core slot).
    auto image = render();
    EXPECT_TRUE (isNear (image.getPixelAt (kMidX, kZeroDbY + 6), juce::Colour (0xff0f1218), 2));
    EXPECT_TRUE (isNear (image.getPixelAt (kMidX + 9, kZeroDbY), accent(), 40)) << image.getPixelAt (kMidX + 9, kZeroDbY).toString();

    // Bypassed: grey outline.
    auto node = processor->getEqNodes()[1];
    node.bypassed = true;
    processor->updateEqNode (1, node, false);
    image = render();
    // The top of the ring, clear of the flat EQ curve through the dot.
    const auto grey = image.getPixelAt (kMidX, kZeroDbY - 9);
    EXPECT_LT (std::abs (grey.getRed() - grey.getBlue()), 30) << grey.toString();

    // Lights off: grey too, and no mini-bar even for the selected node.
    node.bypassed = false;
    processor->updateEqNode (1, node, false);
    inside().selectedNode = 1;
    const auto soloButton = juce::Point<int> (kMidX - 15 - 5, kZeroDbY + 16);
    image = render();
    EXPECT_TRUE (isNear (image.getPixelAt (soloButton.x, soloButton.y), juce::Colour (0xffe2e8f0), 8));
    lights (false);
    image = render();
    EXPECT_LT (brightness (image.getPixelAt (soloButton.x, soloButton.y)), 200);
    const auto dim = image.getPixelAt (kMidX, kZeroDbY - 9);
    EXPECT_LT (std::abs (dim.getRed() - dim.getBlue()), 30) << dim.toString();
}

TEST_F (AnalyzerDrawing, SoloBandDarkensWhatIsNotHeardOrTheNotch)
{
    const auto outside = juce::Point<int> (150, 300);
    const auto inside = juce::Point<int> (kMidX, 300);
    setNodes ({ {}, makeNode (1, kMidHz, 0.0f, 2.0f) });
    const auto plain = render();

    auto node = processor->getEqNodes()[1];
    node.solo = true;
    processor->updateEqNode (1, node, false);
    auto image = render();
    EXPECT_LT (brightness (image.getPixelAt (outside.x, outside.y)), brightness (plain.getPixelAt (outside.x, outside.y)));

    ProcessorAccess::settings (*processor).notchAuditionInvert = true;
    image = render();
    EXPECT_EQ (image.getPixelAt (outside.x, outside.y), plain.getPixelAt (outside.x, outside.y));
    EXPECT_LT (brightness (image.getPixelAt (inside.x, inside.y)), brightness (plain.getPixelAt (inside.x, inside.y)));
}

TEST_F (AnalyzerDrawing, CursorReadoutTagsUseTheAccent)
{
    const juce::Point<float> at (600.0f, 200.0f);
    view->mouseMove (event (at));
    const auto image = render();
    // Gain tag at the left edge, away from its text.
    EXPECT_TRUE (isNear (image.getPixelAt (5, 195), accent(), 2)) << image.getPixelAt (5, 195).toString();
    // Frequency tag under the plot, beside its text.
    EXPECT_TRUE (isNear (image.getPixelAt (581, 432 + 2 + 13), accent(), 2));

    view->mouseExit (event (at));
    EXPECT_FALSE (isNear (render().getPixelAt (5, 195), accent(), 20));
}

TEST_F (AnalyzerDrawing, MarkersShowWhileTheyLive)
{
    const auto plain = render();
    // -52.5 dB: v = 0.625, y = 282.
    constexpr int kMarkerY = 282;
    inside().markers[0] = { true, kMidHz, -52.5f, 1.0f, 2.0f };
    auto image = render();
    // The diamond sits at the marker's level, tinted ruby for a strong peak.
    const auto c = image.getPixelAt (kMidX, kMarkerY);
    const auto before = plain.getPixelAt (kMidX, kMarkerY);
    EXPECT_GT (c.getRed(), before.getRed() + 40) << c.toString();
    EXPECT_GT (c.getRed(), c.getGreen() + 40) << c.toString();

    inside().markers[0].lifeSec = 0.0f;
    EXPECT_EQ (render().getPixelAt (kMidX, kMarkerY), before);
}

TEST_F (AnalyzerDrawing, GainLabelsStayClearOfANodeOnTheLeftEdge)
{
    // Without glow only the node's body, outline and mini-bar could reach the labels.
    OrvaneTheme::getSharedLookAndFeel().glowAmount = 0.0f;
    const auto bare = render();

    // The low cut at 20 Hz sits on the left edge at 0 dB; dragged, it is drawn at its largest.
    setNodes ({ makeNode (0, 20.0f, 0.0f) });
    inside().selectedNode = 0;
    inside().hoverNode = 0;
    inside().dragNode = 0;
    const auto withNode = render();

    // Every inked pixel of the gain labels (bright on the dark well, left of the plot and of
    // the curve's stroke along its edge) is left as it was.
    int inked = 0;
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < static_cast<int> (plot().getX()) - 4; ++x)
        {
            const auto before = bare.getPixelAt (x, y);
            if (brightness (before) < 250)
                continue;
            ++inked;
            EXPECT_EQ (withNode.getPixelAt (x, y), before) << x << ", " << y;
        }
    EXPECT_GT (inked, 40);
}

TEST_F (AnalyzerDrawing, LabelsOfCloseMarkersDoNotCoverEachOther)
{
    // Bright text pixels of the labels above the diamonds (-30 dB: y = 174.9, diamond top 169.4).
    const auto labelText = [] (const juce::Image& image) {
        std::vector<juce::Point<int>> points;
        for (int y = 32; y < 168; ++y)
            for (int x = 46; x < kViewWidth - 10; ++x)
                if (brightness (image.getPixelAt (x, y)) > 600)
                    points.push_back ({ x, y });
        return points;
    };
    const auto showOnly = [this] (std::initializer_list<float> freqs) {
        inside().markers = {};
        size_t slot = 0;
        for (const auto hz : freqs)
            inside().markers[slot++] = { true, hz, -30.0f, 0.5f, 2.0f };
        return render();
    };

    // A third of an octave apart: 29 px on this plot, less than a label's width.
    const auto alone = labelText (showOnly ({ 1000.0f }));
    const auto other = labelText (showOnly ({ 1260.0f }));
    const auto both = showOnly ({ 1000.0f, 1260.0f });
    ASSERT_GT (alone.size(), 20u);

    for (const auto& p : alone)
        EXPECT_GT (brightness (both.getPixelAt (p.x, p.y)), 600) << p.toString();
    EXPECT_GE (labelText (both).size(), alone.size() + other.size() - 4);

    // Markers far apart keep their labels exactly where they were.
    const auto wide = labelText (showOnly ({ 200.0f, 5000.0f }));
    const auto left = labelText (showOnly ({ 200.0f }));
    const auto right = labelText (showOnly ({ 5000.0f }));
    EXPECT_EQ (wide.size(), left.size() + right.size());
}

TEST_F (AnalyzerDrawing, TinyAndLargeViewsPaintWithoutFault)
{
    inside().displaySnapshot = flatSnapshot (-20.0f, -25.0f, 5.0f);
    inside().markers[0] = { true, 1000.0f, -30.0f, 0.5f, 1.0f };
    setNodes ({ makeNode (0, 100.0f, 0.0f), makeNode (1, 1000.0f, 3.0f), makeNode (2, 9000.0f, -3.0f) });
    inside().selectedNode = 1;

    for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (50, 40), juce::Point<int> (400, 120), juce::Point<int> (2400, 1200) })
    {
        view->setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g (image);
            view->paintEntireComponent (g, true);
        }

        // Whatever the size, the panel covers all but its rounded corners.
        for (const auto& area : view->getOpaqueArea())
            EXPECT_EQ (image.getPixelAt (area.getCentreX(), area.getCentreY()).getAlpha(), 255) << size.x << "x" << size.y;
    }
}

TEST_F (AnalyzerDrawing, EqCurveFollowsTheAppliedNodes)
{
    const int x50Hz = static_cast<int> (AnalyzerGeometry::freqToX (50.0f, plot()));
    const auto flat = render();

    // A low cut at 20 Hz (or up to 22 Hz) lets everything through: nothing changes.
    setNodes ({ makeNode (0, 21.0f, 0.0f, 1.0f) });
    const auto open = render();
    EXPECT_EQ (open.getPixelAt (x50Hz, 431), flat.getPixelAt (x50Hz, 431));
    EXPECT_EQ (open.getPixelAt (x50Hz, kZeroDbY), flat.getPixelAt (x50Hz, kZeroDbY));

    // At 100 Hz the curve lies on the bottom edge (-12 dB) below it and leaves the 0 dB line.
    setNodes ({ makeNode (0, 100.0f, 0.0f, 1.0f) });
    const auto cut = render();
    EXPECT_GT (brightness (cut.getPixelAt (x50Hz, 431)), brightness (flat.getPixelAt (x50Hz, 431)) + 150);
    EXPECT_LT (brightness (cut.getPixelAt (x50Hz, kZeroDbY)), brightness (flat.getPixelAt (x50Hz, kZeroDbY)) - 150);

    // A bypassed node is not applied.
    auto node = processor->getEqNodes()[0];
    node.bypassed = true;
    processor->updateEqNode (0, node, false);
    EXPECT_EQ (render().getPixelAt (x50Hz, 431), flat.getPixelAt (x50Hz, 431));
}

TEST_F (AnalyzerDrawing, CachedBackdropFollowsThemeLightsAndSize)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto wellAt = [] (int theme, float y, float height) {
        const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (theme)];
        return palette.c3.interpolatedWith (palette.c4, (y + 0.5f) / height);
    };

    EXPECT_TRUE (isNear (pixel (20, 180), wellAt (0, 180.0f, kViewHeight), 3));
    look.applyTheme (2, look.glowColour);
    EXPECT_TRUE (isNear (pixel (20, 180), wellAt (2, 180.0f, kViewHeight), 3));

    // The title strip's separator takes the accent with the lights on and a fixed grey without.
    const auto litSeparator = pixel (300, 26);
    lights (false);
    EXPECT_NE (pixel (300, 26), litSeparator);
    lights (true);
    EXPECT_EQ (pixel (300, 26), litSeparator);

    // A taller view stretches the gradient.
    view->setSize (kViewWidth, 2 * kViewHeight);
    juce::Image image (juce::Image::ARGB, kViewWidth, 2 * kViewHeight, true);
    {
        juce::Graphics g (image);
        view->paintEntireComponent (g, true);
    }
    EXPECT_TRUE (isNear (image.getPixelAt (20, 180), wellAt (2, 180.0f, 2.0f * kViewHeight), 3));

    // At twice the pixel scale the backdrop is as sharp as the rest: the 0 dB line is one
    // logical pixel, two physical ones, not a blurred three. (+6 dB: clear of the flat EQ curve.)
    view->setSize (kViewWidth, kViewHeight);
    juce::Image doubled (juce::Image::ARGB, 2 * kViewWidth, 2 * kViewHeight, true);
    {
        juce::Graphics g (doubled);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        view->paintEntireComponent (g, true);
    }
    const int x = 2 * 700;
    constexpr int kSixDbY = 132;
    const auto line = doubled.getPixelAt (x, 2 * kSixDbY);
    EXPECT_EQ (doubled.getPixelAt (x, 2 * kSixDbY + 1), line);
    EXPECT_NE (doubled.getPixelAt (x, 2 * kSixDbY + 2), line);
    EXPECT_NE (doubled.getPixelAt (x, 2 * kSixDbY - 1), line);
}

TEST_F (AnalyzerDrawing, KeptLayersFollowTheirInputs)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    setNodes ({ makeNode (1, kMidHz, 0.0f) });
    inside().hoverNode = 0;

    // After each change the view, whose kept images were drawn before it, paints exactly what
    // a new view with nothing kept paints.
    const auto matchesNewView = [&] (const char* what) {
        render();
        SpectralAnalyzerView fresh (*processor);
        fresh.setBounds (view->getBounds());
        AnalyzerViewAccess (fresh).hoverNode = inside().hoverNode;
        juce::Image expected (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
        {
            juce::Graphics g (expected);
            fresh.paintEntireComponent (g, true);
        }
        juce::Image actual (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
        {
            juce::Graphics g (actual);
            view->paintEntireComponent (g, true);
        }
        int differing = 0;
        for (int y = 0; y < actual.getHeight(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                differing += actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << what;
    };

    matchesNewView ("first paint");
    look.glowColour = juce::Colour (0xff20ff40);
    matchesNewView ("accent");
    look.glowAmount = 2.0f;
    matchesNewView ("glow");
    ProcessorAccess::settings (*processor).visualLoad = Orvane::ecoLoad;
    matchesNewView ("visual load");
    processor->getValueTreeState().getParameter ("curveSmooth")->setValueNotifyingHost (1.0f);
    matchesNewView ("smoothing");
    setNodes ({ makeNode (1, kMidHz, 9.0f, 0.4f), makeNode (2, 8000.0f, -6.0f) });
    matchesNewView ("nodes");
    inside().hoverNode = 1;
    matchesNewView ("status text");
    look.applyTheme (2, look.glowColour);
    matchesNewView ("theme");
    lights (false);
    matchesNewView ("lights");
    lights (true);
    matchesNewView ("lights back on");
    view->setSize (kViewWidth - 200, kViewHeight + 100);
    matchesNewView ("size");
}

TEST_F (AnalyzerDrawing, OpaqueAreaIsPaintedOpaqueInEveryTheme)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto& themes = OrvaneTheme::getAllThemes();

    for (size_t theme = 0; theme < themes.size(); ++theme)
    {
        look.applyTheme (static_cast<int> (theme), look.glowColour);

        for (const bool on : { true, false })
        {
            lights (on);
            const auto image = render();
            const auto opaque = view->getOpaqueArea();

            // All but the corners, which show what lies beneath the panel.
            ASSERT_FALSE (opaque.isEmpty()) << theme;
            EXPECT_FALSE (opaque.containsPoint ({ 0, 0 }));
            EXPECT_FALSE (opaque.containsPoint ({ kViewWidth - 1, kViewHeight - 1 }));
            EXPECT_TRUE (opaque.containsPoint ({ 0, kViewHeight / 2 }));
            EXPECT_TRUE (opaque.containsPoint ({ kViewWidth / 2, 0 }));

            int translucent = 0;
            for (const auto& r : opaque)
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    for (int x = r.getX(); x < r.getRight(); ++x)
                        translucent += image.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;
            EXPECT_EQ (translucent, 0) << "theme " << theme << (on ? " lit" : " dark");
        }
    }
}

TEST_F (AnalyzerDrawing, KeptStatusPillAndTitleFollowTheirText)
{
    setNodes ({ makeNode (1, kMidHz, 3.0f) });
    const auto pillArea = juce::Rectangle<int> (kViewWidth - 10 - (kViewWidth - 346), 5, kViewWidth - 346, 18);
    const auto titleArea = juce::Rectangle<int> (12, 2, 192, 24);
    const auto hint = render();
    const auto same = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    inside().hoverNode = 0;
    EXPECT_FALSE (same (render(), hint, pillArea)) << "the hovered node's description";
    inside().hoverNode = -1;
    EXPECT_TRUE (same (render(), hint, pillArea));

    processor->getValueTreeState().getParameter ("deltaListen")->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (same (render(), hint, pillArea)) << "delta solo";
    processor->getValueTreeState().getParameter ("deltaListen")->setValueNotifyingHost (0.0f);

    lights (false);
    const auto dark = render();
    EXPECT_FALSE (same (dark, hint, pillArea));
    EXPECT_FALSE (same (dark, hint, titleArea));
    lights (true);
    const auto relit = render();
    EXPECT_TRUE (same (relit, hint, pillArea));
    EXPECT_TRUE (same (relit, hint, titleArea));
}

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

namespace
{
// The view with a worker drawing its backdrop, beside a view that draws everything in its paint.
class WorkerBackdrop : public AnalyzerDrawing
{
protected:
    void SetUp() override
    {
        AnalyzerDrawing::SetUp();
        view->setBackdropBuilder (&pool);
        view->keepBackdropUpToDate (false);
    }

    void TearDown() override
    {
        view->setBackdropBuilder (nullptr);
        AnalyzerDrawing::TearDown();
    }

    juce::Image paintAt (SpectralAnalyzerView& v, float scale)
    {
        juce::Image image (juce::Image::ARGB, static_cast<int> (std::ceil (static_cast<float> (v.getWidth()) * scale)),
                           static_cast<int> (std::ceil (static_cast<float> (v.getHeight()) * scale)), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        v.paintEntireComponent (g, true);
        return image;
    }

    // The largest difference of any channel between the view and one that keeps nothing.
    int differenceFromNewView (float scale)
    {
        SpectralAnalyzerView fresh (*processor);
        fresh.setBounds (view->getBounds());
        SpectralAnalyzerViewTestAccess (fresh).animPhase = SpectralAnalyzerViewTestAccess (*view).animPhase;
        return worstDifference (paintAt (*view, scale), paintAt (fresh, scale));
    }

    juce::ThreadPool pool { 1 };
};

constexpr int kCacheTolerance = 4;
} // namespace

// After each change of what the backdrop shows, the view shows the last backdrop until the
// worker's comes in, and then paints what a view drawing everything in its paint does.
TEST_F (WorkerBackdrop, PaintsAsAViewWithoutWorkerOnceItsBackdropComesIn)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    float scale = 1.0f;
    const auto expectSameOnceIn = [&] (const char* what, bool drawnOffThread = true) {
        const auto meanwhile = differenceFromNewView (scale);
        if (drawnOffThread)
        {
            EXPECT_GT (meanwhile, kCacheTolerance) << what << ": the paint drew the new backdrop itself";
        }
        view->finishBackdropBuilds();
        EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what;
    };

    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "first paint, drawn in the paint";
    view->finishBackdropBuilds();
    look.applyTheme (4, look.glowColour);
    expectSameOnceIn ("theme");
    look.glowColour = juce::Colour (0xff20ff40);
    expectSameOnceIn ("accent");
    look.glowAmount = 2.0f;
    expectSameOnceIn ("glow");

    // The unlit backdrop was drawn beside the lit one: the lights swap images at once.
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights off";
    lights (true);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights on";

    look.fontIndex = 7;
    expectSameOnceIn ("font", false);

    // During a resize the last backdrop is shown stretched until the new size's comes in; the
    // one with the lights the other way is drawn once the size has settled.
    view->setSize (kViewWidth - 120, kViewHeight + 40);
    view->keepBackdropUpToDate (true);
    expectSameOnceIn ("size");
    view->keepBackdropUpToDate (false);
    view->finishBackdropBuilds();
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights off at the new size";
    lights (true);

    scale = 2.0f;
    expectSameOnceIn ("display scale 2");
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    expectSameOnceIn ("mandala theme");
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "mandala theme, lights off";
    lights (true);
    look.applyTheme (13, OrvaneTheme::getAllThemes()[13].c12);
    expectSameOnceIn ("translucent panel", false);
}

// The EQ curve's glow in a new look (a theme's colour, the glow's own, the glow amount) or at a
// new size of the view is drawn on the worker while the old one is shown, and paints as a view without a worker once it is in;
// a new curve (a node moved) is drawn in the paint at once.
TEST_F (WorkerBackdrop, EqCurveGlowOfANewLookComesInFromTheWorker)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    setNodes ({ makeNode (0, 100.0f, 6.0f, 1.0f), makeNode (1, kMidHz, -9.0f, 2.0f) });
    for (const auto scale : { 1.0f, 2.0f })
    {
        paintAt (*view, scale);
        view->finishBackdropBuilds();
        ASSERT_LE (differenceFromNewView (scale), kCacheTolerance) << scale;

        const auto newLook = [&] (const char* what, bool offThread, const std::function<void()>& change) {
            change();
            EXPECT_GT (differenceFromNewView (scale), kCacheTolerance) << what << " at " << scale;
            EXPECT_EQ (SpectralAnalyzerViewTestAccess (*view).eqGlowAwaited(), offThread) << what << " at " << scale;
            view->finishBackdropBuilds();
            EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what << " at " << scale;
        };
        const auto theme = scale > 1.0f ? 2 : 4;
        newLook ("theme", true, [&] { look.applyTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12); });
        newLook ("accent", true, [&] { look.glowColour = juce::Colour (scale > 1.0f ? 0xffff8020 : 0xff20ff40); });
        newLook ("glow amount", true, [&] { look.glowAmount = scale > 1.0f ? 0.5f : 1.6f; });
        newLook ("a resize step", true, [&] { view->setSize (view->getWidth() - 6, view->getHeight() - 4); });

        auto node = processor->getEqNodes()[1];
        node.gain = scale > 1.0f ? 4.0f : -3.0f;
        processor->updateEqNode (1, node, false);
        EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "a node moved at " << scale;
    }
}

// A new look repaints the view's corners at once (which asks for its backdrop) and the whole view
// once the backdrop is in; while the worker is held up, it does after a few frames all the same.
TEST_F (WorkerBackdrop, NewLookRepaintsTheWholeViewOnceItsBackdropIsInOrAfterAWhile)
{
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (view->getBounds());
    host.setVisible (true);
    host.addAndMakeVisible (*view);
    const auto bounds = view->getLocalBounds();
    const auto paintAsked = [&] {
        const auto areas = recorder->take (bounds);
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
        return areas;
    };
    paintAsked();
    view->finishBackdropBuilds();
    paintAsked();

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (4, OrvaneTheme::getAllThemes()[4].c12);
    view->showNewLook();
    EXPECT_FALSE (paintAsked().containsRectangle (bounds)) << "the corners only";
    view->finishBackdropBuilds();
    EXPECT_TRUE (paintAsked().containsRectangle (bounds)) << "once the backdrop is in";

    std::atomic<bool> release { false };
    pool.addJob ([&release] { while (! release) juce::Thread::sleep (1); });
    look.applyTheme (6, OrvaneTheme::getAllThemes()[6].c12);
    view->showNewLook();
    EXPECT_FALSE (paintAsked().containsRectangle (bounds)) << "the corners only, the worker held up";
    int frames = 0;
    juce::RectangleList<int> asked;
    while (! asked.containsRectangle (bounds) && frames < 100)
    {
        view->keepBackdropUpToDate (false);
        asked.add (recorder->take (bounds));
        ++frames;
    }
    EXPECT_LT (frames, 100) << "the whole view never repainted";
    EXPECT_GT (frames, 10) << "the whole view did not wait for its backdrop";
    release = true;
    view->finishBackdropBuilds();
    host.removeChildComponent (view.get());
}

// A backdrop that comes in is shown half the view at a time in two frames, neither of them one
// that repainted the moving spectra while the next does not; the halves together show what a
// view drawing everything in its paint shows.
TEST_F (WorkerBackdrop, BackdropComesInHalfTheViewAtATime)
{
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (view->getBounds().withSizeKeepingCentre (kViewWidth + 100, kViewHeight + 100).withPosition (0, 0));
    host.setVisible (true);
    host.addAndMakeVisible (*view);
    constexpr float scale = 2.0f;
    juce::Image window;
    const auto paintInto = [&] (const juce::RectangleList<int>& areas) {
        // The view's rounded corners are translucent: what a paint leaves there is cleared first.
        for (const auto& r : areas)
            window.clear ((r.toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics g (window);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
    };

    double nowMs = 1000.0;
    const auto resizeAndShow = [&] (juce::Point<int> step, bool moving) {
        view->setSize (view->getWidth() + step.x, view->getHeight() + step.y);
        const auto bounds = view->getLocalBounds();
        window = paintAt (*view, scale);
        recorder->take (bounds);
        while (pool.getNumJobs() > 0)
            juce::Thread::sleep (1);

        juce::RectangleList<int> shown;
        int frames = 0, liveFrames = 0, liveFramesWithAHalf = 0;
        for (; frames < 6 && ! shown.containsRectangle (bounds); ++frames)
        {
            // At 120 frames a second, moving spectra repaint on every other frame.
            nowMs += 1000.0 / 120.0;
            UiSnapshot snapshot = flatSnapshot (-90.0f, -90.0f, 0.0f);
            if (moving)
                for (size_t i = 0; i < kUiDisplayPoints; ++i)
                {
                    snapshot.inputDb[i] = -30.0f + 12.0f * std::sin (0.11f * (float) i + 0.7f * (float) frames);
                    snapshot.outputDb[i] = snapshot.inputDb[i] - 4.0f;
                    snapshot.reductionDb[i] = i % 29 == 5 ? 9.0f : 0.5f;
                }
            view->tickDisplayMotion (snapshot, nowMs);
            const auto liveFrame = SpectralAnalyzerViewTestAccess (*view).lastLiveFrameMs == nowMs;
            auto all = recorder->take (bounds);
            view->keepBackdropUpToDate (false);
            const auto areas = recorder->take (bounds);
            EXPECT_FALSE (areas.containsRectangle (bounds)) << "frame " << frames << ": the whole view at once";
            liveFrames += liveFrame ? 1 : 0;
            if (liveFrame && ! areas.isEmpty())
                ++liveFramesWithAHalf;
            shown.add (areas);
            all.add (areas);
            paintInto (all);
        }
        EXPECT_TRUE (shown.containsRectangle (bounds)) << "the view shown in " << frames << " frames";
        EXPECT_LE (frames, moving ? 4 : 2);
        EXPECT_EQ (liveFrames > 0, moving);
        EXPECT_EQ (liveFramesWithAHalf, 0) << "a half shown in a frame that repainted the spectra, though the next did not";
    };

    window = paintAt (*view, scale);
    view->finishBackdropBuilds();
    resizeAndShow ({ -6, -4 }, false);
    EXPECT_LE (worstDifference (window, paintAt (*view, scale)), kCacheTolerance) << "the halves together";
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance);
    resizeAndShow ({ -10, 8 }, true);
    host.removeChildComponent (view.get());
}

// At silence the mandala's held glows step on: the square it turns in repaints and asks for the
// backdrop with the new glows, whose arrival repaints the whole view. A window repainting just
// the areas asked for shows what a view drawing everything in its paint shows, through a new
// look too.
TEST_F (WorkerBackdrop, MandalaGlowStepsRepaintTheViewWhenTheirBackdropComesIn)
{
    juce::Component host;
    auto* recorder = &recordRepaintsInMandalaTheme (host);

    const auto bounds = view->getLocalBounds();
    juce::Image window (juce::Image::ARGB, kViewWidth, kViewHeight, true);
    const auto paintAreas = [&] {
        const auto areas = recorder->take (bounds);
        for (const auto& r : areas)
            window.clear (r);
        juce::Graphics g (window);
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
        return areas;
    };
    paintAreas();
    recorder->take (bounds);
    paintAreas();

    const auto differenceFromFresh = [&] {
        SpectralAnalyzerView fresh (*processor);
        fresh.setBounds (view->getBounds());
        SpectralAnalyzerViewTestAccess (fresh).animPhase = SpectralAnalyzerViewTestAccess (*view).animPhase;
        juce::Image expected (juce::Image::ARGB, kViewWidth, kViewHeight, true);
        {
            juce::Graphics g (expected);
            fresh.paintEntireComponent (g, true);
        }
        return worstDifference (window, expected, 2);
    };

    const auto silence = flatSnapshot (-90.0f, -90.0f, 0.0f);
    double nowMs = 1000.0;
    int arrivals = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        nowMs += 1000.0 / 60.0;
        view->tickDisplayMotion (silence, nowMs);
        EXPECT_FALSE (paintAreas().containsRectangle (bounds)) << "frame " << frame << ": the mandala alone repaints";
        if (view->finishBackdropBuilds())
        {
            ++arrivals;
            EXPECT_TRUE (paintAreas().containsRectangle (bounds)) << "frame " << frame;
        }
        ASSERT_LE (differenceFromFresh(), kCacheTolerance) << "frame " << frame;
    }
    EXPECT_GE (arrivals, 2);

    // A new look holds the mandala's square with the rest of the view (its repaint in the new
    // look costs as much as the whole view's) until the backdrop is in.
    std::atomic<bool> release { false };
    pool.addJob ([&release] { while (! release) juce::Thread::sleep (1); });
    OrvaneTheme::getSharedLookAndFeel().glowAmount = 0.5f;
    view->showNewLook();
    paintAreas();
    for (int frame = 0; frame < 3; ++frame)
    {
        nowMs += 1000.0 / 60.0;
        view->tickDisplayMotion (silence, nowMs);
        view->keepBackdropUpToDate (false);
        EXPECT_FALSE (paintAreas().containsPoint (bounds.getCentre())) << "frame " << frame << " of the new look";
    }
    release = true;
    view->finishBackdropBuilds();
    EXPECT_TRUE (paintAreas().containsRectangle (bounds)) << "the new look's backdrop in";
    // The EQ curve's glow in the new look, asked for by that paint, comes in next.
    view->finishBackdropBuilds();
    paintAreas();
    EXPECT_LE (differenceFromFresh(), kCacheTolerance) << "the new look";
    host.removeChildComponent (view.get());
}

// The panel under the mandala's glows is kept while only their phase steps on. After each change
// of what the panel shows, the backdrops of the next glow steps look as a view drawing everything
// in its paint does.
TEST_F (WorkerBackdrop, PanelUnderTheMandalaGlowsIsRedrawnAfterEachChange)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    float scale = 1.0f;
    const auto stepGlowsAndCompare = [&] (const char* what) {
        for (int step = 0; step < 2; ++step)
        {
            paintAt (*view, scale);
            view->finishBackdropBuilds();
            EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what << ", glow step " << step;
            inside().animPhase = SpectralAnalyzerViewTestAccess::heldMandalaGlowPhase (inside().animPhase) + 0.3f;
        }
    };

    stepGlowsAndCompare ("mandala theme");
    look.glowColour = juce::Colour (0xff20ff40);
    stepGlowsAndCompare ("accent");
    look.glowAmount = 1.7f;
    stepGlowsAndCompare ("glow");
    look.fontIndex = 5;
    stepGlowsAndCompare ("font");
    view->setSize (kViewWidth - 90, kViewHeight + 30);
    stepGlowsAndCompare ("size");
    scale = 2.0f;
    stepGlowsAndCompare ("display scale 2");
    lights (false);
    stepGlowsAndCompare ("lights off");
    lights (true);
    stepGlowsAndCompare ("lights on again");
}
