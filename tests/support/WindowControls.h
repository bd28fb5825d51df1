#pragma once

#include "editor/PluginEditor.h"
#include "theme/HardwareLookAndFeel.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// The plug-in window's controls found as a user finds them: by their kind, the text they show
// and where they sit, through the window's children rather than its own names for them. A
// control that is not there (or not alone where one is asked for) throws, which fails the test
// that asked. Shared by the tests and the benchmarks.
class WindowControls
{
public:
    explicit WindowControls (juce::Component& windowToSearch) : window (windowToSearch) {}

    // Every child of a kind, left to right (top to bottom where they share a column).
    template <typename Type>
    std::vector<Type*> all() const
    {
        std::vector<Type*> found;
        for (auto* child : window.getChildren())
            if (auto* typed = dynamic_cast<Type*> (child))
                found.push_back (typed);
        std::stable_sort (found.begin(), found.end(), [] (const Type* a, const Type* b) {
            return a->getX() != b->getX() ? a->getX() < b->getX() : a->getY() < b->getY();
        });
        return found;
    }

    // The one child of a kind.
    template <typename Type>
    Type& one() const
    {
        const auto found = all<Type>();
        if (found.size() != 1)
            throw std::runtime_error (std::to_string (found.size()) + " children of the kind asked for, not one");
        return *found.front();
    }

    // The button that shows this text.
    juce::TextButton& button (const juce::String& text) const
    {
        for (auto* b : all<juce::TextButton>())
            if (b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no button shows " + text.toStdString());
    }

    // The comparison slot button ("SLOT A" or "SLOT B") and the copy between the slots beside it.
    juce::TextButton& slotButton() const { return buttonShowing ({ "SLOT A", "SLOT B" }); }
    juce::TextButton& copySlotButton() const { return buttonShowing ({ "A>B", "B>A" }); }

    // The presets menu reads PRESETS while nothing is chosen; the theme menu is the other one.
    juce::ComboBox& presetMenu() const { return menu (true); }
    juce::ComboBox& themeMenu() const { return menu (false); }

    // The glow dimmer in the header, and the knob strip's knobs from the left.
    juce::Slider& glowSlider() const
    {
        for (auto* s : all<juce::Slider>())
            if (isGlowDimmer (*s))
                return *s;
        throw std::runtime_error ("no glow slider");
    }

    std::vector<juce::Slider*> knobs() const
    {
        auto found = all<juce::Slider>();
        found.erase (std::remove_if (found.begin(), found.end(), [] (const juce::Slider* s) { return isGlowDimmer (*s); }), found.end());
        return found;
    }

    juce::Slider& knob (int index) const
    {
        const auto found = knobs();
        if (index < 0 || index >= (int) found.size())
            throw std::runtime_error ("no knob " + std::to_string (index));
        return *found[(size_t) index];
    }

    // The meters from the left: input, gain reduction, output.
    OrvaneTheme::VerticalLedMeter& inMeter() const { return meter (0); }
    OrvaneTheme::VerticalLedMeter& grMeter() const { return meter (1); }
    OrvaneTheme::VerticalLedMeter& outMeter() const { return meter (2); }

    Orvane::Ui::SpectralAnalyzerView& graph() const { return one<Orvane::Ui::SpectralAnalyzerView>(); }
    Orvane::Ui::FloatingInfoPopover& bubble() const { return one<Orvane::Ui::FloatingInfoPopover>(); }
    Orvane::Ui::SettingsOverlay& settingsPanel() const { return one<Orvane::Ui::SettingsOverlay>(); }
    Orvane::Ui::ManualAboutOverlay& manual() const { return one<Orvane::Ui::ManualAboutOverlay>(); }
    Orvane::Ui::LavaLampBypassButton& bypass() const { return one<Orvane::Ui::LavaLampBypassButton>(); }
    Orvane::Ui::GlowSwatchButton& glowSwatch() const { return one<Orvane::Ui::GlowSwatchButton>(); }
    QuenmarkBrand::OrvaneWordmark& wordmark() const { return one<QuenmarkBrand::OrvaneWordmark>(); }
    QuenmarkBrand::LogoButton& logo() const { return one<QuenmarkBrand::LogoButton>(); }

private:
    juce::Component& window;

    juce::TextButton& buttonShowing (std::initializer_list<const char*> texts) const
    {
        for (auto* b : all<juce::TextButton>())
            for (const auto* text : texts)
                if (b->getButtonText() == text)
                    return *b;
        throw std::runtime_error ("no button shows any of the texts asked for");
    }

    static bool isGlowDimmer (const juce::Slider& s)
    {
        return OrvaneTheme::Roles::hasRole (s, OrvaneTheme::Roles::isGlowDimmer);
    }

    juce::ComboBox& menu (bool presets) const
    {
        for (auto* box : all<juce::ComboBox>())
            if ((box->getTextWhenNothingSelected() == "PRESETS") == presets)
                return *box;
        throw std::runtime_error (presets ? "no presets menu" : "no theme menu");
    }

    OrvaneTheme::VerticalLedMeter& meter (int index) const
    {
        const auto found = all<OrvaneTheme::VerticalLedMeter>();
        if (found.size() != 3)
            throw std::runtime_error (std::to_string (found.size()) + " meters, not three");
        return *found[(size_t) index];
    }
};
