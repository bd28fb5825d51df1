// Renders every widget of the theme kit in each theme, with the lights on and off, at 1x and
// 2x, into PNG files for looking at. Usage: theme_gallery <output folder>

#include "theme/BrandMarks.h"
#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"
#include "theme/VerticalLedMeter.h"

#include "BrandMarksTestAccess.h"
#include "LedMeterTestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <utility>

namespace
{
using namespace OrvaneTheme;

constexpr int kGalleryWidth = 800;
constexpr int kGalleryHeight = 470;
// The fractional display scales show whether kept images land on whole device pixels.
constexpr float kScales[] = { 1.0f, 1.25f, 1.5f, 2.0f };

// Paints a component at a position as it would appear on screen: clipped to its bounds.
void paintAt (juce::Graphics& g, juce::Component& component, int x, int y)
{
    // The saved state restores the origin and clip when this returns, so the next widget is placed
    // in page coordinates again; without it, each call's origin would add to the one before it.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (component.getLocalBounds());
    // The true argument tells paintEntireComponent to ignore the component's own alpha level, so
    // each widget is drawn fully opaque however it was left.
    component.paintEntireComponent (g, true);
}

// A text button in a forced hover / press state, painted the way TextButton paints itself.
void paintButtonAt (juce::Graphics& g, juce::TextButton& button, int x, int y, bool highlighted, bool down)
{
    // Calls the shared look's button painters directly instead of the button's own paint, so hover
    // and press come from the flags passed in rather than from the mouse.
    auto& lf = getSharedLookAndFeel();
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (button.getLocalBounds());
    // Chooses the colour the way TextButton does. bypassButton and deltaButton were toggled on in
    // Widgets, so they get buttonOnColourId; the other buttons get buttonColourId.
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                   : juce::TextButton::buttonColourId);
    // The background goes first and the text second, so the text sits on top of the body and its
    // glow.
    lf.drawButtonBackground (g, button, colour, highlighted, down);
    lf.drawButtonText (g, button, highlighted, down);
}

// Every caption on both pages goes through here, so they all share one colour step and one fitting
// rule, with centredLeft as the default justification.
void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
              juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    drawSafeFittedText (g, text, area, 8.0f, true, justification);
}

