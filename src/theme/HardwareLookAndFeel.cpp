/*
 * Paints JUCE's stock buttons, popup menus, combo boxes and labels in a hardware-panel style, and
 * maps the current theme onto JUCE's colour ids. applyTheme clamps the theme index, stores the
 * glow colour and derives text colours from the palette that stay readable on their surfaces. The
 * constructor runs it once, so the ids are set before anything paints. Button, combo box, label
 * and menu header text is sized by makeSafeFittedFont: it starts from a height set by the box and
 * uiTextScale, then shrinks to fit the width. makeReadableFittedFont drops text that would end up
 * too small, and the painters then skip it. Button faces follow lightsOn, glowAmount and the
 * momentary role through isLit.
 */
#include "theme/HardwareLookAndFeel.h"

#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/JuceCompat.h"

#include <cmath>
#include <utility>

namespace OrvaneTheme
{
namespace
{
// --- Theme application -----------------------------------------------------------------------
// Minimum brightness differences for the derived text colours.
constexpr float kSurfaceTextContrast = 0.48f;
constexpr float kMenuHeaderContrast = 0.44f;
constexpr float kArrowContrast = 0.36f;
// Text on the glow colour turns dark above this glow brightness.
constexpr float kBrightGlowLimit = 0.54f;
const juce::Colour kTextOnBrightGlow { 0xff0b0e14 };

// --- Font fitting ----------------------------------------------------------------------------
constexpr float kMinimumFontHeight = 5.5f;
// The starting font height is at most this share of the box height, and also no more than the
// requested size times uiTextScale.
constexpr float kFittedHeightProportion = 0.9f;
// Widths at or below this are not measured; the fitted width keeps this margin.
constexpr float kMinimumMeasuredWidth = 4.0f;
constexpr float kFitMargin = 2.0f;
// A measured width at or below this is never divided by, so a near-empty measurement cannot blow
// up the scaled height.
constexpr float kNegligibleTextWidth = 0.1f;

// --- Buttons ---------------------------------------------------------------------------------
constexpr float kButtonCornerProportion = 0.28f;
constexpr float kMaximumButtonCorner = 6.0f;
constexpr float kButtonTextSize = 9.2f;
constexpr float kButtonTextContrast = 0.46f;
constexpr juce::uint8 kDimmedButtonTextAlpha = 0x6b;
constexpr float kHaloStrokeWidth = 1.15f;
// The face is the button inset by a pixel on every side.
constexpr float kButtonFaceInset = 1.0f;
constexpr int kHaloOutlines = 6;
// A lit momentary button glows at least this strongly, and it draws its halo even when glowAmount
// is at or below kNoGlowAmount.
constexpr float kMomentaryGlowFloor = 0.85f;

// --- Popup menus -----------------------------------------------------------------------------
constexpr float kMenuItemContrast = 0.44f;
constexpr float kMenuHeaderTextContrast = 0.45f;
constexpr float kMenuHeaderTextSize = 9.4f;
constexpr float kMenuFontBaseHeight = 11.0f;
constexpr float kMenuFontMinimumHeight = 11.0f;
constexpr float kMenuFontMaximumHeight = 19.5f;

// --- Combo boxes and labels ------------------------------------------------------------------
constexpr float kComboCornerProportion = 0.28f;
constexpr float kMaximumComboCorner = 5.5f;
constexpr float kComboInset = 0.8f;
constexpr float kChevronHalfWidth = 3.6f;
constexpr float kChevronRise = 1.8f;
constexpr float kChevronDrop = 2.2f;
constexpr float kChevronStrokeWidth = 1.4f;
constexpr float kComboTextSize = 9.6f;
// A combo box's text label leaves room for the chevron at the right and keeps a little free
// on either side of its text; the text font is fitted to what is left.
constexpr int kComboArrowRoom = 24;
constexpr int kComboLabelSidePadding = 3;
// Adds up to 30: the 24 px kept clear for the chevron plus 3 px of padding on each side.
// getComboBoxFont fits the text to the box width less this.
constexpr int kComboTextInset = kComboArrowRoom + 2 * kComboLabelSidePadding;
constexpr float kLabelTextSize = 9.6f;
constexpr float kDisabledLabelAlpha = 0.5f;
} // namespace

HardwareLookAndFeel::HardwareLookAndFeel()
{
    // Sets the stock colour ids at construction. The glow becomes the first theme's c12, replacing
    // glowColour's initial value.
    applyTheme (0, getAllThemes()[0].c12);
}

HardwareLookAndFeel::~HardwareLookAndFeel() = default;

const ThemePalette& HardwareLookAndFeel::getCurrentPalette() const
{
    // Indexes the table with themeIndex exactly as stored. applyTheme keeps it within
    // 0…numThemes-1.
    return getAllThemes()[(size_t) themeIndex];
}

void HardwareLookAndFeel::applyTheme (int newThemeIndex, juce::Colour glow)
{
    // An out-of-range index picks the nearest end of the table: for example, -3 gives 0.
    themeIndex = juce::jlimit (0, numThemes - 1, newThemeIndex);
    glowColour = glow;

    const auto& p = getCurrentPalette();

    // Light palettes draw menus on the same c5 surface as buttons; dark ones use c1.
    const auto menuSurface = p.isLight ? p.c5 : p.c1;
    const auto surfaceText = ensureReadableText (p.c7, p.c5, kSurfaceTextContrast);
    const auto menuText = ensureReadableText (p.c7, menuSurface, kSurfaceTextContrast);
    const auto menuHeaderText = ensureReadableText (glow, menuSurface, kMenuHeaderContrast);
    const auto arrow = ensureReadableText (glow, p.c5, kArrowContrast);
    // Text on the glow colour is either fixed dark or white, picked by the glow's brightness alone
    // and not contrast-checked.
    const auto textOnGlow = perceivedBrightness (glow) > kBrightGlowLimit ? kTextOnBrightGlow : juce::Colours::white;

    // Painters below read these ids back with findColour and pass them through ensureReadableText
    // again against the surface they actually use.
    setColour (juce::TextButton::buttonColourId, p.c5);
    setColour (juce::TextButton::buttonOnColourId, glow);
    setColour (juce::TextButton::textColourOffId, surfaceText);
    setColour (juce::TextButton::textColourOnId, textOnGlow);
    setColour (juce::ComboBox::backgroundColourId, p.c5);
    setColour (juce::ComboBox::textColourId, surfaceText);
    setColour (juce::ComboBox::outlineColourId, p.c6);
    setColour (juce::ComboBox::arrowColourId, arrow);
    setColour (juce::Label::textColourId, surfaceText);
    setColour (juce::PopupMenu::backgroundColourId, menuSurface);
    setColour (juce::PopupMenu::textColourId, menuText);
    setColour (juce::PopupMenu::headerTextColourId, menuHeaderText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, glow);
    setColour (juce::PopupMenu::highlightedTextColourId, textOnGlow);
}

juce::Font HardwareLookAndFeel::makeSafeFittedFont (const juce::String& text, float maxWidth, float maxHeight, float size) const
{
    // Example: maxHeight 20, size 9.2 and uiTextScale 1.5 give min(max(18, 5.5), max(13.8, 5.5)) =
    // 13.8.
    const auto height = juce::jmin (juce::jmax (kFittedHeightProportion * maxHeight, kMinimumFontHeight),
                                    juce::jmax (size * uiTextScale, kMinimumFontHeight));
    auto font = OrvaneFonts::makeFont (fontIndex, height, true);

    // Empty text and widths of 4 or less are not measured; the font keeps its height-derived size.
    if (maxWidth > kMinimumMeasuredWidth && text.isNotEmpty())
    {
        const auto width = Orvane::Compat::getSingleLineTextWidth (font, text);
        // Leaves a 2 px margin but never goes below 4. For maxWidth 5 that gives 4, not 3.
        const auto available = juce::jmax (maxWidth - kFitMargin, kMinimumMeasuredWidth);

        // Shrinks in proportion, on the assumption that width scales with height. Example: width
        // 60 and available 40 at height 13.8 give 9.2. The 5.5 floor can still leave the text
        // wider than the box.
        if (width > available && width > kNegligibleTextWidth)
            font = OrvaneFonts::makeFont (fontIndex, juce::jmax (height * available / width, kMinimumFontHeight), true);
    }

    return font;
}

std::optional<juce::Font> HardwareLookAndFeel::makeReadableFittedFont (const juce::String& text, float maxWidth, float maxHeight,
                                                                        float size) const
{
    const auto font = makeSafeFittedFont (text, maxWidth, maxHeight, size);
    // The height the text would have with no shrinking, floored at 5.5 as in makeSafeFittedFont.
    const auto ownHeight = juce::jmax (size * uiTextScale, kMinimumFontHeight);
    constexpr float kHeightTolerance = 0.001f;
    // Text is refused only if it shrank below min(9, its own height). A size meant to be smaller
    // than 9, for example 3.4 raised to 5.5, still passes. The small tolerance stops a font at
    // exactly that height from failing on float rounding.
    if (font.getHeight() < juce::jmin (kMinimumReadableTextHeight, ownHeight) - kHeightTolerance)
        return std::nullopt;
    return font;
}

bool HardwareLookAndFeel::isLit (const juce::Button& button, bool isDown) const
{
    // Momentary buttons follow the mouse press and ignore their toggle state; all others follow
    // the toggle state. With the lights off, nothing is lit.
    return lightsOn && (Roles::hasRole (button, Roles::isMomentaryGlow) ? isDown : button.getToggleState());
}

void HardwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& palette = getCurrentPalette();
    const auto light = palette.isLight;
    const auto down = shouldDrawButtonAsDown;

