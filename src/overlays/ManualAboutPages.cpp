#include "overlays/ManualAboutOverlay.h"

#include "overlays/OverlayDrawing.h"
#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace
{
using OrvaneOverlays::whiteAlpha;
using juce::Colour;

// ---------------------------------------------------------------------------------------------
// Page texts.

struct Step { const char* number; const char* title; const char* body; };
struct KnobNote { const char* knob; const char* role; const char* advice; };
struct Recipe { const char* source; const char* settings; };
struct Advantage { const char* title; const char* paragraph; };
struct ComparisonRow { const char* category; const char* orvane; const char* competitors; };
struct Pillar { const char* title; const char* text; };

constexpr Step kSteps[] = {
    { "01", "START BIT-TRANSPARENT (INIT)",
      "Orvane opens in the bit-transparent INIT state. Load a factory preset, or raise DEPTH from 0% until the harshness starts to soften." },
    { "02", "SPOTLIGHT RESONANCES (DETECT + FREEZE)",
      "Play the harshest passage and click DETECT: hotspots light up and fade over 2 s. Click FREEZE to hold them while you place nodes." },
    { "03", "SCULPT NODES & TUNE THE DECK",
      "Drag a node down toward -12 dB for more suppression (the floor is a full kill), up toward +12 dB to protect. Double-click adds a node; the wheel sets Q." },
    { "04", "VERIFY WITH DELTA, A/B & AUTO-GAIN",
      "DELTA solos what is removed. Hear musical body in it? Raise SELECT or SHARPNESS. Compare with SLOT A/B and keep levels honest with AUTO." },
};

constexpr KnobNote kKnobs[] = {
    { "DEPTH (HERO)", "Dynamic suppression & overdrive (0-200%).",
      "30-60% gives calm studio control. Above 100% the overdrive mode chosen in Settings takes over." },
    { "SHARPNESS", "Detector critical-band Q & notch narrowness.",
      "Low values cut with wide, gentle bells; high values carve very narrow notches." },
    { "SELECT", "Prominence threshold above local ERB masking floor.",
      "Turn it up so that only the sharpest spikes above the masking floor are touched." },
    { "SMOOTH", "Peak-preserving ERB shoulder widening & rounding.",
      "0% keeps every cut crisp and surgical; higher values round the shoulders of each cut." },
    { "TRANSIENT", "Dual-domain transient suppression (0-100%).",
      "0% lets attacks through untouched; toward 100% it tames sharp attacks and clicks." },
    { "ATTACK (MS)", "Suppression clamp speed (0.5 ms to 60 ms).",
      "Fast settings catch sibilance and clicks; slower ones let the attacks breathe first." },
    { "RELEASE (MS)", "Recovery time after resonance fades (15-350 ms).",
      "Short times suit vocals and speech; longer times smooth buses and full mixes." },
    { "LINK (%)", "Stereo detector coupling between Left & Right.",
      "100% keeps the centre image steady; low values treat left and right on their own." },
    { "M/S FOCUS", "Mid/Side matrix bias (MID 100% <-> BAL <-> SIDE 100%).",
      "Bias toward MID for centred voices and bass, toward SIDE for wide pads and reverbs." },
    { "MIX (%)", "Sample-aligned parallel Dry / Wet blend.",
      "40-75% blends a gentler, parallel suppression with the untouched dry signal." },
};

constexpr Recipe kRecipes[] = {
    { "LEAD VOCALS (DE-HARSH & SIBILANCE)",
      "Depth 60-80%, Sharpness 65%, Attack 2 ms, M/S toward MID, two presence nodes (3-6 kHz) pulled down" },
    { "MASTER BUS (VELVET TRANSPARENCY)",
      "Depth 20-35%, Transient 10%, Link 100%, AUTO on, a low-cut node protecting everything below 120 Hz" },
    { "AGGRESSIVE SYNTHS / PSYTRANCE LEADS",
      "Depth 120-160% (overdrive), HARD mode on, M/S toward SIDE, DETECT + FREEZE on the drop" },
    { "CYMBALS & DRUM OVERHEADS",
      "Depth 40-55%, Sharpness 75%, Transient 0% to keep snap or 80% to tame attack, sub protection at 420 Hz" },
    { "MUDDY LOW-MIDS & ROOM RINGING",
      "Sub-500 Hz adaptive focus ON in Settings, Depth 70-130%, a wide bell at 250-400 Hz pulled down" },
};

constexpr const char* kGraphParagraphs[] = {
    "EQ NODES: drag a node sideways to set its frequency, down to deepen suppression there (a full kill at -12 dB) or up to "
    "protect the band. Double-click the graph to add a node; the mouse wheel sets its Q.",
    "NODE MINI-BAR: S sweeps a solo audition around the node, O bypasses it and X deletes it. Drag the width handles to set "
    "the bandwidth; right-click a node to remove it.",
    "MODES & TOOLS: HARD hardens the knee, DELTA plays only what is removed, AUTO matches levels and SLOT A/B compares two "
    "settings. Click a meter to reset its peak hold; Ctrl+Z undoes, Ctrl+Shift+Z redoes.",
};

constexpr const char* kAboutIntroduction =
    "Orvane is a psychoacoustic dynamic resonance suppressor. It finds ringing resonances, sibilance and harshness the "
    "moment they appear and removes only those, leaving tone, air and punch intact. Its detector is calibrated on ERB "
    "critical bands and the ear's sensitivity, and its INIT state is verified to a bit-transparent null.";

constexpr Advantage kAdvs[] = {
    { "1. TRUE LINEAR-POWER ERB MASKING (ZERO HOLLOW SOUND)",
      "Orvane measures linear power in ERB critical bands instead of averaging dB values, so each resonance is judged the way "
      "the ear masks it and the mids never turn hollow." },
    { "2. TEMPORAL RINGING PERSISTENCE DETECTION",
      "Orvane tracks how long every bin keeps ringing. Sustained resonances are caught first, while momentary notes and "
      "musical movement pass through." },
    { "3. DUAL-DOMAIN TRANSIENT SUPPRESSION & 99.6% PUNCH CONTROL",
      "A time-domain envelope works with spectral flux, so Orvane keeps the punch of attacks or tames them on purpose, "
      "exactly as TRANSIENT asks." },
    { "4. CFAR GUARD-BAND SHARPNESS & 0-200% DEPTH OVERDRIVE",
      "Guard bands keep loud resonances from masking their own detection. Orvane's DEPTH runs to 200% with three overdrive "
      "modes." },
    { "5. ON-DEMAND HARSHNESS RADAR (DETECT + FREEZE) & TOTAL KILL",
      "DETECT and FREEZE light up Orvane's hotspots so you stop hunting. A node at +12 dB protects its band fully; at "
      "-12 dB it kills the resonance." },
    { "6. VERIFIED -151.7 DB TRANSPARENCY & ZERO-ALLOCATION SPEED",
      "Orvane's INIT state nulls against the dry signal, DELTA auditions sample-accurately, and the FFTW transform path "
      "allocates nothing." },
};

constexpr ComparisonRow kRows[] = {
    { "MASKING DETECTOR", "True Linear-Power Dual-ERB + Ringing Persistence", "Log-dB averaging (prone to hollowing musical mids)" },
    { "TRANSIENT CONTROL", "0% = 99.6% Punch Preserved -> 100% Active Attack Taming", "Often smears drum hits uncontrollably" },
    { "DEPTH & OVERDRIVE", "0-200% Depth w/ 3 Modes (2X Unlock / Ceiling / Early 2X)", "Capped 0-100% single curve" },
    { "PROBLEM SCANNING", "On-Demand DETECT Radar + FREEZE + SLOT A/B Compare", "Static spectrum only - manual hunting required" },
    { "NODE AUTHORITY", "Absolute 0% Ceiling Protect to -72 dB Floor KILL", "Limited fixed band weighting range" },
    { "INIT TRANSPARENCY", "-151.7 dB Verified Bit-Transparent Null", "Subtle coloration / phase shift even at minimal depth" },
    { "METERING & VISUALS", "Weighted Liquid 120Hz Motion, 120-Bar Glass Meters, 16 Themes", "Coarse laggy metering & single-skin UI" },
    { "SESSION EFFICIENCY", "Zero-Alloc Native FFTW / Cross-Platform 0.00 dB Parity", "Heavy CPU spikes & high-latency oversampling" },
};

constexpr const char* kDeveloperName = "AUREL QUENMARK";
constexpr const char* kDeveloperBiography =
    "Aurel grew up between a piano teacher's practice room and a repair bench full of broken tape machines, and never quite "
    "decided which he liked more. After a decade of late-night DJ sets and mixing records for friends' labels, he grew tired "
    "of static EQ cuts that dulled everything around one harsh note. Orvane is the tool he wanted in those sessions: it "
    "listens the way an engineer listens, acts only where something truly rings, and steps aside when the music is right. "
    "He builds it in a small studio by the sea and checks every change with a null test before it reaches a single user.";

constexpr Pillar kPillars[] = {
    { "HONEST AUDIO FIRST", "Every control earns its place: each one is checked with DELTA nulls and measurements." },
    { "TACTILE 120HZ LIQUID HARDWARE", "120 Hz motion, glass meters, theme-matched colour, 16 skins and 100 fonts: it feels like hardware." },
    { "BUILT FOR REAL SESSIONS", "Allocation-free audio, crash diagnostics, unlimited undo and the same sound on every platform." },
};

constexpr const char* kFooterLine = "ORVANE V1.0.0  |  QUENMARK AUDIO  |  BUILT FOR CREATORS WORLDWIDE";
constexpr const char* kFormatsLine = "LINUX X86-64  |  STANDALONE / VST3 / LV2";

// ---------------------------------------------------------------------------------------------
// Geometry and colours.

constexpr int kMinDrawableWidth = 105;
constexpr int kMargin = 12;
constexpr int kWideLayoutWidth = 664;
constexpr int kWideProfileWidth = 624;
constexpr int kWidePillarsWidth = 644;
constexpr int kBannerHeight = 42;
constexpr float kCardCorner = 9.0f;

const Colour kOrange { 0xffff7a29 };
const Colour kEmerald { 0xff34d399 };
const Colour kWarmText { 0xffff9453 };
const Colour kBodyText { 0xffd6deea };
const Colour kSoftText { 0xffcbd5e1 };
const Colour kBrightText { 0xffe2e8f0 };
constexpr juce::uint8 kCardOutlineAlpha = 0x52;

struct PageColours
{
    Colour accent; // the glow colour, slightly more saturated
    Colour light;  // the accent brightened
};

PageColours makePageColours()
{
    const auto accent = OrvaneTheme::getSharedLookAndFeel().glowColour.withMultipliedSaturation (1.05f);
    return { accent, accent.brighter (0.12f) };
}

void paintCard (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 top, juce::uint32 bottom, Colour outline)
{
    const auto r = area.toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (Colour (top), r.getY(), Colour (bottom), r.getBottom()));
    g.fillRoundedRectangle (r, kCardCorner);
    g.setColour (outline);
    g.drawRoundedRectangle (r, kCardCorner, 1.0f);
}

