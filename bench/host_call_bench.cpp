// What a host's state calls cost by the thread they come from: getStateInformation and
// setStateInformation on the message thread, on a worker thread while the message thread is
// busy with something else for the whole run, and on a worker thread while the message thread
// waits for that worker (nothing pumps it). Each figure is the median and the mean of one
// call, in microseconds of wall time.
// Usage: host_call_bench [rounds]   (200 rounds)

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

struct Figures
{
    std::vector<double> getMicros, setMicros;
};

double micros (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count(); }

// A state as large as the window makes it: every node in use.
juce::MemoryBlock makeState()
{
    Orvane::OrvaneAudioProcessor source;
    source.setCurrentProgram (3);
    for (int slot = Orvane::OrvaneAudioProcessor::kNumCoreNodes; slot < Orvane::kNumEqNodes; ++slot)
    {
        auto node = Orvane::makeActiveNode (Orvane::EqNodeType::bell, 200.0f + 500.0f * static_cast<float> (slot), 2.0f, 1.5f);
        source.updateEqNode (slot, node, false);
    }
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

Figures runCalls (Orvane::OrvaneAudioProcessor& processor, const juce::MemoryBlock& state, int rounds)
{
    Figures figures;
    for (int round = 0; round < rounds; ++round)
    {
        juce::MemoryBlock saved;
        const auto beforeGet = Clock::now();
        processor.getStateInformation (saved);
        const auto beforeSet = Clock::now();
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        const auto after = Clock::now();
        figures.getMicros.push_back (micros (beforeSet - beforeGet));
        figures.setMicros.push_back (micros (after - beforeSet));
    }
    return figures;
}

void printRow (const char* what, std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto median = values[values.size() / 2];
    const auto mean = std::accumulate (values.begin(), values.end(), 0.0) / static_cast<double> (values.size());
    std::printf ("  %-58s median %8.1f us   mean %8.1f us   worst %9.1f us\n", what, median, mean, values.back());
}

void printFigures (const char* where, const Figures& figures)
{
    std::printf ("%s\n", where);
    printRow ("getStateInformation", figures.getMicros);
    printRow ("setStateInformation", figures.setMicros);
}
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 200;
    juce::ScopedJuceInitialiser_GUI juce;

    const auto state = makeState();
    Orvane::OrvaneAudioProcessor processor;

    // Warm: the first calls fill caches and pools.
    runCalls (processor, state, 10);

    printFigures ("On the message thread", runCalls (processor, state, rounds));

    // The message thread runs one long message of its own until the worker is done.
    {
        Figures figures;
        std::atomic<bool> workerDone { false }, busyOver { false };
        juce::MessageManager::callAsync ([&] {
            volatile double spin = 0.0;
            while (! workerDone.load())
                spin = spin + 1.0;
            busyOver = true;
        });
        std::thread worker ([&] {
            figures = runCalls (processor, state, rounds);
            workerDone = true;
        });
        while (! busyOver.load())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        worker.join();
        printFigures ("On a worker thread, the message thread busy throughout", figures);
    }

    // The message thread waits for the worker: a host that blocks it on the call.
    {
        Figures figures;
        std::thread worker ([&] { figures = runCalls (processor, state, rounds); });
        worker.join();
        printFigures ("On a worker thread, the message thread waiting for it", figures);
    }
    return 0;
}
