#include "EditorTestSupport.h"

#include "support/OverlayTestAccess.h"

#include "analyzer/AnalyzerGeometry.h"
#include "diagnostics/DiagnosticsEngine.h"

#include <gtest/gtest.h>

// The help bubbles: what they say over each control, where they sit, and when they show.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, HoverTextsOfControls)
{
    const auto titleAt = [this] (juce::Point<int> p) { return e().resolveHoverInfo (p).first; };
    const auto centre = [] (const juce::Component& c) { return c.getBounds().getCentre(); };

    EXPECT_EQ (titleAt (centre (ui().wordmark())), "ORVANE");
    EXPECT_EQ (titleAt (centre (ui().logo())), "QUENMARK LOGO (1/2: Cyber Sigil)");
    EXPECT_EQ (titleAt (centre (ui().button ("HARD"))), "HARD / SOFT KNEE MODE");
    EXPECT_EQ (titleAt (centre (ui().bypass())), "STANDBY BYPASS (LAVA LAMP)");
    EXPECT_EQ (titleAt (centre (ui().button ("SETTINGS"))), "LIQUID GLASS SETTINGS & DIAGNOSTICS");
    EXPECT_EQ (titleAt (centre (ui().grMeter())), "RESONANCE GR METER (120-BAR GLASS)");
    EXPECT_EQ (titleAt (centre (ui().knob (9))), "MIX (PARALLEL DRY / WET)");
    EXPECT_EQ (titleAt ({ 0, 0 }), "");

    // The glow slider's region is grown by 3 px and shows the live value.
    ui().glowSlider().setValue (137.0, juce::dontSendNotification);
    EXPECT_EQ (titleAt (ui().glowSlider().getBounds().getTopLeft() - juce::Point<int> (3, 3)), "GLOW INTENSITY (137%)");

    // Knob areas reach down to 14 px above the bottom.
    const auto depthLabel = juce::Point<int> (ui().knob (0).getBounds().getCentreX(), e().getHeight() - 15);
    EXPECT_EQ (titleAt (depthLabel), "DEPTH (0-200% SUPPRESSION & OVERDRIVE)");
    EXPECT_EQ (titleAt (depthLabel.translated (0, 1)), "");

    // Readout region edges.
    const auto W = e().getWidth();
    EXPECT_EQ (titleAt ({ W - 31, 111 }), "PEAK GAIN REDUCTION (DB)");
    EXPECT_NE (titleAt ({ W - 30, 100 }), "PEAK GAIN REDUCTION (DB)");

    // Undo and redo counts.
    for (const auto value : { 0.2f, 0.4f })
    {
        setParameter (Orvane::Param::sharpness, value);
        ui().knob (1).onDragEnd();
    }
    e().undoStep();
    EXPECT_EQ (titleAt (centre (ui().button ("UNDO"))), "UNDO (1 step)");
    EXPECT_EQ (titleAt (centre (ui().button ("REDO"))), "REDO (1 step)");
    e().undoStep();
    EXPECT_EQ (titleAt (centre (ui().button ("UNDO"))), "UNDO (0 steps)");
    EXPECT_EQ (titleAt (centre (ui().button ("REDO"))), "REDO (2 steps)");
}

TEST_F (EditorTest, TipsToggleSwitchesHoverGuidance)
{
    ui().bubble().showAt ({ 300, 300 }, "TITLE", "BODY", e().getLocalBounds());
    ui().button ("TIPS").setToggleState (false, juce::dontSendNotification);
    e().setHoverGuidanceFromTips();
    EXPECT_FALSE (processor->getSettings().hoverGuidancePopouts);
    EXPECT_FALSE (ui().bubble().isVisible());
    ui().button ("TIPS").setToggleState (true, juce::dontSendNotification);
    e().setHoverGuidanceFromTips();
    EXPECT_TRUE (processor->getSettings().hoverGuidancePopouts);
}