// The k-th card of a two-column grid (one column when narrow).
struct CardGridRule
{
    int wideHeight, widePitch, narrowHeight, narrowPitch;

    juce::Rectangle<int> slot (int k, int canvasWidth, bool narrow, int top) const
    {
        if (narrow)
            return { kMargin, top + narrowPitch * k, canvasWidth - 2 * kMargin, narrowHeight };

        const auto column = (canvasWidth - 34) / 2;
        return { k % 2 == 0 ? kMargin : 22 + column, top + (k / 2) * widePitch, column, wideHeight };
    }
};

constexpr CardGridRule kStepGrid { 126, 134, 106, 114 };
constexpr CardGridRule kKnobGrid { 84, 91, 74, 81 };
} // namespace

// -------------------------------------------------------------------------------------------------

int ManualAboutOverlay::ContentCanvas::getPageHeight (Tab page, int innerViewportWidth) noexcept
{
    constexpr int narrowBelow = 642;
    const bool narrow = innerViewportWidth < narrowBelow;

    switch (page)
    {
        case operatingManual: return narrow ? 1900 : 1360;
        case aboutPlugin: return narrow ? 1320 : 1020;
        case aboutDeveloper: return narrow ? 980 : 670;
        default: return 1000;
    }
}

juce::Font ManualAboutOverlay::ContentCanvas::makeCatalogueFont (float size, bool bold) const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    return OrvaneFonts::makeFont (look.fontIndex, size * look.uiTextScale, bold);
}

