// Renders the editor's self-contained parts (glow key, lava-lamp bypass key, colour picker,
// save dialog) in a few themes into PNG files for looking at.
// Usage: editor_parts_gallery <output folder>

#include "EditorBenchSupport.h"
#include "editor/CustomButtons.h"
#include "editor/GlowPickerPopup.h"
#include "editor/SavePresetPopup.h"
#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using OrvaneBench::writePng;

// Every gallery image is drawn at this multiple of its logical size. render scales both the pixel
// size and the drawing transform, and the snapshots pass the same factor, so a 520 by 170 sheet
// becomes a 1040 by 340 pixel PNG.
constexpr int kScale = 2;
// Theme indices handed to applyTheme. Each one writes its own files, named with the suffix
// "_theme<n>.png".
constexpr int kGalleryThemes[] = { 0, 2, 13, 15 };
// lavaPhase values drawn side by side in one sheet, so the lamp can be seen at three moments.
constexpr float kLavaPhases[] = { 0.0f, 1.3f, 2.6f };

template <typename Paint>
juce::Image render (int width, int height, juce::Colour background, Paint&& paint)
{
    // The pixel size is the logical size times kScale. The scale transform lets each paint lambda
    // work in logical coordinates.
    juce::Image image (juce::Image::ARGB, width * kScale, height * kScale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (kScale)));
    g.fillAll (background);
    paint (g);
    return image;
}

template <typename ButtonType>
void paintButtonAt (juce::Graphics& g, ButtonType& button, int x, int y, bool highlighted, bool down)
{
    // Restores the origin when the call returns, so the offsets from successive buttons do not add
    // up.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (x, y);
    // paintButton is called directly, so no window or parent component is needed. highlighted and
    // down select the hover look and the pressed look.
    button.paintButton (g, highlighted, down);
}

juce::Image renderButtons (OrvaneTheme::HardwareLookAndFeel& look)
{
    Orvane::Ui::GlowSwatchButton glow;
    glow.setSize (84, 30);
    glow.swatchColour = look.glowColour;
    Orvane::Ui::LavaLampBypassButton bypass;
    bypass.setSize (84, 30);

    return render (520, 170, look.getCurrentPalette().c1, [&] (juce::Graphics& g) {
        for (const auto lights : { true, false })
        {
            // lightsOn lives on the shared look-and-feel. It is set back to true after the loop,
            // so the bypass row and later themes draw with the lights on.
            look.lightsOn = lights;
            const auto y = lights ? 20 : 60;
            paintButtonAt (g, glow, 20, y, false, false);
            paintButtonAt (g, glow, 120, y, true, false);
            paintButtonAt (g, glow, 220, y, true, true);
        }
        look.lightsOn = true;

        paintButtonAt (g, bypass, 20, 110, false, false);
        // The idle key sits at x 20. The three phases are drawn at x 120, 220 and 320, which
        // leaves x at 420 for the powered-off key.
        bypass.lavaActive = true;
        auto x = 120;
        for (const auto phase : kLavaPhases)
        {
            bypass.lavaPhase = phase;
            paintButtonAt (g, bypass, x, 110, false, false);
            x += 100;
        }
        // Drawn while lavaActive is still true and the last phase, 2.6, is still set.
        bypass.powerOff = true;
        paintButtonAt (g, bypass, x, 110, false, false);
    });
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: editor_parts_gallery <output folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    for (const auto theme : kGalleryThemes)
    {
        // This changes the shared look-and-feel that every render and snapshot below reads.
        look.applyTheme (theme, juce::Colour (0xff00e5ff));
        const auto suffix = "_theme" + juce::String (theme) + ".png";

        writePng (renderButtons (look), folder.getChildFile ("buttons" + suffix));

        Orvane::Ui::GlowPickerPopup picker (juce::Colour (0xffff6b1a), {}, "Tron glow color");
        picker.setLookAndFeel (&look);
        writePng (picker.createComponentSnapshot (picker.getLocalBounds(), true, static_cast<float> (kScale)),
                  folder.getChildFile ("colour_picker" + suffix));
        // Detaches the picker from the shared look-and-feel before it is destroyed at the end of
        // the iteration.
        picker.setLookAndFeel (nullptr);

        // With a user preset selected, with none (DELETE unusable), and asking before a delete.
        const auto presetFolder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("QuenmarkAudio/Orvane/UserPresets");
        for (const auto* state : { "", "_new", "_confirm_delete" })
        {
            const juce::String name (state);
            // "_new" passes an empty name. The other two states pass a preset name, and the empty
            // state yields "save_dialog_theme0.png".
            Orvane::Ui::SavePresetPopup dialog (name == "_new" ? juce::String() : juce::String ("MY ORVA PRESET"), presetFolder, {}, {});
            dialog.setLookAndFeel (&look);
            if (name == "_confirm_delete")
                dialog.getDeleteButton().onClick();
            writePng (dialog.createComponentSnapshot (dialog.getLocalBounds(), true, static_cast<float> (kScale)),
                      folder.getChildFile ("save_dialog" + name + suffix));
            dialog.setLookAndFeel (nullptr);
        }
    }

    std::cout << "wrote " << folder.getFullPathName() << "\n";
    return 0;
}