    // The face is inset by 1 px on each side; buttons narrower or shorter than 2 px get an empty
    // body rather than a negative one.
    const auto w = juce::jmax ((float) button.getWidth() - 2.0f, 0.0f);
    const auto h = juce::jmax ((float) button.getHeight() - 2.0f, 0.0f);
    const juce::Rectangle<float> body (1.0f, 1.0f, w, h);
    // Example: h 20 gives a 5.6 corner; from h of about 21.4 upward it stays at 6.
    const auto corner = juce::jmin (kButtonCornerProportion * h, kMaximumButtonCorner);

    const auto momentary = Roles::hasRole (button, Roles::isMomentaryGlow);
    const auto lit = isLit (button, down);
    // A lit button takes the on colour from its own colour lookup and ignores the background JUCE
    // passed in.
    const auto base = lit ? button.findColour (juce::TextButton::buttonOnColourId) : backgroundColour;

    // Drop shadow, shorter while pressed.
    const auto shadowAlpha = light ? (down ? 0.14f : 0.26f) : (down ? 0.35f : 0.65f);
    g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
    // The shadow is the body shifted down, by 1.5 px while pressed and 2.6 px otherwise, so a
    // pressed button looks lower.
    g.fillRoundedRectangle (1.0f, down ? 1.5f : 2.6f, w, h, corner);

