/*
 * Shows the hover help bubble. Pointer moves, presses, releases and exits set where the pointer
 * rests (lastHoverPos), when the rest began (hoverStartMs) and whether it is over the window
 * (mouseInside). Every frame updateHoverPopover checks whether a bubble is allowed, looks up the
 * title and body for the resting point and hands them to FloatingInfoPopover::showAt. showAt sizes
 * the bubble from the measured body text and places it above or below the pointer, with its arrow
 * kept under the pointer. paint then draws the bubble from the stored text and placement.
 */
#include "editor/PluginEditor.h"

#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// How long the pointer must rest before a hidden bubble first appears.
constexpr int kRestMs = 220;
// A press pushes the rest start this far ahead, so after a click the bubble waits 600 + 220 = 820
// ms.
constexpr int kClickHoldOffMs = 600;
// The distance is truncated to an int, so a 4.9 px move counts as 4 and does not restart the rest.
constexpr int kMoveThresholdPx = 5;
// The glow slider's hover area grows by this many pixels on every side.
constexpr int kGlowSliderHoverGrow = 3;

constexpr int kBubbleMinWidth = 266;
constexpr int kBubbleMaxWidth = 560;
constexpr int kBodyMaxLines = 8;
// Height given to the layout when measuring the body; lines beyond it or beyond kBodyMaxLines do
// not count.
constexpr float kBodyLayoutHeight = 260.0f;
constexpr int kBodyMinHeight = 18;
constexpr int kEdgeMargin = 10;
// The arrow stays at least this far from either side edge of the bubble.
constexpr int kArrowMinInset = 18;

// Title and body as C strings for the static help tables; they become a HoverInfo only when
// returned.
struct HoverText
{
    const char* title;
    const char* body;
};

// A negative count shows as 0, and only exactly 1 takes the singular: 1 gives "UNDO (1 step)", -2
// gives "UNDO (0 steps)".
juce::String countedSteps (const char* name, int count)
{
    return juce::String (name) + " (" + juce::String (juce::jmax (count, 0)) + (count == 1 ? " step)" : " steps)");
}

float textScale() { return OrvaneTheme::getSharedLookAndFeel().uiTextScale; }

// At scale 1: (0.42 + 0.7) × 9.4 ≈ 10.53; at scale 0.7 the result of 9.34 is raised to 9.4.
float bodyFontSize (float s) { return juce::jlimit (9.4f, 19.5f, (0.42f * s + 0.7f) * 9.4f); }
// Not clamped here: showAt and paint each limit it in their own way. At scale 1 it is 11.5.
float rawTitleSize (float s) { return (0.45f * s + 0.7f) * 10.0f; }

// Rounded to the nearest integer with halves to even, as the bubble's text areas are placed.
int roundHalfEven (float value) { return (int) std::nearbyint (value); }
} // namespace

