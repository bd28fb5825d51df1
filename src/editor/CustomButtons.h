#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane::Ui
{
// The GLOW key: a glass key with a round swatch of the glow colour. The editor keeps the
// swatch in step with the glow colour.
class GlowSwatchButton : public juce::Button
{
public:
    static constexpr juce::uint32 kInitialSwatchArgb = 0xffffa024;

    GlowSwatchButton();
    ~GlowSwatchButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour swatchColour { kInitialSwatchArgb };
};

// The BYPASS key: plain glass while bypass is off or the power bypass is on, a flowing lava
// lamp while bypass is on. It starts no timer: the editor's frame writes the three state
// members and repaints it.
class LavaLampBypassButton : public juce::TextButton
{
public:
    static constexpr int kLavaWidth = 76;
    static constexpr int kLavaHeight = 38;

    LavaLampBypassButton();
    ~LavaLampBypassButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The lava field at a phase into the image (re-created when missing or of another size).
    static void renderLavaField (juce::Image& image, float phase);

    bool lavaActive = false; // bypass on, power bypass off
    bool powerOff = false;   // the power bypass parameter is on
    float lavaPhase = 0.0f;  // animation time, advanced by the editor's frame

private:
    void paintPlainKey (juce::Graphics& g, bool highlighted, bool down);
    void paintLavaLamp (juce::Graphics& g);

    juce::Image lavaImage;
};
} // namespace Orvane::Ui
