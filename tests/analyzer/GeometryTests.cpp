/*
 * Tests the plot geometry of the analyzer and the hit testing built on it. AnalyzerGeometry's free
 * functions map frequency, gain and level to plot coordinates and back, and place width handles,
 * mini-bar buttons and label boxes. SpectralAnalyzerView builds node labels and short frequency
 * texts, and uses those positions to find which part of a node lies under a point. The fixture
 * tests put nodes on a processor, read their dots through dotOf, and check that hover, cursors and
 * sub-part lookup agree with where the geometry draws things.
 */
#include "AnalyzerTestSupport.h"

#include <vector>

using namespace Orvane::Ui;
using namespace AnalyzerTest;
using namespace AnalyzerGeometry;

TEST (AnalyzerGeometry, PlotRectangleAndItsDegenerateSizes)
{
    // An 856 by 460 view leaves 46 px on the left, 32 on top, 10 on the right and 28 below, so the
    // plot is 800 by 400.
    EXPECT_EQ (plotBounds (856.0f, 460.0f), juce::Rectangle<float> (46.0f, 32.0f, 800.0f, 400.0f));
    // A view smaller than its margins gives a zero size rather than a negative one, and the origin
    // stays at 46, 32.
    EXPECT_EQ (plotBounds (40.0f, 50.0f), juce::Rectangle<float> (46.0f, 32.0f, 0.0f, 0.0f));

    // A zero-sized plot puts every node on its corner and the inverse mappings stay finite.
    const auto empty = plotBounds (40.0f, 50.0f);
    EXPECT_FLOAT_EQ (freqToX (5000.0f, empty), 46.0f);
    EXPECT_FLOAT_EQ (gainToY (-12.0f, empty), 32.0f);
    // Even with no width or height, the inverse mappings return finite values, and a point at the
    // top edge reads as +12 dB.
    EXPECT_FLOAT_EQ (xToFreq (46.5f, empty), std::pow (10.0f, 0.5f * 3.0f + 1.30103f));
    EXPECT_FLOAT_EQ (yToGain (32.0f, empty), 12.0f);
}

TEST (AnalyzerGeometry, FrequencyAndGainMappings)
{
    const auto plot = plotBounds (856.0f, 460.0f);

    // Frequencies map on a log scale over three decades, 20 Hz to 20 kHz, and are clamped outside
    // it: 19.9 Hz lands on the left edge and 48 kHz on the right.
    EXPECT_FLOAT_EQ (freqToX (20.0f, plot), 46.0f);
    EXPECT_FLOAT_EQ (freqToX (19.9f, plot), 46.0f);
    EXPECT_NEAR (freqToX (20000.0f, plot), 846.0f, 1e-3f);
    EXPECT_NEAR (freqToX (48000.0f, plot), 846.0f, 1e-3f);
    // 2 kHz lies two decades above 20 Hz, so it sits two thirds of the way across: 46 + 533.3.
    EXPECT_NEAR (freqToX (2000.0f, plot), 46.0f + 800.0f * 2.0f / 3.0f, 1e-2f);

    // xToFreq clamps as well: x 0 lies left of the plot and gives 20 Hz, and x 900 lies right of
    // it and gives 20 kHz.
    EXPECT_FLOAT_EQ (xToFreq (0.0f, plot), 20.0f);
    EXPECT_FLOAT_EQ (xToFreq (900.0f, plot), 20000.0f);
    EXPECT_NEAR (xToFreq (freqToX (1234.0f, plot), plot), 1234.0f, 0.2f);

    // Gain runs from +12 dB at the top to -12 dB at the bottom, 200 px per 12 dB, so 0 dB sits at
    // 232 and -30 dB clamps to 432.
    EXPECT_FLOAT_EQ (gainToY (12.0f, plot), 32.0f);
    EXPECT_FLOAT_EQ (gainToY (0.0f, plot), 232.0f);
    EXPECT_FLOAT_EQ (gainToY (-30.0f, plot), 432.0f);
    EXPECT_FLOAT_EQ (yToGain (10.0f, plot), 12.0f);
    EXPECT_FLOAT_EQ (yToGain (500.0f, plot), -12.0f);
    // y 132 lies 100 px above the 0 dB line, half of 200 px, so it reads as 6 dB.
    EXPECT_FLOAT_EQ (yToGain (132.0f, plot), 6.0f);

    // Level has its own scale, with 0 dB at the top; -42 reaches mid-height, which puts -84 at the
    // bottom, so -90 clamps there.
    EXPECT_FLOAT_EQ (levelToY (0.0f, plot), 32.0f);
    EXPECT_FLOAT_EQ (levelToY (-42.0f, plot), 232.0f);
    EXPECT_FLOAT_EQ (levelToY (-90.0f, plot), 432.0f);

    // A low cut sits at mid-height whatever its gain.
    EXPECT_FLOAT_EQ (nodeDot (makeNode (0, 100.0f, 9.0f), plot).y, 232.0f);
    EXPECT_FLOAT_EQ (nodeDot (makeNode (1, 100.0f, 6.0f), plot).y, 132.0f);
}

