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
