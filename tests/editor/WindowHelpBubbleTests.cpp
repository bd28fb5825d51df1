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
// How long the pointer rests before a bubble shows, and how long a click holds it off.
constexpr juce::int64 kRestMs = 220;
constexpr juce::int64 kClickHoldOffMs = 600;

// A pointer event on a component of the window, at a point of the window, as the window's
// mouse listener hears it.
juce::MouseEvent mouseEventOn (juce::Component& window, juce::Component& component, juce::Point<int> windowPos,
                               juce::ModifierKeys mods = {}, juce::Point<int> downAt = { -1, -1 })
{
    const auto local = component.getLocalPoint (&window, windowPos).toFloat();
    const auto down = downAt.x < 0 ? local : component.getLocalPoint (&window, downAt).toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, down, now, 1, local != down);
}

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
    auto& hard = ui().button ("HARD");
    e().mouseMove (mouseEventOn (e(), hard, hard.getBounds().getCentre()));
    ui().bubble().showAt (hard.getBounds().getCentre(), "OLD", "OLD", e().getLocalBounds());
    e().updateHoverPopover (juce::Time::currentTimeMillis() + 100000);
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

// Guidance on, the pointer at rest over a control and its bubble shown. (The bubble is shown
// directly, and the tests watch what the hover logic decides from the pointer's moves, its rest
// and whether it is over the window. The display's pointer is really moved, and the window placed
// so that the point of rest lies on the display.)
struct HoverTest : EditorTest
{
    // The wall clock just before and just after the last rest began.
    juce::int64 restFromMs = 0, restToMs = 0;

    void SetUp() override
    {
        EditorTest::SetUp();
        const auto hard = ui().button ("HARD").getBounds().getCentre();
        restOver (hard);
        ui().bubble().showAt (hard, "HARD", "BODY", e().getLocalBounds());
    }

    // The pointer moved over the window onto a point, and resting there from now on.
    void restOver (juce::Point<int> p)
    {
        movePointerTo (p);
        // From a few pixels away, so that the window takes the point as a new place.
        e().mouseMove (eventOn (e(), p + juce::Point<int> (20, 20)));
        restFromMs = juce::Time::currentTimeMillis();
        e().mouseMove (eventOn (e(), p));
        restToMs = juce::Time::currentTimeMillis();
    }

    // Long after the last rest began.
    juce::int64 longAfter() const { return restToMs + 100000; }

    // The window on the display, so that it shows; the display's events for it are never
    // delivered here, as a leave the window system tells late is not.
    struct OnDisplay
    {
        explicit OnDisplay (juce::Component& w) : window (w)
        {
            window.addToDesktop (0);
            window.setVisible (true);
        }
        ~OnDisplay() { window.removeFromDesktop(); }
        juce::Component& window;
    };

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
        return mouseEventOn (e(), component, editorPos, mods, downAt);
    }
};

TEST_F (HoverTest, NoBubbleWhileADialogPickerOrMenuIsOpen)
{
    const OnDisplay onDisplay (e());
    ASSERT_TRUE (e().isShowing());

    // Any modal component: the save dialog's and the pickers' call-out boxes, popup menus.
    juce::Component dialog;
    dialog.enterModalState (false);
    e().updateHoverPopover (longAfter());
    EXPECT_FALSE (ui().bubble().isVisible());
    // Moves over the open dialog do not bring it back.
    e().mouseMove (eventOn (ui().button ("DELTA"), ui().button ("DELTA").getBounds().getCentre()));
    e().updateHoverPopover (longAfter());
    EXPECT_FALSE (ui().bubble().isVisible());

    // Once it is closed, only a move over the window counts the pointer inside again: the
    // pointer is over the window all along, but no bubble comes until it has moved.
    dialog.exitModalState (0);
    e().updateHoverPopover (longAfter());
    EXPECT_FALSE (ui().bubble().isVisible());
    e().mouseMove (eventOn (ui().button ("AUTO"), ui().button ("AUTO").getBounds().getCentre()));
    e().updateHoverPopover (juce::Time::currentTimeMillis() + 100000);
    EXPECT_TRUE (ui().bubble().isVisible());
}

TEST_F (HoverTest, LeavingTheWindowFromAControlHidesTheBubble)
{
    const OnDisplay onDisplay (e());
    ASSERT_TRUE (e().isShowing());

    // From a control to the background inside the window: nothing changes.
    e().mouseExit (eventOn (ui().button ("HARD"), { ui().button ("HARD").getX() - 20, 60 }));
    EXPECT_TRUE (ui().bubble().isVisible());
    e().updateHoverPopover (longAfter());
    EXPECT_TRUE (ui().bubble().isVisible());

    // Out through the top edge, straight from the control: the window counts the pointer out
    // until it moves over the window again.
    e().mouseExit (eventOn (ui().button ("HARD"), { ui().button ("HARD").getBounds().getCentreX(), -3 }));
    EXPECT_FALSE (ui().bubble().isVisible());
    e().updateHoverPopover (longAfter());
    EXPECT_FALSE (ui().bubble().isVisible());
}