TEST (AnalyzerGeometry, WidthHandlesFollowQAndStayInsideThePlot)
{
    const auto plot = plotBounds (856.0f, 460.0f);

    // The factor is the frequency ratio from the dot to each handle: q 1 gives half an octave,
    // 2^0.5, and q 0.3 gives 1.1 octaves.
    EXPECT_FLOAT_EQ (handleSpreadFactor (8.0f), 1.0497167f);
    EXPECT_FLOAT_EQ (handleSpreadFactor (0.3f), std::exp2 (1.1f));
    EXPECT_FLOAT_EQ (handleSpreadFactor (1.0f), std::exp2 (0.5f));
    EXPECT_FLOAT_EQ (handleSpreadFactor (0.1f), std::exp2 (1.1f)); // q below its floor counts as 0.3

    // Broad node mid-plot: half an octave either side.
    const auto mid = widthHandles (makeNode (1, 1000.0f, 0.0f, 1.0f), plot);
    EXPECT_NEAR (mid.left, freqToX (1000.0f / std::sqrt (2.0f), plot), 1e-3f);
    EXPECT_NEAR (mid.right, freqToX (1000.0f * std::sqrt (2.0f), plot), 1e-3f);

    // Narrow node: pushed out to 16 px from the dot.
    const auto narrow = widthHandles (makeNode (1, 1000.0f, 0.0f, 8.0f), plot);
    // At q 8 the spread is about 0.07 octave, roughly 5.6 px on an 800 px plot spanning about 9.97
    // octaves, so the 16 px minimum takes over.
    EXPECT_NEAR (narrow.left, freqToX (1000.0f, plot) - 16.0f, 1e-3f);
    EXPECT_NEAR (narrow.right, freqToX (1000.0f, plot) + 16.0f, 1e-3f);

    // At the edges the inset band wins over the minimum distance.
    const auto top = widthHandles (makeNode (1, 20000.0f, 0.0f), plot);
    // At 20 kHz the right handle stops 4 px inside the plot's right edge, 846, rather than 16 px
    // beyond the dot.
    EXPECT_NEAR (top.right, 842.0f, 1e-3f);
    const auto bottom = widthHandles (makeNode (1, 20.0f, 0.0f), plot);
    // Likewise, at 20 Hz the left handle stops 4 px inside the left edge, 46.
    EXPECT_FLOAT_EQ (bottom.left, 50.0f);
}

TEST (AnalyzerLabels, NodeLabelsBySlotAndType)
{
    struct Case
    {
        int slot, type;
        const char* label;
    };
    // Core names appear only when slot and type match: slot 0 as type 0 is SUB, slots 1 and 2 as
    // type 1 are F1 and F2, and slot 3 as type 2 is AIR. Any other pairing takes the type letter
    // S, N or H followed by the slot plus one, and type 9 falls back to N.
    const Case cases[] = { { 0, 0, "SUB" }, { 1, 1, "F1" }, { 2, 1, "F2" }, { 3, 2, "AIR" }, { 5, 1, "N6" }, { 0, 1, "N1" }, { 3, 0, "S4" }, { 11, 2, "H12" }, { 1, 2, "H2" }, { 7, 9, "N8" } };

    for (const auto& c : cases)
        EXPECT_EQ (SpectralAnalyzerView::getNodeLabel (c.slot, makeNode (c.type, 1000.0f, 0.0f)), juce::String (c.label))
            << c.slot << " " << c.type;
}

