/*
 * Checks the processor's fixed frame. It compares the host parameter list and kParameterTable
 * against one expected table, checks that the engine record takes each field from its own
 * parameter with modes clamped, and checks the reported facts and accepted bus layouts. It also
 * checks that the 2048-sample latency holds on every bypass path, that preparing with no rate
 * falls back to default tables, that odd buffers and an unprepared processor do not crash, and
 * that processing allocates nothing. kExpectedParameters is the single reference: its row order is
 * the host order, the parameter order and the Param order.
 */
#include "ProcessorTestSupport.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "support/AllocationCounter.h"

using namespace Orvane;

namespace
{
// One expected parameter; for switch rows the numeric fields are 0/1 values, which only the
// kParameterTable test compares.
struct ParameterCase
{
    const char* id;
    const char* name;
    bool isSwitch;
    float minimum, maximum, interval, skew, defaultValue;
};

// Order matters: row i must match getParameters()[i], kParameterTable[i] and Param value i, and
// row 14, hostBypass, must be the host bypass parameter; a skew below 1 marks the ranges that
// ParameterFrame checks are not linear in the middle.
const ParameterCase kExpectedParameters[] = {
    { "depth", "Depth", false, 0.0f, 2.0f, 0.005f, 1.0f, 0.0f },
    { "sharpness", "Sharpness", false, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
    { "selectivity", "Selectivity", false, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
    { "curveSmooth", "EQ Smooth", false, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "transientGuard", "Transient Suppress", false, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "attackMs", "Attack", false, 0.5f, 60.0f, 0.1f, 0.45f, 6.0f },
    { "releaseMs", "Release", false, 15.0f, 350.0f, 1.0f, 0.5f, 85.0f },
    { "stereoLink", "Stereo Link", false, 0.0f, 1.0f, 0.01f, 1.0f, 0.75f },
    { "msBalance", "M/S Focus", false, -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "mix", "Mix", false, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
    { "hardMode", "Hard Mode", true, 0, 1, 1, 1, 0 },
    { "deltaListen", "Delta Listen", true, 0, 1, 1, 1, 0 },
    { "autoGain", "Auto Gain", true, 0, 1, 1, 1, 0 },
    { "bypass", "Bypass", true, 0, 1, 1, 1, 0 },
    { "hostBypass", "Power Bypass", true, 0, 1, 1, 1, 0 },
    { "lowCutHz", "Sub Protect Hz", false, 20.0f, 500.0f, 1.0f, 0.35f, 20.0f },
    { "bell1Freq", "Focus 1 Freq", false, 120.0f, 2500.0f, 1.0f, 0.35f, 500.0f },
    { "bell1Gain", "Focus 1 Gain", false, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "bell2Freq", "Focus 2 Freq", false, 1000.0f, 11000.0f, 1.0f, 0.35f, 3400.0f },
    { "bell2Gain", "Focus 2 Gain", false, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "highShelfHz", "Air Orva Hz", false, 4000.0f, 18000.0f, 10.0f, 0.45f, 9500.0f },
    { "highShelfGain", "Air Orva Gain", false, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
};

// Empty fixture that gives these tests their own name over ProcessorTest.
struct ProcessorFixture : OrvaneTest::ProcessorTest
{
};

// Feeds an impulse through the processor in 512-sample blocks and returns where the output peaks.
int impulseArrival (OrvaneAudioProcessor& processor, bool hostBypassedBlocks)
{
    // The impulse sits at sample 300 of block 0; with 2048 samples of latency it should come out
    // at sample 2348, which is block 4, sample 300, well within the 8 × 512 = 4096 samples run.
    constexpr int kImpulseAt = 300;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int arrival = -1;

    for (int block = 0; block < 8; ++block)
    {
        // Processing is in place, so each block is cleared before the impulse goes into block 0
        // only.
        buffer.clear();
        if (block == 0)
        {
            buffer.setSample (0, kImpulseAt, 1.0f);
            buffer.setSample (1, kImpulseAt, 1.0f);
        }
        if (hostBypassedBlocks)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        // Both channels must pass 0.5; the last such sample wins, and -1 is returned if none does.
        for (int i = 0; i < 512; ++i)
            if (std::abs (buffer.getSample (0, i)) > 0.5f && std::abs (buffer.getSample (1, i)) > 0.5f)
                arrival = block * 512 + i - kImpulseAt;
    }
    return arrival;
}
} // namespace

TEST_F (ProcessorFixture, ParametersAreListedInHostOrderWithTheirRanges)
{
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (kExpectedParameters)));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = kExpectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // getName (100) allows names up to 100 characters, so the full name is compared without
        // truncation.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        // A switch is checked only as an AudioParameterBool at normalised 0; its numeric row
        // fields are not compared here.
        if (expected.isSwitch)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
            EXPECT_EQ (parameter->getValue(), 0.0f);
            continue;
        }

        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        ASSERT_NE (floatParameter, nullptr);
        const auto& range = floatParameter->range;
        EXPECT_FLOAT_EQ (range.start, expected.minimum);
        EXPECT_FLOAT_EQ (range.end, expected.maximum);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FLOAT_EQ (floatParameter->get(), expected.defaultValue);
        // The default must read the same from the parameter object and from the value tree's raw
        // atomic.
        EXPECT_FLOAT_EQ (processor->getValueTreeState().getRawParameterValue (expected.id)->load(), expected.defaultValue);
    }

