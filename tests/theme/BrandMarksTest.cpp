/*
 * Tests for the wordmark and logo marks: where and how a mouse release lands decides whether it
 * toggles the wordmark's colour, cycles the logo's style, asks for a colour picker or does
 * nothing. Painting keeps an outline and drawn images between paints; the tests check that these
 * follow each change that matters and nothing else. The fixture sizes both marks with their glow
 * room, counts picker requests and reported styles through the marks' callbacks, and sets the
 * shared look through look.lf. WordmarkAccess reads and sets the wordmark's internal state, so a
 * test can plant a marker outline or fake a hover.
 */
#include "ThemeTestSupport.h"

#include "support/BrandMarksTestAccess.h"
#include "support/RepaintRecorder.h"
#include "theme/BrandMarks.h"

#include <gtest/gtest.h>

using namespace QuenmarkBrand;
using namespace OrvaneThemeTest;

namespace
{
// A plain left or middle release acts on a mark; a right release, or a left one with ctrl held,
// asks for the colour picker instead, as the tests below check.
const auto kLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto kMiddle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
const auto kRight = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto kCtrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

class BrandMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mark's drawn size grown by the room its glow needs, so getMarkArea lies inset inside
        // the component and releases can land between the two.
        wordmark.setBounds (kWordmarkGlowRoom.addedTo (juce::Rectangle<int> (122, 35)));
        logo.setBounds (kLogoGlowRoom.addedTo (juce::Rectangle<int> (138, 28)));
        // Each callback only counts or records, so a test can tell afterwards which way a release
        // was taken.
        wordmark.onRightClick = [this] { ++wordmarkPickerRequests; };
        logo.onRightClick = [this] { ++logoPickerRequests; };
        logo.onStyleChanged = [this] (int style) { reportedStyles.push_back (style); };
    }

    // Only the release is sent: the marks act on mouseUp, so the tests need no press before it.
    static void release (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
    {
        c.mouseUp (makeMouseEvent (c, at, mods));
    }

    ScopedLookState look;
    OrvaneWordmark wordmark;
    LogoButton logo;
    int wordmarkPickerRequests = 0, logoPickerRequests = 0;
    std::vector<int> reportedStyles;
};
} // namespace

TEST_F (BrandMarks, ReleaseOutsideIsIgnored)
{
    // Pressed inside, dragged out and released: outside the component, or in the room its glow
    // has around the mark.
    const auto releaseAround = [] (juce::Component& c, juce::Rectangle<int> mark) {
        const auto m = mark.toFloat();
        // The first four points lie outside the component; the last four lie inside it but in the
        // glow room. getRight and getBottom are exclusive, so they sit one pixel past the mark.
        for (const auto at : { juce::Point<float> (-1.0f, 10.0f), juce::Point<float> (10.0f, -1.0f),
                               juce::Point<float> (200.0f, 10.0f), juce::Point<float> (10.0f, 60.0f),
                               juce::Point<float> (m.getX() - 1.0f, 12.0f), juce::Point<float> (12.0f, m.getY() - 1.0f),
                               juce::Point<float> (m.getRight(), 12.0f), juce::Point<float> (12.0f, m.getBottom()) })
            for (const auto mods : { kLeft, kRight, kCtrlLeft })
                release (c, at, mods);
    };
    releaseAround (wordmark, wordmark.getMarkArea());
    releaseAround (logo, logo.getMarkArea());

    // None of the 48 releases per mark may have toggled, cycled, reported a style or asked for a
    // picker.
    EXPECT_FALSE (WordmarkAccess (wordmark).altColourOn);
    EXPECT_EQ (logo.style, 0);
    EXPECT_TRUE (reportedStyles.empty());
    EXPECT_EQ (wordmarkPickerRequests + logoPickerRequests, 0);
}

TEST_F (BrandMarks, PlainClickTogglesTheWordmarkColour)
{
    release (wordmark, { 10.0f, 10.0f }, kLeft);
    EXPECT_TRUE (WordmarkAccess (wordmark).altColourOn);
    // One pixel in from the exclusive bottom-right corner is still inside the mark, unlike the
    // points at getRight and getBottom above.
    release (wordmark, (wordmark.getMarkArea().getBottomRight() - juce::Point<int> (1, 1)).toFloat(), kMiddle); // the mark's last pixel
    EXPECT_FALSE (WordmarkAccess (wordmark).altColourOn) << "a middle click toggles like a left one";
    EXPECT_EQ (wordmarkPickerRequests, 0);
}