TEST (AnalyzerLabels, ShortFrequencyText)
{
    struct Case
    {
        float hz;
        const char* text;
    };
    // From 10 kHz one decimal is shown, from 1 kHz two decimals, and below that a rounded whole
    // number. 9999.6 still takes the two-decimal branch and rounds to 10.00k; 999.4 rounds down to
    // 999 and 99.5 up to 100.
    const Case cases[] = { { 12500.0f, "12.5k" }, { 10000.0f, "10.0k" }, { 9999.6f, "10.00k" }, { 1234.0f, "1.23k" }, { 1000.0f, "1.00k" }, { 999.4f, "999" }, { 99.5f, "100" }, { 20.0f, "20" } };

    for (const auto& c : cases)
        EXPECT_EQ (SpectralAnalyzerView::formatFreqShort (c.hz), juce::String (c.text)) << c.hz;
}

//==============================================================================
using AnalyzerHitTest = AnalyzerFixture;

TEST_F (AnalyzerHitTest, MiniBarAndHandlesAreFoundWithInclusiveRadii)
{
    // Q 8 keeps both handles at their 16 px minimum, so their positions are known without the
    // spread formula.
    setNodes ({ makeNode (1, 1000.0f, 0.0f, 8.0f) });
    const auto dot = dotOf (0);
    const auto p = plot();

    // The mini-bar sits below the dot: solo to the left, bypass in the centre and delete to the
    // right.
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 15.5f, dot.y + 16.5f + 8.0f }, 0, p), SpectralAnalyzerView::partSolo);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x, dot.y + 22.5f + 8.0f }, 0, p), SpectralAnalyzerView::partBypass);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x + 15.5f, dot.y + 16.5f }, 0, p), SpectralAnalyzerView::partDelete);
    // A handle is grabbed within 10 px inclusive of its position: 26 px from the dot hits and 26.5
    // misses.
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 16.0f - 10.0f, dot.y }, 0, p), SpectralAnalyzerView::partLeftHandle);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x + 16.0f + 10.0f, dot.y }, 0, p), SpectralAnalyzerView::partRightHandle);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x + 16.0f + 10.5f, dot.y }, 0, p), SpectralAnalyzerView::partNone);
    // The dot itself is not a sub-part.
    EXPECT_EQ (view->findNodeSubPartAt (dot, 0, p), SpectralAnalyzerView::partNone);

    // Inactive nodes and slots outside the set have no parts.
    EXPECT_EQ (view->findNodeSubPartAt (dot, 1, p), SpectralAnalyzerView::partNone);
    // Slots 12 and -1 fall outside the node array and yield no part.
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x + 15.5f, dot.y + 16.5f }, 12, p), SpectralAnalyzerView::partNone);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x + 15.5f, dot.y + 16.5f }, -1, p), SpectralAnalyzerView::partNone);
}

TEST_F (AnalyzerHitTest, MiniBarFlipsAboveTheDotNearTheBottom)
{
    setNodes ({ makeNode (1, 1000.0f, -11.0f) });
    const auto dot = dotOf (0);
    // The dot lies within 34 px of the plot bottom, which leaves no room for the bar below it.
    ASSERT_GT (dot.y, plot().getBottom() - 34.0f);

    // Flipped, the bar mirrors upward: bypass now sits 22.5 px above the dot, and 22.5 px below
    // the dot is empty.
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x, dot.y - 22.5f }, 0, plot()), SpectralAnalyzerView::partBypass);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 15.5f, dot.y - 16.5f }, 0, plot()), SpectralAnalyzerView::partSolo);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x, dot.y + 22.5f }, 0, plot()), SpectralAnalyzerView::partNone);
}