// One set of widget-page components, built once in main and reused for every theme, lights state
// and scale. The draw functions change their size, colours and selected item between paints, so
// each one has to leave things as the next page expects.
struct Widgets
{
    Widgets()
    {
        auto& lf = getSharedLookAndFeel();

        // Each button uses the shared look. 84×26 is the cell that drawButtonsSection spaces at
        // 100 px steps.
        for (auto* b : buttons())
        {
            b->setLookAndFeel (&lf);
            b->setSize (84, 26);
        }

        autoButton.setButtonText ("Auto");
        bypassButton.setButtonText ("Bypass");
        bypassButton.setToggleState (true, juce::dontSendNotification);
        initButton.setButtonText ("Init");
        // A Roles property tells the look to paint this button in its own style; initButton
        // appears both held and released in the second row.
        initButton.getProperties().set (Roles::isMomentaryGlow, true);
        deltaButton.setButtonText ("Delta");
        deltaButton.getProperties().set (Roles::isDeltaBtn, true);
        deltaButton.setToggleState (true, juce::dontSendNotification);
        // This has the same role as deltaButton but is never toggled on, so both delta states
        // appear side by side.
        deltaOffButton.setButtonText ("Delta");
        deltaOffButton.getProperties().set (Roles::isDeltaBtn, true);
        abButton.setButtonText ("A / B");
        longButton.setButtonText ("Save user preset as");
        // The long label keeps the same 84×26 cell, so its text has to be fitted into that width.
        longButton.setSize (84, 26);

        combo.setLookAndFeel (&lf);
        combo.setSize (200, 26);
        // Item IDs are the theme index plus 1, because ComboBox treats ID 0 as nothing selected.
        // drawBoxesSection selects themeIndex + 1, so the box shows the current theme's name.
        for (int i = 0; i < numThemes; ++i)
            combo.addItem (getAllThemes()[(size_t) i].name, i + 1);
        combo.setVisible (true);

        label.setLookAndFeel (&lf);
        label.setSize (120, 18);
        label.setText ("Selectivity", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setVisible (true);

        disabledLabel.setLookAndFeel (&lf);
        disabledLabel.setSize (120, 18);
        disabledLabel.setText ("Disabled", juce::dontSendNotification);
        disabledLabel.setJustificationType (juce::Justification::centred);
        // Disabled so that the look paints its disabled-text style for this label.
        disabledLabel.setEnabled (false);
        disabledLabel.setVisible (true);
    }

    // Detaches the shared look from every component the constructor gave it to, covering the same
    // buttons, box and labels.
    ~Widgets()
    {
        for (auto* b : buttons())
            b->setLookAndFeel (nullptr);
        for (juce::Component* c : { (juce::Component*) &combo, (juce::Component*) &label, (juce::Component*) &disabledLabel })
            c->setLookAndFeel (nullptr);
    }

    // Builds a fresh list of the seven buttons each time. The constructor, the destructor and
    // renderPage all use it, so all three act on the same set.
    std::vector<juce::TextButton*> buttons()
    {
        return { &autoButton, &bypassButton, &initButton, &deltaButton, &deltaOffButton, &abButton, &longButton };
    }

    juce::TextButton autoButton, bypassButton, initButton, deltaButton, deltaOffButton, abButton, longButton;
    juce::ComboBox combo;
    juce::Label label, disabledLabel;
};

// Fills the page with c0, then draws a rounded panel inset 6 px on each side. The gradient's x is
// fixed at 0, so only y varies, running from c1 at the top to c2 at the bottom. A screw sits 20 px
// in from each corner.
void drawChassis (juce::Graphics& g, const ThemePalette& p)
{
    g.fillAll (p.c0);
    const juce::Rectangle<float> chassis (6.0f, 6.0f, (float) kGalleryWidth - 12.0f, (float) kGalleryHeight - 12.0f);
    g.setGradientFill (juce::ColourGradient (p.c1, 0.0f, chassis.getY(), p.c2, 0.0f, chassis.getBottom(), false));
    g.fillRoundedRectangle (chassis, 10.0f);

    for (const auto& corner : { juce::Point<float> (20.0f, 20.0f), juce::Point<float> ((float) kGalleryWidth - 20.0f, 20.0f),
                                juce::Point<float> (20.0f, (float) kGalleryHeight - 20.0f),
                                juce::Point<float> ((float) kGalleryWidth - 20.0f, (float) kGalleryHeight - 20.0f) })
        drawChassisScrew (g, corner.x, corner.y, p);
}

void drawButtonsSection (juce::Graphics& g, Widgets& w, const ThemePalette& p)
{
    // This well holds two rows of five 84-wide buttons at x = 52 + i × 100, so x runs from 52 to
    // 452. The last button ends at 536, inside the well's right edge at 556.
    drawDeckWell (g, { 36.0f, 44.0f, 520.0f, 132.0f }, p, 7.0f);
    // Captions sit on the well, so their colour is checked against the deck's surface colour
    // rather than the chassis.
    const auto muted = ensureReadableText (p.c8, getDeckSurfaceColour (p), 0.38f);

    struct Shown
    {
        juce::TextButton* button;
        bool highlighted, down;
        const char* note;
    };
    // Hover and press are forced flags here. The first row shows Auto off, hovered and pressed,
    // then Bypass (toggled on) at rest and pressed.
    const Shown row1[] = { { &w.autoButton, false, false, "off" }, { &w.autoButton, true, false, "hover" }, { &w.autoButton, true, true, "pressed" }, { &w.bypassButton, false, false, "on" }, { &w.bypassButton, true, true, "on pressed" } };
    const Shown row2[] = { { &w.initButton, false, true, "momentary held" }, { &w.initButton, false, false, "momentary" }, { &w.deltaButton, false, false, "delta on" }, { &w.deltaOffButton, false, false, "delta off" }, { &w.longButton, false, false, "long text" } };

    // Reads exactly five entries from each row. A caption starts 28 px below its button's top,
    // just under the 26 px body.
    auto drawRow = [&] (const Shown* row, int y) {
        for (int i = 0; i < 5; ++i)
        {
            const auto x = 52 + i * 100;
            paintButtonAt (g, *row[i].button, x, y, row[i].highlighted, row[i].down);
            caption (g, row[i].note, { x, y + 28, 84, 12 }, muted, juce::Justification::centred);
        }
    };

    drawRow (row1, 56);
    drawRow (row2, 118);
}

// Each call resizes the box to 164 px so it fits this 192-wide well: it runs from 586 to 750,
// inside the well's right edge at 764.
void drawBoxesSection (juce::Graphics& g, Widgets& w, const ThemePalette& p, int themeIndex)
{
    drawDeckWell (g, { 572.0f, 44.0f, 192.0f, 132.0f }, p, 7.0f);
    w.combo.setSelectedId (themeIndex + 1, juce::dontSendNotification);
    w.combo.setSize (164, 26);
    paintAt (g, w.combo, 586, 58);

    // The label is painted twice. First it is painted with a c5 background and whatever text
    // colour it currently has. Then it is painted on a transparent background with text made
    // readable against the deck.
    w.label.setColour (juce::Label::backgroundColourId, p.c5);
    paintAt (g, w.label, 586, 98);
    w.label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    w.label.setColour (juce::Label::textColourId, ensureReadableText (p.c7, getDeckSurfaceColour (p), 0.46f));
    paintAt (g, w.label, 586, 122);
    // Removing the text colour override means the next page's first paint uses the look's own
    // label text colour again.
    w.label.removeColour (juce::Label::textColourId);
    paintAt (g, w.disabledLabel, 586, 146);
}

// Draws a popup menu by calling the look's menu painters directly into a 220×176 rectangle; no
// real PopupMenu is created.
void drawMenuSection (juce::Graphics& g, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    const juce::Rectangle<int> menu (36, 196, 220, 176);

    juce::Graphics::ScopedSaveState state (g);
    // The shadow is offset by (2, 3) and is stronger on dark themes (alpha 0.5, against 0.18 on
    // light ones). It is filled before the origin moves, so it is drawn in page coordinates.
    g.setColour (juce::Colours::black.withAlpha (p.isLight ? 0.18f : 0.5f));
    g.fillRoundedRectangle (menu.toFloat().translated (2.0f, 3.0f), 4.0f);
    g.setOrigin (menu.getPosition());
    g.reduceClipRegion (0, 0, menu.getWidth(), menu.getHeight());

    const auto width = menu.getWidth();
    lf.drawPopupMenuBackground (g, width, menu.getHeight());
    lf.drawPopupMenuSectionHeader (g, { 0, 4, width, 22 }, "Factory presets");
    // The flags follow JUCE's drawPopupMenuItem order: isSeparator, isActive, isHighlighted,
    // isTicked, hasSubMenu. So this row is ticked, the next is highlighted with a shortcut, the 8
    // px row at 92 is a separator, the row at 122 has a submenu and the last is inactive.
    lf.drawPopupMenuItem (g, { 0, 26, width, 22 }, false, true, false, true, false, "Master Orva", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 48, width, 22 }, false, true, true, false, false, "Vocal Velvet", "Ctrl+2", nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 70, width, 22 }, false, true, false, false, false, "Harsh Synth", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 92, width, 8 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    lf.drawPopupMenuSectionHeader (g, { 0, 100, width, 22 }, "User presets");
    lf.drawPopupMenuItem (g, { 0, 122, width, 22 }, false, true, false, false, true, "My presets", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 144, width, 22 }, false, false, false, false, false, "(none saved)", {}, nullptr, nullptr);
}