juce::Font ManualAboutOverlay::ContentCanvas::makeBodyFont (float size, bool bold) const
{
    // Running text stays readable in every catalogue face: no extreme stretch or spacing.
    constexpr float minScale = 0.92f, maxScale = 1.04f, maxKerning = 0.03f;
    auto font = makeCatalogueFont (size, bold);
    font.setHorizontalScale (juce::jlimit (minScale, maxScale, font.getHorizontalScale()));
    font.setExtraKerningFactor (juce::jmin (font.getExtraKerningFactor(), maxKerning));
    return font;
}

int ManualAboutOverlay::ContentCanvas::drawWrappedText (juce::Graphics& g, const juce::String& text, int x, int y,
                                                        int width, float size, Colour colour) const
{
    constexpr float lineSpacing = 0.32f;
    constexpr int minLayoutWidth = 40;

    juce::AttributedString attributed;
    attributed.setText (text);
    attributed.setFont (makeBodyFont (size, false));
    attributed.setColour (colour);
    attributed.setLineSpacing (lineSpacing * size);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) juce::jmax (width, minLayoutWidth));
    layout.draw (g, { (float) x, (float) y, (float) width, layout.getHeight() + 4.0f });
    return (int) std::ceil (layout.getHeight());
}

int ManualAboutOverlay::ContentCanvas::drawSectionBanner (juce::Graphics& g, int y, int width, const juce::String& kicker,
                                                          const juce::String& title, Colour accent) const
{
    g.setColour (accent);
    g.fillRoundedRectangle (12.0f, (float) y + 2.0f, 3.5f, 18.0f, 2.0f);

    drawLine (g, kicker.toUpperCase(), { 22, y, width - 10, 12 }, makeCatalogueFont (9.2f, true), accent.brighter (0.2f));
    drawLine (g, title.toUpperCase(), { 22, y + 12, width - 10, 18 }, makeCatalogueFont (13.0f, true), whiteAlpha (0xf5));

    if (width > 0)
    {
        g.setColour (whiteAlpha (0x1a));
        g.fillRect (12, y + 34, width, 1);
    }

    return y + kBannerHeight;
}

