// Renders every widget of the theme kit in each theme, with the lights on and off, at 1x and
// 2x, into PNG files for looking at. Usage: theme_gallery <output folder>

#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace
{
using namespace OrvaneTheme;

constexpr int kGalleryWidth = 800;
constexpr int kGalleryHeight = 470;
constexpr float kScales[] = { 1.0f, 2.0f };

// Paints a component at a position as it would appear on screen: clipped to its bounds.
void paintAt (juce::Graphics& g, juce::Component& component, int x, int y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (component.getLocalBounds());
    component.paintEntireComponent (g, true);
}

// A text button in a forced hover / press state, painted the way TextButton paints itself.
void paintButtonAt (juce::Graphics& g, juce::TextButton& button, int x, int y, bool highlighted, bool down)
{
    auto& lf = getSharedLookAndFeel();
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (button.getLocalBounds());
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                   : juce::TextButton::buttonColourId);
    lf.drawButtonBackground (g, button, colour, highlighted, down);
    lf.drawButtonText (g, button, highlighted, down);
}

// The colour a deck well shows behind its contents, for choosing readable text on it.
juce::Colour wellSurface (const ThemePalette& p)
{
    constexpr int liquidGlass = 2;
    if (p.renderMode == liquidGlass)
        return juce::Colour (0xffdce6f2);
    return p.isLight ? p.c5 : p.c3;
}

void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
              juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    drawSafeFittedText (g, text, area, 8.0f, true, justification);
}

