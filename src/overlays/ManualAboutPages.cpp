/*
 * Paints the three pages of the manual and about overlay (operating manual, about the plugin,
 * about the developer) and measures how tall each one comes out. Each page lays out its texts
 * while it draws. Cards start at fixed minimum sizes and grow downward by the extra lines their
 * headings and paragraphs need, and each later section is placed below the previous one's bottom.
 * Each paint method returns the page's bottom y. measureContentBottom reuses that same painting on
 * a 1×1 scratch image to get the scroll height, caching the result per tab, width, catalogue font
 * and text scale. Short strings are wrapped greedily by layoutLines at a fixed line height, while
 * running text goes through layoutParagraph as a word-wrapped TextLayout.
 */
#include "overlays/ManualAboutOverlay.h"

#include "overlays/ManualAboutTexts.h"
#include "overlays/OverlayDrawing.h"
#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
using juce::Colour;
using Orvane::Ui::whiteAlpha;
using namespace ManualAboutTexts;

// ---------------------------------------------------------------------------------------------
// Geometry and colours.

constexpr int kMinDrawableWidth = 105;
constexpr int kMargin = 12;
constexpr int kWideLayoutWidth = 664;
constexpr int kWideProfileWidth = 624;
constexpr int kWidePillarsWidth = 644;
constexpr int kBannerHeight = 42;
constexpr float kCardCorner = 9.0f;

const Colour kOrange { 0xffff7a29 };
const Colour kEmerald { 0xff34d399 };
const Colour kWarmText { 0xffff9453 };
const Colour kBodyText { 0xffd6deea };
const Colour kSoftText { 0xffcbd5e1 };
const Colour kBrightText { 0xffe2e8f0 };
constexpr juce::uint8 kCardOutlineAlpha = 0x52;

struct PageColours
{
    Colour accent; // the glow colour, slightly more saturated
    Colour light;  // the accent brightened
};

// Reads the shared look-and-feel on each call, so a changed glow colour shows on the next paint
// without any colour kept here.
PageColours makePageColours()
{
    const auto accent = OrvaneTheme::getSharedLookAndFeel().glowColour.withMultipliedSaturation (1.05f);
    return { accent, accent.brighter (0.12f) };
}

// Fills a rounded card with a vertical gradient from the ARGB value `top` at its upper edge to
// `bottom` at its lower edge, then strokes a 1 px outline with the same 9 px corner.
void paintCard (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 top, juce::uint32 bottom, Colour outline)
{
    const auto r = area.toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (Colour (top), r.getY(), Colour (bottom), r.getBottom()));
    g.fillRoundedRectangle (r, kCardCorner);
    g.setColour (outline);
    g.drawRoundedRectangle (r, kCardCorner, 1.0f);
}

// Cards of a two-column grid (one column when narrow). A card is never lower than the grid's
// height and grows with its text; the cards of a row share the taller one's height.
struct CardGridRule
{
    // Minimum card height and row pitch for the wide and narrow layouts; the pitch minus the
    // height is the gap between rows, e.g. 134 − 126 = 8 px for wide step cards.
    int wideHeight, widePitch, narrowHeight, narrowPitch;

    // Two columns split the canvas minus 34 px (12 px margins either side and a 10 px gutter). At
    // 700 px each column is (700 − 34) / 2 = 333, the first at x 12 and the second at 22 + 333 =
    // 355, ending 12 px short of the edge. One column takes the full width less both margins, 676
    // at 700.
    int columnWidth (int canvasWidth, bool narrow) const { return narrow ? canvasWidth - 2 * kMargin : (canvasWidth - 34) / 2; }

    // The cards placed from the top, given the height each card's text needs.
    std::vector<juce::Rectangle<int>> place (const std::vector<int>& neededHeights, int canvasWidth, bool narrow, int top) const
    {
        // Rows are filled left to right in the order of neededHeights, so card k matches text k. A
        // last row with fewer cards than columns keeps its cards at the usual width, and an empty
        // list gives no cards.
        const auto columns = narrow ? 1 : 2;
        const auto minHeight = narrow ? narrowHeight : wideHeight;
        const auto gap = (narrow ? narrowPitch : widePitch) - minHeight;
        const auto width = columnWidth (canvasWidth, narrow);

        std::vector<juce::Rectangle<int>> cards;
        auto rowTop = top;
        for (size_t first = 0; first < neededHeights.size(); first += (size_t) columns)
        {
            const auto last = juce::jmin (neededHeights.size(), first + (size_t) columns);
            // Each row starts at the grid's minimum and takes the tallest need among its cards:
            // wide step heights 110 and 150 give a 150 px row, and the next row then starts 150 +
            // 8 px lower.
            auto rowHeight = minHeight;
            for (auto k = first; k < last; ++k)
                rowHeight = juce::jmax (rowHeight, neededHeights[k]);

            for (auto k = first; k < last; ++k)
                cards.push_back ({ (k - first) == 0 ? kMargin : 22 + width, rowTop, width, rowHeight });

            rowTop += rowHeight + gap;
        }
        return cards;
    }
};

// Step and advantage cards are at least 126 px tall wide and 106 narrow, with 8 px between rows;
// knob cards are 84 and 74 with 7 px between rows.
constexpr CardGridRule kStepGrid { 126, 134, 106, 114 };
constexpr CardGridRule kKnobGrid { 84, 91, 74, 81 };

// Room kept under the last text of a card that grew, and under the page's last card.
constexpr int kCardBottomPadding = 10;
constexpr int kPageBottomMargin = 16;

