/*
 * Checks the processor's factory programs: names clamp an out-of-range index to the first or last
 * program, loading a program writes its parameter values, and the four core EQ nodes in slots 0 to
 * 3 follow those values. Every program, and the init preset, also empties the user nodes from slot
 * 4 up and publishes the result. Program loads add no undo entry and leave the stored settings
 * alone. The fixture helpers fill the user slots before a load and check afterwards that they are
 * empty.
 */
#include "ProcessorTestSupport.h"

namespace
{
using OrvaneTest::makeNode;
using OrvaneTest::sameNode;

// Node kinds passed as the first argument to makeNode; the expected core layout uses kLowCut in
// slot 0, kBell in slots 1 and 2 and kShelf in slot 3.
constexpr int kLowCut = 0, kBell = 1, kShelf = 2;

struct FactoryProgramTest : OrvaneTest::ProcessorTest
{
    // Checks each plain value within 1.0e-4 and streams the id, so a failing row names its
    // parameter.
    void expectValues (const std::vector<std::pair<const char*, float>>& values)
    {
        for (const auto& [id, value] : values)
            EXPECT_NEAR (plain (id), value, 1.0e-4f) << id;
    }

    // Fills only the user slots, from 4 up to kNumEqNodes - 1, with a bell at 100 Hz times the
    // slot and 3 dB of gain, so slot 4 sits at 400 Hz; the core slots 0 to 3 are left to the
    // parameters.
    void addUserNodes()
    {
        for (int slot = 4; slot < Orvane::kNumEqNodes; ++slot)
            processor->updateEqNode (slot, makeNode (kBell, 100.0f * static_cast<float> (slot), 3.0f), false);
    }