struct Widgets
{
    Widgets()
    {
        auto& lf = getSharedLookAndFeel();

        for (auto* b : buttons())
        {
            b->setLookAndFeel (&lf);
            b->setSize (84, 26);
        }

        autoButton.setButtonText ("Auto");
        bypassButton.setButtonText ("Bypass");
        bypassButton.setToggleState (true, juce::dontSendNotification);
        initButton.setButtonText ("Init");
        initButton.getProperties().set (Roles::isMomentaryGlow, true);
        deltaButton.setButtonText ("Delta");
        deltaButton.getProperties().set (Roles::isDeltaBtn, true);
        deltaButton.setToggleState (true, juce::dontSendNotification);
        deltaOffButton.setButtonText ("Delta");
        deltaOffButton.getProperties().set (Roles::isDeltaBtn, true);
        abButton.setButtonText ("A / B");
        longButton.setButtonText ("Save user preset as");
        longButton.setSize (84, 26);

        combo.setLookAndFeel (&lf);
        combo.setSize (200, 26);
        for (int i = 0; i < numThemes; ++i)
            combo.addItem (getAllThemes()[(size_t) i].name, i + 1);
        combo.setVisible (true);

        label.setLookAndFeel (&lf);
        label.setSize (120, 18);
        label.setText ("Selectivity", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setVisible (true);

        disabledLabel.setLookAndFeel (&lf);
        disabledLabel.setSize (120, 18);
        disabledLabel.setText ("Disabled", juce::dontSendNotification);
        disabledLabel.setJustificationType (juce::Justification::centred);
        disabledLabel.setEnabled (false);
        disabledLabel.setVisible (true);
    }

    ~Widgets()
    {
        for (auto* b : buttons())
            b->setLookAndFeel (nullptr);
        for (juce::Component* c : { (juce::Component*) &combo, (juce::Component*) &label, (juce::Component*) &disabledLabel })
            c->setLookAndFeel (nullptr);
    }

    std::vector<juce::TextButton*> buttons()
    {
        return { &autoButton, &bypassButton, &initButton, &deltaButton, &deltaOffButton, &abButton, &longButton };
    }

    juce::TextButton autoButton, bypassButton, initButton, deltaButton, deltaOffButton, abButton, longButton;
    juce::ComboBox combo;
    juce::Label label, disabledLabel;
};

void drawChassis (juce::Graphics& g, const ThemePalette& p)
{
    g.fillAll (p.c0);
    const juce::Rectangle<float> chassis (6.0f, 6.0f, (float) kGalleryWidth - 12.0f, (float) kGalleryHeight - 12.0f);
    g.setGradientFill (juce::ColourGradient (p.c1, 0.0f, chassis.getY(), p.c2, 0.0f, chassis.getBottom(), false));
    g.fillRoundedRectangle (chassis, 10.0f);

    for (const auto& corner : { juce::Point<float> (20.0f, 20.0f), juce::Point<float> ((float) kGalleryWidth - 20.0f, 20.0f),
                                juce::Point<float> (20.0f, (float) kGalleryHeight - 20.0f),
                                juce::Point<float> ((float) kGalleryWidth - 20.0f, (float) kGalleryHeight - 20.0f) })
        drawChassisScrew (g, corner.x, corner.y, p);
}

void drawButtonsSection (juce::Graphics& g, Widgets& w, const ThemePalette& p)
{
    drawDeckWell (g, { 36.0f, 44.0f, 520.0f, 132.0f }, p, 7.0f);
    const auto muted = ensureReadableText (p.c8, wellSurface (p), 0.38f);

    struct Shown
    {
        juce::TextButton* button;
        bool highlighted, down;
        const char* note;
    };
    const Shown row1[] = { { &w.autoButton, false, false, "off" },     { &w.autoButton, true, false, "hover" },
                           { &w.autoButton, true, true, "pressed" },   { &w.bypassButton, false, false, "on" },
                           { &w.bypassButton, true, true, "on pressed" } };
    const Shown row2[] = { { &w.initButton, false, true, "momentary held" }, { &w.initButton, false, false, "momentary" },
                           { &w.deltaButton, false, false, "delta on" },     { &w.deltaOffButton, false, false, "delta off" },
                           { &w.longButton, false, false, "long text" } };

    auto drawRow = [&] (const Shown* row, int y)
    {
        for (int i = 0; i < 5; ++i)
        {
            const auto x = 52 + i * 100;
            paintButtonAt (g, *row[i].button, x, y, row[i].highlighted, row[i].down);
            caption (g, row[i].note, { x, y + 28, 84, 12 }, muted, juce::Justification::centred);
        }
    };

    drawRow (row1, 56);
    drawRow (row2, 118);
}

void drawBoxesSection (juce::Graphics& g, Widgets& w, const ThemePalette& p, int themeIndex)
{
    drawDeckWell (g, { 572.0f, 44.0f, 192.0f, 132.0f }, p, 7.0f);
    w.combo.setSelectedId (themeIndex + 1, juce::dontSendNotification);
    w.combo.setSize (164, 26);
    paintAt (g, w.combo, 586, 58);

    w.label.setColour (juce::Label::backgroundColourId, p.c5);
    paintAt (g, w.label, 586, 98);
    w.label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    w.label.setColour (juce::Label::textColourId, ensureReadableText (p.c7, wellSurface (p), 0.46f));
    paintAt (g, w.label, 586, 122);
    w.label.removeColour (juce::Label::textColourId);
    paintAt (g, w.disabledLabel, 586, 146);
}

void drawMenuSection (juce::Graphics& g, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    const juce::Rectangle<int> menu (36, 196, 220, 176);

    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black.withAlpha (p.isLight ? 0.18f : 0.5f));
    g.fillRoundedRectangle (menu.toFloat().translated (2.0f, 3.0f), 4.0f);
    g.setOrigin (menu.getPosition());
    g.reduceClipRegion (0, 0, menu.getWidth(), menu.getHeight());

    const auto width = menu.getWidth();
    lf.drawPopupMenuBackground (g, width, menu.getHeight());
    lf.drawPopupMenuSectionHeader (g, { 0, 4, width, 22 }, "Factory presets");
    lf.drawPopupMenuItem (g, { 0, 26, width, 22 }, false, true, false, true, false, "Master Orva", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 48, width, 22 }, false, true, true, false, false, "Vocal Velvet", "Ctrl+2", nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 70, width, 22 }, false, true, false, false, false, "Harsh Synth", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 92, width, 8 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    lf.drawPopupMenuSectionHeader (g, { 0, 100, width, 22 }, "User presets");
    lf.drawPopupMenuItem (g, { 0, 122, width, 22 }, false, true, false, false, true, "My presets", {}, nullptr, nullptr);
    lf.drawPopupMenuItem (g, { 0, 144, width, 22 }, false, false, false, false, false, "(none saved)", {}, nullptr, nullptr);
}

