#include "AnalyzerTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace Orvane;
using namespace Orvane::Ui;
using namespace AnalyzerTest;

namespace
{
float rawParameter (OrvaneAudioProcessor& p, const char* id)
{
    return p.getValueTreeState().getRawParameterValue (id)->load();
}

juce::MouseWheelDetails wheelOf (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

bool isDefaultNode (const Orvane::EqTargetNode& n)
{
    return n == Orvane::EqTargetNode {};
}

class AnalyzerEditing : public AnalyzerFixture
{
protected:
    void SetUp() override
    {
        AnalyzerFixture::SetUp();
        // The four core nodes plus one free bell in slot 5, apart from each other.
        setNodes ({ makeNode (0, 40.0f, 0.0f, 1.0f), makeNode (1, 500.0f, 0.0f), makeNode (1, 3400.0f, -4.0f),
                    makeNode (2, 9500.0f, 3.0f, 1.0f) });
        ProcessorAccess::eqNodes (*processor)[5] = makeNode (1, 150.0f, 6.0f, 2.0f);
        ProcessorAccess::publishNodes (*processor);
        processor->commitUndoPoint();
    }

    Orvane::EqTargetNode node (int slot) const { return processor->getEqNodes()[static_cast<size_t> (slot)]; }

    juce::Point<float> miniBar (int slot, int part) const
    {
        const auto bar = AnalyzerGeometry::miniBarCentres (dotOf (slot), plot());
        return part == SpectralAnalyzerView::partSolo ? bar.solo : (part == SpectralAnalyzerView::partBypass ? bar.bypass : bar.remove);
    }

    // Selects a node by clicking its dot without moving it.
    void select (int slot) { click (dotOf (slot)); }
};
} // namespace

TEST_F (AnalyzerEditing, RightClickDeletesTheNearestDotOnly)
{
    const auto undoBefore = undoDepth();

    // Empty space, a handle far from any dot: nothing.
    click ({ 700.0f, 400.0f }, right());
    EXPECT_EQ (commits, 0);

    inside().selectedNode = 5;
    inside().hoverNode = 5;
    auto bypassed = node (5);
    bypassed.bypassed = true;
    processor->updateEqNode (5, bypassed, false);

    click (dotOf (5) + juce::Point<float> (10.0f, 10.0f), right()); // 14.1 px away
    EXPECT_TRUE (isDefaultNode (node (5)));
    EXPECT_TRUE (isDefaultNode (processor->getPublishedNodes()[5]));
    EXPECT_EQ (inside().selectedNode, -1);
    EXPECT_EQ (inside().hoverNode, -1);
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (undoDepth(), undoBefore + 1);

    // A right-click never reaches the mini-bar of the selected node.
    inside().selectedNode = 2;
    click (miniBar (2, SpectralAnalyzerView::partDelete), right());
    EXPECT_TRUE (node (2).active);
    EXPECT_EQ (commits, 1);
}

TEST_F (AnalyzerEditing, SoloAndBypassButtonsExcludeEachOther)
{
    select (2);
    const auto undoBefore = undoDepth();

    auto bypassed = node (2);
    bypassed.bypassed = true;
    processor->updateEqNode (2, bypassed, false);

    click (miniBar (2, SpectralAnalyzerView::partSolo));
    EXPECT_TRUE (node (2).solo);
    EXPECT_FALSE (node (2).bypassed);
    EXPECT_EQ (commits, 0);
    EXPECT_EQ (inside().selectedNode, 2);

    click (miniBar (2, SpectralAnalyzerView::partBypass));
    EXPECT_TRUE (node (2).bypassed);
    EXPECT_FALSE (node (2).solo);
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (undoDepth(), undoBefore + 1);

    // Solo moves from one node to the next.
    click (miniBar (2, SpectralAnalyzerView::partBypass));
    click (miniBar (2, SpectralAnalyzerView::partSolo));
    select (1);
    click (miniBar (1, SpectralAnalyzerView::partSolo));
    EXPECT_TRUE (node (1).solo);
    EXPECT_FALSE (node (2).solo);

    // A click on empty space clears every solo and the selection, without an undo point.
    const int commitsBefore = commits;
    click ({ 700.0f, 420.0f });
    EXPECT_FALSE (node (1).solo);
    EXPECT_FALSE (processor->getPublishedNodes()[1].solo);
    EXPECT_EQ (inside().selectedNode, -1);
    EXPECT_EQ (commits, commitsBefore);
}

TEST_F (AnalyzerEditing, DeleteButtonClearsSelectionAndHover)
{
    select (5);
    inside().hoverNode = 3;
    click (miniBar (5, SpectralAnalyzerView::partDelete));
    EXPECT_TRUE (isDefaultNode (node (5)));
    EXPECT_EQ (inside().selectedNode, -1);
    EXPECT_EQ (inside().hoverNode, -1);
    EXPECT_EQ (commits, 1);
}

TEST_F (AnalyzerEditing, ShiftClickCyclesTheType)
{
    const auto shift = left (juce::ModifierKeys::shiftModifier);
    const auto at = dotOf (5);

    click (at, shift);
    EXPECT_EQ (node (5).type, Orvane::EqNodeType::highShelf);
    EXPECT_EQ (node (5).gain, 6.0f);
    click (dotOf (5), shift);
    EXPECT_EQ (node (5).type, Orvane::EqNodeType::lowCut);
    EXPECT_EQ (node (5).gain, 0.0f);
    EXPECT_FLOAT_EQ (dotOf (5).y, plot().getCentreY());
    click (dotOf (5), shift);
    EXPECT_EQ (node (5).type, Orvane::EqNodeType::bell);
    EXPECT_EQ (inside().selectedNode, 5);
    EXPECT_EQ (commits, 3);
}

TEST_F (AnalyzerEditing, DotDragMovesTheNodeAndCommitsOnceAtMouseUp)
{
    const auto start = dotOf (1);
    const auto undoBefore = undoDepth();
    const auto target = juce::Point<float> (AnalyzerGeometry::freqToX (1000.0f, plot()), AnalyzerGeometry::gainToY (6.0f, plot()));

    view->mouseDown (event (start, left()));
    EXPECT_EQ (inside().dragNode, 1);
    EXPECT_EQ (inside().dragPart, SpectralAnalyzerView::partDot);
    view->mouseDrag (event ({ start.x + 20.0f, start.y }, left(), 1, start));
    view->mouseDrag (event (target, left(), 1, start));

    // The core parameters follow during the drag; no undo point yet.
    EXPECT_NEAR (node (1).freq, 1000.0f, 0.5f);
    EXPECT_NEAR (node (1).gain, 6.0f, 1e-3f);
    EXPECT_NEAR (rawParameter (*processor, "bell1Freq"), 1000.0f, 1.0f);
    EXPECT_NEAR (rawParameter (*processor, "bell1Gain"), 6.0f, 0.05f);
    EXPECT_EQ (commits, 0);

    view->mouseUp (event (target, left(), 1, start));
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (undoDepth(), undoBefore + 1);
    EXPECT_EQ (inside().dragNode, -1);
    EXPECT_EQ (inside().selectedNode, 1);

    // A click without movement selects and commits nothing.
    click (dotOf (2));
    EXPECT_EQ (inside().selectedNode, 2);
    EXPECT_EQ (commits, 1);
}

TEST_F (AnalyzerEditing, DragsBeyondThePlotClampAndLowCutsMoveOnlySideways)
{
    drag (dotOf (5), { -50.0f, -50.0f });
    EXPECT_EQ (node (5).freq, 20.0f);
    EXPECT_EQ (node (5).gain, 12.0f);

    // The node now sits in the corner with its left handle squeezed 4 px from the dot: a
    // press on the dot still grabs the dot.
    ASSERT_EQ (inside().selectedNode, 5);
    drag (dotOf (5), { 2000.0f, 2000.0f });
    EXPECT_EQ (node (5).freq, 20000.0f);
    EXPECT_EQ (node (5).gain, -12.0f);

    // ...and at the right edge too, while the handle itself stays reachable beside it.
    drag (dotOf (5), { AnalyzerGeometry::freqToX (2000.0f, plot()), 200.0f });
    EXPECT_NEAR (node (5).freq, 2000.0f, 1.0f);
    drag (dotOf (5), { 900.0f, 200.0f });
    const auto dot = dotOf (5);
    EXPECT_EQ (view->findNodeSubPartAt (dot, 5, plot()), SpectralAnalyzerView::partNone);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 1.0f, dot.y }, 5, plot()), SpectralAnalyzerView::partNone);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 30.0f, dot.y }, 5, plot()), SpectralAnalyzerView::partLeftHandle);
    EXPECT_EQ (view->findNodeSubPartAt ({ dot.x - 4.0f, dot.y + 6.0f }, 5, plot()), SpectralAnalyzerView::partRightHandle);

    drag (dotOf (0), { AnalyzerGeometry::freqToX (100.0f, plot()), 60.0f });
    EXPECT_NEAR (node (0).freq, 100.0f, 0.1f);
    EXPECT_EQ (node (0).gain, 0.0f);
    EXPECT_NEAR (rawParameter (*processor, "lowCutHz"), 100.0f, 0.5f);
}

