/*
 * Shows the built-in documentation as a card centred over a dimmed backdrop, with a close button,
 * three tab buttons and a viewport. The viewport shows a canvas that the overlay owns and the
 * viewport only borrows. Selecting a tab writes the page into the canvas, marks that one button,
 * sizes the canvas and scrolls back to the top. The canvas height is recomputed on resize, on each
 * tab change, and in paint when the canvas reports its measurement stale. The overlay starts
 * hidden and always on top, and hides itself from the close button or a click outside the card.
 */
#include "overlays/ManualAboutOverlay.h"

#include "overlays/OverlayDrawing.h"
#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

#if __has_include("BinaryData.h")
#include "BinaryData.h"
// The portrait is decoded only when the generated binary-data header exists; otherwise
// decodePortrait returns an empty image.
#define ORVANE_HAS_PORTRAIT 1
#else
#define ORVANE_HAS_PORTRAIT 0
#endif

#include <cmath>

namespace Orvane::Ui
{
namespace
{
constexpr int kMaxOverlayWidth = 1032, kCardSideMargin = 72, kMinWideOverlay = 752, kSmallCardWidth = 680;
constexpr int kMaxOverlayHeight = 812, kCardVerticalMargin = 52, kMinTallOverlay = 482, kSmallCardHeight = 430;

constexpr int kCloseButtonSize = 26, kCloseButtonRight = 38, kCloseButtonTop = 12;
constexpr int kTabTop = 50, kTabHeight = 28, kTabGap = 8, kTabInset = 20;
constexpr int kViewportInset = 14, kViewportTop = 92, kViewportReserved = 122, kMinViewportCard = 242;
constexpr int kScrollBarThickness = 8;
constexpr int kMinCanvasWidth = 402, kCanvasWidthTrim = 2;

const juce::Colour kBackdrop { 0xb804070e };
constexpr std::array<ShadowLayer, 4> kShadow { { { 10.0f, 0x0a }, { 7.5f, 0x14 }, { 5.0f, 0x1f }, { 2.5f, 0x29 } } };
const juce::Colour kCardTop { 0xf0161e2e };
const juce::Colour kCardBottom { 0xf20a0e18 };
constexpr std::array<SheenStop, 4> kSheen { { { 0.0, 0x22ffffff }, { 0.25, 0x12d4ecff }, { 0.55, 0x04ffffff }, { 1.0, 0x00ffffff } } };
constexpr float kGlowInsetRight = 100.0f, kGlowTop = 34.0f, kGlowRadius = 160.0f, kGlowFactor = 0.11f, kGlowCap = 0.24f;

const juce::Colour kTitleColour { 0xffff8030 };
constexpr float kTitleSize = 14.0f, kSubtitleSize = 8.2f, kFooterSize = 8.0f;

// Tabs.
constexpr float kTabCorner = 7.0f;
constexpr float kTabLabelSize = 9.8f;

// Returns an empty image when no bytes are embedded or when no image format can decode them.
juce::Image decodePortrait()
{
#if ORVANE_HAS_PORTRAIT
    if (Orvane::Binary::portrait_jpg == nullptr || Orvane::Binary::portrait_jpgSize <= 0)
        return {};

    // The stream reads the embedded bytes in place; the first format that knows them decodes.
    juce::MemoryInputStream stream (Orvane::Binary::portrait_jpg, (size_t) Orvane::Binary::portrait_jpgSize, false);
    return juce::ImageFileFormat::loadFrom (stream);
#else
    return {};
#endif
}
} // namespace

ManualAboutOverlay::GlassTabButton::GlassTabButton() : juce::Button ("TAB") {}

void ManualAboutOverlay::GlassTabButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The body is inset one pixel on each side, and its size is clamped at zero so that a tiny
    // button never gives a negative rectangle.
    const juce::Rectangle<float> body (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));

    if (selected && look.lightsOn)
    {
        const auto glow = look.glowColour;
        const auto amount = look.glowAmount;
        const auto alpha = (float) glow.getAlpha();

        // The soft glow is drawn only above a glow amount of 0.01, and its strength is capped at
        // 0.45.
        if (amount > 0.01f)
            OrvaneTheme::drawSoftRadialGlowWithin (g, w / 2.0f, h / 2.0f, 0.55f * (w - 2.0f), glow, juce::jmin (0.22f * amount, 0.45f),
                                                   getLocalBounds().toFloat());

        // Both gradient alphas scale the glow colour's own alpha and are clamped before the byte
        // cast; at alpha 255 an unpressed tab gets 87 at the top and 41 at the bottom.
        const auto topAlpha = juce::jmin ((int) std::lround ((down ? 0.42f : 0.34f) * alpha), 255);
        const auto bottomAlpha = juce::jmin ((int) std::lround (0.16f * alpha), 255);
        g.setGradientFill (juce::ColourGradient::vertical (glow.withAlpha ((juce::uint8) topAlpha), 1.0f,
                                                           glow.withAlpha ((juce::uint8) bottomAlpha), h - 1.0f));
        g.fillRoundedRectangle (body, kTabCorner);
        g.setColour (glow.brighter (0.25f).withAlpha ((juce::uint8) 0xe0));
        g.drawRoundedRectangle (body, kTabCorner, 1.3f);
    }
    else
    {
        g.setColour (whiteAlpha (over ? 0x1f : 0x0f));
        g.fillRoundedRectangle (body, kTabCorner);
        g.setColour (whiteAlpha (over ? 0x4c : 0x29));
        g.drawRoundedRectangle (body, kTabCorner, 1.0f);
    }

    // The label is inset 7 pixels at each side and 3 at top and bottom.
    g.setColour (selected ? juce::Colours::white : whiteAlpha (over ? 0xe6 : 0xad));
    OrvaneTheme::drawSafeFittedText (g, label, { 7, 3, getWidth() - 14, getHeight() - 6 }, kTabLabelSize, true,
                                     juce::Justification::centred);
}