// The texts of a table's cards, each laid out by `layOut`, and the height each card needs.
template <typename Row, size_t count, typename LayOut>
std::pair<std::vector<ManualAboutOverlay::ContentCanvas::HeadedText>, std::vector<int>> layOutCards (const Row (&rows)[count],
                                                                                                     LayOut&& layOut)
{
    // The second vector copies each laid-out card's height in table order, ready for
    // CardGridRule::place; index k in both vectors stays aligned with rows[k].
    std::pair<std::vector<ManualAboutOverlay::ContentCanvas::HeadedText>, std::vector<int>> cards;
    for (const auto& row : rows)
    {
        cards.first.push_back (layOut (row));
        cards.second.push_back (cards.first.back().height);
    }
    return cards;
}

int bottomOf (const std::vector<juce::Rectangle<int>>& cards)
{
    // Starts at 0, so an empty list of cards reports a bottom of 0 rather than the top it was
    // placed at.
    auto bottom = 0;
    for (const auto& card : cards)
        bottom = juce::jmax (bottom, card.getBottom());
    return bottom;
}
} // namespace

// -------------------------------------------------------------------------------------------------

int ManualAboutOverlay::ContentCanvas::getPageHeight (Tab page, int innerViewportWidth) noexcept
{
    // Fixed heights that come from no layout, with their own narrow boundary of 642 px; the
    // painting code switches layouts at 664, 624 and 644 px. An unknown tab gets 1000.
    constexpr int narrowBelow = 642;
    const bool narrow = innerViewportWidth < narrowBelow;

    switch (page)
    {
        case operatingManual: return narrow ? 1900 : 1360;
        case aboutPlugin: return narrow ? 1320 : 1020;
        case aboutDeveloper: return narrow ? 980 : 670;
        default: return 1000;
    }
}

int ManualAboutOverlay::ContentCanvas::measureContentBottom (int canvasWidth) const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    // The trailing 0 leaves the bottom unset. When key() of the stored measurement equals this
    // one's, the stored bottom is returned without painting, so only a change of tab, width, font
    // index or text scale measures again.
    const Measurement now { tab, canvasWidth, look.fontIndex, look.uiTextScale, 0 };
    if (lastMeasurement.key() == now.key())
        return lastMeasurement.bottom;

    auto bottom = 0;
    // Below 105 px nothing is painted (paint() uses the same limit), and the resulting bottom of 0
    // is cached like any other.
    if (canvasWidth >= kMinDrawableWidth)
    {
        // The pages lay themselves out while they draw; drawn into a single pixel they only measure.
        juce::Image scratch (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
        juce::Graphics g (scratch);
        // The page's returned bottom plus a 16 px margin; measuring by painting keeps the layout
        // identical to what paint() later draws.
        bottom = paintPage (g, canvasWidth) + kPageBottomMargin;
    }

    lastMeasurement = now;
    lastMeasurement.bottom = bottom;
    return bottom;
}

bool ManualAboutOverlay::ContentCanvas::isMeasurementStale() const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    // Checks only the font and text scale, not tab or width, so it reports a typography change
    // that the cached bottom has not yet seen.
    return look.fontIndex != lastMeasurement.fontIndex || look.uiTextScale != lastMeasurement.textScale;
}

juce::Font ManualAboutOverlay::ContentCanvas::makeCatalogueFont (float size, bool bold) const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    // Every catalogue font is scaled by the look-and-feel's uiTextScale, so a 10 pt request at
    // scale 1.2 becomes 12.
    return OrvaneFonts::makeFont (look.fontIndex, size * look.uiTextScale, bold);
}

juce::Font ManualAboutOverlay::ContentCanvas::makeBodyFont (float size, bool bold) const
{
    // Running text stays readable in every catalogue face: no extreme stretch or spacing.
    constexpr float minScale = 0.92f, maxScale = 1.04f, maxKerning = 0.03f;
    auto font = makeCatalogueFont (size, bold);
    // A face at horizontal scale 0.85 is widened to 0.92, and one at 1.1 is narrowed to 1.04;
    // kerning above 0.03 is cut to 0.03, while tighter or negative kerning is left alone.
    font.setHorizontalScale (juce::jlimit (minScale, maxScale, font.getHorizontalScale()));
    font.setExtraKerningFactor (juce::jmin (font.getExtraKerningFactor(), maxKerning));
    return font;
}

juce::TextLayout ManualAboutOverlay::ContentCanvas::layoutParagraph (const juce::String& text, int width, float size,
                                                                     Colour colour) const
{
    // Extra line spacing scales with the text size: at 10.2 pt it is 0.32 × 10.2 ≈ 3.3 px between
    // lines.
    constexpr float lineSpacing = 0.32f;
    constexpr int minLayoutWidth = 40;

    juce::AttributedString attributed;
    attributed.setText (text);
    attributed.setFont (makeBodyFont (size, false));
    attributed.setColour (colour);
    attributed.setLineSpacing (lineSpacing * size);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // Widths under 40 px are laid out at 40, so very narrow or negative widths still yield a
    // layout, which can then be wider than its box.
    layout.createLayout (attributed, (float) juce::jmax (width, minLayoutWidth));
    return layout;
}

