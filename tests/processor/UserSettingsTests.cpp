/*
 * Tests how the processor keeps the user Settings record exactly as given while deriving the
 * engine-facing copy that loadEngineSettings returns. They cover the defaults, the mapping of the
 * audition blend to a strength, the clamp of the adaptive ceiling, and one breadcrumb per
 * setSettings call.
 */
#include "ProcessorTestSupport.h"

#include "diagnostics/DiagnosticsEngine.h"

namespace
{
struct UserSettingsTest : OrvaneTest::ProcessorTest
{
};

TEST_F (UserSettingsTest, AFreshProcessorHoldsTheDefaults)
{
    const auto& s = processor->getSettings();
    EXPECT_TRUE (s.hoverGuidancePopouts);
    EXPECT_TRUE (s.outputPeakTrace);
    EXPECT_TRUE (s.liveInputSpectrum);
    EXPECT_TRUE (s.processedOutputSpectrum);
    EXPECT_TRUE (s.suppressionCurtain);
    EXPECT_TRUE (s.sub500AdaptiveFocus);
    EXPECT_FALSE (s.notchAuditionInvert);
    EXPECT_FALSE (s.precisionScrollQ);
    EXPECT_EQ (s.auditionBlend, 1);
    EXPECT_EQ (s.ballistics, 2);
    EXPECT_EQ (s.visualLoad, Orvane::VisualLoadMode::adaptiveLoad);
    EXPECT_EQ (s.adaptiveCeilingDb, -14.0f);
    EXPECT_EQ (s.fontIndex, 0);
    EXPECT_EQ (s.depthOverdrive, 0);
    EXPECT_EQ (s.mixTelemetry, 0);

    EXPECT_TRUE (processor->loadEngineSettings().sub500AdaptiveFocus);
    EXPECT_EQ (processor->loadEngineSettings().adaptiveCeilingDb, -14.0f);
    EXPECT_FALSE (processor->loadEngineSettings().notchAuditionInvert);
    EXPECT_EQ (processor->loadEngineSettings().auditionBlendAmount, 0.75f);
    EXPECT_EQ (processor->loadEngineSettings().depthOverdrive, 0);
    EXPECT_EQ (processor->loadEngineSettings().mixTelemetry, 0);
}

TEST_F (UserSettingsTest, TheAuditionBlendChoosesTheAuditionStrength)
{
    // Blends 0, 1 and 2 choose 0.45, 0.75 and 1.0; any other value, as 7 and -1 here, falls back
    // to 0.75, while getSettings returns the raw blend.
    const std::pair<int, float> cases[] = { { 0, 0.45f }, { 1, 0.75f }, { 2, 1.0f }, { 7, 0.75f }, { -1, 0.75f } };
    for (const auto& [blend, amount] : cases)
    {
        Orvane::Settings s;
        s.auditionBlend = blend;
        processor->setSettings (s);
        EXPECT_EQ (processor->loadEngineSettings().auditionBlendAmount, amount) << blend;
        EXPECT_EQ (processor->getSettings().auditionBlend, blend);
    }
}

TEST_F (UserSettingsTest, OnlyTheEngineCopyOfTheCeilingIsClamped)
{
    // The engine copy is held within -18 to -3 dB: -25 becomes -18, -1 becomes -3, and -10 and the
    // bound -18 pass unchanged; the record keeps what was given.
    const std::pair<float, float> cases[] = { { -25.0f, -18.0f }, { -1.0f, -3.0f }, { -10.0f, -10.0f }, { -18.0f, -18.0f } };
    for (const auto& [given, used] : cases)
    {
        Orvane::Settings s;
        s.adaptiveCeilingDb = given;
        processor->setSettings (s);
        EXPECT_EQ (processor->loadEngineSettings().adaptiveCeilingDb, used) << given;
        EXPECT_EQ (processor->getSettings().adaptiveCeilingDb, given);
    }
}

TEST_F (UserSettingsTest, TheEngineFacingValuesFollowTheRecord)
{
    Orvane::Settings s;
    s.sub500AdaptiveFocus = false;
    s.notchAuditionInvert = true;
    s.depthOverdrive = 2;
    s.mixTelemetry = 5; // kept as given; each block clamps it
    // Font index 42 and ballistics 0 come back from getSettings as given.
    s.fontIndex = 42;
    s.ballistics = 0;
    processor->setSettings (s);

    EXPECT_FALSE (processor->loadEngineSettings().sub500AdaptiveFocus);
    EXPECT_TRUE (processor->loadEngineSettings().notchAuditionInvert);
    EXPECT_EQ (processor->loadEngineSettings().depthOverdrive, 2);
    EXPECT_EQ (processor->loadEngineSettings().mixTelemetry, 5);
    EXPECT_EQ (processor->getSettings().fontIndex, 42);
    EXPECT_EQ (processor->getSettings().ballistics, 0);
}

TEST_F (UserSettingsTest, EveryCallLeavesOneBreadcrumb)
{
    // Breadcrumbs carry a time stamp in front of the message.
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    // The marker, logged just before, lets the test find the two entries after it at the end of
    // the list.
    diagnostics.logBreadcrumb ("settings test marker");

    // Passing the current settings back unchanged still logs a breadcrumb on each call.
    processor->setSettings (processor->getSettings());
    processor->setSettings (processor->getSettings());

    const auto crumbs = diagnostics.getBreadcrumbs();
    // At least three entries are needed so that last - 2 is a valid index.
    ASSERT_GE (crumbs.size(), 3);
    const auto last = crumbs.size() - 1;
    EXPECT_TRUE (crumbs[last - 2].endsWith (" - settings test marker"));
    EXPECT_TRUE (crumbs[last - 1].endsWith (" - Updated Settings"));
    EXPECT_TRUE (crumbs[last].endsWith (" - Updated Settings"));
}
} // namespace