void drawHelpersSection (juce::Graphics& g, Widgets& w, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    drawDeckWell (g, { 272.0f, 196.0f, 492.0f, 176.0f }, p, 8.0f);
    const auto text = ensureReadableText (p.c7, getDeckSurfaceColour (p), 0.46f);
    const auto muted = ensureReadableText (p.c8, getDeckSurfaceColour (p), 0.38f);

    // Glows of the glow colour at four strengths (dimmed with the lights off, as painters do).
    for (int i = 0; i < 4; ++i)
    {
        const auto cx = 312.0f + (float) i * 56.0f;
        // The alpha is 0.25 × (i + 1) × glowAmount. With glowAmount at 1 this gives 0.25, 0.5,
        // 0.75 and 1.0, which match the 25%–100% captions. With the lights off it is 0.
        const auto alpha = lf.lightsOn ? 0.25f * (float) (i + 1) * lf.glowAmount : 0.0f;
        drawSoftRadialGlow (g, cx, 236.0f, 24.0f, lf.glowColour, alpha);
        // The centre dot is a brightened glow colour when lit, or a faint c8 when the lights are
        // off.
        g.setColour (lf.lightsOn ? lf.glowColour.brighter (0.3f) : p.c8.withAlpha (0.4f));
        g.fillEllipse (cx - 3.0f, 233.0f, 6.0f, 6.0f);
        caption (g, juce::String (25 * (i + 1)) + "%", { (int) cx - 20, 262, 40, 10 }, muted, juce::Justification::centred);
    }

    // Fitted text in the three justifications, and a word too long for its box.
    const juce::Rectangle<int> box (528, 210, 220, 16);
    // The three outlined boxes stand at y 210, 230 and 250, each 16 px high with a 4 px gap
    // between them.
    for (int i = 0; i < 3; ++i)
    {
        const auto area = box.translated (0, i * 20);
        g.setColour (muted.withAlpha (0.5f));
        g.drawRect (area);
        const juce::Justification justifications[] = { juce::Justification::centredLeft, juce::Justification::centred,
                                                       juce::Justification::centredRight };
        caption (g, "Fitted text", area, text, justifications[i]);
    }
    g.setColour (muted.withAlpha (0.5f));
    // The fourth box, at y 270, is only 90 px wide, so the long caption cannot fit at its full
    // size.
    g.drawRect (box.translated (0, 60).withWidth (90));
    caption (g, "Oversized label shrunk then cut", box.translated (0, 60).withWidth (90), text);

    // Buttons of several heights: corner, text size and the delta sign scale with them.
    int x = 290;
    // The buttons are bottom-aligned on y 356; for example, the 40 px one runs from 316 to 356. x
    // advances 88 px for 76-wide buttons, leaving 12 px gaps.
    for (const auto height : { 10, 16, 22, 30, 40 })
    {
        w.deltaButton.setSize (76, height);
        paintButtonAt (g, w.deltaButton, x, 356 - height, false, false);
        x += 88;
    }
    // This restores the standard cell size. deltaButton is painted again in the next page's
    // buttons section, which would otherwise draw it 76×40.
    w.deltaButton.setSize (84, 26);
}