TEST_F (BrandMarks, LogoClicksCycleItsTwoStyles)
{
    // Each left release moves the style 0 to 1 to 0, and onStyleChanged reports each new value in
    // order.
    release (logo, { 10.0f, 10.0f }, kLeft);
    EXPECT_EQ (logo.style, 1);
    release (logo, { 10.0f, 10.0f }, kLeft);
    EXPECT_EQ (logo.style, 0);
    EXPECT_EQ (reportedStyles, (std::vector<int> { 1, 0 }));

    // Out-of-range indices still get a name: -1 gives the first style's, 7 the second's.
    EXPECT_EQ (getLogoStyleName (-1), "Cyber Sigil");
    EXPECT_EQ (getLogoStyleName (0), "Cyber Sigil");
    EXPECT_EQ (getLogoStyleName (1), "Tribal Pulse");
    EXPECT_EQ (getLogoStyleName (7), "Tribal Pulse");
}

TEST_F (BrandMarks, RightClickOrCtrlClickAsksForTheColourPicker)
{
    // Two modifier sets times one release each gives two picker requests per mark.
    for (const auto mods : { kRight, kCtrlLeft })
    {
        release (wordmark, { 10.0f, 10.0f }, mods);
        release (logo, { 10.0f, 10.0f }, mods);
    }

    EXPECT_EQ (wordmarkPickerRequests, 2);
    EXPECT_EQ (logoPickerRequests, 2);
    EXPECT_FALSE (WordmarkAccess (wordmark).altColourOn);
    EXPECT_EQ (logo.style, 0);
    EXPECT_TRUE (reportedStyles.empty());

    // Without a handler nothing happens either way.
    wordmark.onRightClick = nullptr;
    // With no handler a right release still neither toggles the colour nor cycles the style.
    logo.onRightClick = nullptr;
    release (wordmark, { 10.0f, 10.0f }, kRight);
    release (logo, { 10.0f, 10.0f }, kRight);
    EXPECT_FALSE (WordmarkAccess (wordmark).altColourOn);
    EXPECT_EQ (logo.style, 0);
}

TEST_F (BrandMarks, FontChangeRebuildsTheOutlineOnce)
{
    look.lf.fontIndex = 0;
    look.lf.uiTextScale = 1.5f;
    wordmark.setBounds (kWordmarkGlowRoom.addedTo (juce::Rectangle<int> (122, 35)));
    renderComponent (wordmark);
    // The first paint must have built the outline at font 0 before a marker can stand in for it.
    ASSERT_FALSE (WordmarkAccess (wordmark).glyphPath.isEmpty());
    ASSERT_EQ (WordmarkAccess (wordmark).cachedFontIndex, 0);
    const auto original = WordmarkAccess (wordmark).glyphPath.getBounds();

    // Between font changes the outline is never rebuilt: a marker outline survives painting.
    juce::Path marker;
    marker.addRectangle (0.0f, 0.0f, 5.0f, 5.0f);
    // A rebuild would replace the marker, so its bounds surviving a paint show the outline was
    // kept.
    WordmarkAccess (wordmark).glyphPath = marker;
    renderComponent (wordmark);
    EXPECT_EQ (WordmarkAccess (wordmark).glyphPath.getBounds(), marker.getBounds());

    // A monospaced face lays the name out differently.
    look.lf.fontIndex = 4;
    renderComponent (wordmark);
    EXPECT_EQ (WordmarkAccess (wordmark).cachedFontIndex, 4);
    EXPECT_NE (WordmarkAccess (wordmark).glyphPath.getBounds(), marker.getBounds());
    EXPECT_NE (WordmarkAccess (wordmark).glyphPath.getBounds(), original);

    // A second marker after the rebuild must survive the next paint, so the new font is cached.
    WordmarkAccess (wordmark).glyphPath = marker;
    renderComponent (wordmark);
    EXPECT_EQ (WordmarkAccess (wordmark).glyphPath.getBounds(), marker.getBounds()) << "rebuilt once, not every paint";

    // A change of the text scale counts too, beyond a hundredth.
    look.lf.uiTextScale = 1.505f;
    // 1.505 differs from the cached 1.5 by 0.005, under a hundredth, so the marker survives; 1.2
    // differs by 0.3, so the outline is rebuilt and the cached scale updated.
    renderComponent (wordmark);
    EXPECT_EQ (WordmarkAccess (wordmark).glyphPath.getBounds(), marker.getBounds());
    look.lf.uiTextScale = 1.2f;
    renderComponent (wordmark);
    EXPECT_FLOAT_EQ (WordmarkAccess (wordmark).cachedTextScale, 1.2f);
    EXPECT_NE (WordmarkAccess (wordmark).glyphPath.getBounds(), marker.getBounds());
}