void drawHelpersSection (juce::Graphics& g, Widgets& w, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    drawDeckWell (g, { 272.0f, 196.0f, 492.0f, 176.0f }, p, 8.0f);
    const auto text = ensureReadableText (p.c7, wellSurface (p), 0.46f);
    const auto muted = ensureReadableText (p.c8, wellSurface (p), 0.38f);

    // Glows of the glow colour at four strengths (dimmed with the lights off, as painters do).
    for (int i = 0; i < 4; ++i)
    {
        const auto cx = 312.0f + (float) i * 56.0f;
        const auto alpha = lf.lightsOn ? 0.25f * (float) (i + 1) * lf.glowAmount : 0.0f;
        drawSoftRadialGlow (g, cx, 236.0f, 24.0f, lf.glowColour, alpha);
        g.setColour (lf.lightsOn ? lf.glowColour.brighter (0.3f) : p.c8.withAlpha (0.4f));
        g.fillEllipse (cx - 3.0f, 233.0f, 6.0f, 6.0f);
        caption (g, juce::String (25 * (i + 1)) + "%", { (int) cx - 20, 262, 40, 10 }, muted, juce::Justification::centred);
    }

    // Fitted text in the three justifications, and a word too long for its box.
    const juce::Rectangle<int> box (528, 210, 220, 16);
    for (int i = 0; i < 3; ++i)
    {
        const auto area = box.translated (0, i * 20);
        g.setColour (muted.withAlpha (0.5f));
        g.drawRect (area);
        const juce::Justification justifications[] = { juce::Justification::centredLeft, juce::Justification::centred,
                                                       juce::Justification::centredRight };
        caption (g, "Fitted text", area, text, justifications[i]);
    }
    g.setColour (muted.withAlpha (0.5f));
    g.drawRect (box.translated (0, 60).withWidth (90));
    caption (g, "Oversized label shrunk then cut", box.translated (0, 60).withWidth (90), text);

    // Buttons of several heights: corner, text size and the delta sign scale with them.
    int x = 290;
    for (const auto height : { 10, 16, 22, 30, 40 })
    {
        w.deltaButton.setSize (76, height);
        paintButtonAt (g, w.deltaButton, x, 356 - height, false, false);
        x += 88;
    }
    w.deltaButton.setSize (84, 26);
}

