/*
 * Builds the colour picker shown in a call-out box: eight preset swatch buttons in a row above a
 * ColourSelector, with the title painted over them. A swatch click only moves the selector. The
 * selector's change broadcast is the one path by which a colour reaches onColourChanged, so swatch
 * picks and direct edits are reported the same way. launchColourPicker wraps the receiver so it
 * runs only while the parent component lives, then hands ownership of the popup to a call-out box.
 */
#include "editor/GlowPickerPopup.h"

#include "editor/GuardedCallback.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

namespace Orvane::Ui
{
namespace
{
constexpr float kTitleFontSize = 10.5f;
constexpr int kMargin = 10;
constexpr int kTitleY = 6;
constexpr int kTitleHeight = 16;
constexpr int kSwatchGap = 4;
constexpr int kSwatchesSpan = 48;
constexpr int kSwatchY = 26;
constexpr int kSwatchHeight = 22;
constexpr int kSelectorY = 56;
constexpr int kSelectorBottomSpan = 64;
} // namespace

const std::array<juce::Colour, GlowPickerPopup::kNumPresets> GlowPickerPopup::kPresets {
    juce::Colour (0xffffa024), // Tron Amber
    juce::Colour (0xff00e5ff), // Tron Cyan
    juce::Colour (0xffff2e63), // Laser Ruby
    juce::Colour (0xff10e898), // Neon Mint
    juce::Colour (0xffb56bff), // Ultra Violet
    juce::Colour (0xffff6b1a), // Solar Flame
    juce::Colour (0xfff5c842), // Plasma Gold
    juce::Colour (0xffe8f7ff), // Pure Ice
};

// Each swatch lambda captures its preset by value and pushes it into the selector with a
// notification, so it reaches onColourChanged through changeListenerCallback. The initial colour
// is set without a notification, so opening the picker reports nothing.
GlowPickerPopup::GlowPickerPopup (juce::Colour initial, ColourAction action, const juce::String& heading)
    : onColourChanged (std::move (action)), title (heading)
{
    for (size_t k = 0; k < swatchButtons.size(); ++k)
    {
        auto& swatch = swatchButtons[k];
        const auto preset = kPresets[k];
        swatch.setColour (juce::TextButton::buttonColourId, preset);
        swatch.setColour (juce::TextButton::buttonOnColourId, preset);
        swatch.onClick = [this, preset] { selector.setCurrentColour (preset, juce::sendNotification); };
        addAndMakeVisible (swatch);
    }

    selector.setCurrentColour (initial, juce::dontSendNotification);
    selector.addChangeListener (this);
    addAndMakeVisible (selector);

    setSize (kWidth, kHeight);
}

// Removes the listener the constructor registered, while the selector member still exists.
GlowPickerPopup::~GlowPickerPopup()
{
    selector.removeChangeListener (this);
}

void GlowPickerPopup::paint (juce::Graphics& g)
{
    const auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = sharedLook.getCurrentPalette();

    // Light palettes use c5 as the backdrop and the others use c1. The title is drawn in c7 at the
    // shared text scale.
    g.fillAll (palette.isLight ? palette.c5 : palette.c1);
    g.setColour (palette.c7);
    g.setFont (OrvaneFonts::makeFont (sharedLook.fontIndex, kTitleFontSize * sharedLook.uiTextScale, true));
    g.drawText (title.toUpperCase(), kMargin, kTitleY, getWidth() - 2 * kMargin, kTitleHeight,
                juce::Justification::centredLeft, true);
}

void GlowPickerPopup::resized()
{
    // At the constructed width of 272, each swatch is (272 - 48) / 8 = 28 wide and steps 32.
    // Swatch 7 starts at 10 + 7 * 32 = 234 and ends at 262, which leaves the 10-pixel margin on
    // the right.
    const auto swatchWidth = (getWidth() - kSwatchesSpan) / kNumPresets;
    for (size_t k = 0; k < swatchButtons.size(); ++k)
        swatchButtons[k].setBounds (kMargin + static_cast<int> (k) * (swatchWidth + kSwatchGap), kSwatchY, swatchWidth, kSwatchHeight);

    // At 272 × 306 the selector is 252 wide and 306 - 64 = 242 tall from y = 56, so it ends at
    // 298.
    selector.setBounds (kMargin, kSelectorY, getWidth() - 2 * kMargin, getHeight() - kSelectorBottomSpan);
}

void GlowPickerPopup::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Without an alpha channel the selector's colour is always opaque.
    if (onColourChanged)
        onColourChanged (selector.getCurrentColour());
}

void launchColourPicker (juce::Component& anchor, juce::Component& parent, const juce::String& title,
                         juce::Colour current, GlowPickerPopup::ColourAction receiver)
{
    auto popup = std::make_unique<GlowPickerPopup> (current, guardedByComponent<juce::Colour> (parent, std::move (receiver)), title);
    juce::CallOutBox::launchAsynchronously (std::move (popup), getAreaInParent (parent, anchor), &parent);
}
} // namespace Orvane::Ui