    // Face.
    juce::Colour top, bottom;

    if (lit)
    {
        top = base.brighter (0.2f);
        bottom = base.darker (0.18f);
    }
    else
    {
        top = base.brighter (shouldDrawButtonAsHighlighted ? 0.1f : (lightsOn ? 0.05f : 0.01f));
        bottom = base.darker (light ? 0.08f : 0.24f);
    }

    // Bypass darkens the chosen face further, whether lit or not. Dark palettes are darkened more.
    if (! lightsOn)
    {
        top = top.darker (light ? 0.10f : 0.22f);
        bottom = bottom.darker (light ? 0.12f : 0.26f);
    }

    // A pressed face is lit from below; momentary buttons keep their glow face instead.
    if (down && ! momentary)
        std::swap (top, bottom);

    // A vertical gradient over the face, from its top edge at y 1 to its bottom at 1 + h.
    g.setGradientFill (juce::ColourGradient (top, 1.0f, 1.0f, bottom, 1.0f, 1.0f + h, false));
    g.fillRoundedRectangle (body, corner);

    // Glow halo.
    if (lit)
    {
        auto amount = glowAmount;

        // An unlit button never gets a halo. A lit non-momentary button gets one only when the
        // glow is above the no-glow threshold.
        if (amount > kNoGlowAmount || momentary)
        {
            if (momentary)
            {
                amount = juce::jmax (amount, kMomentaryGlowFloor);
                // The soft glow is centred on the face, with radius 0.72 of the larger side and
                // alpha min(0.32 × amount, 0.55), and is kept within the button's bounds.
                drawSoftRadialGlowWithin (g, 1.0f + w / 2.0f, 1.0f + h / 2.0f, 0.72f * juce::jmax (w, h), base,
                                          juce::jmin (0.32f * amount, 0.55f), button.getLocalBounds().toFloat());
            }

            for (int i = 0; i < kHaloOutlines; ++i)
            {
                const auto t = (float) i / (float) (kHaloOutlines - 1);
                // Outlines spread evenly outward. With amount 1, grow runs 0.5, 1.3, 2.1, 2.9, 3.7
                // and 4.5 px.
                const auto grow = 0.5f + t * (2.6f + 1.4f * amount);
                // Each outline is larger than the one before, so after the first that does not fit
                // none of the rest are tried.
                if (! haloOutlineFits (grow, kHaloStrokeWidth, kButtonFaceInset))
                    break;

                const juce::Rectangle<float> halo (1.0f - grow, 1.0f - grow,
                                                   juce::jmax (w + 2.0f * grow, 0.0f), juce::jmax (h + 2.0f * grow, 0.0f));
                // Alpha falls off with distance: at amount 1 it is 0.12 for the innermost outline
                // and about 0.011 for the outermost, never above 0.36.
                g.setColour (base.withAlpha (juce::jmin (0.12f * amount * std::exp (-2.4f * t * t), 0.36f)));
                g.drawRoundedRectangle (halo, corner + grow, kHaloStrokeWidth);
            }
        }
    }