    // Index 14 in host order is the parameter the host uses as its bypass.
    EXPECT_EQ (processor->getBypassParameter(), parameters[14]);
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (processor->getBypassParameter())->getParameterID(), "hostBypass");
}

TEST (ParameterTable, RowsAreTheHostOrderHostsKnow)
{
    ASSERT_EQ (Orvane::kParameterTable.size(), std::size (kExpectedParameters));

    for (size_t i = 0; i < std::size (kExpectedParameters); ++i)
    {
        const auto& expected = kExpectedParameters[i];
        const auto& row = Orvane::kParameterTable[i];
        SCOPED_TRACE (expected.id);
        EXPECT_STREQ (row.id, expected.id);
        // Casting index i to Param must give the same id, so the enum order also matches the host
        // order.
        EXPECT_STREQ (Orvane::parameterId (static_cast<Orvane::Param> (i)), expected.id);
        EXPECT_STREQ (row.name, expected.name);
        EXPECT_EQ (row.kind == Orvane::ParamKind::onOff, expected.isSwitch);
        EXPECT_EQ (row.minimum, expected.minimum);
        EXPECT_EQ (row.maximum, expected.maximum);
        EXPECT_EQ (row.interval, expected.interval);
        EXPECT_EQ (row.skew, expected.skew);
        EXPECT_EQ (row.defaultValue, expected.defaultValue);
    }

    EXPECT_STREQ (OrvaneAudioProcessor::kPowerBypassId, "hostBypass");
}