TEST_F (EditorTest, PopoverStaysHiddenWhileTheWindowIsNotShowing)
{
    // Off screen, with guidance on and the pointer long at rest over a control.
    inside().mouseInside = true;
    inside().lastHoverPos = ui().button ("HARD").getBounds().getCentre();
    inside().hoverStartMs = 0;
    ui().bubble().showAt (inside().lastHoverPos, "OLD", "OLD", e().getLocalBounds());
    e().updateHoverPopover (100000);
    EXPECT_FALSE (ui().bubble().isVisible());
    EXPECT_TRUE (PopoverAccess (ui().bubble()).title.isEmpty());
}

TEST_F (EditorTest, PopoverSizesAndPlacesItself)
{
    auto& popover = ui().bubble();
    const auto info = e().resolveHoverInfo (ui().button ("HARD").getBounds().getCentre());
    popover.showAt (ui().button ("HARD").getBounds().getCentre(), info.first, info.second, e().getLocalBounds());
    ASSERT_TRUE (popover.isVisible());
    EXPECT_EQ (PopoverAccess (popover).title, "HARD / SOFT KNEE MODE");
    EXPECT_EQ (popover.getWidth(), 303);
    // Near the top the bubble goes below the pointer.
    EXPECT_FALSE (PopoverAccess (popover).placedAbove);
    EXPECT_EQ (popover.getY(), ui().button ("HARD").getBounds().getCentreY() + 18);
    EXPECT_GE (popover.getHeight(), 18 + 53);
}

TEST_F (EditorTest, PopoverPlacementAtTheEdges)
{
    auto& popover = ui().bubble();
    popover.showAt ({ 2, 400 }, "T", "B", e().getLocalBounds());
    EXPECT_EQ (popover.getX(), 10);
    EXPECT_EQ (PopoverAccess (popover).arrowX, 18);
    EXPECT_TRUE (PopoverAccess (popover).placedAbove);
    EXPECT_EQ (PopoverAccess (popover).title, "T");

    popover.showAt ({ 150, 150 }, "T", "B", { 0, 0, 300, 400 });
    EXPECT_EQ (popover.getWidth(), 276);

    popover.showAt ({ 150, 150 }, "", "", e().getLocalBounds());
    EXPECT_FALSE (popover.isVisible());
}

TEST_F (EditorTest, TheLogsBubbleShowsTheDiagnosticsFolderAsItIs)
{
    auto& panel = ui().settingsPanel();
    const auto [title, body] = panel.getHoverInfoAt (PanelAccess (panel).openLogsButton.getBounds().getCentre());
    const auto folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getFullPathName();

    auto& popover = ui().bubble();
    popover.showAt ({ 500, 500 }, title, body, e().getLocalBounds());

    // The folder keeps its letter case and nothing invisible is shown around it; the rest of
    // the bubble is upper-cased as always.
    EXPECT_TRUE (PopoverAccess (popover).body.contains (" " + folder + " ")) << PopoverAccess (popover).body;
    EXPECT_EQ (PopoverAccess (popover).body, "REVEALS " + folder + " IN FILE MANAGER WHERE CRASH TRACES AND REPORTS ARE STORED.");
    EXPECT_EQ (PopoverAccess (popover).title, "OPEN DIAGNOSTIC LOGS FOLDER");
    popover.hidePopover();
}

TEST_F (EditorTest, ABubbleShownAgainIsSizedAsAFreshOneWouldBe)
{
    // A narrow owner pins the bubble's width, so only the texts and their size change the height.
    const juce::Rectangle<int> area (0, 0, 300, 1000);
    const juce::Point<int> p (150, 900);
    const juce::String longBody ("A body long enough to wrap onto several lines of the bubble at any text scale it is shown at.");

    auto& popover = ui().bubble();
    const auto showBoth = [&] (const juce::String& body) {
        popover.showAt (p, "T", body, area);
        FloatingInfoPopover fresh;
        fresh.showAt (p, "T", body, area);
        EXPECT_EQ (popover.getBounds(), fresh.getBounds()) << body;
        return popover.getHeight();
    };

    const auto shortHeight = showBoth ("B");
    const auto longHeight = showBoth (longBody);
    EXPECT_GT (longHeight, shortHeight);
    EXPECT_EQ (showBoth (longBody), longHeight);

    const auto width = popover.getWidth();
    look().uiTextScale = 3.0f;
    EXPECT_GT (showBoth (longBody), longHeight);
    EXPECT_EQ (popover.getWidth(), width);

    look().fontIndex = 37;
    showBoth (longBody);
}

