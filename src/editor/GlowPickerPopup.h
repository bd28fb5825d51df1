#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>

namespace Orvane::Ui
{
// The colour picker of the glow, wordmark and logo colours: eight preset swatches above a
// colour selector. Every change is reported at once; there is no OK or Cancel.
class GlowPickerPopup : public juce::Component, private juce::ChangeListener
{
public:
    using ColourAction = std::function<void (juce::Colour)>;

    static constexpr int kNumPresets = 8;
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 306;
    // Colour at the top (not editable), RGB sliders, colour space with hue strip; no alpha.
    static constexpr int kSelectorOptions = juce::ColourSelector::showColourAtTop
                                          | juce::ColourSelector::showSliders
                                          | juce::ColourSelector::showColourspace;
    static const std::array<juce::Colour, kNumPresets> kPresets;

    GlowPickerPopup (juce::Colour initial, ColourAction onColourChanged, const juce::String& title);
    ~GlowPickerPopup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ColourSelector& getSelector() noexcept { return selector; }
    juce::TextButton& getSwatchButton (int index) { return swatchButtons[static_cast<size_t> (index)]; }

    ColourAction onColourChanged;
    const juce::String title;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::array<juce::TextButton, kNumPresets> swatchButtons;
    juce::ColourSelector selector { kSelectorOptions };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowPickerPopup)
};

// Opens the picker in a call-out box pointing at the anchor, inside the parent (the editor);
// the receiver runs only while the parent still exists. Hiding the hover bubble first is the
// caller's part.
void launchColourPicker (juce::Component& anchor, juce::Component& parent, const juce::String& title,
                         juce::Colour current, GlowPickerPopup::ColourAction receiver);
} // namespace Orvane::Ui
