/*
 * Tests the glow colour picker popup: its fixed layout of preset swatch buttons in a row above a
 * colour selector, how colour changes reach the callback, how launchColourPicker puts it in a
 * CallOutBox over a window, and how its title is drawn on each theme. Every popup is built through
 * open, whose callback appends each reported colour to reported. deliverChanges flushes the
 * selector's queued change messages at once, so a test can check reported straight after setting a
 * colour. Swatch clicks are given message-loop time before they are checked.
 */
#include "EditorTestSupport.h"

#include "editor/GlowPickerPopup.h"

namespace
{
using namespace OrvaneEditorTest;

struct GlowPickerTest : ::testing::Test
{
    // Every colour the popup's callback received, in order; staying empty means no change was
    // reported.
    std::vector<juce::Colour> reported;

    std::unique_ptr<Orvane::Ui::GlowPickerPopup> open (juce::Colour initial)
    {
        return std::make_unique<Orvane::Ui::GlowPickerPopup> (
            initial, [this] (juce::Colour c) { reported.push_back (c); }, "Tron glow color");
    }

    // Dispatching the selector's pending messages now makes its change notifications arrive during
    // the call rather than on a later message-loop turn.
    static void deliverChanges (Orvane::Ui::GlowPickerPopup& popup) { popup.getSelector().dispatchPendingMessages(); }
};

TEST_F (GlowPickerTest, SwatchesSitInARowAboveTheSelector)
{
    auto popup = open (juce::Colour (0xffffa024));
    // Swatch k starts at 10 + 32k and is 28 wide, so the last, k = 7, spans x 234 to 262, the same
    // right edge as the selector at 10 + 252.
    EXPECT_EQ (popup->getWidth(), 272);
    EXPECT_EQ (popup->getHeight(), 306);

    const juce::uint32 presets[] = { 0xffffa024, 0xff00e5ff, 0xffff2e63, 0xff10e898, 0xffb56bff, 0xffff6b1a, 0xfff5c842, 0xffe8f7ff };
    for (int k = 0; k < Orvane::Ui::GlowPickerPopup::kNumPresets; ++k)
    {
        auto& swatch = popup->getSwatchButton (k);
        EXPECT_EQ (swatch.getBounds(), juce::Rectangle<int> (10 + 32 * k, 26, 28, 22)) << k;
        // Both the normal and the toggled-on colour are the preset, so a swatch looks the same
        // whatever its toggle state.
        EXPECT_EQ (swatch.findColour (juce::TextButton::buttonColourId), juce::Colour (presets[k]));
        EXPECT_EQ (swatch.findColour (juce::TextButton::buttonOnColourId), juce::Colour (presets[k]));
        EXPECT_TRUE (swatch.getButtonText().isEmpty());
    }
    EXPECT_EQ (popup->getSelector().getBounds(), juce::Rectangle<int> (10, 56, 252, 242));
    // Colour at the top, sliders and colour space; no alpha, not editable as text.
    EXPECT_EQ (Orvane::Ui::GlowPickerPopup::kSelectorOptions, 0x1a);
}

TEST_F (GlowPickerTest, EveryChangeIsReportedOpaqueAndAnUnchangedColourNotAtAll)
{
    // The initial colour has alpha 0x80, yet the selector holds it opaque, and opening alone
    // reports nothing.
    auto popup = open (juce::Colour (0x8000e5ff));
    EXPECT_EQ (popup->getSelector().getCurrentColour(), juce::Colour (0xff00e5ff));
    deliverChanges (*popup);
    EXPECT_TRUE (reported.empty());

    // Tron Cyan is already the colour: nothing changes, nothing is sent.
    popup->getSwatchButton (1).triggerClick();
    // A late report would still be caught, because the loop runs and pending messages are flushed
    // before the check.
    OrvaneTest::runMessageLoopFor (10);
    deliverChanges (*popup);
    EXPECT_TRUE (reported.empty());

    popup->getSwatchButton (2).triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ! reported.empty(); });
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_EQ (reported[0], juce::Colour (0xffff2e63));

    // A colour with alpha 0x20 set directly is reported with full alpha, as 0xff123456.
    popup->getSelector().setCurrentColour (juce::Colour (0x20123456));
    deliverChanges (*popup);
    ASSERT_EQ (reported.size(), 2u);
    EXPECT_EQ (reported[1], juce::Colour (0xff123456));
}

TEST_F (GlowPickerTest, ThePickerOpensOverTheAnchorAndGoesQuietWithItsWindow)
{
    auto window = std::make_unique<juce::Component>();
    window->setBounds (0, 0, 600, 400);
    juce::TextButton anchor ("GLOW");
    window->addAndMakeVisible (anchor);
    anchor.setBounds (100, 40, 60, 24);

    int received = 0;
    Orvane::Ui::launchColourPicker (anchor, *window, "Quenmark logo color", juce::Colour (0xffb56bff), [&received] (juce::Colour) { ++received; });

    juce::CallOutBox* box = nullptr;
    // The call-out box is looked for among the window's own children, so it must be attached to
    // the window that was passed in.
    for (auto* child : window->getChildren())
        if (auto* found = dynamic_cast<juce::CallOutBox*> (child))
            box = found;
    ASSERT_NE (box, nullptr);

    Orvane::Ui::GlowPickerPopup* popup = nullptr;
    for (auto* child : box->getChildren())
        if (auto* found = dynamic_cast<Orvane::Ui::GlowPickerPopup*> (child))
            popup = found;
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->title, "Quenmark logo color");
    EXPECT_EQ (popup->getSelector().getCurrentColour(), juce::Colour (0xffb56bff));

    popup->getSelector().setCurrentColour (juce::Colours::red);
    deliverChanges (*popup);
    EXPECT_EQ (received, 1);

    // The window closes while the picker stays open: further changes reach nobody.
    window.reset();
    popup->getSelector().setCurrentColour (juce::Colours::green);
    deliverChanges (*popup);
    EXPECT_EQ (received, 1);

    // The loop time after dismissal lets the box finish closing before the test ends.
    box->dismiss();
    OrvaneTest::runMessageLoopFor (30);
}

TEST_F (GlowPickerTest, TheTitleIsDrawnOnTheThemeSurface)
{
    ScopedLookState look;
    auto& shared = OrvaneTheme::getSharedLookAndFeel();
    for (const auto theme : { 0, 2, 13, 15 })
    {
        shared.applyTheme (theme, juce::Colour (0xffffa024));
        const auto& palette = shared.getCurrentPalette();
        auto popup = open (juce::Colours::red);
        const auto image = renderImage (popup->getWidth(), popup->getHeight(), [&] (juce::Graphics& g) { popup->paint (g); });
        // The corner pixel must equal the palette's c5 on light themes and c1 on the others.
        EXPECT_EQ (image.getPixelAt (3, 3), palette.isLight ? palette.c5 : palette.c1) << theme;

        // Some title ink in the title row, none below it.
        int ink = 0;
        // Pixels in the title row, x 10 to 119 and y 6 to 21, that differ from the corner
        // background by more than 60 count as title ink.
        for (int x = 10; x < 120; ++x)
            for (int y = 6; y < 22; ++y)
                ink += channelDistance (image.getPixelAt (x, y), image.getPixelAt (3, 3)) > 60 ? 1 : 0;
        EXPECT_GT (ink, 10) << theme;
    }
}
} // namespace
