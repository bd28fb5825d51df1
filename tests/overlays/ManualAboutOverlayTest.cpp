/*
 * Tests the manual and about overlay: its start state, how its card, tabs, viewport and canvas are
 * laid out at several window sizes, the height rules for the three pages, tab selection and
 * closing, and the painted frame, glow, portrait and page text. The fixture owns one overlay wired
 * to the shared look-and-feel, and reaches its parts through ManualAccess. renderPage and the
 * glyph helpers work on fresh overlays, so each page can be painted at any width. Some tests
 * change look() fields (light, glow, typeface, text scale) between renders, and compare pixels or
 * recorded glyph positions.
 */
#include "OverlayTestSupport.h"

#include "overlays/ManualAboutOverlay.h"

using namespace Orvane::Ui;
using namespace OrvaneOverlayTest;

namespace
{
using Tab = ManualAboutOverlay::Tab;

class ManualOverlayTest : public OverlayTest
{
protected:
    // The look-and-feel is attached after the base set-up and detached before the base tear-down,
    // so the overlay does not hold it across the base fixture's own steps.
    void SetUp() override
    {
        OverlayTest::SetUp();
        overlay.setLookAndFeel (&look());
    }

    void TearDown() override
    {
        overlay.setLookAndFeel (nullptr);
        OverlayTest::TearDown();
    }

    // A fresh access object on each call, so every read sees the overlay's current state.
    ManualAccess inside() { return ManualAccess (overlay); }

    // The selection flags in tab order, which lets a test compare all three at once against a
    // literal.
    std::vector<bool> selectedTabs()
    {
        return { inside().tabButtons[0].selected, inside().tabButtons[1].selected, inside().tabButtons[2].selected };
    }

    ManualAboutOverlay overlay;
};

// A page canvas of its own at a width, painted onto a transparent image.
juce::Image renderPage (Tab tab, int width, bool withPortrait = true)
{
    // A separate overlay per call leaves the fixture's overlay untouched. The height is the larger
    // of the standard page height and the measured content. For example, page 0 at width 640 asks
    // getPageHeight for 642, which is 1360 by the height test below.
    ManualAboutOverlay source;
    auto& canvas = *ManualAccess (source).canvas;
    canvas.tab = tab;
    // An empty image makes the page draw the portrait placeholder instead of the picture.
    if (! withPortrait)
        canvas.portrait = {};
    canvas.setSize (width, juce::jmax (ManualAboutOverlay::ContentCanvas::getPageHeight (tab, width + 2),
                                       canvas.measureContentBottom (width)));
    return renderComponent (canvas);
}

// A renderer that notes every glyph drawn through it: which one, where and in which font.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    struct Glyph
    {
        int number;
        juce::Point<float> at;
        juce::Font font;
    };
    std::vector<Glyph> glyphs;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        // Only the transform's translation is kept, along with the font current at the moment of
        // drawing. The glyph is then drawn as usual, so the image still fills.
        glyphs.push_back ({ glyphNumber, { transform.getTranslationX(), transform.getTranslationY() }, getFont() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }
};

// Runs of three full stops on one line: what JUCE draws in place of text cut with an ellipsis.
// No page text has one of its own.
int countEllipses (const std::vector<GlyphRecorder::Glyph>& glyphs)
{
    // Asks each glyph's own font which glyph number "." maps to, so stops drawn in different fonts
    // are still recognised.
    const auto isStop = [] (const GlyphRecorder::Glyph& glyph) {
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        glyph.font.getGlyphPositions (".", numbers, offsets);
        return ! numbers.isEmpty() && glyph.number == numbers.getFirst();
    };

    int ellipses = 0;
    // Counts every window of three consecutive stops whose first and third share a baseline.
    // Windows overlap, so four stops in a row count as 2 and three count as 1.
    for (size_t k = 2; k < glyphs.size(); ++k)
        if (isStop (glyphs[k]) && isStop (glyphs[k - 1]) && isStop (glyphs[k - 2])
            && glyphs[k].at.y == glyphs[k - 2].at.y)
            ++ellipses;
    return ellipses;
}
} // namespace