void ManualAboutOverlay::ContentCanvas::drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                                  const juce::Font& font, Colour colour, juce::Justification justification) const
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, true);
}

void ManualAboutOverlay::ContentCanvas::paint (juce::Graphics& g)
{
    if (getWidth() < kMinDrawableWidth)
        return;

    switch (tab)
    {
        case operatingManual: paintOperatingManual (g); break;
        case aboutPlugin: paintAboutPlugin (g); break;
        case aboutDeveloper: paintAboutDeveloper (g); break;
        default: break;
    }
}

void ManualAboutOverlay::ContentCanvas::paintOperatingManual (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideLayoutWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    const auto b = drawSectionBanner (g, 8, inner, "STEP-BY-STEP WORKFLOW", "HOW TO GET SILKY, HARSH-FREE MIXES IN 60 SECONDS", kOrange);

    for (int k = 0; k < (int) std::size (kSteps); ++k)
    {
        const auto card = kStepGrid.slot (k, W, narrow, b);
        const auto x = card.getX(), y = card.getY(), w = card.getWidth();
        paintCard (g, card, 0x18ffffff, 0x08ffffff, outline);

        const juce::Rectangle<int> badge (x + 10, y + 9, 28, 18);
        g.setColour (Colour (0x3dff7a29));
        g.fillRoundedRectangle (badge.toFloat(), 4.0f);
        drawLine (g, kSteps[k].number, badge, makeCatalogueFont (9.8f, true), kWarmText, juce::Justification::centred);
        drawLine (g, kSteps[k].title, { x + 44, y + 10, w - 54, 16 }, makeCatalogueFont (10.0f, true), whiteAlpha (0xf2));
        drawWrappedText (g, kSteps[k].body, x + 12, y + 32, w - 24, 10.6f, kBodyText);
    }

    const auto b2 = drawSectionBanner (g, b + 280 + (narrow ? 188 : 0), inner, "CONTROL DECK REFERENCE",
                                       "EVERY KNOB & HOW IT SHAPES YOUR SOUND", colours.light);

    const auto lastKnob = (int) std::size (kKnobs) - 1;
    for (int k = 0; k <= lastKnob; ++k)
    {
        const auto card = kKnobGrid.slot (k, W, narrow, b2);
        const auto x = card.getX(), y = card.getY(), w = card.getWidth();
        // DEPTH and MIX, the two knobs that set how much happens, stand out in orange.
        const bool hero = k == 0 || k == lastKnob;
        paintCard (g, card, 0x16ffffff, 0x07ffffff, hero ? Colour (0x52ff7a29) : outline);

        drawLine (g, kKnobs[k].knob, { x + 11, y + 7, 118, 15 }, makeCatalogueFont (9.8f, true),
                  (hero ? kOrange : colours.light).brighter (0.22f));
        drawLine (g, kKnobs[k].role, { x + 126, y + 7, w - 136, 15 }, makeBodyFont (10.0f, true), whiteAlpha (0xeb));
        drawWrappedText (g, kKnobs[k].advice, x + 11, y + 25, w - 22, 10.2f, kSoftText);
    }

    const auto gTop = drawSectionBanner (g, b2 + 467 + (narrow ? 355 : 0), inner, "INTERACTIVE GRAPH & PRO RECIPES",
                                         "NODE GESTURES, MODES & SOURCE STARTING POINTS", kEmerald);

    paintCard (g, { kMargin, gTop, inner, 152 }, 0x1610b981, 0x080f172a, Colour (0x5234d399));
    drawLine (g, "SPECTRUM GRAPH & TOP-BAR SHORTCUTS", { 24, gTop + 8, W - 48, 16 }, makeCatalogueFont (10.0f, true),
              Colour (0xff55daaa));

    auto paragraphTop = gTop + 29;
    for (const auto* paragraph : kGraphParagraphs)
    {
        g.setColour (Colour (0xff5cdbad));
        g.fillEllipse (26.0f, (float) paragraphTop + 4.0f, 5.0f, 5.0f);
        paragraphTop += drawWrappedText (g, paragraph, 37, paragraphTop, W - 61, 10.2f, kBrightText) + 6;
    }

    const auto recipesTop = gTop + 162;
    paintCard (g, { kMargin, recipesTop, inner, 206 }, 0x14ffffff, 0x06ffffff, outline);
    drawLine (g, "PRO STUDIO STARTING RECIPES", { 24, gTop + 169, W - 48, 15 }, makeCatalogueFont (10.0f, true),
              colours.light.brighter (0.2f));

    for (int k = 0; k < (int) std::size (kRecipes); ++k)
    {
        const auto y = gTop + 188 + 35 * k;
        drawLine (g, kRecipes[k].source, { 24, y, W - 48, 13 }, makeCatalogueFont (9.0f, true), kWarmText);
        drawLine (g, kRecipes[k].settings, { 24, y + 13, W - 48, 17 }, makeBodyFont (10.0f, false), kSoftText);
    }
}