ManualAboutOverlay::ContentCanvas::TextLines ManualAboutOverlay::ContentCanvas::layoutLines (const juce::String& text,
                                                                                             const juce::Font& font,
                                                                                             int width, int lineHeight)
{
    // A line fits when its measured width is at most the target width; text that fits whole comes
    // back as one line without being split.
    const auto fits = [width] (const juce::Font& f, const juce::String& line) { return f.getStringWidthFloat (line) <= (float) width; };

    if (fits (font, text))
        return { font, juce::StringArray (text), lineHeight };

    // Greedy word wrap, keeping the size: texts of one kind (titles of a grid, cells of a table)
    // keep one size side by side. A single word wider than the line keeps a line of its own.
    juce::StringArray words;
    // Splits only on spaces and drops the empty tokens that runs of spaces leave, so rewrapped
    // lines rejoin words with single spaces.
    words.addTokens (text, " ", {});
    words.removeEmptyStrings();

    juce::StringArray lines;
    juce::String current;
    for (const auto& word : words)
    {
        const auto candidate = current.isEmpty() ? word : current + " " + word;
        // A word starts a new line only when the current line already holds something: if "one
        // two" fits and "one two three" does not, the lines are "one two" and "three".
        if (current.isNotEmpty() && ! fits (font, candidate))
        {
            lines.add (current);
            current = word;
        }
        else
        {
            current = candidate;
        }
    }
    // The result always holds at least one line, even when the text has no words at all.
    if (current.isNotEmpty() || lines.isEmpty())
        lines.add (current);

    return { font, lines, lineHeight };
}

void ManualAboutOverlay::ContentCanvas::drawLines (juce::Graphics& g, const TextLines& lines, juce::Rectangle<int> firstLine,
                                                   Colour colour, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (lines.font);
    // Line i is drawn in the first line's box moved down by i × lineHeight; lines too long for the
    // box are not ended with ellipses.
    for (int i = 0; i < lines.lines.size(); ++i)
        g.drawText (lines.lines[i], firstLine.translated (0, i * lines.lineHeight), justification, false);
}

int ManualAboutOverlay::ContentCanvas::drawWholeLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> firstLine,
                                                      const juce::Font& font, Colour colour, juce::Justification justification) const
{
    // Returns the total height of the wrapped lines; callers subtract the box height to learn how
    // far later content must move down.
    const auto lines = layoutLines (text, font, firstLine.getWidth(), firstLine.getHeight());
    drawLines (g, lines, firstLine, colour, justification);
    return lines.getHeight();
}

ManualAboutOverlay::ContentCanvas::HeadedText ManualAboutOverlay::ContentCanvas::layoutHeadedText (
    const HeadedCardRule& rule, const juce::String& heading, const juce::Font& headingFont, const juce::String& paragraph,
    Colour paragraphColour, int cardWidth) const
{
    // The heading wraps at the card width less the rule's heading inset, and the paragraph at the
    // width less its paragraph inset, so both follow the column width.
    HeadedText text { layoutLines (heading, headingFont, cardWidth - rule.headingInset, rule.headingHeight),
                      layoutParagraph (paragraph, cardWidth - rule.paragraphInset, rule.paragraphSize, paragraphColour) };
    // The card needs the paragraph's top offset, plus the heading's extra height, plus the
    // paragraph rounded up, plus 10 px of padding: a heading with no extra over a 41.3 px
    // paragraph gives paragraphY + 0 + 42 + 10.
    text.height = rule.paragraphY + text.heading.getExtraHeight() + (int) std::ceil (text.paragraph.getHeight()) + kCardBottomPadding;
    return text;
}

void ManualAboutOverlay::ContentCanvas::drawHeadedText (juce::Graphics& g, const HeadedCardRule& rule, const HeadedText& text,
                                                        juce::Rectangle<int> card, Colour headingColour)
{
    const auto x = card.getX(), y = card.getY(), w = card.getWidth();
    drawLines (g, text.heading, { x + rule.headingX, y + rule.headingY, w - rule.headingInset, rule.headingHeight }, headingColour);
    // The paragraph moves down by the same heading extra that layoutHeadedText counted, so the
    // drawn card and its measured height agree.
    const auto paragraphTop = y + rule.paragraphY + text.heading.getExtraHeight();
    text.paragraph.draw (g, { (float) (x + rule.paragraphX), (float) paragraphTop, (float) (w - rule.paragraphInset),
                              text.paragraph.getHeight() + 4.0f });
}

int ManualAboutOverlay::ContentCanvas::drawSectionBanner (juce::Graphics& g, int y, int width, const juce::String& kicker,
                                                          const juce::String& title, Colour accent) const
{
    constexpr int kickerHeight = 12, titleHeight = 18;

    g.setColour (accent);
    // A 3.5 × 18 px accent bar at x 12, 2 px below the banner's top, marks the section.
    g.fillRoundedRectangle (12.0f, (float) y + 2.0f, 3.5f, 18.0f, 2.0f);

    // Kicker and title are upper-cased and may wrap, and each one's height beyond its own box
    // pushes what follows down. When drawWholeLine returns exactly each box height, the extras are
    // 0, the hairline sits at y + 34 and the banner returns y + 42, e.g. 50 for a banner at y 8.
    const auto kickerExtra = drawWholeLine (g, kicker.toUpperCase(), { 22, y, width - 10, kickerHeight },
                                            makeCatalogueFont (9.2f, true), accent.brighter (0.2f))
                           - kickerHeight;
    const auto titleExtra = drawWholeLine (g, title.toUpperCase(), { 22, y + 12 + kickerExtra, width - 10, titleHeight },
                                           makeCatalogueFont (13.0f, true), whiteAlpha (0xf5))
                          - titleHeight;
    const auto extra = kickerExtra + titleExtra;

    // The divider is skipped when the width is not positive.
    if (width > 0)
    {
        g.setColour (whiteAlpha (0x1a));
        g.fillRect (12, y + 34 + extra, width, 1);
    }

    return y + kBannerHeight + extra;
}