//==============================================================================
FloatingInfoPopover::FloatingInfoPopover()
{
    // Always on top and blind to clicks, so it never takes the hover or a press from a control
    // beneath it.
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

FloatingInfoPopover::~FloatingInfoPopover() = default;

// Clearing the text makes the next showAt count as a change and repaint, and makes paint draw
// nothing.
void FloatingInfoPopover::hidePopover()
{
    if (isVisible())
        setVisible (false);
    title.clear();
    body.clear();
}

void FloatingInfoPopover::showAt (juce::Point<int> p, const juce::String& newTitle, const juce::String& newBody,
                                  juce::Rectangle<int> area)
{
    // Nothing to show hides the bubble rather than drawing an empty one.
    if (newTitle.isEmpty() && newBody.isEmpty())
    {
        hidePopover();
        return;
    }

    // Compared in the shown case, so a change only in letter case of the source text causes no
    // repaint.
    const auto upperTitle = OrvaneTheme::toShownCase (newTitle);
    const auto upperBody = OrvaneTheme::toShownCase (newBody);
    const auto changed = upperTitle != title || upperBody != body;
    title = upperTitle;
    body = upperBody;

    const auto W = area.getWidth();
    const auto H = area.getHeight();
    const auto s = textScale();

    // At scale 1 this is 266; at scale 2 it is 1.28 × 266 ≈ 340.
    const auto preferredWidth = (int) std::round ((0.28f * s + 0.72f) * (float) kBubbleMinWidth);
    // For a 500 px window the limit is min(476, 560) = 476. A scale below 1 always gets 266, even
    // when the window is narrower than that.
    const auto widthLimit = juce::jmin (juce::jmax (W, 264) - 24, kBubbleMaxWidth);
    const auto width = preferredWidth < kBubbleMinWidth ? kBubbleMinWidth : juce::jmin (preferredWidth, widthLimit);

    const auto bodyHeight = measureBodyHeight (width, s);

    const auto ts = rawTitleSize (s);
    // At scale 1 the title is 11.5, so the header is ceil(16.675) + 33 = 50 px. A title size below
    // 10 uses a fixed 48.
    const auto header = ts < 10.0f ? 48 : (int) std::ceil (juce::jmin (ts, 22.0f) * 1.45f) + 33;
    // The bubble never takes more than the area's height less 24 px.
    const auto height = juce::jmin (bodyHeight + header, H - 24);

    // Centred on the pointer and kept at least 10 px from both sides. Example: W = 500, width =
    // 266, p.x = 480 gives x0 = 347 and rightLimit = 224, so x = 224.
    const auto x0 = p.x - width / 2;
    auto rightLimit = W - width - kEdgeMargin;
    // An area too narrow for the bubble pins it to the left margin.
    if (rightLimit < 11)
        rightLimit = kEdgeMargin;
    const auto x = x0 < kEdgeMargin ? kEdgeMargin : juce::jmin (x0, rightLimit);

    // Above only when at least 20 px remain over the bubble. Below, it sits 18 px under the
    // pointer so it clears the cursor.
    placedAbove = p.y - height >= 20;
    const auto y0 = placedAbove ? p.y - height - 10 : p.y + 18;
    // Kept between 8 px from the top and 8 px from the bottom; a too-short area pins it to the
    // top.
    auto bottomLimit = H - height - 8;
    if (bottomLimit < 9)
        bottomLimit = 8;
    const auto y = y0 < 8 ? 8 : juce::jmin (y0, bottomLimit);

    // Relative to the bubble. Continuing the example, 480 − 224 = 256 is clamped to 266 − 18 =
    // 248.
    arrowX = juce::jmax (kArrowMinInset, juce::jmin (p.x - x, width - kArrowMinInset));

    const juce::Rectangle<int> bounds (x, y, width, height);
    // Only a new place, new text or a hidden bubble repositions and repaints it. toFront(false)
    // raises it without taking keyboard focus.
    if (bounds != getBounds() || changed || ! isVisible())
    {
        setBounds (bounds);
        setVisible (true);
        toFront (false);
        repaint();
    }
}

// Cached on body, width, font and scale, because showAt runs every frame while the bubble is up.
int FloatingInfoPopover::measureBodyHeight (int width, float s)
{
    const auto fontIndex = OrvaneTheme::getSharedLookAndFeel().fontIndex;
    if (lastMeasure.width == width && lastMeasure.fontIndex == fontIndex && lastMeasure.textScale == s && lastMeasure.body == body)
        return lastMeasure.height;

    juce::GlyphArrangement layout;
    // Laid out 24 px narrower than the bubble, with at most 8 lines and horizontal squeezing down
    // to 90%.
    layout.addFittedText (OrvaneFonts::makeFont (fontIndex, bodyFontSize (s), false), body,
                          0.0f, 0.0f, (float) (width - 24), kBodyLayoutHeight, juce::Justification::topLeft, kBodyMaxLines, 0.9f);
    juce::Rectangle<float> inked;
    // Only inked glyphs count, so whitespace and zero-size glyphs add no height.
    for (int i = 0; i < layout.getNumGlyphs(); ++i)
    {
        const auto& glyph = layout.getGlyph (i);
        const auto bounds = glyph.getBounds();
        if (! glyph.isWhitespace() && bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
            inked = inked.isEmpty() ? bounds : inked.getUnion (bounds);
    }

    // An empty body, or one with no ink, has a height of 0, which is raised to the 18 px minimum.
    lastMeasure = { body, width, fontIndex, s, juce::jmax ((int) std::ceil (inked.getHeight()), kBodyMinHeight) };
    return lastMeasure.height;
}

void FloatingInfoPopover::paint (juce::Graphics& g)
{
    if (title.isEmpty() && body.isEmpty())
        return;

    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto s = textScale();
    const auto accent = look.lightsOn ? look.glowColour : juce::Colour (0xff6b7280u);

    // A 3 px margin is left around the bubble for its shadow.
    const auto bw = (float) juce::jmax (getWidth() - 6, 0);
    const auto eh = (float) juce::jmax (getHeight() - 6, 0);
    const auto arrowDepth = juce::jmin (eh, 7.0f);
    const auto ox = 3.0f;
    // When the bubble is below the pointer, it moves down by the arrow's depth so the arrow points
    // up into the freed space.
    const auto oy = placedAbove ? 3.0f : 3.0f + arrowDepth;
    const auto bh = eh - arrowDepth;
    const juce::Rectangle<float> bubble (ox, oy, bw, bh);

    // The arrow's base overlaps the bubble by 1 px so no seam shows; its tip reaches 6 px beyond
    // the edge.
    const auto baseY = placedAbove ? oy + bh - 1.0f : oy + 1.0f;
    const auto apexY = placedAbove ? oy + bh + 6.0f : oy - 6.0f;
    juce::Path arrow;
    arrow.addTriangle ((float) arrowX - 6.0f, baseY, (float) arrowX + 6.0f, baseY, (float) arrowX, apexY);

    // Two dark layers, offset downwards, form the drop shadow, the outer one fainter.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x6b));
    g.fillRoundedRectangle (ox - 1.5f, oy + 1.5f, bw + 3.0f, bh + 3.0f, 8.5f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x3d));
    g.fillRoundedRectangle (ox - 3.0f, oy + 2.5f, bw + 6.0f, bh + 6.0f, 10.0f);

    const auto light = look.getCurrentPalette().isLight;
    g.setGradientFill (juce::ColourGradient (juce::Colour (light ? 0xfa191d26u : 0xf811141cu), ox, oy,
                                             juce::Colour (light ? 0xfa11141cu : 0xf80a0c12u), ox, oy + bh, false));
    g.fillRoundedRectangle (bubble, 7.0f);
    g.fillPath (arrow);

    // With the lights off the outline is a dimmer grey instead of the glow colour.
    g.setColour (accent.withAlpha ((juce::uint8) (look.lightsOn ? 0xb8 : 0x59)));
    juce::Path outline;
    outline.addRoundedRectangle (bubble, 7.0f);
    g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto titleSize = juce::jlimit (10.0f, 22.0f, rawTitleSize (s));
    // The title row is at most 1.38 × its size, and never taller than the bubble less its 14 px
    // padding.
    const auto th = juce::jmin (juce::jmax (bh - 14.0f, 0.0f), 1.38f * titleSize);
    g.setColour (look.lightsOn ? accent.interpolatedWith (juce::Colours::white, 0.35f) : juce::Colour (0xffcbd5e1u));
    OrvaneTheme::drawSafeFittedText (g, title,
                                     { roundHalfEven (ox + 11.0f), roundHalfEven (oy + 7.0f), roundHalfEven (juce::jmax (bw - 22.0f, 0.0f)), roundHalfEven (th) },
                                     titleSize / juce::jmax (s, 1.0f), true, juce::Justification::centredLeft);

    g.setColour (juce::Colour (0xffe5e7ebu));
    g.setFont (OrvaneFonts::makeFont (look.fontIndex, bodyFontSize (s), false));
    // The body starts 2 px under the title and fills the rest of the padded bubble, squeezed down
    // to 88% at most.
    g.drawFittedText (body,
                      { roundHalfEven (ox + 11.0f), roundHalfEven (oy + 7.0f + th + 2.0f), roundHalfEven (juce::jmax (bw - 22.0f, 0.0f)),
                        roundHalfEven (juce::jmax (bh - 14.0f, 0.0f) - th) },
                      juce::Justification::topLeft, kBodyMaxLines, 0.88f);
}

//==============================================================================
void OrvaneAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // Events may come from child controls, so the position is converted to the editor's
    // coordinates first.
    const auto p = e.getEventRelativeTo (this).getPosition();
    mouseInside = true;

    // Jitter below the threshold neither moves the bubble nor restarts the rest.
    if ((int) lastHoverPos.getDistanceFrom (p) < kMoveThresholdPx)
        return;
    lastHoverPos = p;

    // A bubble already up follows the pointer at once; otherwise the rest timer starts again here.
    if (popover.isVisible())
        updateHoverPopover();
    else
        hoverStartMs = juce::Time::currentTimeMillis();
}

void OrvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    pressedControl = e.eventComponent;
    popover.hidePopover();
    // Hiding now and holding off keeps the bubble from covering a control the user is working.
    hoverStartMs = juce::Time::currentTimeMillis() + kClickHoldOffMs;
}

// Listeners hear a release after the control has handled it, so a click's action still sees
// the press.
void OrvaneAudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    pressedControl = nullptr;

    // The editor hears no drag, so after one the pointer rests somewhere new: the bubble waits
    // for a rest there (a plain click keeps its longer hold-off).
    lastHoverPos = e.getEventRelativeTo (this).getPosition();
    // jmax keeps a click's hold-off that is still pending; otherwise the rest starts now.
    hoverStartMs = juce::jmax (hoverStartMs, juce::Time::currentTimeMillis());
}

// Every control reports its own exit, also when the pointer leaves the window straight from
// it; a position still inside the window is only a move between controls.
void OrvaneAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    // With mouseInside false, updateHoverPopover shows nothing until the next move sets it again.
    mouseInside = false;
    popover.hidePopover();
}

void OrvaneAudioProcessorEditor::updateHoverPopover()
{
    updateHoverPopover (juce::Time::currentTimeMillis());
}

void OrvaneAudioProcessorEditor::updateHoverPopover (juce::int64 wallNowMs)
{
    // A dialog, colour picker or menu is modal and sits over the window: no bubble while one
    // is open, and afterwards only once the pointer has moved over the window again.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        mouseInside = false;

    // A bubble needs the hover setting on, the pointer over a showing window, the manual closed
    // and no mouse button held.
    const auto allowed = audioProcessor.getSettings().hoverGuidancePopouts && mouseInside && isShowing()
                      && ! manualOverlay.isVisible() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    if (! allowed)
    {
        popover.hidePopover();
        return;
    }

    // Only the first showing waits for a rest; a visible bubble is updated on every frame.
    if (! popover.isVisible() && wallNowMs - hoverStartMs < kRestMs)
        return;

    // An open settings overlay answers for the whole window, given the point in its own
    // coordinates.
    const auto info = settingsOverlay.isVisible() ? settingsOverlay.getHoverInfoAt (lastHoverPos - settingsOverlay.getPosition())
                                                  : resolveHoverInfo (lastHoverPos);

    // The window system can tell of the pointer leaving the window late (on X11 a leave soon
    // after a click may wait for the next pointer event, a second or more): where the pointer
    // really is decides whether a bubble shows.
    if (info.first.isNotEmpty() && ! getLocalBounds().contains (getMouseXYRelative()))
    {
        mouseInside = false;
        popover.hidePopover();
        return;
    }

    // An empty title means no help at this point, and hides the bubble.
    if (info.first.isNotEmpty())
    {
        popover.showAt (lastHoverPos, info.first, info.second, getLocalBounds());
        popover.toFront (false);
    }
    else
    {
        popover.hidePopover();
    }
}