void ManualAboutOverlay::ContentCanvas::paintAboutPlugin (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideLayoutWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    paintCard (g, { kMargin, 8, inner, 116 }, 0x22ff6b1a, 0x0a0f172a, Colour (0x52ff7a29));
    drawLine (g, "ENGINEERED TO REMOVE HARSHNESS - NEVER MUSICALITY", { 26, 18, W - 52, 18 },
              makeCatalogueFont (12.2f, true), kWarmText);
    drawWrappedText (g, kAboutIntroduction, 26, 40, W - 52, 10.8f, Colour (0xfff1f5f9));

    const auto b = drawSectionBanner (g, 136, inner, "THE ORVANE ADVANTAGE",
                                      "6 REASONS ORVANE OUTPERFORMS LEADING MARKET COMPETITORS", colours.light);

    for (int k = 0; k < (int) std::size (kAdvs); ++k)
    {
        const auto card = kStepGrid.slot (k, W, narrow, b);
        const auto x = card.getX(), y = card.getY(), w = card.getWidth();
        paintCard (g, card, 0x16ffffff, 0x07ffffff, outline);
        drawLine (g, kAdvs[k].title, { x + 11, y + 8, w - 22, 16 }, makeCatalogueFont (9.4f, true), kEmerald.brighter (0.2f));
        drawWrappedText (g, kAdvs[k].paragraph, x + 11, y + 27, w - 22, 10.2f, kBodyText);
    }

    const auto t = drawSectionBanner (g, b + 416 + (narrow ? 282 : 0), inner, "MARKET BENCHMARK",
                                      "ORVANE VS. TYPICAL LEADING RESONANCE SUPPRESSORS", kEmerald);

    constexpr int rowHeight = 34;
    paintCard (g, { kMargin, t, inner, 298 }, 0x16ffffff, 0x08ffffff, outline);

    const auto c1 = (int) std::floor (0.23 * inner);
    const auto c2 = (int) std::floor (0.41 * inner);
    const auto c3 = inner - c1 - c2;

    g.setColour (whiteAlpha (0x14));
    g.fillRoundedRectangle (juce::Rectangle<int> (14, t + 2, W - 28, 24).toFloat(), 6.0f);
    const auto headerFont = makeCatalogueFont (9.0f, true);
    drawLine (g, "CAPABILITY", { 22, t + 5, c1 - 12, 18 }, headerFont, whiteAlpha (0xbf));
    drawLine (g, "ORVANE (QUENMARKAUDIO)", { c1 + 20, t + 5, c2 - 12, 18 }, headerFont, kEmerald.brighter (0.25f));
    drawLine (g, "TYPICAL LEADING COMPETITORS", { c1 + c2 + 20, t + 5, c3 - 12, 18 }, headerFont, whiteAlpha (0x8c));

    const auto categoryFont = makeCatalogueFont (8.6f, true);
    const auto orvaneFont = makeBodyFont (9.6f, true);
    const auto othersFont = makeBodyFont (9.5f, false);
    const auto orvaneColour = kEmerald.interpolatedWith (juce::Colours::white, 0.45f);
    constexpr int cellLines = 2;

    for (int r = 0; r < (int) std::size (kRows); ++r)
    {
        const auto y = t + 28 + rowHeight * r;
        if (r % 2 == 1)
        {
            g.setColour (whiteAlpha (0x09));
            g.fillRect (16, y, W - 32, rowHeight);
        }

        drawLine (g, kRows[r].category, { 22, y + 2, c1 - 12, 30 }, categoryFont, whiteAlpha (0xeb));

        g.setColour (orvaneColour);
        g.setFont (orvaneFont);
        g.drawFittedText (kRows[r].orvane, { c1 + 20, y + 2, c2 - 14, 30 }, juce::Justification::centredLeft, cellLines);

        g.setColour (Colour (0xff94a3b8));
        g.setFont (othersFont);
        g.drawFittedText (kRows[r].competitors, { c1 + c2 + 20, y + 2, c3 - 14, 30 }, juce::Justification::centredLeft, cellLines);
    }
}

