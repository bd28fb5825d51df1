/*
 * Sets up the spectrum graph's DETECT and FREEZE toggles, lays them out, names nodes and
 * frequencies for display, and hit-tests the mouse against the EQ nodes. Hit tests read the
 * processor's current nodes each time and place them through AnalyzerGeometry on the plot for the
 * view's present size. mouseMove and getHoverInfoAt resolve the pointer the same way. They try the
 * selected node first (or the hovered one), then its mini-bar buttons and width handles, then the
 * nearest active dot. mouseMove stores the outcome in hoverNode, hoverPart, mousePos and
 * mouseInPlot for painting, and sets the cursor.
 */
#include "analyzer/SpectralAnalyzerView.h"

#include "analyzer/AnalyzerGeometry.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"
#include "theme/ThemePalettes.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// ARGB of the FREEZE button's colour while it is toggled on.
constexpr juce::uint32 kFreezeOnArgb = 0xff00d8ff;
// Button layout in view pixels: FREEZE sits right of DETECT after the gap, e.g. at x = 208 + 56 +
// 4 = 268.
constexpr int kButtonTop = 5;
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 18;
constexpr int kDetectButtonX = 208;
constexpr int kButtonGap = 4;
// Pixels from a node's dot within which the pointer counts as on it; hover, cursor and hover help
// all use this one radius.
constexpr float kHoverRadius = 16.0f;
// The floor the displayed spectra and peak trace start at, so nothing shows before the first
// snapshot arrives.
constexpr float kSilenceDb = -90.0f;

// A click flips the state; it starts off without notifying listeners.
void setUpToggle (juce::TextButton& button, juce::Colour onColour)
{
    button.setClickingTogglesState (true);
    button.setToggleState (false, juce::dontSendNotification);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
}
} // namespace

SpectralAnalyzerView::SpectralAnalyzerView (OrvaneAudioProcessor& p) : processor (p)
{
    displaySnapshot.inputDb.fill (kSilenceDb);
    displaySnapshot.outputDb.fill (kSilenceDb);
    peakTrace.fill (kSilenceDb);

    setUpToggle (detectButton, OrvaneTheme::accentRuby);
    // DETECT only needs a repaint, while FREEZE goes through freezeClicked.
    detectButton.onClick = [this] { repaint(); };
    addAndMakeVisible (detectButton);

    setUpToggle (freezeButton, juce::Colour (kFreezeOnArgb));
    freezeButton.onClick = [this] { freezeClicked(); };
    addAndMakeVisible (freezeButton);
}

SpectralAnalyzerView::~SpectralAnalyzerView() = default;

void SpectralAnalyzerView::resized()
{
    detectButton.setBounds (kDetectButtonX, kButtonTop, kButtonWidth, kButtonHeight);
    freezeButton.setBounds (detectButton.getRight() + kButtonGap, kButtonTop, kButtonWidth, kButtonHeight);
}

