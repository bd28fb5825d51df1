#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The built-in documentation: a glass card over the dimmed window with three tabs (the
// operating manual, the product and its developer) and a vertically scrolling page. It holds
// no settings and changes nothing outside itself. Message thread only.
class ManualAboutOverlay : public juce::Component
{
public:
    enum Tab : int
    {
        operatingManual = 0,
        aboutPlugin = 1,
        aboutDeveloper = 2
    };

    static constexpr int numTabs = 3;

    // A tab of the header. It never selects itself: selectTab writes `selected`.
    class GlassTabButton : public juce::Button
    {
    public:
        GlassTabButton();

        juce::String label;
        bool selected = false;

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    // The page inside the scrolling area; sized by the overlay for its page.
    class ContentCanvas : public juce::Component
    {
    public:
        Tab tab = operatingManual;
        juce::Image portrait;

        void paint (juce::Graphics&) override;

        // The height a page needs at a viewport width (scroll bar excluded): narrow viewports
        // reflow into one column and grow taller.
        static int getPageHeight (Tab page, int innerViewportWidth) noexcept;

    private:
        void paintOperatingManual (juce::Graphics&);
        void paintAboutPlugin (juce::Graphics&);
        void paintAboutDeveloper (juce::Graphics&);

        juce::Font makeBodyFont (float size, bool bold) const;
        int drawWrappedText (juce::Graphics&, const juce::String& text, int x, int y, int width, float size,
                             juce::Colour colour) const;
        int drawSectionBanner (juce::Graphics&, int y, int width, const juce::String& kicker,
                               const juce::String& title, juce::Colour accent) const;
        // The look's catalogue typeface at size × text scale.
        juce::Font makeCatalogueFont (float size, bool bold) const;
        // One line of text with an ellipsis where it does not fit.
        void drawLine (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                       juce::Colour colour, juce::Justification = juce::Justification::centredLeft) const;
        void drawPortrait (juce::Graphics&, juce::Rectangle<int> box, juce::Colour lightAccent) const;
    };

    ManualAboutOverlay();
    ~ManualAboutOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows a page from its top and marks its tab.
    void selectTab (Tab tab);

    // The card in the overlay's own coordinates.
    juce::Rectangle<int> getCardBounds() const;

    Tab currentTab = operatingManual;
    juce::TextButton closeButton;
    std::array<GlassTabButton, numTabs> tabButtons;
    juce::Viewport viewport;
    std::unique_ptr<ContentCanvas> canvas;

private:
    void setupTabBtn (GlassTabButton& button, const char* text, Tab tab);
    void layoutCanvas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManualAboutOverlay)
};
