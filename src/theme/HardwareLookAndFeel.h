#pragma once

#include "theme/LayerCache.h"
#include "theme/ThemePalettes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace OrvaneTheme
{
// Boolean component properties that select drawing variants (absent means false).
namespace Roles
{
// Lit only while held down, never by its toggle state, with a boosted glow (INIT, A > B).
inline constexpr const char* isMomentaryGlow = "isMomentaryGlow";
// The button text is preceded by a stroked triangle (DELTA).
inline constexpr const char* isDeltaBtn = "isDeltaBtn";
// The depth knob (0–200 %): overdrive colouring above the middle, fixed body and cap, accent ring.
inline constexpr const char* isDepthKnob = "isDepthKnob";
// The dry/wet mix knob: fixed blue-grey body and cap, accent ring.
inline constexpr const char* isMixKnob = "isMixKnob";
// The small glow-intensity knob: square, at the bottom of its bounds, with a 0 / 100 / 200 % scale.
inline constexpr const char* isGlowDimmer = "isGlowDimmer";

// Whether the component carries the role (an absent property means no).
inline bool hasRole (const juce::Component& component, const char* role)
{
    return static_cast<bool> (component.getProperties().getWithDefault (role, false));
}
} // namespace Roles

// Glow amounts at or below this draw no glow at all.
inline constexpr float kNoGlowAmount = 0.01f;

// The one look-and-feel of the window. Besides drawing the stock widgets in the hardware-panel
// style it holds the live look state that every painter reads. Message thread only.
class HardwareLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HardwareLookAndFeel();
    ~HardwareLookAndFeel() override;

    // Stores the theme (clamped to the table) and the glow colour and maps them onto JUCE's
    // colour ids, so stock widgets follow the theme. Repainting is the caller's business.
    void applyTheme (int newThemeIndex, juce::Colour glow);

    // The palette of the current theme.
    const ThemePalette& getCurrentPalette() const;

    // The current typeface in bold at a height derived from the box and the text scale,
    // shrunk (never below 5.5) until the text fits the width on one line.
    juce::Font makeSafeFittedFont (const juce::String& text, float maxWidth, float maxHeight, float size) const;

    // Text shrunk to fit below this height cannot be read: it is left out instead.
    static constexpr float kMinimumReadableTextHeight = 9.0f;

    // The fitted font, or none when the text would have to shrink below a readable height to
    // fit. A text meant to be smaller than that is drawn at its own size but never shrunk.
    std::optional<juce::Font> makeReadableFittedFont (const juce::String& text, float maxWidth, float maxHeight, float size) const;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Every rotary control: LED dot ring, track and glowing value arc, knurled metal body, cap,
    // glass and a lit pointer; variants by the knob roles above and the mandala theme. A knob
    // whose look did not change since it was last drawn is copied from a kept image.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The knob drawn layer by layer, without the kept images.
    void drawRotaryKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider&);

    // Live look state, read directly by every painter.
    int themeIndex = 0;                     // 0…15; written by applyTheme only
    juce::Colour glowColour { 0xffffa024 }; // the user's accent; written by applyTheme only
    bool lightsOn = true;                   // false while bypassed: painters dim everything
    float glowAmount = 1.0f;                // glow intensity 0…2
    int fontIndex = 0;                      // typeface catalogue index 0…99
    float uiTextScale = 1.5f;               // multiplier of fitted and menu text sizes

private:
    // Whether a button shows its "on" face: only with the lights on, and for momentary
    // buttons only while held down.
    bool isLit (const juce::Button&, bool isDown) const;

    // Enough for every knob of a window, with room for the ones a gesture is changing.
    LayerCachePool<24> knobImages;
    // The still layers of each knob size, variant and theme, and the full-scale value-arc glows.
    LayerCachePool<40> knobLayers;

    JUCE_DECLARE_NON_COPYABLE (HardwareLookAndFeel)
};

// The process's one instance, created on first use and kept until the process exits.
HardwareLookAndFeel& getSharedLookAndFeel();
} // namespace OrvaneTheme