// Shows the fourteen palette colours, then the gain-reduction accent and the two fixed accents.
// The names array is matched to the colours by index.
void drawSwatches (juce::Graphics& g, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    const juce::Colour colours[] = { p.c0, p.c1, p.c2, p.c3, p.c4, p.c5, p.c6, p.c7, p.c8, p.c9, p.c10, p.c11, p.c12, p.c13,
                                     getGrMeterAccentColour (lf.glowColour, p), accentEmerald, accentRuby };
    const char* names[] = { "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13", "gr", "em", "ru" };
    // Checked against c2, the chassis gradient's bottom colour, because the swatch row sits near
    // the bottom of the chassis.
    const auto muted = ensureReadableText (p.c8, p.c2, 0.3f);

    // The count of 17 must match both arrays. x = 36 + i × 43, so the last swatch starts at 724
    // and ends at 760.
    for (int i = 0; i < 17; ++i)
    {
        const juce::Rectangle<float> swatch (36.0f + (float) i * 43.0f, 392.0f, 36.0f, 22.0f);
        g.setColour (colours[i]);
        g.fillRoundedRectangle (swatch, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawRoundedRectangle (swatch, 3.0f, 1.0f);
        caption (g, names[i], swatch.toNearestInt().translated (0, 24).withHeight (12), muted, juce::Justification::centred);
    }
}

// --- Knobs, meters and brand marks ------------------------------------------------------------

// The knob accents the window gives its depth and mix knobs for a glow colour.
juce::Colour depthColourFor (juce::Colour glow, const ThemePalette& p)
{
    // The hue test runs only on a saturated glow, since a grey glow has no meaningful hue. Glows
    // with hue 0.17–0.70 get one colour, chosen by light or dark theme. The mandala render mode
    // comes next, and everything else falls to the last pair.
    const auto hue = glow.getHue();
    if (glow.getSaturation() > 0.0f && hue >= 0.17f && hue <= 0.70f)
        return juce::Colour (p.isLight ? 0xffdc2626 : 0xffff2e4c);
    if (p.renderMode == mandalaRender)
        return juce::Colour (0xff1eff6e);
    return juce::Colour (p.isLight ? 0xff059669 : 0xff10e88a);
}

juce::Colour mixColourFor (juce::Colour glow)
{
    // Rotates the hue by 0.46 and wraps with fmod; for example, hue 0.6 becomes 1.06 and then
    // 0.06. A grey glow counts as hue 0, so it gets hue 0.46.
    const auto hue = glow.getSaturation() > 0.0f ? glow.getHue() : 0.0f;
    return juce::Colour::fromHSV (std::fmod (hue + 0.46f, 1.0f), 0.88f, 0.96f, 1.0f);
}

// Holds the controls page's components. A single slider, knob, is resized, revalued and retagged
// for every knob shown, while the meters and marks keep fixed readings.
struct Controls
{
    struct KnobShown
    {
        // Position in page coordinates, the side of the square knob, and a value on the knob's 0–1
        // range.
        int x, y, size;
        double value;
        const char* role;
        const char* note;
        float glow; // the look's glow amount while this knob is drawn (-1: the page's own)
    };

    Controls()
    {
        auto& lf = getSharedLookAndFeel();
        knob.setLookAndFeel (&lf);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, 1.0);
        dimmer.setLookAndFeel (&lf);
        dimmer.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        dimmer.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        dimmer.setRange (0.0, 200.0, 1.0);
        dimmer.getProperties().set (Roles::isGlowDimmer, true);
        dimmer.setSize (70, 35);

        // All three meters are 300 px tall; the GR meter is 26 px wide and the other two are 28.
        for (auto* m : { &inMeter, &grMeter, &outMeter })
            m->setSize (m == &grMeter ? 26 : 28, 300);

        // Levels, peaks and the click flash are written straight into the meters' state, so every
        // page shows the same readings without running their animation.
        MeterAccess (inMeter).level = { 0.62f, 0.55f };
        MeterAccess (inMeter).peak = { 0.74f, 0.66f };
        MeterAccess (grMeter).level = { 0.28f, 0.28f };
        MeterAccess (grMeter).peak = { 0.41f, 0.0f };
        MeterAccess (outMeter).level = { 0.84f, 0.97f };
        MeterAccess (outMeter).peak = { 0.9f, 1.0f };
        MeterAccess (outMeter).clickFlash = 0.5f;

        // The marks' components hold room for their glows around the marks.
        wordmark.setBounds (QuenmarkBrand::kWordmarkGlowRoom.addedTo (juce::Rectangle<int> (122, 35)));
        altWordmark.setBounds (wordmark.getBounds());
        WordmarkAccess (altWordmark).altColourOn = true;
        WordmarkAccess (altWordmark).hovered = true;
        logo.setBounds (QuenmarkBrand::kLogoGlowRoom.addedTo (juce::Rectangle<int> (138, 28)));
        tribalLogo.setBounds (logo.getBounds());
        // tribalLogo shares logo's bounds and differs from it only in style.
        tribalLogo.style = 1;
    }

    ~Controls()
    {
        knob.setLookAndFeel (nullptr);
        dimmer.setLookAndFeel (nullptr);
    }

    // If shown.glow is 0 or more it overrides the look's glowAmount for this one knob. The page
    // value is restored at the end, so later knobs and sections see 1 again.
    void paintKnob (juce::Graphics& g, const KnobShown& shown, juce::Colour fill)
    {
        auto& lf = getSharedLookAndFeel();
        const auto pageGlow = lf.glowAmount;
        if (shown.glow >= 0.0f)
            lf.glowAmount = shown.glow;

        auto& props = knob.getProperties();
        // Both roles are cleared before the shown one is set, so a knob never carries a role left
        // over from the knob drawn before it.
        props.remove (Roles::isDepthKnob);
        props.remove (Roles::isMixKnob);
        if (shown.role != nullptr)
            props.set (shown.role, true);

        knob.setColour (juce::Slider::rotarySliderFillColourId, fill);
        knob.setSize (shown.size, shown.size);
        knob.setValue (shown.value, juce::dontSendNotification);
        paintAt (g, knob, shown.x, shown.y);
        lf.glowAmount = pageGlow;
    }

    juce::Slider knob, dimmer;
    VerticalLedMeter inMeter { VerticalLedMeter::Mode::stereoLevel, "IN" };
    VerticalLedMeter grMeter { VerticalLedMeter::Mode::gainReduction, "GR" };
    VerticalLedMeter outMeter { VerticalLedMeter::Mode::stereoLevel, "OUT" };
    QuenmarkBrand::OrvaneWordmark wordmark, altWordmark;
    QuenmarkBrand::LogoButton logo, tribalLogo;
};