TEST_F (AnalyzerEditing, WidthHandleSetsQFromTheDistanceToTheDot)
{
    select (5);
    const auto dot = dotOf (5);

    struct Case
    {
        float dx, q;
    };
    // The plot is 800 px wide: 8 px or less counts as 8 px; 400 px gives 0.1, clamped to 0.3.
    for (const auto c : { Case { 3.0f, 0.5f / (9.965784f / 800.0f * 8.0f) }, Case { -8.0f, 0.5f / (9.965784f / 800.0f * 8.0f) },
                          Case { 400.0f, 0.3f }, Case { 80.0f, 0.5f / (9.965784f / 800.0f * 80.0f) } })
    {
        const auto grab = juce::Point<float> (AnalyzerGeometry::widthHandles (node (5), plot()).right, dot.y);
        view->mouseDown (event (grab, left()));
        ASSERT_EQ (inside().dragPart, SpectralAnalyzerView::partRightHandle);
        view->mouseDrag (event ({ dot.x + c.dx, dot.y + 30.0f }, left(), 1, grab));
        view->mouseUp (event ({ dot.x + c.dx, dot.y + 30.0f }, left(), 1, grab));
        EXPECT_NEAR (node (5).q, c.q, 1e-3f) << c.dx;
        // The handle changes only the width.
        EXPECT_EQ (node (5).freq, 150.0f);
        EXPECT_EQ (node (5).gain, 6.0f);
    }

    EXPECT_NEAR (node (5).q, 0.5f / (9.965784f / 800.0f * 80.0f), 1e-3f);
    EXPECT_EQ (commits, 4);
}