void ManualAboutOverlay::ContentCanvas::drawPortrait (juce::Graphics& g, juce::Rectangle<int> box, Colour lightAccent) const
{
    const auto area = box.toFloat();
    constexpr float corner = 11.0f;

    OrvaneTheme::drawSoftRadialGlow (g, area.getCentreX(), area.getCentreY(), 0.72f * area.getWidth(), lightAccent, 0.24f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (area.getX() - 2.0f, area.getY() + 2.0f, area.getWidth() + 4.0f, area.getHeight() + 4.0f, 12.0f);

    if (portrait.isValid())
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, corner);
        g.reduceClipRegion (clip);

        // Cover the whole box, cropping whichever side overhangs, centred.
        const auto iw = (float) portrait.getWidth(), ih = (float) portrait.getHeight();
        const auto scale = juce::jmax (area.getWidth() / iw, area.getHeight() / ih);
        const auto transform = juce::AffineTransform::scale (scale).translated (area.getX() + (area.getWidth() - iw * scale) / 2.0f,
                                                                                area.getY() + (area.getHeight() - ih * scale) / 2.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f); // images take the current colour's alpha, still the shadow's here
        g.drawImageTransformed (portrait, transform);

        constexpr float glossHeight = 36.0f;
        g.setGradientFill (juce::ColourGradient::vertical (whiteAlpha (0x29), area.getY(), whiteAlpha (0), area.getY() + glossHeight));
        g.fillRect (area.withHeight (glossHeight));
    }
    else
    {
        g.setColour (Colour (0xff1e293b));
        g.fillRoundedRectangle (area, corner);
    }

    g.setColour (Colour (0xd9ff7a29));
    g.drawRoundedRectangle (area, corner, 1.8f);
    g.setColour (whiteAlpha (0x52));
    g.drawRoundedRectangle (area.reduced (1.5f), corner - 1.0f, 0.8f);
}