    // Outline.
    g.setColour (lit ? base.brighter (0.45f) : palette.c6.withAlpha (lightsOn ? 1.0f : 0.45f));
    g.drawRoundedRectangle (body, corner, 1.0f);

    // Top highlight.
    const juce::uint8 highlightAlpha = lit ? 0x5c : (lightsOn ? (light ? 0xa6 : 0x1c) : 0x0d);
    g.setColour (juce::Colours::white.withAlpha (highlightAlpha));
    // A 1 px white line along the top edge, stopping a corner radius short of each end so it stays
    // off the rounded corners.
    g.drawLine (corner + 1.0f, 2.0f, w + 1.0f - corner, 2.0f, 1.0f);
}

juce::Font HardwareLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Matches drawButtonText's text box (width − 6, height − 2), but with floors so tiny buttons
    // still get a usable font size.
    return makeSafeFittedFont (button.getButtonText().toUpperCase(),
                               (float) juce::jmax (button.getWidth(), 22) - 6.0f,
                               (float) juce::jmax (buttonHeight, 14) - 2.0f,
                               kButtonTextSize);
}

void HardwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                          bool /*shouldDrawButtonAsHighlighted*/, bool shouldDrawButtonAsDown)
{
    const auto lit = isLit (button, shouldDrawButtonAsDown);
    const auto background = button.findColour (lit ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    const auto text = button.findColour (lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    // The stored text colour is checked against the face actually drawn, on or off, so a glow
    // colour close to the text stays readable.
    auto colour = ensureReadableText (text, background, kButtonTextContrast);

    if (! lightsOn)
        colour = colour.withAlpha (kDimmedButtonTextAlpha);

    const auto w = juce::jmax (button.getWidth() - 6, 0);
    const auto h = juce::jmax (button.getHeight() - 2, 0);
    // Pressed text drops by a pixel along with the face.
    const auto y0 = shouldDrawButtonAsDown ? 2 : 1;
    const auto label = button.getButtonText().toUpperCase();

    g.setColour (colour);

    if (! Roles::hasRole (button, Roles::isDeltaBtn))
    {
        // Text that would need shrinking below a readable height is left out and the button shows
        // no label.
        if (const auto font = makeReadableFittedFont (label, (float) w, (float) h, kButtonTextSize))
        {
            g.setFont (*font);
            g.drawText (label, juce::Rectangle<int> (3, y0, w, h), juce::Justification::centred, false);
        }
        return;
    }

    // The delta sign ahead of the text.
    const auto iconSize = juce::jlimit (7.0f, 11.5f, 0.42f * (float) h);
    const auto centreY = (float) (h / 2) + (float) y0 + 0.3f;
    // The triangle's left corner sits at x 7.5; the apex is centred over a base 1.1 × iconSize
    // wide.
    const juce::Point<float> apex (7.5f + 0.55f * iconSize, centreY - 0.5f * iconSize);
    const auto baseY = centreY + 0.46f * iconSize;

    juce::Path triangle;
    triangle.addTriangle (apex, { apex.x - 0.55f * iconSize, baseY }, { apex.x + 0.55f * iconSize, baseY });
    g.strokePath (triangle, juce::PathStrokeType (1.35f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    const auto iconWidth = (int) (1.1f * iconSize);
    // The text starts 9 px past the icon width, and 6 more px are kept free, so very narrow
    // buttons get zero width and their text is dropped.
    const auto textWidth = juce::jmax (w - iconWidth - 6, 0);
    if (const auto font = makeReadableFittedFont (label, (float) textWidth, (float) h, kButtonTextSize))
    {
        g.setFont (*font);
        g.drawText (label, juce::Rectangle<int> (iconWidth + 9, y0, textWidth, h), juce::Justification::centredLeft, false);
    }
}

void HardwareLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    const auto background = findColour (isHighlighted ? juce::PopupMenu::highlightedBackgroundColourId
                                                      : juce::PopupMenu::backgroundColourId);
    // A colour passed by the caller wins over the theme's item colours; either way it is
    // contrast-checked against the background in use.
    const auto requested = textColour != nullptr ? *textColour
                                                 : findColour (isHighlighted ? juce::PopupMenu::highlightedTextColourId
                                                                             : juce::PopupMenu::textColourId);
    const auto readable = ensureReadableText (requested, background, kMenuItemContrast);

    // The base class does the layout and drawing, with uppercased text and the checked colour.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             text.toUpperCase(), shortcutKeyText.toUpperCase(), icon, &readable);
}

void HardwareLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    const auto colour = ensureReadableText (findColour (juce::PopupMenu::headerTextColourId),
                                            findColour (juce::PopupMenu::backgroundColourId),
                                            kMenuHeaderTextContrast);

    // The header text keeps 10 px free on the left and right and 2 px above and below.
    const auto textWidth = juce::jmax (area.getWidth() - 20, 0);
    const auto textHeight = juce::jmax (area.getHeight() - 4, 0);
    const juce::Rectangle<int> textArea (area.getX() + 10, area.getY() + 2, textWidth, textHeight);
    const auto name = sectionName.toUpperCase();

    g.setColour (colour);
    if (const auto font = makeReadableFittedFont (name, (float) textWidth, (float) textHeight, kMenuHeaderTextSize))
    {
        g.setFont (*font);
        g.drawText (name, textArea, juce::Justification::centredLeft, false);
    }

    // An underline the width of the text area along the header's bottom pixel row, drawn only when
    // that width is above zero.
    if (textWidth > 0)
    {
        g.setColour (colour.withAlpha (getCurrentPalette().isLight ? (juce::uint8) 0x4c : (juce::uint8) 0x59));
        g.fillRect (area.getX() + 10, area.getBottom() - 1, textWidth, 1);
    }
}

juce::Font HardwareLookAndFeel::getPopupMenuFont()
{
    // The menu font grows a quarter as fast as uiTextScale. Example: scale 1.5 gives 1.125 × 11 =
    // 12.375, and scale 1 gives 11. The result always stays within 11…19.5.
    const auto height = juce::jlimit (kMenuFontMinimumHeight, kMenuFontMaximumHeight,
                                      (0.75f + 0.25f * uiTextScale) * kMenuFontBaseHeight);
    return OrvaneFonts::makeFont (fontIndex, height, true);
}

void HardwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool /*isButtonDown*/,
                                        int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // The body is inset by 0.8 px on each side, so its 1 px outline is not clipped at the
    // component edge.
    const auto w = juce::jmax ((float) width - 2.0f * kComboInset, 0.0f);
    const auto h = juce::jmax ((float) height - 2.0f * kComboInset, 0.0f);
    const auto corner = juce::jmin (kComboCornerProportion * h, kMaximumComboCorner);
    const juce::Rectangle<float> body (kComboInset, kComboInset, w, h);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (body, corner);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId).withAlpha (lightsOn ? (juce::uint8) 0xd9 : (juce::uint8) 0x66));
    g.drawRoundedRectangle (body, corner, 1.0f);

    // The chevron is centred on the button area JUCE passes in, not on the body.
    const auto centreX = (float) buttonX + (float) buttonW / 2.0f;
    const auto centreY = (float) buttonY + (float) buttonH / 2.0f;

    juce::Path chevron;
    chevron.startNewSubPath (centreX - kChevronHalfWidth, centreY - kChevronRise);
    chevron.lineTo (centreX, centreY + kChevronDrop);
    chevron.lineTo (centreX + kChevronHalfWidth, centreY - kChevronRise);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (lightsOn ? (juce::uint8) 0xeb : (juce::uint8) 0x59));
    g.strokePath (chevron, juce::PathStrokeType (kChevronStrokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font HardwareLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Example: a 100 px box fits its text to 70 px (24 for the arrow, 3 px padding on each side),
    // which matches the label placed by positionComboBoxText. The floors keep tiny boxes at 24 ×
    // 14.
    return makeSafeFittedFont (box.getText().toUpperCase(),
                               (float) juce::jmax (box.getWidth() - kComboTextInset, 24),
                               (float) juce::jmax (box.getHeight() - 4, 14),
                               kComboTextSize);
}

void HardwareLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label sits 1 px in from the top-left and stops 24 px short of the right edge, leaving
    // the chevron uncovered.
    label.setBounds (1, 1, juce::jmax (box.getWidth() - kComboArrowRoom, 0), juce::jmax (box.getHeight() - 2, 0));
    label.setBorderSize ({ 1, kComboLabelSidePadding, 1, kComboLabelSidePadding });
    label.setFont (getComboBoxFont (box));
}

void HardwareLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited only the background is filled; its editor shows the text.
    if (label.isBeingEdited())
        return;

    // Text is fitted to the label minus its border, so the borders set by positionComboBoxText are
    // respected.
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    const auto text = label.getText().toUpperCase();

    // Disabled labels keep their colour at half of its alpha.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : kDisabledLabelAlpha));
    if (const auto font = makeReadableFittedFont (text, (float) textArea.getWidth(), (float) textArea.getHeight(), kLabelTextSize))
    {
        g.setFont (*font);
        g.drawText (text, textArea, label.getJustificationType(), false);
    }
}

HardwareLookAndFeel& getSharedLookAndFeel()
{
    // A function-local static is built on the first call, with initialisation made thread-safe by
    // C++, and destroyed at program exit.
    static HardwareLookAndFeel lookAndFeel;
    return lookAndFeel;
}
} // namespace OrvaneTheme