TEST_F (AnalyzerEditing, AltDragScalesQByVerticalTravel)
{
    const auto alt = left (juce::ModifierKeys::altModifier);

    for (const bool precision : { false, true })
    {
        ProcessorAccess::settings (*processor).precisionScrollQ = precision;
        auto n = node (5);
        n.q = 1.2f;
        processor->updateEqNode (5, n, false);

        const auto start = dotOf (5);
        view->mouseDown (event (start, alt));
        view->mouseDrag (event ({ start.x + 30.0f, start.y - 40.0f }, alt, 1, start));
        view->mouseDrag (event ({ start.x + 5.0f, start.y - 100.0f }, alt, 1, start));
        view->mouseUp (event ({ start.x + 5.0f, start.y - 100.0f }, alt, 1, start));

        EXPECT_NEAR (node (5).q, 1.2f * std::pow (precision ? 1.0045f : 1.016f, 100.0f), 1e-3f);
        EXPECT_EQ (node (5).freq, 150.0f);
    }
}

TEST_F (AnalyzerEditing, WheelScalesQOfTheNodeUnderThePointerOrTheSelection)
{
    const auto undoBefore = undoDepth();

    view->mouseWheelMove (event (dotOf (5) + juce::Point<float> (17.0f, 0.0f)), wheelOf (0.1f));
    EXPECT_NEAR (node (5).q, 2.0f * std::pow (1.22f, 0.42f), 1e-4f);
    EXPECT_EQ (inside().selectedNode, 5);
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (undoDepth(), undoBefore + 1);

    // Away from every dot the selected node takes it; precision scrolls finer.
    ProcessorAccess::settings (*processor).precisionScrollQ = true;
    const float q = node (5).q;
    view->mouseWheelMove (event ({ 700.0f, 420.0f }), wheelOf (-0.1f));
    EXPECT_NEAR (node (5).q, q * std::pow (1.22f, -0.09f), 1e-4f);

    // No node and no selection, a negligible delta or a delta that is not a number: ignored.
    inside().selectedNode = -1;
    const int commitsBefore = commits;
    view->mouseWheelMove (event ({ 700.0f, 420.0f }), wheelOf (1.0f));
    view->mouseWheelMove (event (dotOf (5)), wheelOf (0.00005f));
    view->mouseWheelMove (event (dotOf (5)), wheelOf (std::numeric_limits<float>::quiet_NaN()));
    view->mouseWheelMove (event (dotOf (5)), wheelOf (std::numeric_limits<float>::infinity()));
    EXPECT_EQ (commits, commitsBefore);
    EXPECT_TRUE (std::isfinite (node (5).q));
}

