// Node editing by mouse: every gesture of the graph and the processor operation it calls.

#include "analyzer/SpectralAnalyzerView.h"

#include "analyzer/AnalyzerGeometry.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// Dot search radii: a press or double-click grabs a little further than hover shows, the
// wheel further still, so a slightly-off gesture still reaches the node the user sees lit.
constexpr float kPressRadius = 17.0f;
constexpr float kWheelRadius = 18.0f;
// A width handle closer to the dot than this counts as this far.
constexpr float kMinHandleDistance = 8.0f;
// A handle sets q so that its distance is half the bandwidth in octaves.
constexpr float kHalfBandwidthQ = 0.5f;
constexpr float kMinHandleOctaves = 0.06f;
// Alt-drag: q scales by this base per pixel of vertical travel.
constexpr float kAltDragBaseCoarse = 1.016f;
constexpr float kAltDragBasePrecision = 1.0045f;
// Wheel: q scales by 1.22^(deltaY · k).
constexpr float kWheelBase = 1.22f;
constexpr float kWheelExponentCoarse = 4.2f;
constexpr float kWheelExponentPrecision = 0.9f;
constexpr float kMinWheelDelta = 0.0001f;
constexpr float kNewNodeQ = 1.35f;
constexpr float kResetNodeQ = 1.2f;

bool isSlot (int slot) noexcept
{
    return static_cast<unsigned> (slot) < static_cast<unsigned> (Orvane::kNumEqNodes);
}

float clampQ (float q) noexcept
{
    return juce::jlimit (Orvane::kMinNodeQ, Orvane::kMaxNodeQ, q);
}

Orvane::EqNodeType nextNodeType (Orvane::EqNodeType type) noexcept
{
    switch (type)
    {
        case Orvane::EqNodeType::bell: return Orvane::EqNodeType::highShelf;
        case Orvane::EqNodeType::highShelf: return Orvane::EqNodeType::lowCut;
        case Orvane::EqNodeType::lowCut:
        default: return Orvane::EqNodeType::bell;
    }
}
} // namespace

void SpectralAnalyzerView::commitEdit()
{
    processor.commitUndoPoint();

    if (onNodeEditCommitted)
        onNodeEditCommitted();

    repaint();
}

void SpectralAnalyzerView::clearNode (int slot)
{
    auto nodes = processor.getEqNodes();
    nodes[static_cast<size_t> (slot)] = Orvane::EqTargetNode {};
    processor.replaceEqNodes (nodes);
}

void SpectralAnalyzerView::mouseDown (const juce::MouseEvent& e)
{
    // A host call on its own thread must not land between the read of a node and its write.
    const auto stateLock = processor.lockState();
    const auto plot = getPlotBounds();
    const int s = selectedNode >= 0 ? selectedNode : hoverNode;
    const int n = findNearestNode (e.position, kPressRadius);

    if (e.getNumberOfClicks() <= 1)
        clicksOnMiniBar = false;

    if (e.mods.isRightButtonDown())
    {
        if (n < 0 || ! processor.getEqNodes()[static_cast<size_t> (n)].active)
            return;

        clearNode (n);

        if (selectedNode == n)
            selectedNode = -1;
        if (hoverNode == n)
            hoverNode = -1;

        dragNode = -1;
        dragPart = partNone;
        commitEdit();
        return;
    }

    if (s >= 0)
    {
        const int part = findNodeSubPartAt (e.position, s, plot);
        auto node = processor.getEqNodes()[static_cast<size_t> (s)];

        if (part == partSolo || part == partBypass || part == partDelete)
            clicksOnMiniBar = true;

        switch (part)
        {
            case partSolo:
                // Solo is a listening aid, never saved: no undo point.
                node.solo = ! node.solo;
                if (node.solo)
                    node.bypassed = false;
                processor.updateEqNode (s, node, false);
                repaint();
                return;

            case partBypass:
                node.bypassed = ! node.bypassed;
                if (node.bypassed)
                    node.solo = false;
                processor.updateEqNode (s, node, false);
                commitEdit();
                return;

            case partDelete:
                if (! node.active)
                    return;
                clearNode (s);
                selectedNode = -1;
                hoverNode = -1;
                commitEdit();
                return;

            case partLeftHandle:
            case partRightHandle:
                dragNode = s;
                selectedNode = s;
                dragPart = part;
                dragStartQ = node.q;
                dragMoved = false;
                repaint();
                return;

            default:
                break;
        }
    }

    if (n >= 0)
    {
        auto node = processor.getEqNodes()[static_cast<size_t> (n)];

        if (e.mods.isShiftDown())
        {
            if (! node.active)
                return;

            node.type = nextNodeType (node.type);
            if (node.type == Orvane::EqNodeType::lowCut)
                node.gain = 0.0f;

            selectedNode = n;
            processor.updateEqNode (n, node, true);
            commitEdit();
            return;
        }

        dragNode = n;
        selectedNode = n;
        dragPart = partDot;
        dragStartQ = node.q;
        dragMoved = false;
        repaint();
        return;
    }

    bool anySolo = false;
    auto nodes = processor.getEqNodes();

    for (auto& node : nodes)
    {
        anySolo = anySolo || node.solo;
        node.solo = false;
    }

    if (anySolo)
        processor.replaceEqNodes (nodes);

    selectedNode = -1;
    dragNode = -1;
    dragPart = partNone;
    repaint();
}