HoverInfo OrvaneAudioProcessorEditor::resolveHoverInfo (juce::Point<int> p) const
{
    // The first match wins, so the order of the checks decides which help shows where regions
    // overlap.
    const auto over = [p] (const juce::Component& c) { return c.getBounds().contains (p); };

    // The brand marks are tested by the area their mark is drawn in, not by their whole component
    // bounds.
    const auto markArea = [] (const auto& mark) { return mark.getMarkArea() + mark.getPosition(); };
    if (markArea (wordmark).contains (p))
        return { "ORVANE", "Psychoacoustic dynamic resonance suppressor" };
    if (markArea (logoButton).contains (p))
        return { "QUENMARK LOGO (" + juce::String (logoButton.style + 1) + "/2: " + QuenmarkBrand::getLogoStyleName (logoButton.style) + ")",
                 "Left-click to toggle Cyber Sigil / Tribal Pulse | Right-click to customize logo glow color." };
    if (glowSlider.getBounds().expanded (kGlowSliderHoverGrow).contains (p))
        return { "GLOW INTENSITY (" + juce::String ((int) std::round (glowSlider.getValue())) + "%)",
                 "Controls band-free liquid neon glow from 0% (off) through 100% (balanced) up to 200% (brilliant neon) across knobs, meters, EQ traces, and Quenmark logo (ORVANE sign stays static). Double-click to reset to 100%." };
    // index counts the steps back, and the redo count is what lies beyond it. With 5 entries at
    // index 2, redo offers 2 steps; at index 4 it offers 0.
    const auto undoPosition = audioProcessor.getUndoPosition();
    if (over (undoButton))
        return { countedSteps ("UNDO", undoPosition.index),
                 "Step backward through unlimited control, preset, and EQ node history right back to when Orvane was opened." };
    if (over (redoButton))
        return { countedSteps ("REDO", undoPosition.numEntries - undoPosition.index - 1),
                 "Step forward again right up to the very latest knob, button, or EQ node change you made." };

    struct Region
    {
        const juce::Component& component;
        HoverText text;
    };
    const std::array<Region, 14> controls { {
        { themeBox, { "3D UI SKIN SELECTOR (16 THEMES)", "Choose from 16 handcrafted skins including Psytrance Mandala, Apple Liquid Glass, Forged Carbon Weave, and Nordic Ice & Blue." } },
        { glowButton, { "TRON GLOW COLOR PICKER", "Choose any custom neon color for the glowing EQ traces, GR meter, Quenmark logo, and every knob's rectangular LED." } },
        { hardButton, { "HARD / SOFT KNEE MODE", "Off = silky, transparent mastering knee. On = firmer surgical knee that clamps harsh piercing resonances faster." } },
        { deltaButton, { "DELTA SOLO LISTEN", "Auditions ONLY the harsh resonances being removed so you can dial in Depth and Focus with surgical precision." } },
        { autoButton, { "AUTO GAIN COMPENSATION", "Smoothly restores perceived RMS loudness lost during suppression so A/B comparisons stay honest and level-matched." } },
        { bypassButton, { "STANDBY BYPASS (LAVA LAMP)", "Bypasses processing with latency-aligned dry audio. Switches off all lights and pulses this button like a lava lamp." } },
        { initButton, { "INIT (TRANSPARENT RESET)", "RESETS EVERY KNOB AND NODE TO 100% TRANSPARENT PASSTHROUGH. STAYS CLEAR UNTIL CLICKED AND GLOWS SOFTLY WHILE HELD." } },
        { presetBox, { "PRESETS LIBRARY (FACTORY & USER)", "SELECT ANY OF THE 6 STUDIO FACTORY STARTING POINTS OR YOUR OWN SAVED CUSTOM USER PRESETS FROM ONE UNIFIED MENU." } },
        { saveButton, { "SAVE CUSTOM PRESET", "SAVE YOUR CURRENT KNOB & EQ CURVE SETTINGS AS A REUSABLE PRESET IN YOUR PERSONAL USER PRESETS LIBRARY." } },
        { abButton, { "A / B STATE COMPARE", "INSTANTLY TOGGLES BETWEEN SLOT A AND SLOT B (ALL KNOBS, MODES, AND EQ NODES) FOR FAST, HONEST COMPARISON." } },
        { copyAbButton, { "COPY ACTIVE SLOT TO OTHER (A>B / B>A)", "COPIES YOUR CURRENT SETTINGS AND EQ NODES INTO THE OTHER A/B SLOT SO YOU CAN TWEAK AND COMPARE SIDE-BY-SIDE." } },
        { manualButton, { "OPERATING MANUAL & ABOUT ORVANE", "OPENS THE BUILT-IN OPERATING MANUAL, WHY ORVANE BEATS OTHER RESONANCE SUPPRESSORS, AND ABOUT THE DEVELOPER (QUENMARK)." } },
        { tipsButton, { "HOVER GUIDANCE POPOUTS (QUICK TOGGLE)", "TOGGLES CURSOR-FOLLOWING HELP POPOUTS ON OR OFF RIGHT FROM THE MAIN WINDOW." } },
        { settingsButton, { "LIQUID GLASS SETTINGS & DIAGNOSTICS", "CONFIGURE SPECTRUM TRACES, SUB-500 ADAPTIVE FOCUS, NOTCH AUDITION, PRECISION Q SCROLL, VISUAL LOAD, ADAPTIVE CEILING, 100 FUTURISTIC FONTS, AND DIAGNOSTICS." } },
    } };
    for (const auto& region : controls)
        if (over (region.component))
            return { region.text.title, region.text.body };

    // The analyzer gives its own help for the point, converted into its own coordinates.
    if (over (analyzerView))
        return analyzerView.getHoverInfoAt (p - analyzerView.getPosition());

    // The readout is tested before the meters, so it wins where the two overlap.
    if (getGainReadoutArea().contains (p))
        return { "PEAK GAIN REDUCTION (DB)", "LIVE NUMERIC READOUT OF THE DEEPEST RESONANCE CUT CURRENTLY HAPPENING ACROSS THE SPECTRUM." };

    const std::array<Region, 3> meters { {
        { inMeter, { "INPUT PEAK METER (120-BAR GLASS)", "ULTRA-HIGH-DEFINITION 0.5 DB-PER-LED STEREO INPUT METER (-60 TO 0 DBFS) BEHIND ANIMATED GLASS. CLICK TO RESET PEAK HOLD." } },
        { grMeter, { "RESONANCE GR METER (120-BAR GLASS)", "120-SEGMENT DOWNWARD RESONANCE ATTENUATION METER (0 TO -18 DB) WITH ADAPTIVE CEILING MARKER. CLICK TO RESET PEAK HOLD." } },
        { outMeter, { "OUTPUT PEAK METER (120-BAR GLASS)", "120-SEGMENT STEREO OUTPUT METER BEHIND ANIMATED OPTICAL GLASS FOR CLIP-FREE HEADROOM. CLICK TO RESET PEAK HOLD." } },
    } };
    for (const auto& region : meters)
        if (over (region.component))
            return { region.text.title, region.text.body };

    // Knobs are matched by their hover areas, and only after every other control.
    for (int k = 0; k < kNumKnobs; ++k)
        if (getKnobHoverArea (k).contains (p))
            return { kKnobTable[(size_t) k].helpTitle, kKnobTable[(size_t) k].helpBody };

    // No match returns empty text, and updateHoverPopover hides the bubble.
    return {};
}
} // namespace Orvane::Ui
