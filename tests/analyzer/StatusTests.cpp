#include "AnalyzerTestSupport.h"

using namespace AnalyzerTest;

namespace
{
class AnalyzerStatus : public AnalyzerFixture
{
protected:
    juce::String status() const { return SpectralAnalyzerViewTestAccess::statusText (*view); }

    void setParameter (Orvane::Param id, float plain)
    {
        auto* parameter = processor->getValueTreeState().getParameter (Orvane::parameterId (id));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
};
} // namespace

TEST_F (AnalyzerStatus, DescribesTheDraggedThenHoveredThenSelectedNode)
{
    setNodes ({ makeNode (0, 40.0f, 0.0f, 1.0f), makeNode (1, 1200.0f, -3.5f), {}, makeNode (2, 9500.0f, 2.0f, 1.0f) });
    ProcessorAccess::eqNodes (*processor)[7] = makeNode (1, 250.0f, 4.0f, 0.7f);
    ProcessorAccess::publishNodes (*processor);

    EXPECT_EQ (status(), "DBL-CLICK LINE: ADD  |  DRAG DOT/HANDLES: MOVE & WIDTH  |  R-CLICK: DELETE");

    inside().selectedNode = 7;
    EXPECT_EQ (status(), "N8:  250 HZ  4.0 DB  |  Q 0.70");
    inside().hoverNode = 1;
    EXPECT_EQ (status(), "F1:  1.20K HZ  -3.5 DB  |  Q 1.20");
    inside().dragNode = 0;
    EXPECT_EQ (status(), "SUB:  40 HZ  (SUB)  |  Q 1.00");

    // A named node that is no longer active is skipped like none.
    inside().dragNode = 2;
    inside().hoverNode = -1;
    inside().selectedNode = -1;
    EXPECT_EQ (status(), "DBL-CLICK LINE: ADD  |  DRAG DOT/HANDLES: MOVE & WIDTH  |  R-CLICK: DELETE");

    auto soloed = processor->getEqNodes()[3];
    soloed.solo = true;
    processor->updateEqNode (3, soloed, false);
    inside().dragNode = 3;
    EXPECT_EQ (status(), "AIR:  9.50K HZ  2.0 DB  |  Q 1.00  [SOLO AUDITION]");
    ProcessorAccess::settings (*processor).notchAuditionInvert = true;
    EXPECT_EQ (status(), "AIR:  9.50K HZ  2.0 DB  |  Q 1.00  [INVERT AUDITION]");
}

TEST_F (AnalyzerStatus, BannersForDeltaFreezeAndLightsOff)
{
    setNodes ({});
    inside().freezeButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (status(), "DETECT FROZEN  //  UNFREEZE TO FADE OUT OVER 2S");

    setParameter (Orvane::Param::deltaListen, 1.0f);
    EXPECT_EQ (status(), "DELTA SOLO  //  REMOVED RESONANCES ONLY");

    // With the lights off the banner wins whatever the pointer is on.
    setNodes ({ makeNode (1, 1000.0f, 0.0f) });
    inside().hoverNode = 0;
    OrvaneTheme::getSharedLookAndFeel().lightsOn = false;
    EXPECT_EQ (status(), "BYPASSED  //  STANDBY MODE");
    setParameter (Orvane::Param::hostBypass, 1.0f);
    EXPECT_EQ (status(), "POWER OFF  //  AUDIO PASSTHROUGH");
}

// The pill's line is shrunk to fit the room right of the title, but not below a readable size:
// a line that would need that is left out, with its pill.
TEST_F (AnalyzerStatus, APillWhoseLineWouldShrinkTooSmallToReadIsLeftOut)
{
    setNodes ({ makeNode (0, 40.0f, 0.0f, 1.0f) });
    // White text in the pill's place, at the right of the strip above the plot.
    const auto textPixels = [this] {
        const auto W = view->getWidth();
        juce::Image image (juce::Image::ARGB, W, kViewHeight, true);
        {
            juce::Graphics g (image);
            view->paintEntireComponent (g, true);
        }
        const auto maxWidth = juce::jmax (W - 346, 110);
        int count = 0;
        for (int y = 5; y < 23; ++y)
            for (int x = W - 10 - maxWidth; x < W - 10; ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.8f)
                    ++count;
        return count;
    };

    // The hint over the whole width fits readably; squeezed into a window's narrowest graph
    // it would need about 5 px.
    EXPECT_GT (textPixels(), 50);
    view->setBounds (0, 0, 576, kViewHeight);
    EXPECT_EQ (textPixels(), 0);

    // A shorter line shrinks less and shows.
    inside().selectedNode = 0;
    EXPECT_EQ (status(), "SUB:  40 HZ  (SUB)  |  Q 1.00");
    EXPECT_GT (textPixels(), 50);
}