// The window system may tell of the pointer leaving a second late, or only at the next pointer
// event: the bubble follows where the pointer is, not what was last heard of it.
TEST_F (HoverTest, NoBubbleOnceThePointerHasLeftWhateverTheTiming)
{
    const OnDisplay onDisplay (e());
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
        // No earlier than the bubble is due after the click.
        const auto due = juce::Time::currentTimeMillis() + kClickHoldOffMs + kRestMs;
        EXPECT_FALSE (ui().bubble().isVisible());

        movePointerOutside();
        e().updateHoverPopover (due);
        EXPECT_FALSE (ui().bubble().isVisible());
        if (heardLeaving)
            e().mouseExit (eventOn (ui().button ("HARD"), { hard.x, -3 }));
        e().updateHoverPopover (due + 1000);
        EXPECT_FALSE (ui().bubble().isVisible());
        // The pointer counts as out until a move over the window is heard, wherever it is.
        movePointerTo (hard);
        e().updateHoverPopover (due + 2000);
        EXPECT_FALSE (ui().bubble().isVisible());
    }

    // A bubble on screen when the pointer leaves goes with it.
    restOver (hard);
    e().updateHoverPopover (longAfter());
    ASSERT_TRUE (ui().bubble().isVisible());
    movePointerOutside();
    e().updateHoverPopover (longAfter() + 10);
    EXPECT_FALSE (ui().bubble().isVisible());

    // Back over the window, the bubble comes after a rest as before.
    movePointerTo (hard);
    const auto movedFrom = juce::Time::currentTimeMillis();
    e().mouseMove (eventOn (ui().button ("HARD"), hard + juce::Point<int> (6, 0)));
    const auto movedTo = juce::Time::currentTimeMillis();
    movePointerTo (hard + juce::Point<int> (6, 0));
    e().updateHoverPopover (movedFrom + kRestMs - 1);
    EXPECT_FALSE (ui().bubble().isVisible());
    e().updateHoverPopover (movedTo + kRestMs);
    EXPECT_TRUE (ui().bubble().isVisible());
}

TEST_F (HoverTest, AfterANodeDragTheBubbleWaitsForARestWhereThePointerIs)
{
    auto& view = ui().graph();
    const auto plot = view.getPlotBounds();
    const auto from = view.getPosition() + AnalyzerGeometry::nodeDot (processor->getEqNodes()[1], plot).roundToInt();
    const auto to = view.getPosition() + juce::Point<int> ((int) AnalyzerGeometry::freqToX (4000.0f, plot), (int) AnalyzerGeometry::gainToY (6.0f, plot));
    const OnDisplay onDisplay (e());
    restOver (from);
    ui().bubble().hidePopover();

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    e().mouseDown (eventOn (view, from, left));
    view.mouseDown (eventOn (view, from, left));
    view.mouseDrag (eventOn (view, to, left, from));
    view.mouseUp (eventOn (view, to, left, from));
    const auto released = juce::Time::currentTimeMillis();
    e().mouseUp (eventOn (view, to, left, from));
    const auto heard = juce::Time::currentTimeMillis();
    movePointerTo (to);

    // The rest starts no earlier than the release, where the pointer is, over the moved node.
    e().updateHoverPopover (released + kRestMs - 1);
    EXPECT_FALSE (ui().bubble().isVisible());
    e().updateHoverPopover (heard + kClickHoldOffMs + kRestMs);
    ASSERT_TRUE (ui().bubble().isVisible());
    EXPECT_TRUE (PopoverAccess (ui().bubble()).title.startsWith ("NODE F1")) << PopoverAccess (ui().bubble()).title;
    EXPECT_EQ (ui().bubble().getBounds(), [&] {
        FloatingInfoPopover atTo;
        const auto info = e().resolveHoverInfo (to);
        atTo.showAt (to, info.first, info.second, e().getLocalBounds());
        return atTo.getBounds();
    }());

    // A plain click keeps its hold-off.
    const auto hard = ui().button ("HARD").getBounds().getCentre();
    movePointerTo (hard);
    const auto pressed = juce::Time::currentTimeMillis();
    e().mouseDown (eventOn (ui().button ("HARD"), hard, left));
    e().mouseUp (eventOn (ui().button ("HARD"), hard, left));
    e().updateHoverPopover (pressed + kClickHoldOffMs + kRestMs - 1);
    EXPECT_FALSE (ui().bubble().isVisible());
    e().updateHoverPopover (juce::Time::currentTimeMillis() + kClickHoldOffMs + kRestMs);
    EXPECT_TRUE (ui().bubble().isVisible());
}
} // namespace