TEST_F (BrandMarks, LogoGlowFollowsTheGlowAmount)
{
    look.lf.applyTheme (0, juce::Colour (0xffffa024));
    look.lf.lightsOn = true;
    // Above the sigil and left of the name only the halo and the glow strokes reach.
    const auto glowAboveTheSigil = [this] { return maximumAlpha (renderComponent (logo), logo.getMarkArea().withSize (30, 2)); };

    look.lf.glowAmount = 1.0f;
    EXPECT_GT (glowAboveTheSigil(), 0);
    // No glow at zero glow amount, and none with lights off even at full amount.
    look.lf.glowAmount = 0.0f;
    EXPECT_EQ (glowAboveTheSigil(), 0);
    look.lf.glowAmount = 1.0f;
    look.lf.lightsOn = false;
    EXPECT_EQ (glowAboveTheSigil(), 0);

    // The name and the sigil stay visible in the dark and without glow.
    EXPECT_GT (maximumAlpha (renderComponent (logo)), 0);
}

TEST_F (BrandMarks, KeptImagesFollowEveryChange)
{
    // A mark that drew before a change must look like a mark drawing for the first time after it.
    const auto wordmarkLooksFresh = [this] {
        // A new mark given the same state has no kept image, so any stale image in the old one
        // shows as a difference.
        OrvaneWordmark fresh;
        fresh.setSize (wordmark.getWidth(), wordmark.getHeight());
        fresh.textColour = wordmark.textColour;
        fresh.shimmer = wordmark.shimmer;
        WordmarkAccess (fresh).hovered = WordmarkAccess (wordmark).hovered;
        WordmarkAccess (fresh).altColourOn = WordmarkAccess (wordmark).altColourOn;
        return imagesEqual (renderComponent (wordmark), renderComponent (fresh));
    };
    const auto logoLooksFresh = [this] {
        LogoButton fresh;
        fresh.setSize (logo.getWidth(), logo.getHeight());
        fresh.logoColour = logo.logoColour;
        fresh.shimmer = logo.shimmer;
        fresh.style = logo.style;
        return imagesEqual (renderComponent (logo), renderComponent (fresh));
    };
    const auto bothLookFresh = [&] { return wordmarkLooksFresh() && logoLooksFresh(); };

    look.lf.applyTheme (0, juce::Colour (0xffffa024));
    look.lf.lightsOn = true;
    look.lf.glowAmount = 1.0f;
    // Drawing once first gives each mark images to keep before anything changes.
    renderComponent (wordmark);
    renderComponent (logo);

    wordmark.shimmer = logo.shimmer = 1.3f;
    EXPECT_TRUE (bothLookFresh()) << "shimmer";
    WordmarkAccess (wordmark).hovered = true;
    WordmarkAccess (wordmark).altColourOn = true;
    EXPECT_TRUE (wordmarkLooksFresh()) << "hover and colour toggle";
    wordmark.textColour = juce::Colour (0xff22d3ee);
    logo.logoColour = juce::Colour (0xff22d3ee);
    logo.style = 1;
    EXPECT_TRUE (bothLookFresh()) << "colours and style";
    // Each step changes one more input and requires both marks to match fresh ones again, so a
    // kept image that ignores that input fails with the step's label.
    look.lf.applyTheme (13, juce::Colour (0xff0a84ff));
    EXPECT_TRUE (bothLookFresh()) << "theme";
    look.lf.glowAmount = 0.2f;
    EXPECT_TRUE (bothLookFresh()) << "glow amount";
    look.lf.lightsOn = false;
    EXPECT_TRUE (bothLookFresh()) << "lights";
    look.lf.lightsOn = true;
    look.lf.fontIndex = 36;
    EXPECT_TRUE (bothLookFresh()) << "font";
    wordmark.setSize (160, 40);
    logo.setSize (120, 24);
    EXPECT_TRUE (bothLookFresh()) << "size";
}

