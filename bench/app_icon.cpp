// Draws the standalone app's desktop icon with the window's own brand-mark code: the maker's
// sigil, glowing in the default glow colour on a rounded tile of the default theme's well.
// Writes <size>.png for each icon size into the folder given. Usage: app_icon <output folder>

#include "EditorBenchSupport.h"
#include "theme/BrandMarks.h"
#include "theme/ThemePalettes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// The sizes desktops look for in the hicolor icon theme.
constexpr int kIconSizes[] = { 48, 64, 128, 256, 512 };
// The sigil's strokes are drawn for the window's small mark, so every size is drawn at this
// side and scaled: a large icon keeps the small one's proportions.
constexpr float kReferenceSide = 40.0f;
// Shares of the icon's side: the tile's margin and corner radius, and the sigil's inset.
constexpr float kTileMargin = 0.04f;
constexpr float kTileCorner = 0.2f;
constexpr float kSigilInset = 0.2f;
constexpr float kOutlineWidth = 0.012f;
const juce::Colour kGlowColour { 0xffffa024 };
constexpr int kLogoStyle = 0;
constexpr float kGlowAmount = 1.0f;
constexpr float kShimmer = 0.0f;

juce::Image drawIcon (int size)
{
    const auto& palette = OrvaneTheme::getAllThemes()[0];
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    g.addTransform (juce::AffineTransform::scale (static_cast<float> (size) / kReferenceSide));
    const auto side = kReferenceSide;
    const auto tile = juce::Rectangle<float> (side, side).reduced (kTileMargin * side);
    g.setGradientFill (juce::ColourGradient::vertical (palette.c3, tile.getY(), palette.c4, tile.getBottom()));
    g.fillRoundedRectangle (tile, kTileCorner * side);
    g.setColour (palette.c6);
    g.drawRoundedRectangle (tile, kTileCorner * side, kOutlineWidth * side);

    QuenmarkBrand::drawQuenmarkLogo (g, tile.reduced (kSigilInset * side), kLogoStyle, kGlowColour, palette, true,
                                     kGlowAmount, kShimmer);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: app_icon <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    for (const auto size : kIconSizes)
    {
        const auto file = folder.getChildFile (juce::String (size) + ".png");
        if (! OrvaneBench::writePng (drawIcon (size), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
