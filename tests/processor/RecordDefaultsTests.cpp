#include "ProcessorTestSupport.h"

#include "processor/EngineSettingsBridge.h"

using namespace Orvane;

// The engine's record and the host's parameter table each have defaults, for different
// readers. The table's are the transparent Init program: what a host, a new instance and INIT
// start from. The record's are a working setting near the factory programs', for code that
// drives the engine without the processor (the engine's tests and benchmarks), so that a
// record built on the stack cuts as a program does. The processor writes every field of the
// record for each block, so the record's own defaults never reach the audio.
namespace
{
template <typename Value>
struct FieldRow
{
    Param parameter;
    Value Parameters::*field;
    // Why the record's default is not the table's; nullptr where they agree.
    const char* differsBecause;
};

const FieldRow<float> kContinuousRows[] = {
    { Param::depth, &Parameters::depth, "Init starts at depth 0, which cuts nothing; the record starts at a middle depth that cuts" },
    { Param::sharpness, &Parameters::sharpness, "the record's detector sits a little sharper than the table's midpoint, as most factory programs do" },
    { Param::selectivity, &Parameters::selectivity, nullptr },
    { Param::curveSmooth, &Parameters::curveSmooth, "Init leaves the cuts unsmoothed; the record takes the smoothing every factory program writes" },
    { Param::transientGuard, &Parameters::transientGuard, "Init lets every attack through (0); the record starts just past the neutral middle, taming attacks a little" },
    { Param::attackMs, &Parameters::attackMs, nullptr },
    { Param::releaseMs, &Parameters::releaseMs, nullptr },
    { Param::stereoLink, &Parameters::stereoLink, nullptr },
    { Param::msBalance, &Parameters::msBalance, nullptr },
    { Param::mix, &Parameters::mix, nullptr },
};

const FieldRow<bool> kSwitchRows[] = {
    { Param::hardMode, &Parameters::hardMode, nullptr },
    { Param::deltaListen, &Parameters::deltaListen, nullptr },
    { Param::autoGain, &Parameters::autoGain, "Init is a bit-exact null, so its level is left alone; every factory program and the record match levels" },
    { Param::bypass, &Parameters::bypass, nullptr },
};

float tableDefault (Param parameter) { return parameterSpec (parameter).defaultValue; }
bool switchDefault (Param parameter) { return tableDefault (parameter) > 0.5f; }

struct NewInstanceRecord : OrvaneTest::ProcessorTest
{
};
} // namespace

// A default that starts to differ, or one that comes to agree, has to be stated here.
TEST (EngineRecordDefaults, DifferFromTheParameterTableOnlyWhereStated)
{
    const Parameters record;
    for (const auto& row : kContinuousRows)
    {
        SCOPED_TRACE (parameterId (row.parameter));
        if (row.differsBecause == nullptr)
            EXPECT_EQ (record.*(row.field), tableDefault (row.parameter));
        else
            EXPECT_NE (record.*(row.field), tableDefault (row.parameter)) << "stated: " << row.differsBecause;
    }
    for (const auto& row : kSwitchRows)
    {
        SCOPED_TRACE (parameterId (row.parameter));
        if (row.differsBecause == nullptr)
            EXPECT_EQ (record.*(row.field), switchDefault (row.parameter));
        else
            EXPECT_NE (record.*(row.field), switchDefault (row.parameter)) << "stated: " << row.differsBecause;
    }

    // The record holds no node, where the table's node rows start four core nodes at 0 dB:
    // engine code adds the nodes a case needs.
    for (const auto& node : record.nodes)
        EXPECT_FALSE (node.active);

    // The engine-facing user settings have one set of defaults: the record's agrees with them.
    const EngineSettingValues settings;
    EXPECT_EQ (record.sub500AdaptiveFocus, settings.sub500AdaptiveFocus);
    EXPECT_EQ (record.adaptiveCeilingDb, settings.adaptiveCeilingDb);
    EXPECT_EQ (record.notchAuditionInvert, settings.notchAuditionInvert);
    EXPECT_EQ (record.auditionBlendAmount, settings.auditionBlendAmount);
    EXPECT_EQ (static_cast<int> (record.depthOverdrive), settings.depthOverdrive);
    EXPECT_EQ (record.mixTelemetry, settings.mixTelemetry);
}

// What a new instance hands the engine is the table's defaults, wherever the record's differ.
TEST_F (NewInstanceRecord, HoldsTheParameterTablesDefaults)
{
    const auto handed = processor->makeEngineParameters (processor->getPublishedNodes());
    for (const auto& row : kContinuousRows)
    {
        SCOPED_TRACE (parameterId (row.parameter));
        EXPECT_FLOAT_EQ (handed.*(row.field), tableDefault (row.parameter));
    }
    for (const auto& row : kSwitchRows)
    {
        SCOPED_TRACE (parameterId (row.parameter));
        EXPECT_EQ (handed.*(row.field), switchDefault (row.parameter));
    }
}