// Guidance on, the pointer long at rest over a control and its bubble shown. (The window is
// not put on screen, so the bubble is shown directly and the tests watch what the hover logic
// decides: the pointer's place, its rest and whether it is over the window. The display's
// pointer is really moved, and the window placed so that the point of rest lies on the display.)
struct HoverTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        restOver (ui().button ("HARD").getBounds().getCentre());
        ui().bubble().showAt (inside().lastHoverPos, "HARD", "BODY", e().getLocalBounds());
    }

    void restOver (juce::Point<int> p)
    {
        inside().mouseInside = true;
        inside().lastHoverPos = p;
        inside().hoverStartMs = 0;
        movePointerTo (p);
    }

    // The display's pointer onto a point of the window.
    void movePointerTo (juce::Point<int> p)
    {
        const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getCentre();
        e().setTopLeftPosition (centre - p);
        juce::Desktop::setMousePosition (centre);
    }

    // The display's pointer just beside the window, on the display.
    void movePointerOutside()
    {
        const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto window = e().getScreenBounds();
        const auto centre = window.getCentre();
        for (const auto outside : { juce::Point<int> (centre.x, window.getY() - 20), { centre.x, window.getBottom() + 20 },
                                    { window.getX() - 20, centre.y }, { window.getRight() + 20, centre.y } })
            if (display.contains (outside))
            {
                juce::Desktop::setMousePosition (outside);
                return;
            }
        FAIL() << "no place beside the window on the display";
    }

    juce::MouseEvent eventOn (juce::Component& component, juce::Point<int> editorPos, juce::ModifierKeys mods = {},
                              juce::Point<int> downAt = { -1, -1 })
    {
        const auto local = component.getLocalPoint (&e(), editorPos).toFloat();
        const auto down = downAt.x < 0 ? local : component.getLocalPoint (&e(), downAt).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, down, now, 1, local != down);
    }

    static constexpr juce::int64 kLongAfter = 100000;
};

TEST_F (HoverTest, NoBubbleWhileADialogPickerOrMenuIsOpen)
{
    // Any modal component: the save dialog's and the pickers' call-out boxes, popup menus.
    juce::Component dialog;
    dialog.enterModalState (false);
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (ui().bubble().isVisible());
    // Moves over the open dialog do not bring it back.
    e().mouseMove (eventOn (ui().button ("DELTA"), ui().button ("DELTA").getBounds().getCentre()));
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (ui().bubble().isVisible());
    EXPECT_FALSE (inside().mouseInside);

    // Once it is closed, only a move over the window counts the pointer inside again.
    dialog.exitModalState (0);
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (inside().mouseInside);
    e().mouseMove (eventOn (ui().button ("AUTO"), ui().button ("AUTO").getBounds().getCentre()));
    EXPECT_TRUE (inside().mouseInside);
}

TEST_F (HoverTest, LeavingTheWindowFromAControlHidesTheBubble)
{
    // From a control to the background inside the window: nothing changes.
    e().mouseExit (eventOn (ui().button ("HARD"), { ui().button ("HARD").getX() - 20, 60 }));
    EXPECT_TRUE (ui().bubble().isVisible());
    EXPECT_TRUE (inside().mouseInside);

    // Out through the top edge, straight from the control.
    e().mouseExit (eventOn (ui().button ("HARD"), { ui().button ("HARD").getBounds().getCentreX(), -3 }));
    EXPECT_FALSE (ui().bubble().isVisible());
    EXPECT_FALSE (inside().mouseInside);
}