TEST_F (AnalyzerHitTest, MiniBarButtonsStayInsideThePlotAtItsEdges)
{
    struct Case
    {
        Orvane::EqTargetNode node;
        const char* where;
    };
    const Case cases[] = { { makeNode (0, 20.0f, 0.0f), "low cut at 20 Hz" }, { makeNode (1, 20000.0f, 12.0f), "bell at 20 kHz, top" }, { makeNode (1, 20.0f, -12.0f), "bell at 20 Hz, bottom" }, { makeNode (2, 24.0f, 6.0f), "shelf near 20 Hz" }, { makeNode (1, 1000.0f, 0.0f), "bell mid-plot" } };
    // Each button is a circle of this radius around its centre, and the whole circle must fit
    // inside the plot.
    const auto r = AnalyzerGeometry::kMiniBarButtonRadius;

    for (const auto& c : cases)
    {
        setNodes ({ c.node });
        const auto p = plot();
        const auto bar = AnalyzerGeometry::miniBarCentres (dotOf (0), p);
        const std::pair<juce::Point<float>, int> buttons[] = { { bar.solo, SpectralAnalyzerView::partSolo },
                                                               { bar.bypass, SpectralAnalyzerView::partBypass },
                                                               { bar.remove, SpectralAnalyzerView::partDelete } };
        for (const auto& [centre, part] : buttons)
        {
            EXPECT_GE (centre.x - r, p.getX()) << c.where << " part " << part;
            EXPECT_LE (centre.x + r, p.getRight()) << c.where << " part " << part;
            EXPECT_GE (centre.y - r, p.getY()) << c.where << " part " << part;
            EXPECT_LE (centre.y + r, p.getBottom()) << c.where << " part " << part;
            // Grabbed where it is drawn.
            EXPECT_EQ (view->findNodeSubPartAt (centre, 0, p), part) << c.where;
        }
    }

    // Away from the edges the bar stays centred under the dot.
    const auto mid = AnalyzerGeometry::miniBarCentres (dotOf (0), plot());
    // The last case left the mid-plot bell in slot 0, so this checks the unshifted layout, with
    // solo 15.5 px left of bypass.
    EXPECT_EQ (mid.bypass.x, dotOf (0).x);
    EXPECT_EQ (mid.solo.x, dotOf (0).x - 15.5f);
}

TEST (AnalyzerGeometryLabels, OverlappingLabelBoxesAreMovedApartInsideThePlot)
{
    using Box = juce::Rectangle<float>;
    const Box plot (46.0f, 32.0f, 800.0f, 400.0f);
    struct Case
    {
        std::vector<Box> boxes;
        const char* what;
    };
    // In the right-edge case, x may not decrease and the right side may not pass 846, so all three
    // 36 px boxes start between 806 and 810 and can only part vertically.
    const Case cases[] = {
        { { { 300, 100, 36, 13 }, { 310, 104, 36, 13 } }, "two close" },
        { { { 310, 104, 36, 13 }, { 300, 100, 36, 13 }, { 305, 102, 36, 13 }, { 320, 100, 36, 13 } }, "four close, any order" },
        { { { 806, 40, 36, 13 }, { 808, 40, 36, 13 }, { 808, 40, 36, 13 } }, "piled at the right edge" },
        { { { 100, 40, 36, 13 }, { 400, 40, 36, 13 } }, "apart" },
    };

    for (const auto& c : cases)
    {
        auto boxes = c.boxes;
        // The boxes are moved in place, with the count passed apart from the pointer.
        AnalyzerGeometry::separateLabelBoxes (boxes.data(), (int) boxes.size(), plot);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            EXPECT_EQ (boxes[i].getWidth(), c.boxes[i].getWidth()) << c.what;
            EXPECT_LE (boxes[i].getRight(), plot.getRight()) << c.what;
            // A box only moves right or stays; its x never decreases.
            EXPECT_GE (boxes[i].getX(), c.boxes[i].getX()) << c.what;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (boxes[i].intersects (boxes[j])) << c.what << ": " << i << " and " << j;
        }
    }

    // Boxes that overlap nothing stay.
    std::vector<Box> apart { { 100, 40, 36, 13 }, { 400, 40, 36, 13 } };
    const auto before = apart;
    AnalyzerGeometry::separateLabelBoxes (apart.data(), 2, plot);
    EXPECT_EQ (apart, before);
}