// Each field of the engine's record comes from the parameter of its own id, whatever order the
// host lists them in.
TEST_F (ProcessorFixture, EngineRecordTakesEachValueFromItsOwnParameter)
{
    using Orvane::Param;
    // A pointer to member lets one loop write each parameter and read its matching field from the
    // record.
    struct ContinuousCase
    {
        Param parameter;
        float value;
        float Orvane::Parameters::*field;
    };
    const ContinuousCase continuous[] = {
        { Param::depth, 1.25f, &Orvane::Parameters::depth },
        { Param::sharpness, 0.21f, &Orvane::Parameters::sharpness },
        { Param::selectivity, 0.83f, &Orvane::Parameters::selectivity },
        { Param::curveSmooth, 0.44f, &Orvane::Parameters::curveSmooth },
        { Param::transientGuard, 0.67f, &Orvane::Parameters::transientGuard },
        { Param::attackMs, 23.0f, &Orvane::Parameters::attackMs },
        { Param::releaseMs, 211.0f, &Orvane::Parameters::releaseMs },
        { Param::stereoLink, 0.12f, &Orvane::Parameters::stereoLink },
        { Param::msBalance, -0.37f, &Orvane::Parameters::msBalance },
        { Param::mix, 0.58f, &Orvane::Parameters::mix },
    };
    for (const auto& c : continuous)
        processor->writeParameterPlain (c.parameter, c.value);

    // Only the first node is set and the rest stay default; the record must carry all of them
    // unchanged.
    const Orvane::EqNodeArray nodes { OrvaneTest::makeNode (1, 777.0f, -4.0f, 2.0f) };
    const auto record = processor->makeEngineParameters (nodes);
    for (const auto& c : continuous)
    {
        SCOPED_TRACE (Orvane::parameterId (c.parameter));
        EXPECT_FLOAT_EQ (record.*(c.field), plain (Orvane::parameterId (c.parameter)));
        // The 0.01 tolerance allows for the parameter snapping the written value to its interval.
        EXPECT_NEAR (record.*(c.field), c.value, 0.01f);
    }
    EXPECT_TRUE (OrvaneTest::sameNodes (record.nodes, nodes));

    struct SwitchCase
    {
        Param parameter;
        bool Orvane::Parameters::*field;
    };
    // bypass and hostBypass both feed the single Parameters::bypass field.
    const SwitchCase switches[] = {
        { Param::hardMode, &Orvane::Parameters::hardMode },
        { Param::deltaListen, &Orvane::Parameters::deltaListen },
        { Param::autoGain, &Orvane::Parameters::autoGain },
        { Param::bypass, &Orvane::Parameters::bypass },
        { Param::hostBypass, &Orvane::Parameters::bypass },
    };
    for (const auto& on : switches)
    {
        SCOPED_TRACE (Orvane::parameterId (on.parameter));
        // Exactly one switch is on per round, and all the others are written to 0.
        for (const auto& s : switches)
            processor->writeParameterPlain (s.parameter, s.parameter == on.parameter ? 1.0f : 0.0f);

        const auto flags = processor->makeEngineParameters (nodes);
        for (const auto& s : switches)
            EXPECT_EQ (flags.*(s.field), s.field == on.field) << Orvane::parameterId (s.parameter);
    }
}

// The two engine-facing modes reach the engine within their three choices, whatever the
// settings hold.
TEST_F (ProcessorFixture, EngineRecordHoldsTheModesToTheirChoices)
{
    // Stored values are clamped to 0..2 in the record: -3 becomes 0 and 7 becomes 2, for both
    // modes.
    const std::pair<int, int> cases[] = { { -3, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 7, 2 } };
    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE (stored);
        Orvane::Settings settings;
        settings.depthOverdrive = stored;
        settings.mixTelemetry = stored;
        processor->setSettings (settings);
        const auto record = processor->makeEngineParameters (processor->getPublishedNodes());
        EXPECT_EQ (static_cast<int> (record.depthOverdrive), expected);
        EXPECT_EQ (record.mixTelemetry, expected);
    }
}

TEST_F (ProcessorFixture, SkewedParametersAreNotLinearInTheMiddle)
{
    for (const auto* id : { "attackMs", "releaseMs", "lowCutHz", "highShelfHz" })
    {
        SCOPED_TRACE (id);
        const auto& range = processor->getValueTreeState().getParameterRange (id);
        // With skew s, the midpoint maps to start + (end - start) × 0.5^(1/s); for attackMs
        // (0.5..60, s 0.45) that is about 13.2 ms, well under the 30.25 ms linear midpoint.
        EXPECT_LT (range.convertFrom0to1 (0.5f), 0.5f * (range.start + range.end) - 1.0f);
    }
}

TEST_F (ProcessorFixture, ReportsItsFixedFacts)
{
    EXPECT_EQ (processor->getName(), "Orvane");
    // The latency is a fixed 2048 samples and the tail is 0.1 s; there are 7 programs and one
    // stereo bus each way.
    EXPECT_EQ (processor->getLatencySamples(), 2048);
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 0.1);
    EXPECT_EQ (processor->getNumPrograms(), 7);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getBusCount (true), 1);
    EXPECT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor->getMainBusNumOutputChannels(), 2);
}

TEST_F (ProcessorFixture, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set input, output;
        bool accepted;
    };
    // Only equal mono or equal stereo pairs pass; mismatched pairs, 5.1 and disabled buses are
    // rejected.
    const LayoutCase cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getDescription() + " -> " + c.output.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted);
    }
}