TEST_F (BrandMarks, GlowsFadeOutBeforeTheComponentsEdges)
{
    // The brightest glow (hovered, at the top of the shimmer, GLOW 200 %) on a light and a dark
    // theme: nothing is left of it along the component's outermost pixels, where a cut glow would
    // show a hard edge, while it still reaches into the room around the mark.
    look.lf.lightsOn = true;
    look.lf.glowAmount = 2.0f;
    WordmarkAccess (wordmark).hovered = true;
    // Half pi is the crest of a sine; the wordmark's value is divided by 0.85 so that 0.85 times
    // it, about 1.848 before, lands there.
    constexpr float topOfTheShimmer = juce::MathConstants<float>::halfPi;
    wordmark.shimmer = topOfTheShimmer / 0.85f;
    logo.shimmer = topOfTheShimmer;

    const auto edgeAlpha = [] (const juce::Image& image) {
        // The strongest alpha along the four one-pixel borders; up to 2 allows for rounding of a
        // glow that has faded out.
        const auto w = image.getWidth(), h = image.getHeight();
        return std::max ({ maximumAlpha (image, { 0, 0, w, 1 }), maximumAlpha (image, { 0, h - 1, w, 1 }),
                           maximumAlpha (image, { 0, 0, 1, h }), maximumAlpha (image, { w - 1, 0, 1, h }) });
    };
    const auto roomAlpha = [] (const juce::Image& image) {
        // Rows 2 to 5 lie inside the 6-pixel top room, so glow must still reach there.
        return maximumAlpha (image, { 0, 2, image.getWidth(), 4 }); // the top room, 6 px on both marks
    };

    // Theme 2 is a light palette and theme 0 a dark one.
    for (const auto theme : { 2, 0 })
    {
        look.lf.applyTheme (theme, juce::Colour (0xffffa024));
        for (auto* mark : { (juce::Component*) &wordmark, (juce::Component*) &logo })
        {
            const auto image = renderComponent (*mark);
            EXPECT_LE (edgeAlpha (image), 2) << "theme " << theme;
            EXPECT_GT (roomAlpha (image), 8) << "theme " << theme;
        }
    }
}

// A frame's shimmer phase repaints a mark only when the step it shows changes: a frame that
// asks for no repaint would have painted the very picture already on screen.
TEST_F (BrandMarks, ShimmerRepaintsOnlyWhenItsStepChanges)
{
    const auto check = [] (juce::Component& mark, const std::function<void (float)>& showShimmer) {
        juce::Component host;
        // The host takes ownership of the recorder as its cached image, so repaints the child mark
        // asks for reach it and are recorded.
        auto* recorder = new RepaintRecorder();
        host.setCachedComponentImage (recorder);
        // The host covers exactly the mark's area, so the mark's local bounds are what the
        // recorder is asked about.
        host.setBounds (mark.getBounds());
        host.setVisible (true);
        host.addAndMakeVisible (mark);
        // Paints the mark straight into an image, bypassing the host, to see what a repaint would
        // show.
        const auto render = [&mark] {
            juce::Image image (juce::Image::ARGB, mark.getWidth(), mark.getHeight(), true);
            juce::Graphics g (image);
            mark.paintEntireComponent (g, true);
            return image;
        };

        showShimmer (0.0f);
        auto shown = render();
        // Clears any repaint asked for while setting the starting phase, so the first frame is
        // judged alone.
        recorder->take (mark.getLocalBounds());
        int repaints = 0;
        constexpr int kFrames = 400;
        // 1.9 a second at 100 frames a second: more than a full turn of the wave.
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            // 400 frames of 0.019 reach a phase of 7.6, more than a full turn of 2 pi.
            showShimmer (0.019f * (float) frame);
            const auto now = render();
            // No repaint asked for: the picture must be the one last shown, or the screen would be
            // stale.
            if (recorder->take (mark.getLocalBounds()).isEmpty())
            {
                ASSERT_TRUE (imagesEqual (now, shown)) << "frame " << frame;
            }
            else
            {
                ++repaints;
                shown = now;
            }
        }
        // More than 10 repaints shows the shimmer moves; fewer than 200 shows most frames are
        // skipped.
        EXPECT_GT (repaints, 10);
        EXPECT_LT (repaints, kFrames / 2);
        // Detaches the fixture's mark before the local host goes out of scope.
        host.removeChildComponent (&mark);
    };
    check (wordmark, [this] (float phase) { wordmark.showShimmer (phase); });
    check (logo, [this] (float phase) { logo.showShimmer (phase); });
}