TEST_F (ManualOverlayTest, StartsHiddenOnTopOnTheManual)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_EQ (inside().currentTab, ManualAboutOverlay::operatingManual);
    EXPECT_EQ (selectedTabs(), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (inside().tabButtons[0].label, "OPERATING MANUAL");
    EXPECT_EQ (inside().tabButtons[1].label, "ABOUT ORVANE");
    EXPECT_EQ (inside().tabButtons[2].label, "ABOUT DEVELOPER");
    // Checks that the tab buttons carry the shared component name "TAB", checked through the
    // middle one.
    EXPECT_EQ (inside().tabButtons[1].getName(), "TAB");
    EXPECT_EQ (inside().closeButton.getButtonText(), "X");
    ASSERT_NE (inside().canvas, nullptr);
    EXPECT_EQ (inside().viewport.getViewedComponent(), inside().canvas.get());
}

TEST_F (ManualOverlayTest, EmbeddedPortraitDecodes)
{
    const auto& portrait = inside().canvas->portrait;
    ASSERT_TRUE (portrait.isValid());
    // Twice the portrait box, so the page can draw it sharp on dense screens.
    EXPECT_EQ (portrait.getWidth(), 432);
    EXPECT_EQ (portrait.getHeight(), 524);
}

TEST_F (ManualOverlayTest, CardTabsViewportAndCanvasFollowTheWindow)
{
    // One window size with its expected card, tab width, viewport bounds and canvas width.
    struct Case
    {
        int width, height;
        juce::Rectangle<int> card;
        int tabWidth;
        juce::Rectangle<int> viewport;
        int canvasWidth;
    };

    const Case cases[] = {
        { 1140, 660, { 90, 26, 960, 608 }, 301, { 104, 118, 932, 486 }, 922 },
        { 860, 500, { 36, 26, 788, 448 }, 244, { 50, 118, 760, 326 }, 750 },
        { 1920, 1200, { 480, 220, 960, 760 }, 301, { 494, 312, 932, 638 }, 922 },
        { 700, 400, { 10, -15, 680, 430 }, 208, { 24, 77, 652, 308 }, 642 }, // the smallest card overhangs
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        overlay.setBounds (0, 0, c.width, c.height);
        const auto card = overlay.getCardBounds();
        EXPECT_EQ (card, c.card);
        // The close button is 26 × 26, its left edge 38 px inside the card's right edge and its
        // top 12 px below the card's top. For the 1140 × 660 card ending at 1050, that is x 1012,
        // y 38.
        EXPECT_EQ (inside().closeButton.getBounds(), juce::Rectangle<int> (card.getRight() - 38, card.getY() + 12, 26, 26));

        // Tab k starts at card.x + 20 + k · (tabWidth + 8), 50 px below the card's top, 28 px
        // tall. At 1140 × 660 tab 1 starts at 90 + 20 + 309 = 419.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (inside().tabButtons[(size_t) k].getBounds(),
                       juce::Rectangle<int> (card.getX() + 20 + k * (c.tabWidth + 8), card.getY() + 50, c.tabWidth, 28));

        EXPECT_EQ (inside().viewport.getBounds(), c.viewport);

        // The pages' standard heights hold wherever their text fits in them; a one-column page
        // (the smallest card) is as tall as its text needs.
        const int heights[] = { 1360, 1020, 670 };
        for (int k = 0; k < 3; ++k)
        {
            overlay.selectTab ((Tab) k);
            EXPECT_EQ (inside().canvas->getWidth(), c.canvasWidth);
            const auto needed = inside().canvas->measureContentBottom (c.canvasWidth);
            // Only canvases 664 px and wider must fit their text within the standard height; the
            // 642 px canvas of the smallest card may need more.
            if (c.canvasWidth >= 664)
            {
                EXPECT_LE (needed, heights[k]);
            }
            // The canvas is as tall as the largest of the standard height, the viewport height and
            // the measured text. At 1920 × 1200 the about-developer page is 670 unless its text
            // needs more, since the viewport is only 638.
            EXPECT_EQ (inside().canvas->getHeight(), std::max ({ heights[k], c.viewport.getHeight(), needed }));
        }
    }
}