void drawBrandSection (juce::Graphics& g, Controls& c, const ThemePalette& p)
{
    drawDeckWell (g, { 36.0f, 44.0f, 728.0f, 58.0f }, p, 7.0f);
    // A shimmer phase near the wave's crest, so the glow shows at its fullest.
    c.wordmark.shimmer = 1.8f;
    c.altWordmark.shimmer = 0.4f;
    c.logo.shimmer = 1.6f;
    c.tribalLogo.shimmer = 4.0f;
    // Each mark where it always stood; its component reaches past it by its glow room.
    const auto markAt = [&] (juce::Component& mark, int x, int y) { paintAt (g, mark, x + mark.getX(), y + mark.getY()); };
    markAt (c.wordmark, 52, 55);
    markAt (c.altWordmark, 186, 55);
    markAt (c.logo, 322, 58);
    markAt (c.tribalLogo, 470, 58);

    // The two dimmers stand at 100 and 170 on their 0–200 range. Their fill is reread from the
    // glow colour that this page's applyTheme left in the look.
    for (const auto& [x, value] : { std::pair<int, double> (612, 100.0), std::pair<int, double> (684, 170.0) })
    {
        c.dimmer.setValue (value, juce::dontSendNotification);
        c.dimmer.setColour (juce::Slider::rotarySliderFillColourId, getSharedLookAndFeel().glowColour);
        paintAt (g, c.dimmer, x, 58);
    }
}