ManualAboutOverlay::ManualAboutOverlay()
{
    closeButton.setButtonText ("X");
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    setupTabBtn (tabButtons[0], "OPERATING MANUAL", operatingManual);
    setupTabBtn (tabButtons[1], "ABOUT ORVANE", aboutPlugin);
    setupTabBtn (tabButtons[2], "ABOUT DEVELOPER", aboutDeveloper);

    // The canvas must exist before selectTab runs below, since selectTab writes the canvas's tab
    // and lays it out.
    canvas = std::make_unique<ContentCanvas>();
    canvas->portrait = decodePortrait();

    // Passing false keeps ownership with the unique_ptr, which is why the destructor detaches the
    // canvas first.
    viewport.setViewedComponent (canvas.get(), false);
    // Only vertical scrolling: a vertical bar appears when the page is taller than the view, and
    // there is never a horizontal bar.
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    addAndMakeVisible (viewport);

    selectTab (operatingManual);
    setVisible (false);
    setAlwaysOnTop (true);
}

ManualAboutOverlay::~ManualAboutOverlay()
{
    // The viewport only borrows the canvas; let go of it before the canvas is deleted.
    viewport.setViewedComponent (nullptr, false);
}

void ManualAboutOverlay::setupTabBtn (GlassTabButton& button, const char* text, Tab tab)
{
    button.label = juce::String (text).toUpperCase();
    button.repaint();
    // The tab is captured by value, so each button selects its own page.
    button.onClick = [this, tab] { selectTab (tab); };
    addAndMakeVisible (button);
}

juce::Rectangle<int> ManualAboutOverlay::getCardBounds() const
{
    const auto w = getWidth(), h = getHeight();
    // A wide overlay clamps its width to 1032 and takes off 72; a narrower one gets a fixed 680.
    // For example, a width of 900 gives a card 828 wide at x 36. The height follows the same rule.
    const auto cw = w >= kMinWideOverlay ? juce::jmin (w, kMaxOverlayWidth) - kCardSideMargin : kSmallCardWidth;
    const auto ch = h >= kMinTallOverlay ? juce::jmin (h, kMaxOverlayHeight) - kCardVerticalMargin : kSmallCardHeight;
    return { (w - cw) / 2, (h - ch) / 2, cw, ch };
}

void ManualAboutOverlay::selectTab (Tab tab)
{
    currentTab = tab;
    if (canvas != nullptr)
        canvas->tab = tab;

    // Exactly one button ends up selected, the one whose index matches the current tab.
    for (int k = 0; k < numTabs; ++k)
        tabButtons[(size_t) k].selected = (k == (int) currentTab);

    layoutCanvas();

    if (viewport.getViewedComponent() != nullptr)
        viewport.setViewPosition (0, 0);

    // The card's repaint covers the tabs and the page inside it.
    repaint();
}