void ManualAboutOverlay::ContentCanvas::paint (juce::Graphics& g)
{
    // Widths under 105 px draw nothing, the same limit under which measureContentBottom reports 0.
    if (getWidth() >= kMinDrawableWidth)
        paintPage (g, getWidth());
}

int ManualAboutOverlay::ContentCanvas::paintPage (juce::Graphics& g, int width) const
{
    // Each page returns its bottom y, which measureContentBottom relies on; an unknown tab draws
    // nothing and returns 0.
    switch (tab)
    {
        case operatingManual: return paintOperatingManual (g, width);
        case aboutPlugin: return paintAboutPlugin (g, width);
        case aboutDeveloper: return paintAboutDeveloper (g, width);
        default: return 0;
    }
}

int ManualAboutOverlay::ContentCanvas::paintOperatingManual (juce::Graphics& g, int W) const
{
    // Each section of this page is placed below the previous one's returned bottom, so a wrapped
    // line anywhere moves all later cards down; the two-column layout needs W of at least 664 px.
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideLayoutWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    const auto b = drawSectionBanner (g, 8, inner, kWorkflowBanner.kicker, kWorkflowBanner.title, kOrange);

    // Steps: the title right of the number badge, the body below it.
    constexpr HeadedCardRule stepRule { 44, 10, 54, 16, 12, 32, 24, 10.6f };
    // All step texts are laid out at the column width before any card is placed, because each grid
    // row needs every card's height to choose its own.
    const auto stepWidth = kStepGrid.columnWidth (W, narrow);
    const auto stepTitleFont = makeCatalogueFont (10.0f, true);
    const auto [stepTexts, stepHeights] = layOutCards (kSteps, [&] (const Step& step) { return layoutHeadedText (stepRule, step.title, stepTitleFont, step.body, kBodyText, stepWidth); });

    const auto steps = kStepGrid.place (stepHeights, W, narrow, b);
    for (size_t k = 0; k < steps.size(); ++k)
    {
        const auto x = steps[k].getX(), y = steps[k].getY();
        paintCard (g, steps[k], 0x18ffffff, 0x08ffffff, outline);

        // The number badge is a fixed 28 × 18 px box near the card's top-left, its text drawn
        // centred with the same wrapping helper.
        const juce::Rectangle<int> badge (x + 10, y + 9, 28, 18);
        g.setColour (Colour (0x3dff7a29));
        g.fillRoundedRectangle (badge.toFloat(), 4.0f);
        drawWholeLine (g, kSteps[k].number, badge, makeCatalogueFont (9.8f, true), kWarmText, juce::Justification::centred);
        drawHeadedText (g, stepRule, stepTexts[k], steps[k], whiteAlpha (0xf2));
    }

    const auto b2 = drawSectionBanner (g, bottomOf (steps) + 20, inner, kKnobsBanner.kicker, kKnobsBanner.title, colours.light);

    // Knobs: the name, the role beside it (wrapping within its column) and the advice below both.
    constexpr int knobLineHeight = 15, knobAdviceTop = 25;
    const auto knobWidth = kKnobGrid.columnWidth (W, narrow);
    const auto nameFont = makeCatalogueFont (9.8f, true);
    const auto roleFont = makeBodyFont (10.0f, true);
    std::vector<TextLines> names, roles;
    std::vector<juce::TextLayout> advice;
    std::vector<int> knobHeights;
    for (const auto& knob : kKnobs)
    {
        // The name column is a fixed 118 px, while the role column starts at x + 126 and ends 10
        // px short of the card's right edge, so only the role narrows with the grid.
        names.push_back (layoutLines (knob.knob, nameFont, 118, knobLineHeight));
        roles.push_back (layoutLines (knob.role, roleFont, knobWidth - 136, knobLineHeight));
        advice.push_back (layoutParagraph (knob.advice, knobWidth - 22, 10.2f, kSoftText));
        const auto headExtra = juce::jmax (names.back().getExtraHeight(), roles.back().getExtraHeight());
        // Whichever of name or role wraps further sets where the advice starts: with no extra from
        // either and 40.2 px of advice, a card needs 25 + 0 + 41 + 10 = 76 px, so a wide row keeps
        // its 84 px minimum.
        knobHeights.push_back (knobAdviceTop + headExtra + (int) std::ceil (advice.back().getHeight()) + kCardBottomPadding);
    }

    const auto knobs = kKnobGrid.place (knobHeights, W, narrow, b2);
    // Index of the last knob card, compared against k below.
    const auto lastKnob = knobs.size() - 1;
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const auto x = knobs[k].getX(), y = knobs[k].getY(), w = knobs[k].getWidth();
        // DEPTH and MIX, the two knobs that set how much happens, stand out in orange.
        const bool hero = k == 0 || k == lastKnob;
        paintCard (g, knobs[k], 0x16ffffff, 0x07ffffff, hero ? Colour (0x52ff7a29) : outline);

        drawLines (g, names[k], { x + 11, y + 7, 118, knobLineHeight }, (hero ? kOrange : colours.light).brighter (0.22f));
        drawLines (g, roles[k], { x + 126, y + 7, w - 136, knobLineHeight }, whiteAlpha (0xeb));
        // Recomputes the same head extra used for the height, so the advice sits where the
        // measured card expects it.
        const auto adviceTop = y + knobAdviceTop + juce::jmax (names[k].getExtraHeight(), roles[k].getExtraHeight());
        advice[k].draw (g, { (float) x + 11.0f, (float) adviceTop, (float) w - 22.0f, advice[k].getHeight() + 4.0f });
    }

    const auto gTop = drawSectionBanner (g, bottomOf (knobs) + 19, inner, kGraphBanner.kicker, kGraphBanner.title, kEmerald);

    // The graph card grows with its heading and paragraphs.
    constexpr int graphMinHeight = 152, graphHeadingHeight = 16, paragraphGap = 6;
    // Heading and bullet paragraphs are laid out first to size the card; the drawing loop below
    // repeats the same per-paragraph steps so each bullet lands where it was measured.
    const auto graphHeading = layoutLines (kGraphHeading, makeCatalogueFont (10.0f, true), W - 48, graphHeadingHeight);
    std::vector<juce::TextLayout> paragraphs;
    auto graphBottom = gTop + 29 + graphHeading.getExtraHeight();
    for (const auto* paragraph : kGraphParagraphs)
    {
        paragraphs.push_back (layoutParagraph (paragraph, W - 61, 10.2f, kBrightText));
        graphBottom += (int) std::ceil (paragraphs.back().getHeight()) + paragraphGap;
    }
    // The trailing 6 px gap after the last paragraph is taken back before the 10 px padding. A
    // heading with no extra and paragraphs of 30 and 40.5 px end at gTop + 29 + 30 + 6 + 41 + 6 =
    // gTop + 112, and 112 + 10 − 6 = 116 is below the 152 px minimum.
    const auto graphHeight = juce::jmax (graphMinHeight, graphBottom - gTop + kCardBottomPadding - paragraphGap);

    paintCard (g, { kMargin, gTop, inner, graphHeight }, 0x1610b981, 0x080f172a, Colour (0x5234d399));
    drawLines (g, graphHeading, { 24, gTop + 8, W - 48, graphHeadingHeight }, Colour (0xff55daaa));

    auto paragraphTop = gTop + 29 + graphHeading.getExtraHeight();
    for (const auto& paragraph : paragraphs)
    {
        g.setColour (Colour (0xff5cdbad));
        // A 5 px dot at x 26, 4 px below each paragraph's top, marks the bullet.
        g.fillEllipse (26.0f, (float) paragraphTop + 4.0f, 5.0f, 5.0f);
        paragraph.draw (g, { 37.0f, (float) paragraphTop, (float) W - 61.0f, paragraph.getHeight() + 4.0f });
        paragraphTop += (int) std::ceil (paragraph.getHeight()) + paragraphGap;
    }

    // Recipes: each source over its settings; a recipe that wraps takes the room it needs.
    constexpr int recipesMinHeight = 206, recipeSourceHeight = 13, recipeSettingsHeight = 17, recipePitch = 35;
    // The recipes card starts 10 px under the graph card, and its bottom is the page's bottom.
    const auto recipesTop = gTop + graphHeight + 10;
    const auto recipesHeading = layoutLines (kRecipesHeading, makeCatalogueFont (10.0f, true), W - 48, 15);
    const auto sourceFont = makeCatalogueFont (9.0f, true);
    const auto settingsFont = makeBodyFont (10.0f, false);
    std::vector<std::pair<TextLines, TextLines>> recipes;
    auto recipesBottom = recipesTop + 26 + recipesHeading.getExtraHeight();
    for (const auto& recipe : kRecipes)
    {
        recipes.push_back ({ layoutLines (recipe.source, sourceFont, W - 48, recipeSourceHeight),
                             layoutLines (recipe.settings, settingsFont, W - 48, recipeSettingsHeight) });
        // Each recipe takes a 35 px pitch (13 px source line, 17 px settings line, 5 px between
        // recipes) plus whatever either line adds by wrapping.
        recipesBottom += recipePitch + recipes.back().first.getExtraHeight() + recipes.back().second.getExtraHeight();
    }
    // As with the graph card, the last 5 px gap is removed before the padding: a heading and five
    // recipes with no extra height give 26 + 175 + 10 − 5 = 206, exactly the minimum.
    const auto recipesHeight = juce::jmax (recipesMinHeight, recipesBottom - recipesTop + kCardBottomPadding - 5);

    paintCard (g, { kMargin, recipesTop, inner, recipesHeight }, 0x14ffffff, 0x06ffffff, outline);
    drawLines (g, recipesHeading, { 24, recipesTop + 7, W - 48, 15 }, colours.light.brighter (0.2f));

    auto y = recipesTop + 26 + recipesHeading.getExtraHeight();
    for (const auto& [source, settings] : recipes)
    {
        drawLines (g, source, { 24, y, W - 48, recipeSourceHeight }, kWarmText);
        // The settings line sits under the source's full height, including any lines the source
        // wrapped to.
        drawLines (g, settings, { 24, y + recipeSourceHeight + source.getExtraHeight(), W - 48, recipeSettingsHeight }, kSoftText);
        y += recipePitch + source.getExtraHeight() + settings.getExtraHeight();
    }

    return recipesTop + recipesHeight;
}