void drawKnobSection (juce::Graphics& g, Controls& c, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    drawDeckWell (g, { 36.0f, 116.0f, 556.0f, 310.0f }, p, 8.0f);
    const auto muted = ensureReadableText (p.c8, getDeckSurfaceColour (p), 0.38f);
    const auto depth = depthColourFor (lf.glowColour, p);
    const auto mix = mixColourFor (lf.glowColour);

    // The depth captions read value × 200%: 0.4 gives "depth 80%", and row 2's 0.85 and 1.0 give
    // 170% and 200%.
    const Controls::KnobShown row1[] = { { 50, 130, 94, 0.4, Roles::isDepthKnob, "depth 80%", -1.0f },
                                         { 156, 138, 78, 0.0, nullptr, "min", -1.0f },
                                         { 242, 138, 78, 0.35, nullptr, "35%", -1.0f },
                                         { 328, 138, 78, 0.7, nullptr, "70%", -1.0f },
                                         { 414, 138, 78, 1.0, nullptr, "max", -1.0f },
                                         { 500, 138, 78, 0.5, Roles::isMixKnob, "mix", -1.0f } };
    // "glow 0" and "glow 200%" use the glow override (0 and 2.0). The last four entries shrink the
    // knob down to 5 px.
    const Controls::KnobShown row2[] = { { 50, 262, 94, 0.85, Roles::isDepthKnob, "depth 170%", -1.0f },
                                         { 156, 270, 78, 1.0, Roles::isDepthKnob, "depth 200%", -1.0f },
                                         { 242, 270, 78, 0.6, nullptr, "glow 0", 0.0f },
                                         { 328, 270, 78, 0.6, nullptr, "glow 200%", 2.0f },
                                         { 414, 290, 37, 0.6, nullptr, "compact 37", -1.0f },
                                         { 462, 282, 52, 0.45, nullptr, "52", -1.0f },
                                         { 522, 302, 14, 0.5, nullptr, "14", -1.0f },
                                         { 552, 306, 5, 0.5, nullptr, "5", -1.0f } };

    const auto show = [&] (const Controls::KnobShown& k) {
        // The depth role takes the colour from depthColourFor and the mix role the one from
        // mixColourFor; every other knob uses the look's glow colour.
        const auto fill = k.role == Roles::isDepthKnob ? depth : (k.role == Roles::isMixKnob ? mix : lf.glowColour);
        c.paintKnob (g, k, fill);
        // The caption is 2 px below the knob and 8 px wider on each side, so short notes under
        // small knobs still have room.
        caption (g, k.note, { k.x - 8, k.y + k.size + 2, k.size + 16, 12 }, muted, juce::Justification::centred);
    };

    for (const auto& k : row1)
        show (k);
    for (const auto& k : row2)
        show (k);
}