TEST_F (AnalyzerEditing, DoubleClickResetsADotOrAddsABell)
{
    view->mouseDoubleClick (event (dotOf (5), left(), 2));
    EXPECT_EQ (node (5).gain, 0.0f);
    EXPECT_EQ (node (5).q, 1.2f);
    EXPECT_EQ (node (5).freq, 150.0f);
    EXPECT_EQ (commits, 1);

    const juce::Point<float> at (AnalyzerGeometry::freqToX (6000.0f, plot()), AnalyzerGeometry::gainToY (-3.0f, plot()));
    view->mouseDoubleClick (event (at, left(), 2));
    EXPECT_TRUE (node (4).active);
    EXPECT_EQ (node (4).type, Orvane::EqNodeType::bell);
    EXPECT_NEAR (node (4).freq, 6000.0f, 1.0f);
    EXPECT_NEAR (node (4).gain, -3.0f, 1e-3f);
    EXPECT_EQ (node (4).q, 1.35f);
    EXPECT_TRUE (processor->getPublishedNodes()[4].active);
    EXPECT_EQ (inside().selectedNode, 4);
    EXPECT_EQ (inside().hoverNode, 4);
    EXPECT_EQ (commits, 2);

    // Outside the plot (the axis labels) nothing is added.
    view->mouseDoubleClick (event ({ 20.0f, 200.0f }, left(), 2));
    EXPECT_FALSE (node (6).active);

    // With all twelve in use nothing changes.
    for (auto& n : ProcessorAccess::eqNodes (*processor))
        n.active = true;
    const auto before = processor->getEqNodes();
    view->mouseDoubleClick (event ({ AnalyzerGeometry::freqToX (12000.0f, plot()), 60.0f }, left(), 2));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (processor->getEqNodes()[i].freq, before[i].freq);
    EXPECT_EQ (commits, 2);
}

// A double-click as JUCE delivers it: two presses and releases, then the double-click event
// carrying the released button.
TEST_F (AnalyzerEditing, DoubleClicksOnMiniBarsOrWithTheRightButtonAddNoStrayBell)
{
    const auto doubleClick = [this] (juce::Point<float> at, juce::ModifierKeys mods) {
        for (int clicks = 1; clicks <= 2; ++clicks)
        {
            view->mouseDown (event (at, mods, clicks));
            view->mouseUp (event (at, mods, clicks));
        }
        view->mouseDoubleClick (event (at, mods, 2));
    };
    const auto activeCount = [this] {
        const auto nodes = processor->getEqNodes();
        return std::count_if (nodes.begin(), nodes.end(), [] (const auto& n) { return n.active; });
    };

    // X: the first press deletes, and nothing appears where the X was.
    select (5);
    const auto depth = undoDepth();
    doubleClick (miniBar (5, SpectralAnalyzerView::partDelete), left());
    EXPECT_FALSE (node (5).active);
    EXPECT_EQ (activeCount(), 4);
    EXPECT_EQ (undoDepth(), depth + 1);

    // S and O: two toggles, no new node.
    for (const auto part : { SpectralAnalyzerView::partSolo, SpectralAnalyzerView::partBypass })
    {
        select (2);
        doubleClick (miniBar (2, part), left());
        EXPECT_EQ (activeCount(), 4) << part;
        EXPECT_FALSE (node (2).solo);
        EXPECT_FALSE (node (2).bypassed);
    }

    // A right double-click on a dot deletes it once; on empty plot it does nothing.
    const auto f2 = dotOf (2);
    const auto depthBeforeRight = undoDepth();
    doubleClick (f2, right());
    EXPECT_FALSE (node (2).active);
    EXPECT_EQ (activeCount(), 3);
    EXPECT_EQ (undoDepth(), depthBeforeRight + 1);
    doubleClick ({ AnalyzerGeometry::freqToX (6000.0f, plot()), 100.0f }, right());
    EXPECT_EQ (activeCount(), 3);

    // The left double-click on empty plot still adds, after all of the above.
    doubleClick ({ AnalyzerGeometry::freqToX (6000.0f, plot()), 100.0f }, left());
    EXPECT_EQ (activeCount(), 4);
}