int ManualAboutOverlay::ContentCanvas::paintAboutPlugin (juce::Graphics& g, int W) const
{
    // Sections stack as on the manual page: hero card, advantages grid, then the comparison table,
    // each below the previous bottom.
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideLayoutWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    // The hero card grows with its heading and introduction.
    constexpr int heroMinHeight = 116, heroHeadingHeight = 18;
    const auto heroHeading = layoutLines (kAboutHeading, makeCatalogueFont (12.2f, true),
                                          W - 52, heroHeadingHeight);
    const auto introduction = layoutParagraph (kAboutIntroduction, W - 52, 10.8f, Colour (0xfff1f5f9));
    // introductionTop is a canvas y: the hero card begins at y 8, its heading at 18 and the
    // introduction at 40 plus the heading's extra height. heroHeight is taken from that same
    // canvas-relative figure.
    const auto introductionTop = 40 + heroHeading.getExtraHeight();
    const auto heroHeight = juce::jmax (heroMinHeight, introductionTop + (int) std::ceil (introduction.getHeight()) + kCardBottomPadding);

    paintCard (g, { kMargin, 8, inner, heroHeight }, 0x22ff6b1a, 0x0a0f172a, Colour (0x52ff7a29));
    drawLines (g, heroHeading, { 26, 18, W - 52, heroHeadingHeight }, kWarmText);
    introduction.draw (g, { 26.0f, (float) introductionTop, (float) W - 52.0f, introduction.getHeight() + 4.0f });

    // The advantages banner begins 12 px below the hero card.
    const auto b = drawSectionBanner (g, 8 + heroHeight + 12, inner, kAdvantagesBanner.kicker, kAdvantagesBanner.title, colours.light);

    // Advantages: the title over its paragraph.
    constexpr HeadedCardRule advRule { 11, 8, 22, 16, 11, 27, 22, 10.2f };
    // The advantage cards reuse the step grid's column width and row heights.
    const auto advWidth = kStepGrid.columnWidth (W, narrow);
    const auto advTitleFont = makeCatalogueFont (9.4f, true);
    const auto [advTexts, advHeights] = layOutCards (kAdvs, [&] (const Advantage& adv) { return layoutHeadedText (advRule, adv.title, advTitleFont, adv.paragraph, kBodyText, advWidth); });

    const auto advs = kStepGrid.place (advHeights, W, narrow, b);
    for (size_t k = 0; k < advs.size(); ++k)
    {
        paintCard (g, advs[k], 0x16ffffff, 0x07ffffff, outline);
        drawHeadedText (g, advRule, advTexts[k], advs[k], kEmerald.brighter (0.2f));
    }

    const auto t = drawSectionBanner (g, bottomOf (advs) + 22, inner, kBenchmarkBanner.kicker, kBenchmarkBanner.title, kEmerald);

    // The comparison table: header cells and rows grow when a text needs more lines.
    constexpr int minRowHeight = 34, cellLineHeight = 15, headerLineHeight = 18, headerMinHeight = 24, cellPadding = 4;
    // Column widths are 23% and 41% of the inner width, floored, with the rest going to the third,
    // so the three always sum to inner: at 676 px they are 155, 277 and 244.
    const auto c1 = (int) std::floor (0.23 * inner);
    const auto c2 = (int) std::floor (0.41 * inner);
    const auto c3 = inner - c1 - c2;

    const auto headerFont = makeCatalogueFont (9.0f, true);
    const TextLines headers[] = { layoutLines (kComparisonHeaders[0], headerFont, c1 - 12, headerLineHeight),
                                  layoutLines (kComparisonHeaders[1], headerFont, c2 - 12, headerLineHeight),
                                  layoutLines (kComparisonHeaders[2], headerFont, c3 - 12, headerLineHeight) };
    // The header band grows by the largest extra among its three cells, and the first row starts
    // 28 px below the table top plus that extra.
    auto headerExtra = 0;
    for (const auto& header : headers)
        headerExtra = juce::jmax (headerExtra, header.getExtraHeight());

    const auto categoryFont = makeCatalogueFont (8.6f, true);
    const auto orvaneFont = makeBodyFont (9.6f, true);
    const auto othersFont = makeBodyFont (9.5f, false);
    struct TableRow
    {
        TextLines category, orvane, others;
        int height;
    };
    std::vector<TableRow> rows;
    const auto rowsTop = t + 28 + headerExtra;
    auto rowsExtra = 0;
    for (const auto& row : kRows)
    {
        TableRow laidOut { layoutLines (row.category, categoryFont, c1 - 12, cellLineHeight),
                           layoutLines (row.orvane, orvaneFont, c2 - 14, cellLineHeight),
                           layoutLines (row.competitors, othersFont, c3 - 14, cellLineHeight), minRowHeight };
        // A row is as tall as its tallest cell plus 4 px, never under 34: a cell 45 px tall needs
        // a 49 px row.
        for (const auto* cell : { &laidOut.category, &laidOut.orvane, &laidOut.others })
            laidOut.height = juce::jmax (laidOut.height, cell->getHeight() + cellPadding);
        // rowsExtra sums what each row adds over 34 px, so the table height is known before any
        // row is drawn.
        rowsExtra += laidOut.height - minRowHeight;
        rows.push_back (laidOut);
    }

    // The last row keeps a few pixels inside the card's outline.
    constexpr int tableMinHeight = 298, tableBottomPadding = 4;
    // The table height is the header offset plus the sum of row heights plus 4 px, unless that is
    // under 298: eight 34 px rows under a header with no extra come to 28 + 272 + 4 = 304.
    const auto tableHeight = juce::jmax (tableMinHeight, rowsTop - t + (int) rows.size() * minRowHeight + rowsExtra + tableBottomPadding);
    paintCard (g, { kMargin, t, inner, tableHeight }, 0x16ffffff, 0x08ffffff, outline);

    g.setColour (whiteAlpha (0x14));
    // The header band's 24 px height grows with the header extra; the columns' text starts at x
    // 22, c1 + 20 and c1 + c2 + 20.
    g.fillRoundedRectangle (juce::Rectangle<int> (14, t + 2, W - 28, headerMinHeight + headerExtra).toFloat(), 6.0f);
    drawLines (g, headers[0], { 22, t + 5, c1 - 12, headerLineHeight }, whiteAlpha (0xbf));
    drawLines (g, headers[1], { c1 + 20, t + 5, c2 - 12, headerLineHeight }, kEmerald.brighter (0.25f));
    drawLines (g, headers[2], { c1 + c2 + 20, t + 5, c3 - 12, headerLineHeight }, whiteAlpha (0x8c));

    const auto orvaneColour = kEmerald.interpolatedWith (juce::Colours::white, 0.45f);
    auto y = rowsTop;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        // Odd rows get a faint band so that neighbouring rows read apart.
        if (r % 2 == 1)
        {
            g.setColour (whiteAlpha (0x09));
            g.fillRect (16, y, W - 32, row.height);
        }

        // Each cell's lines are centred in the row's box, as one- and two-line cells always were.
        const auto cellBox = [&row, y] (const TextLines& cell, int x, int width) {
            const auto boxHeight = row.height - cellPadding;
            // In a 34 px row the box is 30 px tall, so a cell 15 px tall starts at y + 2 + 7 and a
            // cell 30 px tall starts at y + 2, filling it.
            return juce::Rectangle<int> (x, y + 2 + (boxHeight - cell.getHeight()) / 2, width, cellLineHeight);
        };
        drawLines (g, row.category, cellBox (row.category, 22, c1 - 12), whiteAlpha (0xeb));
        drawLines (g, row.orvane, cellBox (row.orvane, c1 + 20, c2 - 14), orvaneColour);
        drawLines (g, row.others, cellBox (row.others, c1 + c2 + 20, c3 - 14), Colour (0xff94a3b8));
        // Rows advance by their own heights, the same values summed into tableHeight.
        y += row.height;
    }

    return t + tableHeight;
}

