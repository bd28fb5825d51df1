#include "EditorTestSupport.h"

#include "support/DrawnText.h"
#include "support/WindowControls.h"

#include "editor/PluginEditor.h"
#include "theme/BrandMarks.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>

namespace
{
using Orvane::Ui::OrvaneAudioProcessorEditor;

struct NarrowWindowTest : OrvaneTest::ProcessorTest
{
    OrvaneEditorTest::ScopedLookState lookState;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor = std::make_unique<OrvaneAudioProcessorEditor> (*processor);

    WindowControls ui() { return WindowControls (*editor); }

    static juce::String textOf (juce::Component& component)
    {
        return OrvaneTest::textLines (OrvaneTest::glyphsPaintedBy (component)).joinIntoString (" ");
    }

    // The name the theme menu shows, as its text label paints it.
    juce::String themeBoxText()
    {
        for (auto* child : ui().themeMenu().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return textOf (*label);
        return {};
    }

    // The window's other controls that a button could cover: all but the brand marks, whose
    // components reach past the marks for their glows.
    std::vector<juce::Component*> controlsBeside (const juce::Component& button)
    {
        std::vector<juce::Component*> others;
        for (auto* child : editor->getChildren())
            if (child != &button && child->isVisible() && child != &ui().wordmark() && child != &ui().logo())
                others.push_back (child);
        return others;
    }
};

// The window's narrowest sizes and either side of where the first row runs out of room.
TEST_F (NarrowWindowTest, UndoRedoAndTheThemeMenuKeepTheirTextAndRoomAtEveryWidth)
{
    const auto& themes = OrvaneTheme::getAllThemes();
    std::vector<juce::String> namesAtInitialSize;
    for (size_t t = 0; t < themes.size(); ++t)
    {
        ui().themeMenu().setSelectedId ((int) t + 1, juce::dontSendNotification);
        namesAtInitialSize.push_back (themeBoxText());
    }

    for (const auto width : { OrvaneAudioProcessorEditor::kMinWidth, 900, 923, 924, 979, 980, OrvaneAudioProcessorEditor::kInitialWidth })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, OrvaneAudioProcessorEditor::kMinHeight);

        for (auto* button : { &ui().button ("UNDO"), &ui().button ("REDO") })
        {
            EXPECT_EQ (textOf (*button), button->getButtonText().toUpperCase());
            EXPECT_TRUE (editor->getLocalBounds().contains (button->getBounds()));
            for (auto* other : controlsBeside (*button))
            {
                EXPECT_FALSE (button->getBounds().intersects (other->getBounds()))
                    << button->getButtonText() << " " << button->getBounds().toString() << " covers " << other->getName()
                    << " " << other->getBounds().toString();
            }
        }
        // Clear of the logo mark itself, as the first row's controls keep.
        const auto logoMark = QuenmarkBrand::kLogoGlowRoom.subtractedFrom (ui().logo().getBounds());
        EXPECT_FALSE (ui().button ("UNDO").getBounds().intersects (logoMark)) << logoMark.toString();

        for (size_t t = 0; t < themes.size(); ++t)
        {
            ui().themeMenu().setSelectedId ((int) t + 1, juce::dontSendNotification);
            EXPECT_EQ (themeBoxText(), namesAtInitialSize[t]) << themes[t].name;
        }
    }
}
} // namespace