TEST_F (AnalyzerHitTest, HoverFindsTheNearestDotStrictlyWithinSixteenPixels)
{
    setNodes ({ makeNode (1, 1000.0f, 0.0f), makeNode (1, 1000.0f, 0.0f), makeNode (1, 4000.0f, 3.0f) });
    const auto dot = dotOf (0);

    // Two nodes on one spot: the lower slot wins.
    view->mouseMove (event (dot + juce::Point<float> (3.0f, 0.0f)));
    // Both dots lie 3 px away, and the tie goes to slot 0.
    EXPECT_EQ (inside().hoverNode, 0);
    EXPECT_EQ (inside().hoverPart, SpectralAnalyzerView::partDot);
    EXPECT_TRUE (inside().mouseInPlot);

    // Exactly 16 px counts as outside, because the radius is strict; 15.9 px, tested next, counts
    // as inside.
    view->mouseMove (event (dotOf (2) + juce::Point<float> (0.0f, -16.0f)));
    EXPECT_EQ (inside().hoverNode, -1);
    EXPECT_EQ (inside().hoverPart, SpectralAnalyzerView::partNone);

    view->mouseMove (event (dotOf (2) + juce::Point<float> (0.0f, -15.9f)));
    EXPECT_EQ (inside().hoverNode, 2);

    // Leaving the view clears both the hover and the in-plot flag.
    view->mouseExit (event ({ 2.0f, 2.0f }));
    EXPECT_EQ (inside().hoverNode, -1);
    EXPECT_FALSE (inside().mouseInPlot);
}

TEST_F (AnalyzerHitTest, SelectedNodesMiniBarKeepsItHoveredAndSetsTheCursor)
{
    setNodes ({ makeNode (1, 1000.0f, 0.0f, 8.0f), makeNode (1, 1000.0f, 8.0f) });
    inside().selectedNode = 0;
    const auto dot = dotOf (0);

    // Over the selected node's delete button the hover stays on node 0 with the delete part, and
    // the cursor becomes a pointing hand.
    view->mouseMove (event ({ dot.x + 15.5f, dot.y + 16.5f }));
    EXPECT_EQ (inside().hoverNode, 0);
    EXPECT_EQ (inside().hoverPart, SpectralAnalyzerView::partDelete);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // 26 px right of the dot falls within the right handle's 10 px reach around its 16 px
    // position.
    view->mouseMove (event ({ dot.x + 26.0f, dot.y }));
    EXPECT_EQ (inside().hoverPart, SpectralAnalyzerView::partRightHandle);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    view->mouseMove (event (dotOf (1)));
    EXPECT_EQ (inside().hoverNode, 1);
    // A dot shows the dragging hand, and empty plot gives the default cursor.
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    view->mouseMove (event ({ 600.0f, 400.0f }));
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor());
}

TEST_F (AnalyzerHitTest, ButtonsSitInTheTitleStrip)
{
    // Detect and freeze are 56 by 18 px each, 4 px apart in the title strip. Both start off, and
    // only detect is checked for toggling on click.
    EXPECT_EQ (inside().detectButton.getBounds(), juce::Rectangle<int> (208, 5, 56, 18));
    EXPECT_EQ (inside().freezeButton.getBounds(), juce::Rectangle<int> (268, 5, 56, 18));
    EXPECT_FALSE (inside().detectButton.getToggleState());
    EXPECT_FALSE (inside().freezeButton.getToggleState());
    EXPECT_TRUE (inside().detectButton.getClickingTogglesState());
}