void ManualAboutOverlay::ContentCanvas::paintAboutDeveloper (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideProfileWidth;
    const bool stackPillars = W < kWidePillarsWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    const auto profileHeight = narrow ? 492 : 322;
    paintCard (g, { kMargin, 8, inner, profileHeight }, 0x1cffffff, 0x0a0f172a, Colour (0x52ff7a29));

    const auto box = narrow ? juce::Rectangle<int> ((W - 204) / 2 + 12, 26, 180, 216) : juce::Rectangle<int> (30, 26, 216, 262);
    drawPortrait (g, box, colours.light);

    // The text column sits right of the portrait, or below it when narrow.
    const auto textX = narrow ? 30 : 268;
    const auto textW = narrow ? W - 60 : W - 298;
    const auto top = narrow ? 258 : 26;
    drawLine (g, "CREATOR  |  DSP ARCHITECT  |  DJ & PRODUCER", { textX, top, textW, 14 }, makeCatalogueFont (9.2f, true), kWarmText);
    drawLine (g, kDeveloperName, { textX, top + 16, textW, 24 }, makeCatalogueFont (18.0f, true), juce::Colours::white);
    drawLine (g, "FOUNDER OF QUENMARK AUDIO", { textX, top + 42, textW, 15 }, makeCatalogueFont (9.5f, true),
              colours.light.brighter (0.25f));
    g.setColour (whiteAlpha (0x1f));
    g.fillRect (textX, top + 62, juce::jmax (textW, 0), 1);
    drawWrappedText (g, kDeveloperBiography, textX, top + 70, textW, 10.6f, kBrightText);

    const auto p = drawSectionBanner (g, profileHeight + 22, inner, "QUENMARK AUDIO PHILOSOPHY",
                                      "CRAFTING TOOLS FOR ARTISTS WHO TRUST THEIR EARS", kEmerald);

    for (int k = 0; k < (int) std::size (kPillars); ++k)
    {
        const auto pillarWidth = stackPillars ? inner : (W - 44) / 3;
        const juce::Rectangle<int> card = stackPillars ? juce::Rectangle<int> (kMargin, p + 92 * k, pillarWidth, 84)
                                                       : juce::Rectangle<int> (kMargin + k * (pillarWidth + 10), p, pillarWidth, 122);
        const auto x = card.getX(), y = card.getY();
        paintCard (g, card, 0x16ffffff, 0x07ffffff, outline);
        drawLine (g, kPillars[k].title, { x + 11, y + 10, pillarWidth - 22, 16 }, makeCatalogueFont (9.6f, true), kWarmText);
        drawWrappedText (g, kPillars[k].text, x + 11, y + 30, pillarWidth - 22, 10.2f, kSoftText);
    }

    const auto f = p + (stackPillars ? 284 : 136);
    paintCard (g, { kMargin, f, inner, 58 }, 0x1610b981, 0x060f172a, Colour (0x5234d399));
    drawLine (g, kFooterLine, { 26, f + 10, W - 52, 16 }, makeCatalogueFont (9.4f, true), Colour (0xff5cdbad),
              juce::Justification::centred);
    drawLine (g, kFormatsLine, { 26, f + 30, W - 52, 18 }, makeBodyFont (10.0f, false), kSoftText, juce::Justification::centred);
}