void drawSwatches (juce::Graphics& g, const ThemePalette& p)
{
    auto& lf = getSharedLookAndFeel();
    const juce::Colour colours[] = { p.c0, p.c1, p.c2, p.c3, p.c4, p.c5, p.c6, p.c7, p.c8, p.c9, p.c10, p.c11, p.c12, p.c13,
                                     getGrMeterAccentColour (lf.glowColour, p), accentEmerald, accentRuby };
    const char* names[] = { "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13", "gr", "em", "ru" };
    const auto muted = ensureReadableText (p.c8, p.c2, 0.3f);

    for (int i = 0; i < 17; ++i)
    {
        const juce::Rectangle<float> swatch (36.0f + (float) i * 43.0f, 392.0f, 36.0f, 22.0f);
        g.setColour (colours[i]);
        g.fillRoundedRectangle (swatch, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawRoundedRectangle (swatch, 3.0f, 1.0f);
        caption (g, names[i], swatch.toNearestInt().translated (0, 24).withHeight (12), muted, juce::Justification::centred);
    }
}

juce::Image renderPage (Widgets& widgets, int themeIndex, bool lightsOn, float scale)
{
    auto& lf = getSharedLookAndFeel();
    const auto& p = getAllThemes()[(size_t) themeIndex];
    lf.applyTheme (themeIndex, p.c12);
    lf.lightsOn = lightsOn;
    lf.glowAmount = 1.0f;
    // Widgets copy some of the look's colours when the look changes (a combo box into its
    // label), as they would when the editor re-themes them.
    for (auto* b : widgets.buttons())
        b->sendLookAndFeelChange();
    for (juce::Component* c : { (juce::Component*) &widgets.combo, (juce::Component*) &widgets.label,
                                (juce::Component*) &widgets.disabledLabel })
        c->sendLookAndFeelChange();

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) kGalleryWidth * scale),
                       juce::roundToInt ((float) kGalleryHeight * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    drawChassis (g, p);
    const auto title = juce::String (p.name) + "  -  lights " + (lightsOn ? "on" : "off") + "  -  "
                     + juce::String (scale, 0) + "x  -  " + OrvaneFonts::getAllFonts()[(size_t) lf.fontIndex].displayName;
    caption (g, title, { 40, 18, 720, 18 }, ensureReadableText (p.c7, p.c1, 0.46f), juce::Justification::centred);

    drawButtonsSection (g, widgets, p);
    drawBoxesSection (g, widgets, p, themeIndex);
    drawMenuSection (g, p);
    drawHelpersSection (g, widgets, p);
    drawSwatches (g, p);
    return image;
}

// The font catalogue as this machine resolves it: every entry in its own face.
juce::Image renderFontPage (float scale)
{
    constexpr int rows = 50, rowHeight = 18, columnWidth = 400;
    const auto& p = getAllThemes()[0];
    const auto width = 2 * columnWidth, height = rows * rowHeight + 20;

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (p.c0);

    for (int i = 0; i < OrvaneFonts::numFonts; ++i)
    {
        const juce::Rectangle<int> row ((i / rows) * columnWidth + 12, 10 + (i % rows) * rowHeight, columnWidth - 24, rowHeight);
        const auto& entry = OrvaneFonts::getAllFonts()[(size_t) i];
        const auto font = OrvaneFonts::makeFont (i, 13.0f, true);

        g.setColour (p.c7);
        g.setFont (font);
        g.drawText (entry.displayName, row.withTrimmedRight (130), juce::Justification::centredLeft, true);
        g.setColour (p.c8);
        g.setFont (OrvaneFonts::makeFont (37, 11.0f, false));
        g.drawText (font.getTypefacePtr()->getName() + " " + font.getTypefacePtr()->getStyle(), row.withTrimmedLeft (row.getWidth() - 130),
                    juce::Justification::centredRight, true);
    }

    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

juce::String fileNameFor (int themeIndex, bool lightsOn, float scale)
{
    const auto name = juce::String (getAllThemes()[(size_t) themeIndex].name).toLowerCase()
                          .retainCharacters ("abcdefghijklmnopqrstuvwxyz ").trim().replace (" ", "-");
    return "theme-" + juce::String (themeIndex).paddedLeft ('0', 2) + "-" + name + (lightsOn ? "-lights-on-" : "-lights-off-")
         + juce::String ((int) scale) + "x.png";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: theme_gallery <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;
    {
        Widgets widgets;

        for (int theme = 0; theme < numThemes; ++theme)
            for (const auto lightsOn : { true, false })
                for (const auto scale : kScales)
                {
                    const auto file = folder.getChildFile (fileNameFor (theme, lightsOn, scale));

                    if (! writePng (renderPage (widgets, theme, lightsOn, scale), file))
                    {
                        std::cerr << "cannot write " << file.getFullPathName() << "\n";
                        return 1;
                    }

                    ++written;
                }
    }

    for (const auto scale : kScales)
    {
        const auto file = folder.getChildFile ("fonts-" + juce::String ((int) scale) + "x.png");

        if (! writePng (renderFontPage (scale), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        ++written;
    }

    std::cout << written << " pages written to " << folder.getFullPathName() << "\n";
    return 0;
}