void ManualAboutOverlay::layoutCanvas()
{
    if (canvas == nullptr)
        return;

    // Example: a viewport 600 wide with an 8-pixel bar gives inner 592 and a canvas width of 590.
    // The page height is the larger of the page's least height and its measured content bottom.
    // The canvas is never shorter than the viewport, so the page always fills the view.
    const auto inner = viewport.getWidth() - viewport.getScrollBarThickness();
    const auto width = juce::jmax (inner, kMinCanvasWidth) - kCanvasWidthTrim;
    const auto pageHeight = juce::jmax (ContentCanvas::getPageHeight (canvas->tab, inner), canvas->measureContentBottom (width));
    canvas->setSize (width, juce::jmax (viewport.getHeight(), pageHeight));
}

void ManualAboutOverlay::resized()
{
    const auto card = getCardBounds();
    const auto cx = card.getX(), cy = card.getY(), cw = card.getWidth();

    closeButton.setBounds (card.getRight() - kCloseButtonRight, cy + kCloseButtonTop, kCloseButtonSize, kCloseButtonSize);

    // The width taken off, 56, is the 20-pixel inset at each end plus two 8-pixel gaps; a card 828
    // wide gives tabs 257 wide.
    const auto tabWidth = (cw - 56) / numTabs;
    for (int k = 0; k < numTabs; ++k)
        tabButtons[(size_t) k].setBounds (cx + kTabInset + k * (tabWidth + kTabGap), cy + kTabTop, tabWidth, kTabHeight);

    // The viewport's height uses a card height of at least 242 and leaves 122 for the header and
    // footer.
    viewport.setBounds (cx + kViewportInset, cy + kViewportTop, cw - 2 * kViewportInset,
                        juce::jmax (card.getHeight(), kMinViewportCard) - kViewportReserved);
    layoutCanvas();
}

void ManualAboutOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Clicks inside the card's bounds but outside its children keep the overlay open.
    if (! getCardBounds().contains (event.getPosition()))
        setVisible (false);
}

void ManualAboutOverlay::paint (juce::Graphics& g)
{
    // A new typeface or text scale may need more lines, and so a taller page.
    if (canvas != nullptr && canvas->isMeasurementStale())
        layoutCanvas();

    const auto card = getCardBounds();
    const auto cx = card.getX(), cy = card.getY(), cw = card.getWidth(), right = card.getRight(), bottom = card.getBottom();

    paintBackdropAndShadow (g, getLocalBounds(), card, kBackdrop, kShadow);

    {
        // The saved state confines any clip or fill the body and glow set, so the frame and texts
        // after them draw unaffected.
        juce::Graphics::ScopedSaveState clip (g);
        paintCardBody (g, card, kCardTop, kCardBottom, kSheen);
        paintCardGlow (g, { (float) right - kGlowInsetRight, (float) cy + kGlowTop }, kGlowRadius, kGlowFactor, kGlowCap);
    }

    paintCardFrame (g, card);

    g.setColour (kTitleColour);
    // The title stops 78 pixels short of the card's right edge, leaving room for the close button.
    OrvaneTheme::drawSafeFittedText (g, "ORVANE // OPERATING MANUAL & GUIDE", { cx + 22, cy + 11, cw - 78, 24 },
                                     kTitleSize, true, juce::Justification::centredLeft);
    g.setColour (whiteAlpha (0x8f));
    OrvaneTheme::drawSafeFittedText (g, "QUENMARKAUDIO  |  V1.0.0  |  PSYCHOACOUSTIC SPECTRAL RESONANCE SUPPRESSOR",
                                     { cx + 22, cy + 32, cw - 78, 14 }, kSubtitleSize, true, juce::Justification::centredLeft);
    // The hairline at 86 sits just above the viewport's top at 92.
    paintHairline (g, cy + 86, cx + 18, right - 18, whiteAlpha (0x1a));
    g.setColour (whiteAlpha (0x73));
    OrvaneTheme::drawSafeFittedText (g, "SCROLL TO READ  |  PRESS ESC OR CLICK OUTSIDE TO CLOSE",
                                     { cx + 20, bottom - 24, cw - 40, 16 }, kFooterSize, true, juce::Justification::centred);
}
} // namespace Orvane::Ui