// The window system may tell of the pointer leaving a second late, or only at the next pointer
// event: the bubble follows where the pointer is, not what was last heard of it.
TEST_F (HoverTest, NoBubbleOnceThePointerHasLeftWhateverTheTiming)
{
    // The window on the display, so that it shows; the display's events for it are never
    // delivered here, as a leave the window system tells late is not.
    e().addToDesktop (0);
    e().setVisible (true);
    struct OffDisplay
    {
        juce::Component& window;
        ~OffDisplay() { window.removeFromDesktop(); }
    } offDisplay { e() };
    ASSERT_TRUE (e().isShowing());

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto hard = ui().button ("HARD").getBounds().getCentre();

    // A click on a control; the pointer leaves the window at the moment its bubble is due, and
    // the leave is heard only afterwards or never.
    for (const auto heardLeaving : { false, true })
    {
        SCOPED_TRACE (heardLeaving ? "leave heard after the bubble was due" : "leave not heard");
        restOver (hard);
        e().mouseDown (eventOn (ui().button ("HARD"), hard, left));
        e().mouseUp (eventOn (ui().button ("HARD"), hard, left));
        const auto due = inside().hoverStartMs + 220;
        EXPECT_FALSE (ui().bubble().isVisible());

        movePointerOutside();
        e().updateHoverPopover (due);
        EXPECT_FALSE (ui().bubble().isVisible());
        if (heardLeaving)
            e().mouseExit (eventOn (ui().button ("HARD"), { hard.x, -3 }));
        e().updateHoverPopover (due + 1000);
        EXPECT_FALSE (ui().bubble().isVisible());
        EXPECT_FALSE (inside().mouseInside);
    }

    // A bubble on screen when the pointer leaves goes with it.
    restOver (hard);
    e().updateHoverPopover (kLongAfter);
    ASSERT_TRUE (ui().bubble().isVisible());
    movePointerOutside();
    e().updateHoverPopover (kLongAfter + 10);
    EXPECT_FALSE (ui().bubble().isVisible());

    // Back over the window, the bubble comes after a rest as before.
    movePointerTo (hard);
    e().mouseMove (eventOn (ui().button ("HARD"), hard + juce::Point<int> (6, 0)));
    movePointerTo (hard + juce::Point<int> (6, 0));
    e().updateHoverPopover (inside().hoverStartMs + 219);
    EXPECT_FALSE (ui().bubble().isVisible());
    e().updateHoverPopover (inside().hoverStartMs + 220);
    EXPECT_TRUE (ui().bubble().isVisible());
}

TEST_F (HoverTest, AfterANodeDragTheBubbleWaitsForARestWhereThePointerIs)
{
    auto& view = ui().graph();
    const auto plot = view.getPlotBounds();
    const auto from = view.getPosition() + AnalyzerGeometry::nodeDot (processor->getEqNodes()[1], plot).roundToInt();
    const auto to = view.getPosition() + juce::Point<int> ((int) AnalyzerGeometry::freqToX (4000.0f, plot), (int) AnalyzerGeometry::gainToY (6.0f, plot));
    restOver (from);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    e().mouseDown (eventOn (view, from, left));
    view.mouseDown (eventOn (view, from, left));
    view.mouseDrag (eventOn (view, to, left, from));
    view.mouseUp (eventOn (view, to, left, from));
    const auto released = juce::Time::currentTimeMillis();
    e().mouseUp (eventOn (view, to, left, from));

    // The rest starts at the release, where the pointer is, over the moved node.
    EXPECT_EQ (inside().lastHoverPos, to);
    EXPECT_GE (inside().hoverStartMs, released);
    EXPECT_TRUE (e().resolveHoverInfo (inside().lastHoverPos).first.startsWith ("NODE F1")) << e().resolveHoverInfo (to).first;

    // A plain click keeps its hold-off.
    const auto pressed = juce::Time::currentTimeMillis();
    e().mouseDown (eventOn (ui().button ("HARD"), ui().button ("HARD").getBounds().getCentre(), left));
    e().mouseUp (eventOn (ui().button ("HARD"), ui().button ("HARD").getBounds().getCentre(), left));
    EXPECT_GE (inside().hoverStartMs, pressed + 600);
}
} // namespace