TEST_F (AnalyzerEditing, HoverTextsFollowThePartUnderThePointer)
{
    EXPECT_EQ (view->getHoverInfoAt ({ 210, 10 }).first, "ON-DEMAND RESONANCE & HARSHNESS DETECTOR");
    EXPECT_EQ (view->getHoverInfoAt ({ 300, 10 }).first, "FREEZE / UNFREEZE DETECTED FREQUENCIES");
    EXPECT_EQ (view->getHoverInfoAt ({ 700, 420 }).first, "GRAPHIC RESONANCE EQUALIZER");

    const auto dot = dotOf (1).toInt();
    EXPECT_EQ (view->getHoverInfoAt (dot).first, "NODE F1 (500 HZ  |  Q 1.20)");

    auto n = node (2);
    n.q = 0.71f;
    processor->updateEqNode (2, n, false);
    inside().selectedNode = 2;
    const auto handles = AnalyzerGeometry::widthHandles (node (2), plot());
    EXPECT_EQ (view->getHoverInfoAt (juce::Point<float> (handles.left, dotOf (2).y).toInt()).first, "NODE WIDTH HANDLE (Q 0.71)");
    EXPECT_EQ (view->getHoverInfoAt (miniBar (2, SpectralAnalyzerView::partDelete).toInt()).first, "DELETE NODE (X)");
    EXPECT_EQ (view->getHoverInfoAt (miniBar (2, SpectralAnalyzerView::partBypass).toInt()).first, "NODE BYPASS (O)");
    EXPECT_EQ (view->getHoverInfoAt (miniBar (2, SpectralAnalyzerView::partSolo).toInt()).first, "RESONANCE AUDITION SOLO (S)");

    // The buttons come first even when a node's mini-bar lies over them: on a low view the
    // mini-bar flips up into the title strip.
    view->setSize (kViewWidth, 80);
    n = node (2);
    n.freq = AnalyzerGeometry::xToFreq (236.0f, plot());
    n.gain = 12.0f;
    processor->updateEqNode (2, n, false);
    ASSERT_EQ (view->findNodeSubPartAt ({ 236.0f, 10.0f }, 2, plot()), SpectralAnalyzerView::partBypass);
    EXPECT_EQ (view->getHoverInfoAt ({ 236, 10 }).first, "ON-DEMAND RESONANCE & HARSHNESS DETECTOR");
}

TEST_F (AnalyzerEditing, EditsOnNodesThatBecameInactiveAreIgnored)
{
    view->mouseDown (event (dotOf (5), left()));
    ASSERT_EQ (inside().dragNode, 5);
    // An undo (or any other writer) empties the slot during the drag.
    ProcessorAccess::eqNodes (*processor)[5] = {};
    ProcessorAccess::publishNodes (*processor);
    view->mouseDrag (event ({ 400.0f, 100.0f }, left(), 1, dotOf (5)));
    view->mouseUp (event ({ 400.0f, 100.0f }, left()));
    EXPECT_FALSE (node (5).active);
    EXPECT_EQ (commits, 0);

    inside().selectedNode = 5;
    view->mouseWheelMove (event ({ 700.0f, 420.0f }), wheelOf (0.5f));
    EXPECT_FALSE (node (5).active);
    EXPECT_EQ (commits, 0);
}
