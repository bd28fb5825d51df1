#include "ProcessorTestSupport.h"

#include "editor/UserPresetFiles.h"

#include <functional>
#include <map>

using namespace Orvane;

namespace
{
// A host may set a switch to any normalised value; the parameter keeps the number it was
// given while the audio blocks and the saved state read it as off below one half and on from
// one half up.
struct SwitchValues
{
    const char* id;
    float saved;   // in-between value held when the state, slot, history entry or preset is taken
    float changed; // in-between value held when it is restored
};

// Half the switches change to a value on the same side as the saved one (the restore then
// finds nothing to change in the parameter tree), the other half cross over.
constexpr SwitchValues kSwitches[] = {
    { "hardMode", 0.49f, 0.30f },
    { "deltaListen", 0.51f, 0.70f },
    { "autoGain", 0.49f, 0.70f },
    { "bypass", 0.51f, 0.30f },
    { "hostBypass", 0.49f, 0.20f },
};

// The host's side: the last value each parameter reported to it.
struct HostListener : juce::AudioProcessorListener
{
    std::map<int, float> lastReported;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { lastReported[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

struct SwitchRestoreTest : OrvaneTest::ProcessorTest
{
    HostListener host;

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getValueTreeState().getParameter (id); }

    void setSwitchesTo (float SwitchValues::*which)
    {
        for (const auto& s : kSwitches)
            parameter (s.id).setValueNotifyingHost (s.*which);
    }

    int hostIndex (const char* id) { return parameter (id).getParameterIndex(); }
};

struct RestoreKind
{
    const char* name;
    // Runs with the switches at their saved values; the block is for a saved state.
    std::function<void (OrvaneAudioProcessor&, juce::MemoryBlock&)> take;
    // Runs with the switches at their changed values.
    std::function<void (OrvaneAudioProcessor&, const juce::MemoryBlock&)> restore;
    // Whether the saved values come back (programs set their own; the comparison slots, the
    // history and user presets keep Power Bypass as it is).
    bool restoresSavedSwitches;
    bool restoresSavedPowerBypass;
};

const RestoreKind kRestoreKinds[] = {
    { "state", [] (OrvaneAudioProcessor& p, juce::MemoryBlock& blob) { p.getStateInformation (blob); },
      [] (OrvaneAudioProcessor& p, const juce::MemoryBlock& blob) { p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize())); },
      true, true },
    { "factory program", [] (OrvaneAudioProcessor&, juce::MemoryBlock&) {}, [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { p.setCurrentProgram (2); }, false, false },
    { "init program", [] (OrvaneAudioProcessor&, juce::MemoryBlock&) {}, [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { p.setCurrentProgram (6); }, false, false },
    { "undo",
      [] (OrvaneAudioProcessor& p, juce::MemoryBlock&) {
          p.commitUndoPoint();
          p.writeParameterPlain (Orvane::Param::depth, 1.5f);
          p.commitUndoPoint();
      },
      [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { ASSERT_TRUE (p.undoStep()); }, true, false },
    { "redo",
      [] (OrvaneAudioProcessor& p, juce::MemoryBlock&) {
          p.writeParameterPlain (Orvane::Param::depth, 1.5f);
          p.commitUndoPoint();
          p.writeParameterPlain (Orvane::Param::depth, 0.5f);
          p.commitUndoPoint();
          p.undoStep();
      },
      [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { ASSERT_TRUE (p.redoStep()); }, true, false },
    { "comparison slot", [] (OrvaneAudioProcessor& p, juce::MemoryBlock&) { p.copyToBothComparisonSlots(); },
      [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { p.switchComparisonSlot(); }, true, false },
    { "user preset", [] (OrvaneAudioProcessor& p, juce::MemoryBlock&) { ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (p, "Switches")); },
      [] (OrvaneAudioProcessor& p, const juce::MemoryBlock&) { ASSERT_TRUE (Orvane::Ui::readUserPresetFile (p, "Switches")); }, true, false },
};

TEST_F (SwitchRestoreTest, EverySwitchIsExactlyOffOrOnAfterEachKindOfRestoreAndTheHostIsTold)
{
    for (const auto& kind : kRestoreKinds)
    {
        SCOPED_TRACE (kind.name);
        processor = std::make_unique<OrvaneAudioProcessor>();
        processor->addListener (&host);

        setSwitchesTo (&SwitchValues::saved);
        juce::MemoryBlock blob;
        kind.take (*processor, blob);
        setSwitchesTo (&SwitchValues::changed);
        host.lastReported.clear();

        kind.restore (*processor, blob);

        for (const auto& s : kSwitches)
        {
            SCOPED_TRACE (s.id);
            const auto value = parameter (s.id).getValue();
            EXPECT_TRUE (value == 0.0f || value == 1.0f) << value;
            // The parameter, the audio blocks and the host all hold the same value.
            EXPECT_EQ (value, plain (s.id));
            ASSERT_EQ (host.lastReported.count (hostIndex (s.id)), 1u);
            EXPECT_EQ (host.lastReported[hostIndex (s.id)], value);

            const bool isPowerBypass = juce::String (s.id) == OrvaneAudioProcessor::kPowerBypassId;
            if (isPowerBypass ? kind.restoresSavedPowerBypass : kind.restoresSavedSwitches)
            {
                EXPECT_EQ (value, s.saved >= 0.5f ? 1.0f : 0.0f);
            }
            else if (isPowerBypass)
            {
                EXPECT_EQ (value, s.changed >= 0.5f ? 1.0f : 0.0f);
            }
        }
        processor->removeListener (&host);
    }
}

TEST_F (SwitchRestoreTest, AValidatorsInBetweenValueSavesAndRestoresAsTheSwitchItMeant)
{
    parameter ("hardMode").setValueNotifyingHost (0.49f);
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    EXPECT_EQ (OrvaneTest::storedValue (processor->getValueTreeState().copyState(), "hardMode"), 0.0f);

    for (const float change : { 0.3f, 0.49f, 1.0f })
    {
        parameter ("hardMode").setValueNotifyingHost (change);
        processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (parameter ("hardMode").getValue(), 0.0f) << change;
    }
}
} // namespace
