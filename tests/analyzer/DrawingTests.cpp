#include "AnalyzerTestSupport.h"

#include <vector>

// What the graph draws: the panel, spectra, curtain, ceiling, nodes, markers, labels and EQ curve.

using namespace Orvane::Ui;
using namespace AnalyzerTest;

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