void SpectralAnalyzerView::mouseDrag (const juce::MouseEvent& e)
{
    const auto stateLock = processor.lockState();
    const auto plot = getPlotBounds();
    mousePos = e.position;
    mouseInPlot = AnalyzerGeometry::isInsidePlot (mousePos, plot);

    if (! isSlot (dragNode) || ! processor.getEqNodes()[static_cast<size_t> (dragNode)].active)
        return;

    auto node = processor.getEqNodes()[static_cast<size_t> (dragNode)];

    if (dragPart == partLeftHandle || dragPart == partRightHandle)
    {
        const float dx = std::abs (e.position.x - AnalyzerGeometry::freqToX (node.freq, plot));
        const float octaves = AnalyzerGeometry::kPlotOctaves / std::max (plot.getWidth(), 1.0f)
                            * std::max (dx, kMinHandleDistance);
        node.q = clampQ (kHalfBandwidthQ / std::max (octaves, kMinHandleOctaves));
    }
    else if (e.mods.isAltDown())
    {
        const float dy = static_cast<float> (juce::roundToInt (e.position.y - e.mouseDownPosition.y));
        const float base = processor.getSettings().precisionScrollQ ? kAltDragBasePrecision : kAltDragBaseCoarse;
        node.q = clampQ (dragStartQ * std::pow (base, -dy));
    }
    else
    {
        node.freq = AnalyzerGeometry::xToFreq (e.position.x, plot);
        if (node.type != Orvane::EqNodeType::lowCut)
            node.gain = AnalyzerGeometry::yToGain (e.position.y, plot);
    }

    dragMoved = true;
    processor.updateEqNode (dragNode, node, true);
    repaint();
}

void SpectralAnalyzerView::mouseUp (const juce::MouseEvent&)
{
    // A click that never moved the node only selected it.
    if (dragNode >= 0 && dragMoved)
        commitEdit();

    dragNode = -1;
    dragPart = partNone;
    dragMoved = false;
    repaint();
}

void SpectralAnalyzerView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto stateLock = processor.lockState();
    // A right double-click has already deleted with its first press, and a double-click on a
    // mini-bar button was two presses of that button: neither adds or resets a node.
    if (! e.mods.isLeftButtonDown() || clicksOnMiniBar)
        return;

    const auto plot = getPlotBounds();
    const int n = findNearestNode (e.position, kPressRadius);

    if (n >= 0)
    {
        auto node = processor.getEqNodes()[static_cast<size_t> (n)];
        node.gain = 0.0f;
        node.q = kResetNodeQ;
        selectedNode = n;
        processor.updateEqNode (n, node, true);
        commitEdit();
        return;
    }

    if (! AnalyzerGeometry::isInsidePlot (e.position, plot))
        return;

    auto nodes = processor.getEqNodes();
    for (int slot = 0; slot < Orvane::kNumEqNodes; ++slot)
    {
        auto& node = nodes[static_cast<size_t> (slot)];

        if (node.active)
            continue;

        node = Orvane::EqTargetNode {};
        node.active = true;
        node.type = Orvane::EqNodeType::bell;
        node.freq = AnalyzerGeometry::xToFreq (e.position.x, plot);
        node.gain = AnalyzerGeometry::yToGain (e.position.y, plot);
        node.q = kNewNodeQ;
        processor.replaceEqNodes (nodes);
        selectedNode = slot;
        hoverNode = slot;
        commitEdit();
        return;
    }
}

void SpectralAnalyzerView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto stateLock = processor.lockState();
    int n = findNearestNode (e.position, kWheelRadius);

    if (n < 0)
        n = selectedNode;
    if (! isSlot (n))
        return;

    // A wheel delta that is not a number would make q one, and the processor's clamps let
    // it through into the node set and the saved state.
    if (! std::isfinite (wheel.deltaY) || std::abs (wheel.deltaY) < kMinWheelDelta)
        return;

    auto node = processor.getEqNodes()[static_cast<size_t> (n)];

    if (! node.active)
        return;

    const float exponent = processor.getSettings().precisionScrollQ ? kWheelExponentPrecision : kWheelExponentCoarse;
    node.q = clampQ (node.q * std::pow (kWheelBase, wheel.deltaY * exponent));
    selectedNode = n;
    processor.updateEqNode (n, node, true);
    commitEdit();
}
} // namespace Orvane::Ui