TEST_F (ProcessorFixture, EveryBypassKeepsTheReportedLatency)
{
    // Each run starts from a freshly prepared processor, so no earlier impulse is still in the
    // delay line.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (impulseArrival (*processor, false), 2048);

    processor->prepareToPlay (48000.0, 512);
    setParameter (Orvane::Param::bypass, 1.0f);
    EXPECT_EQ (impulseArrival (*processor, false), 2048);

    processor->prepareToPlay (48000.0, 512);
    setParameter (Orvane::Param::bypass, 0.0f);
    setParameter (Orvane::Param::hostBypass, 1.0f);
    EXPECT_EQ (impulseArrival (*processor, false), 2048);

    processor->prepareToPlay (48000.0, 512);
    setParameter (Orvane::Param::hostBypass, 0.0f);
    // The host's own bypass call must delay by 2048 samples as well, so the host's latency
    // compensation stays right whichever path runs.
    EXPECT_EQ (impulseArrival (*processor, true), 2048);
}

TEST_F (ProcessorFixture, PrepareWithoutARateUsesTheDefaultTables)
{
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    // With a rate of 0 the processor reports 8000 Hz, while the engine keeps 48000 Hz tables; its
    // bin width of 23.4375 Hz is 48000 / 2048.
    processor->prepareToPlay (0.0, 512);

    EXPECT_DOUBLE_EQ (ProcessorAccess::currentSampleRate (*processor), 8000.0);
    EXPECT_DOUBLE_EQ (processor->getEngine().getSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ (processor->getEngine().getBinHz(), 23.4375f);
    // The diagnostics record the raw rate the host gave, here 0, not the fallback value.
    EXPECT_DOUBLE_EQ (diagnostics.audioSampleRate.load(), 0.0);
    EXPECT_EQ (diagnostics.audioBlockSize.load(), 512);
    EXPECT_EQ (diagnostics.audioNumChannels.load(), 2);
    EXPECT_EQ (processor->getLatencySamples(), 2048);

    processor->prepareToPlay (96000.0, 64);
    EXPECT_DOUBLE_EQ (ProcessorAccess::currentSampleRate (*processor), 96000.0);
    EXPECT_DOUBLE_EQ (diagnostics.audioSampleRate.load(), 96000.0);
    EXPECT_EQ (diagnostics.audioBlockSize.load(), 64);
}

// A host may call with odd buffers, or before preparing: nothing may crash or run out of bounds.
TEST_F (ProcessorFixture, OddBuffersAndAnUnpreparedProcessorAreSafe)
{
    juce::MidiBuffer midi;
    struct BufferCase
    {
        int channels, samples;
    };
    // The cases are no channels, no samples, mono, six channels, and a block longer than any
    // prepared size; all run before any prepareToPlay.
    const BufferCase cases[] = { { 0, 512 }, { 2, 0 }, { 1, 100 }, { 6, 700 }, { 2, 9000 } };

    for (const bool bypassed : { false, true })
        for (const auto& c : cases)
        {
            juce::AudioBuffer<float> buffer (c.channels, c.samples);
            buffer.clear();
            if (bypassed)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
        }

    // After releaseResources, silence in must still give exact silence out.
    processor->releaseResources();
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST_F (ProcessorFixture, ProcessingAllocatesNothingFromTheFirstBlock)
{
    juce::MidiBuffer midi;
    for (const int channels : { 1, 2 })
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        // Preparing and attaching the reader happen before the counter starts, so only the twelve
        // blocks below are counted.
        processor->prepareToPlay (44100.0, 512);
        // Half the blocks with a reader of the analyzer snapshot (the window open), so that
        // filling it, publishing the silent record once the reader has gone and filling
        // nothing all run.
        processor->attachSnapshotReader();

        OrvaneTest::ScopedAllocationCounter allocations;
        for (int block = 0; block < 12; ++block)
        {
            // The reader goes away halfway through, so the blocks after it cover the silent
            // publish and the path that fills nothing.
            if (block == 6)
                processor->detachSnapshotReader();
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, std::sin (0.05f * static_cast<float> (block * 512 + i)));
            // Blocks 2, 5, 8 and 11 take the host-bypassed path, so both paths are counted.
            if (block % 3 == 2)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
        }
        EXPECT_EQ (allocations.count(), 0u) << channels << " channels";
    }
}