    // A cleared slot must equal a default-constructed EqTargetNode, and the published copy must
    // match the live nodes, so a program has to both clear the slots and publish them.
    void expectNoUserNodes()
    {
        for (size_t slot = 4; slot < processor->getEqNodes().size(); ++slot)
            EXPECT_TRUE (sameNode (processor->getEqNodes()[slot], Orvane::EqTargetNode {})) << slot;
        EXPECT_TRUE (OrvaneTest::sameNodes (processor->getPublishedNodes(), processor->getEqNodes()));
    }
};

TEST_F (FactoryProgramTest, NamesAreClampedToTheSevenPrograms)
{
    // Below 0 maps to the first name and past 6 to the last; for example, -3 gives "Master Orva"
    // and 9 gives "Init (Transparent)".
    const std::pair<int, const char*> cases[] = {
        { -3, "Master Orva" },
        { 0, "Master Orva" },
        { 1, "Vocal Velvet" },
        { 2, "Harsh Synth" },
        { 3, "Cymbal Smooth" },
        { 4, "Mud Cleaner" },
        { 5, "Acoustic Polish" },
        { 6, "Init (Transparent)" },
        { 9, "Init (Transparent)" },
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ (processor->getProgramName (index), juce::String (name)) << index;
}

TEST_F (FactoryProgramTest, OutOfRangeProgramsLoadTheNearestPreset)
{
    // Index 7 lands on program 5 rather than on the Init program at 6; the values checked are
    // program 5's own values.
    processor->setCurrentProgram (7);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    expectValues ({ { "sharpness", 0.78f }, { "lowCutHz", 95.0f }, { "bell2Gain", -2.8f } });

    processor->setCurrentProgram (-1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    expectValues ({ { "depth", 0.36f }, { "lowCutHz", 130.0f }, { "bell1Gain", -0.5f } });
}

TEST_F (FactoryProgramTest, APresetWritesItsValuesAndTheCoreNodesFollow)
{
    // User nodes and two switches are set before the load, so the test can show that the program
    // clears the nodes and turns deltaListen and bypass back to 0.
    addUserNodes();
    // Taken before the parameter edits, so the final comparison shows that neither those edits nor
    // the program added an undo entry.
    const auto historyBefore = ProcessorAccess::undoHistory (*processor).size();
    setParameter (Orvane::Param::deltaListen, 1.0f);
    setParameter (Orvane::Param::bypass, 1.0f);

    processor->setCurrentProgram (2);

    EXPECT_EQ (processor->getCurrentProgram(), 2);
    expectValues ({ { "curveSmooth", 0.35f }, { "autoGain", 1.0f }, { "deltaListen", 0.0f }, { "bypass", 0.0f }, { "mix", 1.0f }, { "depth", 0.62f }, { "sharpness", 0.62f }, { "selectivity", 0.44f }, { "transientGuard", 0.52f }, { "attackMs", 4.0f }, { "releaseMs", 80.0f }, { "stereoLink", 0.6f }, { "msBalance", 0.25f }, { "hardMode", 1.0f }, { "lowCutHz", 150.0f }, { "bell1Freq", 900.0f }, { "bell1Gain", -1.5f }, { "bell2Freq", 3800.0f }, { "bell2Gain", -4.5f }, { "highShelfHz", 9000.0f }, { "highShelfGain", -3.0f } });

    // Each core node takes its frequency and gain from the parameters: 150 Hz low cut, bells at
    // 900 Hz / -1.5 dB and 3800 Hz / -4.5 dB, shelf at 9000 Hz / -3 dB; the fourth arguments are
    // not in the expectValues list above.
    EXPECT_TRUE (sameNode (processor->getEqNodes()[0], makeNode (kLowCut, 150.0f, 0.0f, 1.0f)));
    EXPECT_TRUE (sameNode (processor->getEqNodes()[1], makeNode (kBell, 900.0f, -1.5f, 1.2f)));
    EXPECT_TRUE (sameNode (processor->getEqNodes()[2], makeNode (kBell, 3800.0f, -4.5f, 1.1f)));
    EXPECT_TRUE (sameNode (processor->getEqNodes()[3], makeNode (kShelf, 9000.0f, -3.0f, 1.0f)));
    expectNoUserNodes();

    // A program is not an edit: the window commits it when it wants to.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), historyBefore);
}

TEST_F (FactoryProgramTest, InitRestoresTheLayoutDefaults)
{
    processor->setCurrentProgram (4);
    addUserNodes();
    // hostBypass is switched on after the program loads, so the test can show that init leaves the
    // host's own bypass alone.
    setParameter (Orvane::Param::hostBypass, 1.0f);

    processor->applyInitPreset();

    EXPECT_EQ (processor->getCurrentProgram(), 6);
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Every parameter must be back at its default except hostBypass, which must still read 1.
        const auto expected = ranged->paramID == "hostBypass" ? 1.0f : ranged->convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_EQ (plain (ranged->paramID.toRawUTF8()), expected) << ranged->paramID;
    }
    EXPECT_EQ (plain (Orvane::Param::autoGain), 0.0f);
    // The low cut returns to 20 Hz, the lowCutHz default.
    EXPECT_TRUE (sameNode (processor->getEqNodes()[0], makeNode (kLowCut, 20.0f, 0.0f, 1.0f)));
    expectNoUserNodes();
}

TEST_F (FactoryProgramTest, EveryProgramClearsUserNodesAndLeavesSettingsAlone)
{
    Orvane::Settings custom;
    // auditionBlend is stored as 2, yet on every program the engine-side blend reads back as 1.0.
    custom.auditionBlend = 2;
    custom.fontIndex = 12;
    processor->setSettings (custom);

    for (int program = 0; program < processor->getNumPrograms(); ++program)
    {
        SCOPED_TRACE (program);
        // User nodes are re-added each round, so every program starts from a state with user nodes
        // present.
        addUserNodes();
        processor->setCurrentProgram (program);
        EXPECT_EQ (processor->getCurrentProgram(), program);
        expectNoUserNodes();
        EXPECT_EQ (processor->getSettings().fontIndex, 12);
        EXPECT_EQ (processor->loadEngineSettings().auditionBlendAmount, 1.0f);
    }
}
} // namespace
