#pragma once

#include "processor/PluginProcessor.h"

#include <vector>

using namespace Orvane;

// Test-only window on the processor's own state: the working node set and the settings
// record to set up a case directly, the undo history and the comparison slots as stored, and
// the node exchange's waiting set. Shared by the tests and the galleries.
struct OrvaneAudioProcessorTestAccess
{
    using Processor = OrvaneAudioProcessor;

    // Edited in place, then handed to the audio thread as the view's direct edits do.
    static Orvane::EqNodeArray& eqNodes (Processor& p) { return p.eqNodes; }
    static void publishNodes (Processor& p) { p.publishNodes(); }
    // The node set as the audio thread takes it for a block.
    static const Orvane::EqNodeArray& readAudioNodes (Processor& p) { return p.readAudioNodes(); }
    static Orvane::Settings& settings (Processor& p) { return p.settings; }
    static int& activePresetIdx (Processor& p) { return p.activePresetIdx; }
    static double currentSampleRate (const Processor& p) { return p.currentSampleRate; }

    static std::vector<Orvane::UndoSnapshot>& undoHistory (Processor& p) { return p.undoHistory.entries; }
    static int undoIndex (const Processor& p) { return p.undoHistory.index; }

    static const std::array<Orvane::UndoSnapshot, 2>& abSlots (const Processor& p) { return p.comparisonSlots.slots; }
    static const std::array<bool, 2>& abSlotValid (const Processor& p) { return p.comparisonSlots.stored; }
    static int abActiveSlot (const Processor& p) { return p.comparisonSlots.shownSlot; }

    // The set waiting in the node exchange, with its flag while the audio thread has not taken it.
    static int nodeExchangeState (const Processor& p) { return p.nodeExchange.waitingSet.load(); }
};

using ProcessorAccess = OrvaneAudioProcessorTestAccess;
