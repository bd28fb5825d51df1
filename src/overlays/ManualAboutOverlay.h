#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <tuple>

struct ManualAboutOverlayTestAccess;

namespace Orvane::Ui
{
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

        // The least height a page takes at a viewport width (scroll bar excluded): narrow
        // viewports reflow into one column and grow taller.
        static int getPageHeight (Tab page, int innerViewportWidth) noexcept;

        // Where the page of `tab` ends at a canvas width in the look's current typeface and text
        // scale: texts that need more lines push what follows them down. Kept until one of
        // those changes.
        int measureContentBottom (int canvasWidth) const;

        // True when the look's typeface or text scale changed since the last measurement, so the
        // page may need another height.
        bool isMeasurementStale() const;

        // Text shown whole: one line when it fits, else word-wrapped onto further lines of the
        // same height.
        struct TextLines
        {
            juce::Font font;
            juce::StringArray lines;
            int lineHeight = 0;

            int getHeight() const { return lines.size() * lineHeight; }
            int getExtraHeight() const { return getHeight() - lineHeight; }
        };

        static TextLines layoutLines (const juce::String& text, const juce::Font& font, int width, int lineHeight);

        // Where a card's heading line and paragraph sit in it: offsets from the card's corner and
        // what they leave of its width.
        struct HeadedCardRule
        {
            int headingX, headingY, headingInset, headingHeight;
            int paragraphX, paragraphY, paragraphInset;
            float paragraphSize;
        };

        // A card's heading over its paragraph, laid out for a card width; a heading on further
        // lines pushes the paragraph down. `height` is what the card needs to hold both.
        struct HeadedText
        {
            TextLines heading;
            juce::TextLayout paragraph;
            int height = 0;
        };

    private:
        HeadedText layoutHeadedText (const HeadedCardRule&, const juce::String& heading, const juce::Font& headingFont,
                                     const juce::String& paragraph, juce::Colour paragraphColour, int cardWidth) const;
        static void drawHeadedText (juce::Graphics&, const HeadedCardRule&, const HeadedText&, juce::Rectangle<int> card,
                                    juce::Colour headingColour);

        int paintPage (juce::Graphics&, int width) const;
        int paintOperatingManual (juce::Graphics&, int width) const;
        int paintAboutPlugin (juce::Graphics&, int width) const;
        int paintAboutDeveloper (juce::Graphics&, int width) const;

        juce::Font makeBodyFont (float size, bool bold) const;
        // A paragraph word-wrapped to a width in the body font; laid out first, so that the card
        // around it can take its height, then drawn with TextLayout::draw.
        juce::TextLayout layoutParagraph (const juce::String& text, int width, float size, juce::Colour colour) const;
        int drawSectionBanner (juce::Graphics&, int y, int width, const juce::String& kicker,
                               const juce::String& title, juce::Colour accent) const;
        // The look's catalogue typeface at size × text scale.
        juce::Font makeCatalogueFont (float size, bool bold) const;
        // Lines laid out by layoutLines, the first in `firstLine` and each next one below it.
        static void drawLines (juce::Graphics&, const TextLines& lines, juce::Rectangle<int> firstLine, juce::Colour colour,
                               juce::Justification = juce::Justification::centredLeft);
        // layoutLines and drawLines in one; returns the height the lines took.
        int drawWholeLine (juce::Graphics&, const juce::String& text, juce::Rectangle<int> firstLine, const juce::Font& font,
                           juce::Colour colour, juce::Justification = juce::Justification::centredLeft) const;
        void drawPortrait (juce::Graphics&, juce::Rectangle<int> box, juce::Colour lightAccent) const;

        // The last measurement: the overlay lays the canvas out on every resize of the window,
        // and a page's layout only changes with its width, typeface and text scale.
        struct Measurement
        {
            Tab tab = operatingManual;
            int width = -1;
            int fontIndex = -1;
            float textScale = 0.0f;
            int bottom = 0;

            // What the page's height depends on.
            auto key() const noexcept { return std::tie (tab, width, fontIndex, textScale); }
        };
        mutable Measurement lastMeasurement;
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

private:
    friend struct ::ManualAboutOverlayTestAccess;

    Tab currentTab = operatingManual;
    juce::TextButton closeButton;
    std::array<GlassTabButton, numTabs> tabButtons;
    juce::Viewport viewport;
    std::unique_ptr<ContentCanvas> canvas;

    void setupTabBtn (GlassTabButton& button, const char* text, Tab tab);
    void layoutCanvas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManualAboutOverlay)
};
} // namespace Orvane::Ui