void drawMeterSection (juce::Graphics& g, Controls& c, const ThemePalette& p)
{
    drawDeckWell (g, { 606.0f, 116.0f, 158.0f, 310.0f }, p, 8.0f);
    // The meters stand at x 626, 672 and 716. At 300 px tall from y 122 they end at 422, inside
    // the well's bottom at 426.
    paintAt (g, c.inMeter, 626, 122);
    paintAt (g, c.grMeter, 672, 122);
    paintAt (g, c.outMeter, 716, 122);
}

juce::Image renderControlsPage (Controls& controls, int themeIndex, bool lightsOn, float scale)
{
    auto& lf = getSharedLookAndFeel();
    const auto& p = getAllThemes()[(size_t) themeIndex];
    // Sets up the shared look for this theme, then sets the lights and glow explicitly, since the
    // previous page left them as it wanted them.
    lf.applyTheme (themeIndex, p.c12);
    lf.lightsOn = lightsOn;
    // Resetting to 1 is required because paintKnob's overrides are meant to differ from this page
    // value.
    lf.glowAmount = 1.0f;

    // The image is the logical size times the scale, rounded; for example, 800×470 at 1.25 gives
    // 1000×588. The scale transform lets every section keep drawing in 800×470 coordinates.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) kGalleryWidth * scale),
                       juce::roundToInt ((float) kGalleryHeight * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    drawChassis (g, p);
    const auto title = juce::String (p.name) + "  -  knobs, meters, brand marks  -  lights " + (lightsOn ? "on" : "off")
                     + "  -  " + juce::String (scale, 0) + "x";
    caption (g, title, { 40, 18, 720, 18 }, ensureReadableText (p.c7, p.c1, 0.46f), juce::Justification::centred);

    drawBrandSection (g, controls, p);
    drawKnobSection (g, controls, p);
    drawMeterSection (g, controls, p);
    return image;
}

juce::Image renderPage (Widgets& widgets, int themeIndex, bool lightsOn, float scale)
{
    auto& lf = getSharedLookAndFeel();
    const auto& p = getAllThemes()[(size_t) themeIndex];
    // Prepares the look the same way as the controls page. Both pages share one look, so the state
    // each page needs is set again here.
    lf.applyTheme (themeIndex, p.c12);
    lf.lightsOn = lightsOn;
    lf.glowAmount = 1.0f;
    // Widgets copy some of the look's colours when the look changes (a combo box into its
    // label), as they would when the editor re-themes them.
    for (auto* b : widgets.buttons())
        b->sendLookAndFeelChange();
    for (juce::Component* c : { (juce::Component*) &widgets.combo, (juce::Component*) &widgets.label,
                                (juce::Component*) &widgets.disabledLabel })
        c->sendLookAndFeelChange();

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) kGalleryWidth * scale),
                       juce::roundToInt ((float) kGalleryHeight * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    drawChassis (g, p);
    const auto title = juce::String (p.name) + "  -  lights " + (lightsOn ? "on" : "off") + "  -  "
                     + juce::String (scale, 0) + "x  -  " + OrvaneFonts::getAllFonts()[(size_t) lf.fontIndex].displayName;
    caption (g, title, { 40, 18, 720, 18 }, ensureReadableText (p.c7, p.c1, 0.46f), juce::Justification::centred);

    drawButtonsSection (g, widgets, p);
    drawBoxesSection (g, widgets, p, themeIndex);
    drawMenuSection (g, p);
    drawHelpersSection (g, widgets, p);
    drawSwatches (g, p);
    return image;
}

