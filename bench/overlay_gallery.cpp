// Renders the settings panel and each manual and about page in a few themes into PNG files
// for looking at. Usage: overlay_gallery <output folder>

#include "EditorBenchSupport.h"
#include "OverlayTestAccess.h"
#include "overlays/ManualAboutOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

using namespace Orvane::Ui;

namespace
{
using OrvaneBench::writePng;

// The gallery takes its sizes from the editor itself, so each render matches the real window's
// default and minimum sizes.
constexpr int kWindowWidth = OrvaneAudioProcessorEditor::kInitialWidth;
constexpr int kWindowHeight = OrvaneAudioProcessorEditor::kInitialHeight;
constexpr int kMinWindowWidth = OrvaneAudioProcessorEditor::kMinWidth;
constexpr int kMinWindowHeight = OrvaneAudioProcessorEditor::kMinHeight;
// Each entry indexes getAllThemes and becomes a two-digit file prefix; for example 2 gives
// "theme02". Each theme writes 2 settings renders, 1 minimum-size one and 2 sizes × 3 tabs × 2
// images, 15 files in all, so the four themes give 60.
constexpr int kThemes[] = { 0, 2, 12, 15 };

// A stand-in for the editor behind the overlay: its chassis gradient and a few shapes, so the
// dimmed backdrop and the glass have something to show through.
void paintChassis (juce::Graphics& g, int width, int height)
{
    // The palette is read at paint time, so the backdrop follows whichever theme main applied
    // last.
    const auto& p = OrvaneTheme::getSharedLookAndFeel().getCurrentPalette();
    g.setGradientFill (juce::ColourGradient::vertical (p.c1, 0.0f, p.c2, (float) height));
    g.fillAll();
    g.setColour (p.c3);
    g.fillRoundedRectangle (20.0f, 70.0f, (float) width - 40.0f, (float) height * 0.55f, 8.0f);
    g.setColour (p.c12.withAlpha (0.6f));
    juce::Path trace;
    trace.startNewSubPath (30.0f, (float) height * 0.5f);
    // The x steps run from 30 in steps of 6 while below width − 30; a sine damped by a slower
    // cosine keeps the line within 40 px of 45% of the height.
    for (int x = 30; x < width - 30; x += 6)
        trace.lineTo ((float) x, (float) height * 0.45f + 40.0f * std::sin ((float) x * 0.021f) * std::cos ((float) x * 0.0063f));
    g.strokePath (trace, juce::PathStrokeType (2.0f));
}

// The image takes the component's width and height, so the component must be sized before this
// call.
juce::Image renderOver (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintChassis (g, component.getWidth(), component.getHeight());
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    // With no folder given, the program stops with 1 before JUCE is initialised.
    if (argc < 2)
    {
        std::cerr << "usage: overlay_gallery <output folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    // A relative folder is resolved against the working directory; the result of createDirectory
    // is not checked here.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    // This adds up what writePng returns for each file and is printed at the end.
    int written = 0;

    for (const auto theme : kThemes)
    {
        look.applyTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
        const auto prefix = "theme" + juce::String (theme).paddedLeft ('0', 2);

        for (const bool lightsOn : { true, false })
        {
            // One pass each with the lights on and off; the dark pass writes "_settings_dark.png".
            look.lightsOn = lightsOn;
            SettingsOverlay settings;
            settings.setLookAndFeel (&look);
            settings.setBounds (0, 0, kWindowWidth, kWindowHeight);
            settings.uiRefreshHz = 120;
            settings.syncVisualStates();
            settings.setVisible (true);
            written += writePng (renderOver (settings), folder.getChildFile (prefix + (lightsOn ? "_settings.png" : "_settings_dark.png")));
            // The overlay is detached from the shared look-and-feel before it is destroyed at the
            // end of each pass.
            settings.setLookAndFeel (nullptr);
        }
        // The dark pass leaves lightsOn false, so it is reset here and every later render of this
        // theme is lit.
        look.lightsOn = true;

        {
            // The window's minimum size: shorter rows and a lower card.
            SettingsOverlay settings;
            settings.setLookAndFeel (&look);
            settings.setBounds (0, 0, kMinWindowWidth, kMinWindowHeight);
            settings.syncVisualStates();
            settings.setVisible (true);
            written += writePng (renderOver (settings), folder.getChildFile (prefix + "_settings_min.png"));
            settings.setLookAndFeel (nullptr);
        }

        // The default window, and the smallest one, where the pages have the least width.
        for (const bool smallest : { false, true })
        {
            ManualAboutOverlay manual;
            manual.setLookAndFeel (&look);
            manual.setBounds (0, 0, smallest ? kMinWindowWidth : kWindowWidth, smallest ? kMinWindowHeight : kWindowHeight);
            manual.setVisible (true);

            for (const auto tab : { ManualAboutOverlay::operatingManual, ManualAboutOverlay::aboutPlugin, ManualAboutOverlay::aboutDeveloper })
            {
                manual.selectTab (tab);
                // Names join the prefix, the tab's numeric value and "_min" at the smallest size,
                // then "_frame" or "_full".
                const auto name = prefix + "_page" + juce::String ((int) tab) + (smallest ? "_min" : "");
                written += writePng (renderOver (manual), folder.getChildFile (name + "_frame.png"));

                // The whole page, as if scrolled through, on the card's own dark glass.
                auto& canvas = *ManualAccess (manual).canvas;
                // The image is sized to the whole canvas rather than the visible card, so a long
                // page comes out uncut.
                juce::Image page (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true, juce::SoftwareImageType());
                {
                    juce::Graphics g (page);
                    // The canvas is painted without the chassis behind it, so its own dark glass
                    // is filled first.
                    g.fillAll (juce::Colour (0xff121a28));
                    canvas.paintEntireComponent (g, true);
                }
                written += writePng (page, folder.getChildFile (name + "_full.png"));
            }
            manual.setLookAndFeel (nullptr);
        }
    }

    std::cout << written << " images written to " << folder.getFullPathName() << "\n";
    return 0;
}