juce::Rectangle<float> SpectralAnalyzerView::getPlotBounds() const noexcept
{
    return AnalyzerGeometry::plotBounds (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

//==============================================================================
juce::String SpectralAnalyzerView::getNodeLabel (int slot, const Orvane::EqTargetNode& node)
{
    // The fixed names apply only while a slot keeps the type shown here. Otherwise the type's
    // letter and the 1-based slot are used: slot 0 as lowCut gives "SUB", slot 2 as highShelf
    // gives "H3", slot 5 as a bell gives "N6".
    if (slot == 0 && node.type == Orvane::EqNodeType::lowCut)
        return "SUB";
    if (slot == 1 && node.type == Orvane::EqNodeType::bell)
        return "F1";
    if (slot == 2 && node.type == Orvane::EqNodeType::bell)
        return "F2";
    if (slot == 3 && node.type == Orvane::EqNodeType::highShelf)
        return "AIR";

    const auto number = juce::String (slot + 1);

    if (node.type == Orvane::EqNodeType::highShelf)
        return "H" + number;
    if (node.type == Orvane::EqNodeType::lowCut)
        return "S" + number;
    return "N" + number;
}

juce::String SpectralAnalyzerView::formatFreqShort (float hz)
{
    constexpr float kTenKilohertz = 10000.0f;
    constexpr float kKilohertz = 1000.0f;

    // Above 10 kHz one decimal is shown, from 1 kHz two, below that whole hertz: 12500 gives
    // "12.5k", 1500 gives "1.50k", 440.5 gives "441".
    if (hz >= kTenKilohertz)
        return juce::String (hz / kKilohertz, 1) + "k";
    if (hz >= kKilohertz)
        return juce::String (hz / kKilohertz, 2) + "k";
    // std::round takes halves away from zero; a value that is not a number reads as 0.
    const float rounded = std::round (hz);
    return juce::String (std::isfinite (rounded) ? static_cast<juce::int64> (rounded) : 0);
}

//==============================================================================
int SpectralAnalyzerView::findNearestNode (juce::Point<float> p, float radius) const
{
    const auto plot = getPlotBounds();
    const auto nodes = processor.getEqNodes();
    // A node must lie strictly nearer than the radius. On equal distances the lower slot wins,
    // because only a smaller distance replaces it, and -1 means none was within reach.
    float best = radius;
    int found = -1;

    for (int slot = 0; slot < Orvane::kNumEqNodes; ++slot)
    {
        const auto& node = nodes[static_cast<size_t> (slot)];

        if (! node.active)
            continue;

        const float distance = p.getDistanceFrom (AnalyzerGeometry::nodeDot (node, plot));

        if (distance < best)
        {
            best = distance;
            found = slot;
        }
    }

    return found;
}

int SpectralAnalyzerView::findNodeSubPartAt (juce::Point<float> p, int slot, juce::Rectangle<float> plot) const
{
    // The unsigned cast also turns a negative slot such as -1 into an out-of-range one.
    if (static_cast<unsigned> (slot) >= static_cast<unsigned> (Orvane::kNumEqNodes))
        return partNone;

    const auto node = processor.getEqNodes()[static_cast<size_t> (slot)];

    if (! node.active)
        return partNone;

    const auto dot = AnalyzerGeometry::nodeDot (node, plot);
    const auto bar = AnalyzerGeometry::miniBarCentres (dot, plot);

    // The mini-bar buttons are tested before the handles, so where their hit circles overlap a
    // button wins, in the order solo, bypass, delete.
    if (p.getDistanceFrom (bar.solo) <= AnalyzerGeometry::kMiniBarHitRadius)
        return partSolo;
    if (p.getDistanceFrom (bar.bypass) <= AnalyzerGeometry::kMiniBarHitRadius)
        return partBypass;
    if (p.getDistanceFrom (bar.remove) <= AnalyzerGeometry::kMiniBarHitRadius)
        return partDelete;

    // Near the plot's side edges a handle is squeezed to within a few pixels of its dot; a
    // point nearer the dot than the handle stays the dot's, or a node at the edge could never
    // be dragged away from it once selected or hovered.
    const auto handles = AnalyzerGeometry::widthHandles (node, plot);
    const float dotDistance = p.getDistanceFrom (dot);
    const auto onHandle = [&] (float handleX) {
        // Handles sit at the dot's height, so only their x comes from widthHandles.
        const float distance = p.getDistanceFrom ({ handleX, dot.y });
        return distance <= AnalyzerGeometry::kHandleHitRadius && distance <= dotDistance;
    };

    // When both handles are in reach and neither is farther than the dot, the left one is taken.
    if (onHandle (handles.left))
        return partLeftHandle;
    if (onHandle (handles.right))
        return partRightHandle;

    return partNone;
}

//==============================================================================
void SpectralAnalyzerView::mouseMove (const juce::MouseEvent& e)
{
    const auto plot = getPlotBounds();
    mousePos = e.position;
    mouseInPlot = AnalyzerGeometry::isInsidePlot (mousePos, plot);

    // The selected node's controls take precedence over the hovered node's, and only the node
    // given is tested for sub-parts.
    const int s = selectedNode >= 0 ? selectedNode : hoverNode;
    int part = s >= 0 ? findNodeSubPartAt (mousePos, s, plot) : partNone;

    if (part == partNone)
    {
        // With no control under the pointer, hover moves to the nearest active dot, which may be a
        // different node, or to none.
        hoverNode = findNearestNode (mousePos, kHoverRadius);
        part = hoverNode >= 0 ? partDot : partNone;
    }
    else
    {
        // The pointer is on this node's control, so hover stays with it even when another dot is
        // nearer.
        hoverNode = s;
    }

    hoverPart = part;

    switch (part)
    {
        case partLeftHandle:
        case partRightHandle: setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case partSolo:
        case partBypass:
        case partDelete: setMouseCursor (juce::MouseCursor::PointingHandCursor); break;
        case partDot: setMouseCursor (juce::MouseCursor::DraggingHandCursor); break;
        default: setMouseCursor (juce::MouseCursor()); break;
    }

    // The hover highlight and the cursor readout depend on mousePos, so every move repaints.
    repaint();
}

void SpectralAnalyzerView::mouseExit (const juce::MouseEvent&)
{
    mouseInPlot = false;
    hoverNode = -1;
    hoverPart = partNone;
    setMouseCursor (juce::MouseCursor());
    repaint();
}

//==============================================================================
std::pair<juce::String, juce::String> SpectralAnalyzerView::getHoverInfoAt (juce::Point<int> p) const
{
    // The buttons' bounds are in this view's coordinates, like p, so they are tested before
    // anything on the plot beneath them.
    if (detectButton.getBounds().contains (p))
        return { "ON-DEMAND RESONANCE & HARSHNESS DETECTOR",
                 "TOGGLE ON TO SCAN LIVE INPUT AUDIO AND HIGHLIGHT HARSH RESONANT PROBLEM AREAS (FADES SMOOTHLY "
                 "OVER 2 SECONDS) SO YOU CAN DROP MANUAL EQ NODES RIGHT ON THEM." };

    if (freezeButton.getBounds().contains (p))
        return { "FREEZE / UNFREEZE DETECTED FREQUENCIES",
                 "FREEZES CURRENTLY DISPLAYED PROBLEM FREQUENCIES SO YOU CAN INSPECT AND PLACE MANUAL EQ NODES. "
                 "UNFREEZE TO LET THEM FADE AWAY SMOOTHLY OVER 2 SECONDS." };

    const auto plot = getPlotBounds();
    const auto point = p.toFloat();
    const auto nodes = processor.getEqNodes();
    const int s = selectedNode >= 0 ? selectedNode : hoverNode;

    // The same precedence as mouseMove, worked out afresh from the point rather than taken from
    // hoverPart.
    switch (s >= 0 ? findNodeSubPartAt (point, s, plot) : partNone)
    {
        case partDelete:
            return { "DELETE NODE (X)", "Removes this EQ node cleanly. You can always bring it back with UNDO." };
        case partBypass:
            return { "NODE BYPASS (O)",
                     "Temporarily bypasses this single resonance node without deleting it so you can A/B its exact effect." };
        case partSolo:
            return { "RESONANCE AUDITION SOLO (S)",
                     "Auditions this exact node's frequency band (or inverted notch in Settings) so you can pinpoint "
                     "ringing resonances by ear." };
        case partLeftHandle:
        case partRightHandle:
            // Shows the Q of the node whose handle is under the point, to two decimals.
            return { "NODE WIDTH HANDLE (Q " + juce::String (nodes[static_cast<size_t> (s)].q, 2) + ")",
                     "Drag outward for a broader curve or inward for a narrow surgical notch. Scroll wheel also edits width." };
        default:
            break;
    }

    // The nearest active node to the point, which need not be the stored hoverNode.
    const int n = findNearestNode (point, kHoverRadius);

    if (n >= 0)
    {
        const auto& node = nodes[static_cast<size_t> (n)];
        return { "NODE " + getNodeLabel (n, node) + " (" + formatFreqShort (node.freq).toUpperCase() + " HZ  |  Q "
                     + juce::String (node.q, 2) + ")",
                 "PULL DOWN BELOW 0 DB FOR DEEPER, DENSER, HARDER SUPPRESSION (-12 DB FLOOR = TOTAL KILL) | PULL UP "
                 "ABOVE 0 DB TO LIGHTEN (+12 DB CEILING = ABSOLUTE 0 SUPPRESSION)." };
    }

    // With nothing under the point, the plot's general help is shown.
    return { "GRAPHIC RESONANCE EQUALIZER",
             "Double-click to add a node. Move cursor for live Hz/dB coordinates. Top-down curtain shows real-time "
             "psychoacoustic suppression." };
}
} // namespace Orvane::Ui