// The font catalogue as this machine resolves it: every entry in its own face.
juce::Image renderFontPage (float scale)
{
    // Fifty rows per column and two columns give room for 100 entries. Entry i goes to column i /
    // 50 and row i % 50; for example, entry 57 lands at x 412, y 136. The page is 800 × 920.
    constexpr int rows = 50, rowHeight = 18, columnWidth = 400;
    const auto& p = getAllThemes()[0];
    const auto width = 2 * columnWidth, height = rows * rowHeight + 20;

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (p.c0);

    for (int i = 0; i < OrvaneFonts::numFonts; ++i)
    {
        const juce::Rectangle<int> row ((i / rows) * columnWidth + 12, 10 + (i % rows) * rowHeight, columnWidth - 24, rowHeight);
        const auto& entry = OrvaneFonts::getAllFonts()[(size_t) i];
        // Each name is drawn in its own catalogue face at 13 px. The right-hand 130 px then shows
        // the typeface name and style that the font actually resolved to on this machine, set in
        // one fixed catalogue entry.
        const auto font = OrvaneFonts::makeFont (i, 13.0f, true);

        g.setColour (p.c7);
        g.setFont (font);
        g.drawText (entry.displayName, row.withTrimmedRight (130), juce::Justification::centredLeft, true);
        g.setColour (p.c8);
        g.setFont (OrvaneFonts::makeFont (37, 11.0f, false));
        g.drawText (font.getTypefacePtr()->getName() + " " + font.getTypefacePtr()->getStyle(), row.withTrimmedLeft (row.getWidth() - 130),
                    juce::Justification::centredRight, true);
    }

    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first to
    // keep reruns from appending a second image.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // Returns false if the stream could not be opened or the PNG could not be written.
    return out.openedOk() && png.writeImageToStream (image, out);
}

// "1x", "1.25x", "2x".
juce::String scaleName (float scale)
{
    // Formats with two decimals, then trims trailing zeros and then a trailing dot: 1.0 gives
    // "1.00", then "1.", then "1x"; 1.5 gives "1.5x"; 1.25 stays "1.25x".
    return juce::String (scale, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + "x";
}

juce::String fileNameFor (const juce::String& page, int themeIndex, bool lightsOn, float scale)
{
    // Keeps only lower-case letters and spaces from the theme name, trims it and turns spaces into
    // hyphens, so "Deep Blue" becomes "deep-blue". The index is padded to two digits, as in
    // "theme-03-deep-blue-lights-on-1.25x.png".
    const auto name = juce::String (getAllThemes()[(size_t) themeIndex].name).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz ").trim().replace (" ", "-");
    return page + "-" + juce::String (themeIndex).paddedLeft ('0', 2) + "-" + name + (lightsOn ? "-lights-on-" : "-lights-off-")
         + scaleName (scale) + ".png";
}
} // namespace

int main (int argc, char** argv)
{
    // The output folder is the only argument; a missing argument prints usage and exits with code
    // 2, while later failures exit with 1.
    if (argc < 2)
    {
        std::cerr << "usage: theme_gallery <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    // A relative argument is resolved against the working directory; an absolute path is used as
    // it stands.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // An existing folder counts as success, so only a failed creation stops the run.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;
    {
        Widgets widgets;
        Controls controls;

        // Every theme is rendered with lights on and off at the four scales, with two pages for
        // each combination, so this loop writes 16 pages per theme.
        for (int theme = 0; theme < numThemes; ++theme)
            for (const auto lightsOn : { true, false })
                for (const auto scale : kScales)
                {
                    const auto themeFile = folder.getChildFile (fileNameFor ("theme", theme, lightsOn, scale));
                    const auto controlsFile = folder.getChildFile (fileNameFor ("controls", theme, lightsOn, scale));

                    // If the theme page fails to write, the short-circuit means the controls page
                    // is neither rendered nor written, and the run stops at that first failure.
                    if (! writePng (renderPage (widgets, theme, lightsOn, scale), themeFile)
                        || ! writePng (renderControlsPage (controls, theme, lightsOn, scale), controlsFile))
                    {
                        std::cerr << "cannot write into " << folder.getFullPathName() << "\n";
                        return 1;
                    }

                    written += 2;
                }
    }

    // The font pages do not depend on the theme, so there is one per scale, named like
    // "fonts-1.25x.png".
    for (const auto scale : kScales)
    {
        const auto file = folder.getChildFile ("fonts-" + scaleName (scale) + ".png");

        if (! writePng (renderFontPage (scale), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        ++written;
    }

    // The count covers both loops: 16 per theme plus 4 font pages.
    std::cout << written << " pages written to " << folder.getFullPathName() << "\n";
    return 0;
}