TEST_F (ManualOverlayTest, PageHeightsGrowWhenTheViewportIsNarrow)
{
    struct Case
    {
        int tab, innerWidth, height;
    };
    // The cases sit on either side of each page's width threshold: 642 and 641 for pages 0 and 2,
    // 924 and 500 for page 1. The tab values 7 and -1 are outside the three pages and give 1000.
    const Case cases[] = { { 0, 642, 1360 }, { 0, 641, 1900 }, { 1, 924, 1020 }, { 1, 500, 1320 }, { 2, 642, 670 }, { 2, 641, 980 }, { 7, 924, 1000 }, { -1, 300, 1000 } };

    for (const auto& c : cases)
        EXPECT_EQ (ManualAboutOverlay::ContentCanvas::getPageHeight ((Tab) c.tab, c.innerWidth), c.height)
            << "page " << c.tab << " at " << c.innerWidth;
}

TEST_F (ManualOverlayTest, TabsSelectTheirPageAndScrollToTheTop)
{
    overlay.setBounds (0, 0, 1140, 660);
    // At 1140 × 660 the 1360-tall manual page overflows the 486-tall viewport, so only the
    // vertical bar shows.
    EXPECT_TRUE (inside().viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (inside().viewport.isHorizontalScrollBarShown());

    inside().viewport.setViewPosition (0, 400);
    ASSERT_EQ (inside().viewport.getViewPositionY(), 400);

    // onClick is called directly, with no mouse event involved.
    inside().tabButtons[2].onClick();
    EXPECT_EQ (inside().currentTab, ManualAboutOverlay::aboutDeveloper);
    EXPECT_EQ (inside().canvas->tab, ManualAboutOverlay::aboutDeveloper);
    EXPECT_EQ (selectedTabs(), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (inside().canvas->getHeight(), 670);
    EXPECT_EQ (inside().viewport.getViewPositionY(), 0);
    // Selection is shown through the tab button's own selected flag, not its toggle state, which
    // stays off.
    EXPECT_FALSE (inside().tabButtons[2].getToggleState());

    // The already selected tab still brings the page back to its top.
    inside().viewport.setViewPosition (0, 150);
    inside().tabButtons[2].onClick();
    EXPECT_EQ (inside().viewport.getViewPositionY(), 0);

    overlay.selectTab (ManualAboutOverlay::aboutPlugin);
    EXPECT_EQ (selectedTabs(), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (inside().canvas->getHeight(), 1020);
}

TEST_F (ManualOverlayTest, ClosesByItsButtonOrAPressOutsideTheCard)
{
    overlay.setBounds (0, 0, 1140, 660);
    overlay.setVisible (true);
    inside().closeButton.onClick();
    EXPECT_FALSE (overlay.isVisible());

    struct Case
    {
        juce::Point<int> point;
        bool staysOpen;
    };
    // The card spans x 90 to 1049 and y 26 to 633 here. (89, 300) is one pixel left of it, (600,
    // 634) is the first row below it, and (5, 5) is far outside. The other three points are inside
    // the card.
    const Case cases[] = { { { 89, 300 }, false }, { { 600, 634 }, false }, { { 5, 5 }, false }, { { 90, 26 }, true }, { { 400, 40 }, true }, { { 600, 620 }, true } }; // corner, header, footer

    for (const auto& c : cases)
    {
        overlay.setVisible (true);
        // mouseDown is called directly with a synthetic press at each point.
        overlay.mouseDown (pressAt (overlay, c.point));
        EXPECT_EQ (overlay.isVisible(), c.staysOpen) << c.point.toString();
    }
}

TEST_F (ManualOverlayTest, FramePaintsBackdropAndSelectedTabInTheGlowColour)
{
    overlay.setBounds (0, 0, 1140, 660);
    overlay.setVisible (true);

    auto image = renderComponent (overlay);
    // (3, 3) lies outside the card, so it shows only the backdrop, allowed to differ by 2 per
    // channel.
    EXPECT_LE (channelDistance (image.getPixelAt (3, 3), juce::Colour (0xb804070e)), 2);
    EXPECT_GT (image.getPixelAt (100, 600).getAlpha(), 0xe8) << "the card is nearly opaque glass";

    // Selected tab 0 at (110, 76, 301, 28): its fill carries the amber glow; tab 1 is plain glass.
    const auto selectedTab = renderComponent (inside().tabButtons[0]).getPixelAt (5, 20);
    const auto plainTab = renderComponent (inside().tabButtons[1]).getPixelAt (5, 20);
    // A red channel more than 40 above blue is the test for a warm, amber fill.
    EXPECT_GT (selectedTab.getRed(), selectedTab.getBlue() + 40);
    EXPECT_LE (channelDistance (plainTab, juce::Colour (0x0fffffff)), 3);

    look().lightsOn = false;
    const auto dark = renderComponent (inside().tabButtons[0]).getPixelAt (5, 20);
    // With the lights off, the selected tab must render within 3 per channel of the plain-glass
    // colour of an unselected tab.
    EXPECT_LE (channelDistance (dark, juce::Colour (0x0fffffff)), 3) << "lights off: the selected tab loses its glow";
}

TEST_F (ManualOverlayTest, TheSelectedTabsGlowFadesOutInsideIt)
{
    overlay.setBounds (0, 0, 1140, 660);
    // A render with no glow is the baseline; the same tab rendered with glow 2 is compared against
    // it pixel by pixel.
    look().glowAmount = 0.0f;
    const auto plain = renderComponent (inside().tabButtons[0]);
    look().glowAmount = 2.0f;
    const auto image = renderComponent (inside().tabButtons[0]);

    // Along the top and bottom rows and in the corners the glow has faded to nothing: cut by the
    // tab's bounds it showed as a hard-edged band. In the middle it glows.
    const auto w = image.getWidth(), h = image.getHeight();
    // The top and bottom rows are sampled at four x positions, from near each end to the middle.
    for (const auto y : { 0, h - 1 })
        for (const auto x : { 2, w / 4, w / 2, w - 3 })
            EXPECT_LE (channelDistance (image.getPixelAt (x, y), plain.getPixelAt (x, y)), 3) << x << ", " << y;
    EXPECT_LE (OrvaneThemeTest::cornerAlpha (image), 2);
    // 95 px left of the centre falls beside the label, where the glow must differ from the plain
    // render by more than 4.
    EXPECT_GT (channelDistance (image.getPixelAt (w / 2 - 95, h / 2), plain.getPixelAt (w / 2 - 95, h / 2)), 4) << "left of the label";
}

TEST_F (ManualOverlayTest, PagesEndWhereTheirLastCardEnds)
{
    // The card's left edge at x 12…13 is filled down to the page's last card, and the page is
    // empty below it. Page 2 at the default canvas keeps the standard footer card (522…580).
    for (const auto width : { 750, 922 })
    {
        for (const auto tab : { ManualAboutOverlay::operatingManual, ManualAboutOverlay::aboutPlugin,
                                ManualAboutOverlay::aboutDeveloper })
        {
            ManualAboutOverlay source;
            ManualAccess (source).canvas->tab = tab;
            // The measured bottom includes 16 px below the last card. For the about-developer page
            // at 922, 596 − 16 gives the 580 checked below.
            const auto lastCardBottom = ManualAccess (source).canvas->measureContentBottom (width) - 16;
            const auto page = renderPage (tab, width);
            const auto where = "page " + std::to_string ((int) tab) + ", width " + std::to_string (width);
            EXPECT_GT (page.getPixelAt (14, lastCardBottom - 3).getAlpha(), 0) << where;
            // Everything from two rows below the last card to the page's end must be fully
            // transparent.
            EXPECT_EQ (maximumAlpha (page, { 0, lastCardBottom + 2, page.getWidth(), page.getHeight() - lastCardBottom - 2 }), 0)
                << where;
            if (tab == ManualAboutOverlay::aboutDeveloper && width == 922)
            {
                EXPECT_EQ (lastCardBottom, 580);
            }
        }
    }
}

TEST_F (ManualOverlayTest, MissingPortraitShowsADarkFramedBox)
{
    // Portrait box (30, 26, 216, 262); below its gloss the picture or the placeholder fills it.
    const auto placeholder = renderPage (ManualAboutOverlay::aboutDeveloper, 922, false);
    // (138, 200) is the horizontal centre of the box, which spans x 30 to 245, and lies below its
    // gloss.
    EXPECT_EQ (placeholder.getPixelAt (138, 200), juce::Colour (0xff1e293b));
    // More than 20 pixels within 60 of the frame colour in a 4-px strip along the box's top edge
    // (x 28 to 247, y 24 to 27) show the frame is drawn.
    EXPECT_GT (countNear (placeholder, { 28, 24, 220, 4 }, juce::Colour (0xffff7a29), 60), 20) << "the orange frame";

    const auto withPortrait = renderPage (ManualAboutOverlay::aboutDeveloper, 922);
    EXPECT_NE (withPortrait.getPixelAt (138, 200), juce::Colour (0xff1e293b));
    // With the picture present, the same pixel differs from the placeholder and is fully opaque.
    EXPECT_EQ (withPortrait.getPixelAt (138, 200).getAlpha(), 255);
}

TEST_F (ManualOverlayTest, NarrowCanvasesReflowAndTinyOnesDrawNothing)
{
    // 104 px draws nothing and 105 px draws something, which pins the cut-off width.
    EXPECT_EQ (maximumAlpha (renderPage (ManualAboutOverlay::operatingManual, 104)), 0);
    EXPECT_GT (maximumAlpha (renderPage (ManualAboutOverlay::operatingManual, 105)), 0);

    // Page 2 keeps the portrait beside the text from 624 px, and stacks it above below that.
    const auto side = renderPage (ManualAboutOverlay::aboutDeveloper, 624, false);
    EXPECT_EQ (side.getPixelAt (60, 200), juce::Colour (0xff1e293b));
    const auto stacked = renderPage (ManualAboutOverlay::aboutDeveloper, 623, false);
    EXPECT_NE (stacked.getPixelAt (60, 200), juce::Colour (0xff1e293b));
    // At 623 the portrait is centred, so 311 is about half the width.
    EXPECT_EQ (stacked.getPixelAt (311, 150), juce::Colour (0xff1e293b)) << "the centred narrow portrait";

    // Page 0 in one column: the fourth step card sits at 50 + 3·114.
    const auto narrow = renderPage (ManualAboutOverlay::operatingManual, 663);
    // 50 + 3 · 114 + 50 = 442 falls 50 px into the fourth card, beside its left edge at x 14.
    EXPECT_GT (narrow.getPixelAt (14, 50 + 3 * 114 + 50).getAlpha(), 0);
    EXPECT_GT (narrow.getPixelAt (640, 60).getAlpha(), 0) << "one card spans the whole width";
}

TEST_F (ManualOverlayTest, EveryPageTextIsShownWholeInsideThePage)
{
    // The window's default and smallest canvases, one-column pages and a wide, tracked typeface:
    // no text is cut with an ellipsis, and every glyph lands inside the page the overlay sizes.
    constexpr int wideTrackedFont = 96;
    for (const auto fontIndex : { 0, wideTrackedFont })
    {
        look().fontIndex = fontIndex;
        for (const auto width : { 922, 750, 663, 500 })
        {
            for (const auto tab : { ManualAboutOverlay::operatingManual, ManualAboutOverlay::aboutPlugin,
                                    ManualAboutOverlay::aboutDeveloper })
            {
                ManualAboutOverlay source;
                auto& canvas = *ManualAccess (source).canvas;
                canvas.tab = tab;
                const auto bottom = canvas.measureContentBottom (width);
                canvas.setSize (width, juce::jmax (ManualAboutOverlay::ContentCanvas::getPageHeight (tab, width + 2), bottom));

                // A software image, because GlyphRecorder is a software renderer drawing straight
                // into it.
                juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true, juce::SoftwareImageType());
                GlyphRecorder recorder (image);
                {
                    juce::Graphics g (recorder);
                    canvas.paint (g);
                }

                const auto where = "font " + std::to_string (fontIndex) + ", width " + std::to_string (width) + ", page "
                                 + std::to_string ((int) tab);
                // More than 500 glyphs must be recorded, so the checks below cannot pass on a page
                // that drew little or no text.
                ASSERT_GT (recorder.glyphs.size(), 500u) << where;
                EXPECT_EQ (countEllipses (recorder.glyphs), 0) << where;

                for (const auto& glyph : recorder.glyphs)
                {
                    // Each glyph origin must lie in [0, width) across and above the measured
                    // bottom; these are glyph origins, not ink bounds.
                    EXPECT_GE (glyph.at.x, 0.0f) << where;
                    EXPECT_LT (glyph.at.x, (float) width) << where;
                    EXPECT_LT (glyph.at.y, (float) bottom) << where;
                }
            }
        }
    }
}

TEST_F (ManualOverlayTest, TheOverlayGivesAPageTheHeightItsTextNeeds)
{
    overlay.setBounds (0, 0, 1140, 660);
    overlay.selectTab (ManualAboutOverlay::aboutPlugin);
    const auto standard = inside().canvas->getHeight();
    EXPECT_GE (standard, inside().canvas->measureContentBottom (inside().canvas->getWidth()));

    // A larger text scale wraps more lines: the next paint of the overlay makes the page taller.
    look().uiTextScale = 3.0f;
    // Changing the text scale marks the kept measurement stale; the next paint re-measures it and
    // resizes the canvas.
    EXPECT_TRUE (inside().canvas->isMeasurementStale());
    renderComponent (overlay);
    EXPECT_FALSE (inside().canvas->isMeasurementStale());
    EXPECT_GT (inside().canvas->getHeight(), standard);
    // The new height equals the measured bottom, because it now exceeds the standard height.
    EXPECT_EQ (inside().canvas->getHeight(), inside().canvas->measureContentBottom (inside().canvas->getWidth()));
}

TEST_F (ManualOverlayTest, AKeptPageMeasurementFollowsEveryChange)
{
    // A canvas that measured before a change must measure as a fresh one does after it.
    ManualAboutOverlay source;
    auto& canvas = *ManualAccess (source).canvas;
    // Compares the kept canvas with a fresh overlay's canvas on the same tab at the same width. A
    // cached measurement that missed a change would differ.
    const auto measuresFresh = [&canvas] (int width) {
        ManualAboutOverlay fresh;
        ManualAccess (fresh).canvas->tab = canvas.tab;
        return canvas.measureContentBottom (width) == ManualAccess (fresh).canvas->measureContentBottom (width);
    };

    canvas.measureContentBottom (750);
    EXPECT_TRUE (measuresFresh (750)) << "unchanged";
    EXPECT_TRUE (measuresFresh (500)) << "width";
    canvas.tab = ManualAboutOverlay::aboutPlugin;
    EXPECT_TRUE (measuresFresh (500)) << "page";
    look().fontIndex = 96;
    EXPECT_TRUE (measuresFresh (500)) << "typeface";
    look().uiTextScale = 2.5f;
    EXPECT_TRUE (measuresFresh (500)) << "text scale";
    // 104 px measures 0, which matches the width at which nothing is drawn.
    EXPECT_EQ (canvas.measureContentBottom (104), 0) << "too narrow to draw";
}