void ManualAboutOverlay::ContentCanvas::drawPortrait (juce::Graphics& g, juce::Rectangle<int> box, Colour lightAccent) const
{
    const auto area = box.toFloat();
    constexpr float corner = 11.0f;

    // A radial glow at 0.72 of the box width goes behind a dark shadow that is shifted 2 px down
    // and widened 2 px on each side.
    OrvaneTheme::drawSoftRadialGlow (g, area.getCentreX(), area.getCentreY(), 0.72f * area.getWidth(), lightAccent, 0.24f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (area.getX() - 2.0f, area.getY() + 2.0f, area.getWidth() + 4.0f, area.getHeight() + 4.0f, 12.0f);

    if (portrait.isValid())
    {
        // The saved state restores the clip and resampling settings when this block ends, so the
        // outlines below are drawn unclipped.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, corner);
        g.reduceClipRegion (clip);

        // Cover the whole box, cropping whichever side overhangs, centred.
        const auto iw = (float) portrait.getWidth(), ih = (float) portrait.getHeight();
        // The larger of the two scale factors makes the image cover the box. A 400 × 400 image in
        // a 216 × 262 box scales by max(0.54, 0.655) = 0.655 to 262 × 262, shifted 23 px left so
        // that 23 px are cropped from each side.
        const auto scale = juce::jmax (area.getWidth() / iw, area.getHeight() / ih);
        const auto transform = juce::AffineTransform::scale (scale).translated (area.getX() + (area.getWidth() - iw * scale) / 2.0f,
                                                                                area.getY() + (area.getHeight() - ih * scale) / 2.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f); // images take the current colour's alpha, still the shadow's here
        g.drawImageTransformed (portrait, transform);

        constexpr float glossHeight = 36.0f;
        g.setGradientFill (juce::ColourGradient::vertical (whiteAlpha (0x29), area.getY(), whiteAlpha (0), area.getY() + glossHeight));
        g.fillRect (area.withHeight (glossHeight));
    }
    else
    {
        // Without a valid image, a plain dark rounded box fills the portrait's place.
        g.setColour (Colour (0xff1e293b));
        g.fillRoundedRectangle (area, corner);
    }

    // Both branches end with the same two outlines: an accent stroke and a thinner white one 1.5
    // px inside it.
    g.setColour (Colour (0xd9ff7a29));
    g.drawRoundedRectangle (area, corner, 1.8f);
    g.setColour (whiteAlpha (0x52));
    g.drawRoundedRectangle (area.reduced (1.5f), corner - 1.0f, 0.8f);
}

int ManualAboutOverlay::ContentCanvas::paintAboutDeveloper (juce::Graphics& g, int W) const
{
    // Two widths drive this page: below 624 px the portrait moves above the text, and below 644 px
    // the pillars stack.
    const auto inner = W - 2 * kMargin;
    const bool narrow = W < kWideProfileWidth;
    const bool stackPillars = W < kWidePillarsWidth;
    const auto colours = makePageColours();
    const auto outline = colours.light.withAlpha (kCardOutlineAlpha);

    // The text column sits right of the portrait, or below it when narrow; its lines are laid out
    // first so that the profile card can hold them all.
    const auto box = narrow ? juce::Rectangle<int> ((W - 204) / 2 + 12, 26, 180, 216) : juce::Rectangle<int> (30, 26, 216, 262);
    const auto textX = narrow ? 30 : 268;
    const auto textW = narrow ? W - 60 : W - 298;
    const auto top = narrow ? 258 : 26;

    const auto kicker = layoutLines (kDeveloperKicker, makeCatalogueFont (9.2f, true), textW, 14);
    const auto name = layoutLines (kDeveloperName, makeCatalogueFont (18.0f, true), textW, 24);
    const auto role = layoutLines (kDeveloperRole, makeCatalogueFont (9.5f, true), textW, 15);
    // Each line's top adds the extra height of the lines above it, so a wrapped kicker, name or
    // role pushes the hairline and biography down.
    const auto nameTop = top + 16 + kicker.getExtraHeight();
    const auto roleTop = nameTop + 26 + name.getExtraHeight();
    const auto hairline = roleTop + 20 + role.getExtraHeight();
    const auto biography = layoutParagraph (kDeveloperBiography, textW, 10.6f, kBrightText);
    const auto biographyTop = hairline + 8;

    // The card grows to hold the biography with 6 px below it (14 − 8), and is never shorter than
    // 492 px narrow or 322 px wide.
    const auto profileHeight = juce::jmax (narrow ? 492 : 322, biographyTop + (int) std::ceil (biography.getHeight()) + 14 - 8);
    paintCard (g, { kMargin, 8, inner, profileHeight }, 0x1cffffff, 0x0a0f172a, Colour (0x52ff7a29));
    drawPortrait (g, box, colours.light);

    drawLines (g, kicker, { textX, top, textW, 14 }, kWarmText);
    drawLines (g, name, { textX, nameTop, textW, 24 }, juce::Colours::white);
    drawLines (g, role, { textX, roleTop, textW, 15 }, colours.light.brighter (0.25f));
    g.setColour (whiteAlpha (0x1f));
    // A negative text width draws no hairline.
    g.fillRect (textX, hairline, juce::jmax (textW, 0), 1);
    biography.draw (g, { (float) textX, (float) biographyTop, (float) textW, biography.getHeight() + 4.0f });

    // The philosophy banner begins 22 px below the profile height, counted from the canvas top.
    const auto p = drawSectionBanner (g, profileHeight + 22, inner, kPhilosophyBanner.kicker, kPhilosophyBanner.title, kEmerald);

    // Pillars: three columns, or stacked; each grows with its title and text.
    constexpr HeadedCardRule pillarRule { 11, 10, 22, 16, 11, 30, 22, 10.2f };
    // Three side-by-side pillars share W − 44 with two 10 px gaps: at W 700 each is 218 px, placed
    // at x 12, 240 and 468.
    const auto pillarWidth = stackPillars ? inner : (W - 44) / 3;
    const auto pillarMinHeight = stackPillars ? 84 : 122;
    const auto pillarGap = stackPillars ? 8 : 10;
    const auto pillarTitleFont = makeCatalogueFont (9.6f, true);
    const auto [pillarTexts, pillarHeights] = layOutCards (kPillars, [&] (const Pillar& pillar) { return layoutHeadedText (pillarRule, pillar.title, pillarTitleFont, pillar.text, kSoftText, pillarWidth); });
    // Side by side, every pillar takes the tallest height; stacked, each keeps its own.
    auto rowHeight = pillarMinHeight;
    for (const auto height : pillarHeights)
        rowHeight = juce::jmax (rowHeight, height);

    auto pillarsBottom = p;
    for (size_t k = 0; k < pillarTexts.size(); ++k)
    {
        const auto stackedHeight = juce::jmax (pillarMinHeight, pillarHeights[k]);
        // Stacked cards start under the previous card's bottom with an 8 px gap, except the first,
        // which sits at the banner's bottom.
        const juce::Rectangle<int> card = stackPillars ? juce::Rectangle<int> (kMargin, pillarsBottom + (k == 0 ? 0 : pillarGap), pillarWidth, stackedHeight)
                                                       : juce::Rectangle<int> (kMargin + (int) k * (pillarWidth + pillarGap), p, pillarWidth, rowHeight);
        // pillarsBottom tracks where the footer goes in either layout.
        pillarsBottom = stackPillars ? card.getBottom() : p + rowHeight;
        paintCard (g, card, 0x16ffffff, 0x07ffffff, outline);
        drawHeadedText (g, pillarRule, pillarTexts[k], card, kWarmText);
    }

    // The footer: two centred lines, each wrapping when it must.
    constexpr int footerMinHeight = 58;
    const auto f = pillarsBottom + (stackPillars ? 16 : 14);
    const auto footer = layoutLines (kFooterLine, makeCatalogueFont (9.4f, true), W - 52, 16);
    const auto formats = layoutLines (kFormatsLine, makeBodyFont (10.0f, false), W - 52, 18);
    // The footer card needs 30 px for the first line plus that line's extra, the whole formats
    // text and padding, with 58 px as its minimum.
    const auto footerHeight = juce::jmax (footerMinHeight, 30 + footer.getExtraHeight() + formats.getHeight() + kCardBottomPadding);
    paintCard (g, { kMargin, f, inner, footerHeight }, 0x1610b981, 0x060f172a, Colour (0x5234d399));
    drawLines (g, footer, { 26, f + 10, W - 52, 16 }, Colour (0xff5cdbad), juce::Justification::centred);
    drawLines (g, formats, { 26, f + 30 + footer.getExtraHeight(), W - 52, 18 }, kSoftText, juce::Justification::centred);

    // The footer's bottom is this page's bottom, to which measureContentBottom adds its margin.
    return f + footerHeight;
}
} // namespace Orvane::Ui
