#pragma once

#include "processor/PluginProcessor.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Orvane;

namespace juce
{
// JUCE's own step of its Linux message loop. The build does not permit modal loops, so
// MessageManager::runDispatchLoopUntil is not there for tests to use.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace OrvaneTest
{
// Delivers the messages (timer callbacks included) that arrive within the given time.
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

inline bool sameNode (const Orvane::EqTargetNode& a, const Orvane::EqTargetNode& b) { return a == b; }

inline bool sameNodes (const Orvane::EqNodeArray& a, const Orvane::EqNodeArray& b) { return a == b; }

inline Orvane::EqTargetNode makeNode (Orvane::EqNodeType type, float freq, float gain = 0.0f, float q = 1.0f, bool active = true)
{
    auto node = Orvane::makeActiveNode (type, freq, gain, q);
    node.active = active;
    return node;
}

// A node named by the integer a stored state holds for its type, unknown ones included.
inline Orvane::EqTargetNode makeNode (int type, float freq, float gain = 0.0f, float q = 1.0f, bool active = true)
{
    return makeNode (static_cast<Orvane::EqNodeType> (type), freq, gain, q, active);
}

// Runs the message loop until the condition holds or a generous limit passes.
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int limitMs = 2000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32> (limitMs))
            return false;
        runMessageLoopFor (5);
    }
    return true;
}

// The plain value a stored tree holds for a parameter.
inline float storedValue (const juce::ValueTree& state, const char* id)
{
    return static_cast<float> (state.getChildWithProperty ("id", id).getProperty ("value"));
}

struct ProcessorTest : ::testing::Test
{
    std::unique_ptr<OrvaneAudioProcessor> processor = std::make_unique<OrvaneAudioProcessor>();

    // A change as a host or the standalone client makes it.
    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor->getValueTreeState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
    void setParameter (Orvane::Param id, float plainValue) { setParameter (Orvane::parameterId (id), plainValue); }
    float plain (Orvane::Param id) const { return plain (Orvane::parameterId (id)); }

    float plain (const char* id) const { return processor->getValueTreeState().getRawParameterValue (id)->load(); }
};
} // namespace OrvaneTest
