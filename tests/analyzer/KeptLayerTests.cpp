/*
 * Tests that the images the analyzer view keeps between paints are redrawn whenever their inputs
 * change. Each test changes one input, such as theme, lights, accent, glow, visual load,
 * smoothing, nodes, hover, a parameter or size, and then compares painted pixels with expected
 * colours, with a newly built view, or with an earlier render. The fixture's render, pixel and
 * lights helpers drive the painting, while the shared look-and-feel is changed in place.
 */
#include "AnalyzerTestSupport.h"

// The images the graph keeps between paints, and what makes it draw them again.

using namespace Orvane::Ui;
using namespace AnalyzerTest;

TEST_F (AnalyzerDrawing, CachedBackdropFollowsThemeLightsAndSize)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto wellAt = [] (int theme, float y, float height) {
        const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (theme)];
        // The well gradient runs from c3 at the top of the view to c4 at the bottom, sampled at
        // the pixel centre, so row 180 lies 180.5 / height of the way down; a tolerance of 3
        // allows for rounding.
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
    // The expected colour now uses twice the height, since the gradient stretches over the whole
    // view.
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
    // Row 132 is +6 dB on the plot; logical x 700 is physical x 1400.
    const int x = 2 * 700;
    constexpr int kSixDbY = 132;
    const auto line = doubled.getPixelAt (x, 2 * kSixDbY);
    // Rows 264 and 265 match while the rows on either side differ, so the line covers exactly two
    // physical rows.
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
        // A new view of the same processor keeps no images; hoverNode is copied because it lives
        // in the view, not the processor.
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
    // The accent and glow are written directly, without applyTheme, so the view has to notice them
    // through the look-and-feel alone.
    look.glowColour = juce::Colour (0xff20ff40);
    matchesNewView ("accent");
    look.glowAmount = 2.0f;
    matchesNewView ("glow");
    ProcessorAccess::settings (*processor).visualLoad = Orvane::ecoLoad;
    matchesNewView ("visual load");
    // setValueNotifyingHost takes a normalised value, so 1.0 is the top of curveSmooth's range.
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
            // Every pixel of every rectangle in the opaque area must have full alpha.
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
    // The pill ends 10 px from the right edge and is kViewWidth - 346 wide, so it always starts at
    // x 336.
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

    // Hovering a node swaps the hint for that node's description, and clearing the hover must
    // restore identical pixels.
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
    // Turning the lights back on must restore both kept images exactly, not leave the dark
    // versions in place.
    const auto relit = render();
    EXPECT_TRUE (same (relit, hint, pillArea));
    EXPECT_TRUE (same (relit, hint, titleArea));
}
