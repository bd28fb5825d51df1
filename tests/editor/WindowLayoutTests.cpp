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
    ASSERT_EQ (e().getWidth(), 1140);
    ASSERT_EQ (e().getHeight(), 660);

    const std::vector<std::pair<juce::Component*, Rect>> expected {
        { &inside().wordmark, QuenmarkBrand::kWordmarkGlowRoom.addedTo (Rect (38, 12, 122, 35)) },
        { &inside().logoButton, QuenmarkBrand::kLogoGlowRoom.addedTo (Rect (166, 15, 138, 28)) },
        { &inside().undoButton, { 521, 16, 42, 26 } },
        { &inside().redoButton, { 566, 16, 42, 26 } },
        { &inside().themeBox, { 613, 16, 152, 26 } },
        { &inside().glowButton, { 770, 16, 54, 26 } },
        { &inside().glowSlider, { 826, 12, 70, 35 } },
        { &inside().hardButton, { 900, 16, 40, 26 } },
        { &inside().deltaButton, { 944, 16, 58, 26 } },
        { &inside().autoButton, { 1006, 16, 42, 26 } },
        { &inside().bypassButton, { 1052, 16, 54, 26 } },
        { &inside().initButton, { 38, 52, 50, 23 } },
        { &inside().presetBox, { 94, 52, 250, 23 } },
        { &inside().saveButton, { 349, 52, 50, 23 } },
        { &inside().abButton, { 407, 52, 58, 23 } },
        { &inside().copyAbButton, { 469, 52, 42, 23 } },
        { &inside().manualButton, { 904, 52, 66, 23 } },
        { &inside().tipsButton, { 975, 52, 48, 23 } },
        { &inside().settingsButton, { 1028, 52, 74, 23 } },
        { &inside().analyzerView, { 30, 90, 922, 392 } },
        { &inside().inMeter, { 983, 118, 28, 364 } },
        { &inside().grMeter, { 1032, 118, 26, 364 } },
        { &inside().outMeter, { 1062, 118, 28, 364 } },
        { &inside().knobs[0], { 44, 502, 94, 94 } },
        { &inside().settingsOverlay, { 0, 0, 1140, 660 } },
        { &inside().manualOverlay, { 0, 0, 1140, 660 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getBounds().toString() << " expected " << bounds.toString();

    for (int k = 1; k < OrvaneAudioProcessorEditor::kNumKnobs; ++k)
    {
        const auto& knob = inside().knobs[(size_t) k];
        EXPECT_EQ (knob.getWidth(), 78);
        EXPECT_EQ (knob.getHeight(), 78);
        EXPECT_EQ (knob.getY(), 510);
        EXPECT_EQ (knob.getBounds().getCentreX(), 204 + (k - 1) * 105) << k;
    }
}

TEST_F (EditorTest, LayoutAtTheSizeLimits)
{
    e().setSize (860, 500);
    // Narrower than 860 / 7 = 122, so that UNDO stays clear of the logo.
    EXPECT_EQ (inside().themeBox.getWidth(), 104);
    EXPECT_EQ (inside().undoButton.getWidth(), 34);
    EXPECT_EQ (inside().redoButton.getWidth(), 34);
    EXPECT_EQ (inside().presetBox.getWidth(), 250);
    EXPECT_EQ (inside().analyzerView.getHeight(), 232);
    EXPECT_EQ (inside().inMeter.getHeight(), 204);
    EXPECT_EQ (inside().knobs[0].getWidth(), 71);
    EXPECT_EQ (inside().knobs[1].getWidth(), 70);
    EXPECT_EQ (inside().knobs[2].getX() - inside().knobs[1].getX(), 76);

    e().setSize (1920, 1200);
    EXPECT_EQ (inside().bypassButton.getBounds(), Rect (1832, 16, 54, 26));
    EXPECT_EQ (inside().analyzerView.getBounds(), Rect (30, 90, 1702, 932));
    EXPECT_EQ (inside().knobs[0].getBounds(), Rect (44, 1042, 94, 94));
    EXPECT_EQ (inside().settingsOverlay.getBounds(), Rect (0, 0, 1920, 1200));

    // Where a host ignores the limits.
    for (const auto& [width, historyWidth] : { std::pair { 979, 34 }, { 980, 42 } })
    {
        e().setSize (width, 660);
        EXPECT_EQ (inside().undoButton.getWidth(), historyWidth) << width;
    }
    e().setSize (790, 420);
    EXPECT_EQ (inside().themeBox.getWidth(), 114);
    EXPECT_EQ (inside().analyzerView.getHeight(), 175);
    EXPECT_EQ (inside().inMeter.getHeight(), 147);
}

TEST_F (EditorTest, NoControlOverlapsAnotherAtAnySizeWithinTheLimits)
{
    std::vector<std::pair<const char*, juce::Component*>> controls {
        { "wordmark", &inside().wordmark },
        { "logo", &inside().logoButton },
        { "undo", &inside().undoButton },
        { "redo", &inside().redoButton },
        { "theme", &inside().themeBox },
        { "glow", &inside().glowButton },
        { "glow slider", &inside().glowSlider },
        { "hard", &inside().hardButton },
        { "delta", &inside().deltaButton },
        { "auto", &inside().autoButton },
        { "bypass", &inside().bypassButton },
        { "init", &inside().initButton },
        { "presets", &inside().presetBox },
        { "save", &inside().saveButton },
        { "a/b", &inside().abButton },
        { "a>b", &inside().copyAbButton },
        { "manual", &inside().manualButton },
        { "tips", &inside().tipsButton },
        { "settings", &inside().settingsButton },
        { "analyzer", &inside().analyzerView },
        { "in", &inside().inMeter },
        { "gr", &inside().grMeter },
        { "out", &inside().outMeter },
    };
    for (auto& knob : inside().knobs)
        controls.push_back ({ "knob", &knob });

    std::vector<std::pair<int, int>> sizes;
    using Editor = OrvaneAudioProcessorEditor;
    for (int w = Editor::kMinWidth; w <= Editor::kMaxWidth; ++w)
        for (const auto h : { Editor::kMinHeight, Editor::kInitialHeight, Editor::kMaxHeight })
            sizes.push_back ({ w, h });
    for (int h = Editor::kMinHeight; h <= Editor::kMaxHeight; ++h)
        for (const auto w : { Editor::kMinWidth, Editor::kInitialWidth, Editor::kMaxWidth })
            sizes.push_back ({ w, h });

    int faults = 0;
    for (const auto& [w, h] : sizes)
    {
        e().setSize (w, h);
        for (size_t i = 0; i < controls.size() && faults < 10; ++i)
        {
            const auto a = controls[i].second->getBounds();
            if (! e().getLocalBounds().contains (a) || a.isEmpty())
                ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " at " << w << "x" << h;
            for (size_t j = 0; j < i; ++j)
                if (a.intersects (controls[j].second->getBounds()))
                    ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " overlaps " << controls[j].first
                                  << " " << controls[j].second->getBounds().toString() << " at " << w << "x" << h;
        }
    }

    // The theme menu gives up only what the row lacks, and every theme's name still fits in it
    // (the label's text area is 30 px narrower than the box).
    e().setSize (860, 500);
    EXPECT_EQ (inside().undoButton.getX(), inside().logoButton.getRight() + 1);
    for (int item = 0; item < inside().themeBox.getNumItems(); ++item)
    {
        inside().themeBox.setSelectedItemIndex (item, juce::dontSendNotification);
        const auto font = look().getComboBoxFont (inside().themeBox);
        EXPECT_LE (font.getStringWidthFloat (inside().themeBox.getText().toUpperCase()), (float) inside().themeBox.getWidth() - 30.0f)
            << inside().themeBox.getText();
    }
    e().setSize (900, 500);
    EXPECT_EQ (inside().themeBox.getWidth(), 900 / 7);
}

TEST_F (EditorTest, TheWindowFitsTheScreensWorkArea)
{
    // A 1920 x 1200 screen with a 32 px panel; the window's title bar and notice take 56 px.
    const juce::Rectangle<int> workArea (0, 32, 1920, 1168);
    const juce::BorderSize<int> chrome (26 + 30, 0, 0, 0);
    inside().fitWindowToWorkArea (workArea, chrome);

    auto* limits = e().getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMaximumHeight(), 1168 - 56);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    EXPECT_EQ (e().getHeight(), 660);

    // Resizing stops at the work area.
    e().setBoundsConstrained ({ 0, 0, 1920, 1200 });
    EXPECT_EQ (e().getHeight(), 1168 - 56);

    // A small screen shrinks an editor that would not fit, but never below the smallest size.
    inside().fitWindowToWorkArea ({ 0, 0, 1366, 700 }, chrome);
    EXPECT_EQ (e().getHeight(), 700 - 56);
    EXPECT_LE (e().getWidth(), 1366);
    inside().fitWindowToWorkArea ({ 0, 0, 800, 480 }, chrome);
    EXPECT_EQ (e().getWidth(), OrvaneAudioProcessorEditor::kMinWidth);
    EXPECT_EQ (e().getHeight(), OrvaneAudioProcessorEditor::kMinHeight);
}
} // namespace
