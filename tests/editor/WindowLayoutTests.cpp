/*
 * Pins where the layout puts each control. Exact rectangles are checked at the initial 1140 x 660
 * size, and chosen widths, rows and heights at 860 x 500, 1920 x 1200 and a few sizes beyond them.
 * A sweep over the size range checks that every control stays inside the window, is not empty, and
 * overlaps no other. The last test checks the constraints fitWindowToWorkArea sets from a screen's
 * work area less the window's chrome. Each setSize is followed straight away by reads of the
 * bounds, so the checks see the layout for that size.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Where the layout puts every control, at every size the window can take.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
using Rect = juce::Rectangle<int>;

TEST_F (EditorTest, LayoutAtTheInitialSizeMatchesTheFixedRectangles)
{
    // The exact rectangles below hold only at this starting size.
    ASSERT_EQ (e().getWidth(), 1140);
    ASSERT_EQ (e().getHeight(), 660);

    const std::vector<std::pair<juce::Component*, Rect>> expected {
        { &ui().wordmark(), QuenmarkBrand::kWordmarkGlowRoom.addedTo (Rect (38, 12, 122, 35)) },
        { &ui().logo(), QuenmarkBrand::kLogoGlowRoom.addedTo (Rect (166, 15, 138, 28)) },
        { &ui().button ("UNDO"), { 521, 16, 42, 26 } },
        { &ui().button ("REDO"), { 566, 16, 42, 26 } },
        { &ui().themeMenu(), { 613, 16, 152, 26 } },
        { &ui().glowSwatch(), { 770, 16, 54, 26 } },
        { &ui().glowSlider(), { 826, 12, 70, 35 } },
        { &ui().button ("HARD"), { 900, 16, 40, 26 } },
        { &ui().button ("DELTA"), { 944, 16, 58, 26 } },
        { &ui().button ("AUTO"), { 1006, 16, 42, 26 } },
        { &ui().bypass(), { 1052, 16, 54, 26 } },
        { &ui().button ("INIT"), { 38, 52, 50, 23 } },
        { &ui().presetMenu(), { 94, 52, 250, 23 } },
        { &ui().button ("SAVE"), { 349, 52, 50, 23 } },
        { &ui().slotButton(), { 407, 52, 58, 23 } },
        { &ui().copySlotButton(), { 469, 52, 42, 23 } },
        { &ui().button ("MANUAL"), { 904, 52, 66, 23 } },
        { &ui().button ("TIPS"), { 975, 52, 48, 23 } },
        { &ui().button ("SETTINGS"), { 1028, 52, 74, 23 } },
        { &ui().graph(), { 30, 90, 922, 392 } },
        { &ui().inMeter(), { 983, 118, 28, 364 } },
        { &ui().grMeter(), { 1032, 118, 26, 364 } },
        { &ui().outMeter(), { 1062, 118, 28, 364 } },
        { &ui().knob (0), { 44, 502, 94, 94 } },
        { &ui().settingsPanel(), { 0, 0, 1140, 660 } },
        { &ui().manual(), { 0, 0, 1140, 660 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getBounds().toString() << " expected " << bounds.toString();

    // Knob 0 is the larger 94 px one above; the rest are 78 px square at y 510, with centres 105
    // px apart from 204: knob 1 at 204, knob 2 at 309, knob 3 at 414.
    for (int k = 1; k < OrvaneAudioProcessorEditor::kNumKnobs; ++k)
    {
        const auto& knob = ui().knob (k);
        EXPECT_EQ (knob.getWidth(), 78);
        EXPECT_EQ (knob.getHeight(), 78);
        EXPECT_EQ (knob.getY(), 510);
        EXPECT_EQ (knob.getBounds().getCentreX(), 204 + (k - 1) * 105) << k;
    }
}

TEST_F (EditorTest, LayoutAtTheSizeLimits)
{
    e().setSize (860, 500);
    // Undo and redo keep their width on the second row, ahead of the manual button; the theme
    // menu keeps its own.
    EXPECT_EQ (ui().themeMenu().getWidth(), 152);
    EXPECT_EQ (ui().button ("UNDO").getBounds(), Rect (532, 52, 42, 23));
    EXPECT_EQ (ui().button ("REDO").getBounds(), Rect (577, 52, 42, 23));
    EXPECT_EQ (ui().presetMenu().getWidth(), 250);
    // The analyzer takes all the height lost: 660 - 500 = 160, and 392 - 160 = 232; the input
    // meter likewise goes from 364 to 204.
    EXPECT_EQ (ui().graph().getHeight(), 232);
    EXPECT_EQ (ui().inMeter().getHeight(), 204);
    // At this width the knobs narrow and close up: knob 0 is 71 px, the others 70 px with 76 px
    // from one to the next.
    EXPECT_EQ (ui().knob (0).getWidth(), 71);
    EXPECT_EQ (ui().knob (1).getWidth(), 70);
    EXPECT_EQ (ui().knob (2).getX() - ui().knob (1).getX(), 76);

    e().setSize (1920, 1200);
    // The extra width and height go to the right-hand controls and the analyzer: 1052 + 780 =
    // 1832, 922 + 780 = 1702, 392 + 540 = 932, and knob 0 moves down from 502 to 1042.
    EXPECT_EQ (ui().bypass().getBounds(), Rect (1832, 16, 54, 26));
    EXPECT_EQ (ui().graph().getBounds(), Rect (30, 90, 1702, 932));
    EXPECT_EQ (ui().knob (0).getBounds(), Rect (44, 1042, 94, 94));
    EXPECT_EQ (ui().settingsPanel().getBounds(), Rect (0, 0, 1920, 1200));

    // Where a host ignores the limits.
    // The first row holds undo and redo from 924 px on.
    for (const auto& [width, top] : { std::pair { 923, 52 }, { 924, 16 } })
    {
        e().setSize (width, 660);
        EXPECT_EQ (ui().button ("UNDO").getY(), top) << width;
        EXPECT_EQ (ui().button ("UNDO").getWidth(), 42) << width;
    }
    e().setSize (790, 420);
    // Below 860 x 500 the theme menu gives up width, down from 152 to 114 px.
    EXPECT_EQ (ui().themeMenu().getWidth(), 114);
    EXPECT_EQ (ui().graph().getHeight(), 175);
    EXPECT_EQ (ui().inMeter().getHeight(), 147);
}

TEST_F (EditorTest, NoControlOverlapsAnotherAtAnySizeWithinTheLimits)
{
    std::vector<std::pair<const char*, juce::Component*>> controls {
        { "wordmark", &ui().wordmark() },
        { "logo", &ui().logo() },
        { "undo", &ui().button ("UNDO") },
        { "redo", &ui().button ("REDO") },
        { "theme", &ui().themeMenu() },
        { "glow", &ui().glowSwatch() },
        { "glow slider", &ui().glowSlider() },
        { "hard", &ui().button ("HARD") },
        { "delta", &ui().button ("DELTA") },
        { "auto", &ui().button ("AUTO") },
        { "bypass", &ui().bypass() },
        { "init", &ui().button ("INIT") },
        { "presets", &ui().presetMenu() },
        { "save", &ui().button ("SAVE") },
        { "a/b", &ui().slotButton() },
        { "a>b", &ui().copySlotButton() },
        { "manual", &ui().button ("MANUAL") },
        { "tips", &ui().button ("TIPS") },
        { "settings", &ui().button ("SETTINGS") },
        { "analyzer", &ui().graph() },
        { "in", &ui().inMeter() },
        { "gr", &ui().grMeter() },
        { "out", &ui().outMeter() },
    };
    for (auto* knob : ui().knobs())
        controls.push_back ({ "knob", knob });

    // Every width at three heights and every height at three widths, not the whole grid of sizes.
    std::vector<std::pair<int, int>> sizes;
    using Editor = OrvaneAudioProcessorEditor;
    for (int w = Editor::kMinWidth; w <= Editor::kMaxWidth; ++w)
        for (const auto h : { Editor::kMinHeight, Editor::kInitialHeight, Editor::kMaxHeight })
            sizes.push_back ({ w, h });
    for (int h = Editor::kMinHeight; h <= Editor::kMaxHeight; ++h)
        for (const auto w : { Editor::kMinWidth, Editor::kInitialWidth, Editor::kMaxWidth })
            sizes.push_back ({ w, h });

    // Failures stop being checked after ten, so a broken layout reports a few cases instead of
    // thousands.
    int faults = 0;
    for (const auto& [w, h] : sizes)
    {
        e().setSize (w, h);
        for (size_t i = 0; i < controls.size() && faults < 10; ++i)
        {
            const auto a = controls[i].second->getBounds();
            // Each control must lie inside the window and have some area.
            if (! e().getLocalBounds().contains (a) || a.isEmpty())
                ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " at " << w << "x" << h;
            // Each control is compared only with the ones before it, so each pair is checked once.
            for (size_t j = 0; j < i; ++j)
                if (a.intersects (controls[j].second->getBounds()))
                    ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " overlaps " << controls[j].first
                                  << " " << controls[j].second->getBounds().toString() << " at " << w << "x" << h;
        }
    }

    // Undo sits next to the logo where the first row just holds it, and every theme's name
    // fits in the menu (the label's text area is 30 px narrower than the box).
    e().setSize (924, 500);
    // At 924 px, the narrowest width with undo on the first row, it starts 1 px right of the logo.
    EXPECT_EQ (ui().button ("UNDO").getX(), ui().logo().getRight() + 1);
    e().setSize (860, 500);
    for (int item = 0; item < ui().themeMenu().getNumItems(); ++item)
    {
        ui().themeMenu().setSelectedItemIndex (item, juce::dontSendNotification);
        const auto font = look().getComboBoxFont (ui().themeMenu());
        // The name is measured upper-cased, as the menu shows it, against the box width less 30
        // px.
        EXPECT_LE (font.getStringWidthFloat (ui().themeMenu().getText().toUpperCase()), (float) ui().themeMenu().getWidth() - 30.0f)
            << ui().themeMenu().getText();
    }
    e().setSize (900, 500);
    // At 900 px wide the theme menu also keeps its full 152 px.
    EXPECT_EQ (ui().themeMenu().getWidth(), 152);
}

TEST_F (EditorTest, TheWindowFitsTheScreensWorkArea)
{
    // A 1920 x 1200 screen with a 32 px panel; the window's title bar and notice take 56 px.
    const juce::Rectangle<int> workArea (0, 32, 1920, 1168);
    // Only the top border is set: 26 + 30 = 56 px taken off the work area's height.
    const juce::BorderSize<int> chrome (26 + 30, 0, 0, 0);
    inside().fitWindowToWorkArea (workArea, chrome);

    auto* limits = e().getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The largest height is the work area less the chrome, 1168 - 56 = 1112; the width can use all
    // 1920 px.
    EXPECT_EQ (limits->getMaximumHeight(), 1168 - 56);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    // 660 px already fits, so the current size is left alone.
    EXPECT_EQ (e().getHeight(), 660);

    // Resizing stops at the work area.
    e().setBoundsConstrained ({ 0, 0, 1920, 1200 });
    // Asking for 1200 px stops at 1112.
    EXPECT_EQ (e().getHeight(), 1168 - 56);

    // A small screen shrinks an editor that would not fit, but never below the smallest size.
    inside().fitWindowToWorkArea ({ 0, 0, 1366, 700 }, chrome);
    // 700 - 56 = 644 px, so the 660 px editor shrinks to fit.
    EXPECT_EQ (e().getHeight(), 700 - 56);
    EXPECT_LE (e().getWidth(), 1366);
    inside().fitWindowToWorkArea ({ 0, 0, 800, 480 }, chrome);
    EXPECT_EQ (e().getWidth(), OrvaneAudioProcessorEditor::kMinWidth);
    // Here the editor stops at the smallest size rather than the 424 px the area leaves.
    EXPECT_EQ (e().getHeight(), OrvaneAudioProcessorEditor::kMinHeight);
}
} // namespace
