// A small LV2 host: loads the plug-in from its bundle, runs audio through it on its own thread
// the way a host's audio callback does, and meanwhile opens its window in an X11 parent window,
// drives it through the UI idle interface, and closes it again, over and over. A crash or a
// hang is the failure this looks for; the exit status says whether every step succeeded. Last,
// the module is closed, and no signal handler may be left pointing into it.
// Usage: lv2_window_cycle <bundle folder> <cycles> <milliseconds per cycle>

#include "CrashHandlerAfterUnload.h"
#include "../../support/TemporaryHome.h"

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/core/lv2.h"
#include "lv2/instance-access/instance-access.h"
#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// With kBlockSize this sets the audio thread's pace: 1e6 · 512 / 48000 is 10666.67, which the cast
// in run truncates to 10666 µs per block. The same rate is passed to instantiate.
constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockSize = 512;
constexpr double kToneHz = 440.0;
constexpr float kToneLevel = 0.25f;
// Each sample advances the tone by kTwoPi · 440 / 48000, about 0.0576 radians; the phase grows
// without being wrapped.
constexpr double kTwoPi = 6.283185307179586;
constexpr auto kIdleInterval = std::chrono::milliseconds (16);
// 64 KiB per atom port, held as 8192 uint64_t elements so each buffer starts 8-byte aligned, as
// LV2 atoms are.
constexpr size_t kAtomBufferBytes = 64 * 1024;
constexpr unsigned kWindowWidth = 1000;
constexpr unsigned kWindowHeight = 620;

// The plug-in's ports, in the order of its dsp.ttl.
enum Port : uint32_t
{
    audioIn1,
    audioIn2,
    audioOut1,
    audioOut2,
    atomIn,
    atomOut,
    latency,
    freeWheeling,
    enabled,
    numPorts
};

// Hands out URIDs from 1 upward in the order URIs are first seen. The mutex lets the plug-in's
// audio and UI code map from different threads at once.
struct UridMap
{
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        const std::lock_guard<std::mutex> guard (self.lock);
        // The next id is size + 1, so the first URI gets 1 and the second gets 2. For a URI
        // already present, emplace inserts nothing and returns the existing entry, so an id never
        // changes and 0 is never handed out.
        const auto [it, added] = self.ids.emplace (uri, static_cast<LV2_URID> (self.ids.size() + 1));
        return it->second;
    }
};

// Every fail adds one here, and main's exit status is 0 only while this is still 0.
int failures = 0;

// Like the toolkits hosts are built with, X errors are survived: Xlib's default handler would
// end the process on the first one. (Without a window manager, window-manager properties are
// asked for by atoms the server does not know, which the server answers with errors.)
std::atomic<int> xErrors { 0 };

// Returning 0 lets Xlib carry on after the error; the count appears only in the final summary
// line.
int countXError (Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

void fail (const char* what)
{
    std::fprintf (stderr, "LV2 window cycle: %s\n", what);
    ++failures;
}

// Audio blocks through the plug-in until told to stop, as a host's audio thread runs them.
class AudioThread
{
public:
    // connect_port receives addresses of this object's own buffers and fields. The plug-in keeps
    // those pointers, so the object must stay in place and outlive every run call, and it is
    // stopped before the instance is cleaned up.
    AudioThread (const LV2_Descriptor& descriptorIn, LV2_Handle instanceIn, LV2_URID sequenceType, LV2_URID chunkType)
        : descriptor (descriptorIn), instance (instanceIn), sequenceUrid (sequenceType), chunkUrid (chunkType)
    {
        for (auto& channel : audio)
            channel.assign (kBlockSize, 0.0f);
        atomInput.assign (kAtomBufferBytes / sizeof (uint64_t), 0);
        atomOutput.assign (kAtomBufferBytes / sizeof (uint64_t), 0);

        descriptor.connect_port (instance, audioIn1, audio[0].data());
        descriptor.connect_port (instance, audioIn2, audio[1].data());
        descriptor.connect_port (instance, audioOut1, audio[2].data());
        descriptor.connect_port (instance, audioOut2, audio[3].data());
        descriptor.connect_port (instance, atomIn, atomInput.data());
        descriptor.connect_port (instance, atomOut, atomOutput.data());
        // The enabled control port reads 1 and the free-wheeling port reads 0 throughout the run.
        descriptor.connect_port (instance, latency, &latencyValue);
        descriptor.connect_port (instance, freeWheeling, &freeWheelingValue);
        descriptor.connect_port (instance, enabled, &enabledValue);
    }

    void start()
    {
        // Activation comes before the thread exists, so run is never called on an inactive
        // instance.
        descriptor.activate (instance);
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        // Clearing the flag, joining and only then deactivating means no run call is in flight
        // when deactivate is called.
        keepRunning = false;
        thread.join();
        descriptor.deactivate (instance);
    }

    bool heardFiniteOutput() const { return finiteOutput; }
    long blocksRun() const { return blocks; }

private:
    void run()
    {
        const auto blockTime = std::chrono::microseconds (static_cast<long> (1.0e6 * kBlockSize / kSampleRate));
        // The deadline is absolute and advances by blockTime each pass, so time spent in run does
        // not add drift. A late block makes sleep_until return at once, and the loop catches up.
        auto next = std::chrono::steady_clock::now();
        while (keepRunning)
        {
            for (int i = 0; i < kBlockSize; ++i, phase += kTwoPi * kToneHz / kSampleRate)
                audio[0][static_cast<size_t> (i)] = audio[1][static_cast<size_t> (i)] = kToneLevel * static_cast<float> (std::sin (phase));

            auto* input = reinterpret_cast<LV2_Atom_Sequence*> (atomInput.data());
            // The input sequence is rewritten as empty every block: its size covers only the
            // sequence body (unit and pad), so it carries no events.
            input->atom = { sizeof (LV2_Atom_Sequence_Body), sequenceUrid };
            input->body = { 0, 0 };
            auto* output = reinterpret_cast<LV2_Atom*> (atomOutput.data());
            *output = { static_cast<uint32_t> (kAtomBufferBytes - sizeof (LV2_Atom)), chunkUrid };

            descriptor.run (instance, kBlockSize);
            ++blocks;

            // One non-finite sample in either output channel clears finiteOutput, and nothing sets
            // it back.
            for (int i = 0; i < kBlockSize; ++i)
                if (! std::isfinite (audio[2][static_cast<size_t> (i)]) || ! std::isfinite (audio[3][static_cast<size_t> (i)]))
                    finiteOutput = false;

            next += blockTime;
            std::this_thread::sleep_until (next);
        }
    }

    // Points into the loaded module, so it is valid only until dlclose.
    const LV2_Descriptor& descriptor;
    LV2_Handle instance;
    LV2_URID sequenceUrid, chunkUrid;
    std::vector<float> audio[4];
    std::vector<uint64_t> atomInput, atomOutput;
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
    double phase = 0.0;
    std::atomic<bool> keepRunning { true };
    std::atomic<bool> finiteOutput { true };
    std::atomic<long> blocks { 0 };
    std::thread thread;
};

// Opens the plug-in's window in a parent window of ours, drives it for a while and closes it.
void openDriveAndClose (Display& display, const LV2UI_Descriptor& ui, const std::string& pluginUri,
                        const std::string& bundle, LV2_Handle instance, LV2_URID_Map& map, std::chrono::milliseconds openFor)
{
    // The parent window is mapped and synced before instantiate, so the server knows the window
    // the UI embeds into.
    const auto parent = XCreateSimpleWindow (&display, DefaultRootWindow (&display), 0, 0, kWindowWidth, kWindowHeight, 0, 0, 0);
    XMapWindow (&display, parent);
    XSync (&display, False);

    // For ui:parent on X11, the window id travels in the feature's pointer-sized data field.
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (static_cast<uintptr_t> (parent)) };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance };
    LV2_Feature mapFeature { LV2_URID__map, &map };
    // Offering the idle interface with no data tells the UI the host will drive it; the interface
    // itself comes from the UI's extension_data below.
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* features[] = { &parentFeature, &instanceFeature, &mapFeature, &idleFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    // Control changes sent by the UI are dropped. A lambda with no captures converts to the
    // write-function pointer instantiate expects.
    const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    auto* handle = ui.instantiate (&ui, pluginUri.c_str(), bundle.c_str(), write, nullptr, &widget, features);
    const auto* idle = ui.extension_data != nullptr ? static_cast<const LV2UI_Idle_Interface*> (ui.extension_data (LV2_UI__idleInterface)) : nullptr;

    if (handle == nullptr || widget == nullptr || idle == nullptr)
    {
        fail ("the window could not be opened");
    }
    else
    {
        const auto end = std::chrono::steady_clock::now() + openFor;
        // Each pass calls idle, drains X events and sleeps 16 ms, so about 60 passes per second.
        // With openFor at 0 the body never runs, and the UI is only instantiated and cleaned up.
        while (std::chrono::steady_clock::now() < end)
        {
            // A request to close counts as one failure per idle call, but the loop keeps driving
            // the window until its time is up.
            if (idle->idle (handle) != 0)
                fail ("the window asked to be closed");
            // Events on this display are read and discarded so its queue does not grow over many
            // cycles.
            while (XPending (&display) > 0)
            {
                XEvent event;
                XNextEvent (&display, &event);
            }
            std::this_thread::sleep_for (kIdleInterval);
        }
        ui.cleanup (handle);
    }

    // The parent is destroyed only after cleanup, and the sync makes the destruction reach the
    // server before the next cycle creates a new parent.
    XDestroyWindow (&display, parent);
    XSync (&display, False);
}
} // namespace

int main (int argc, char** argv)
{
    // The plug-in finds (and makes) its user folders in the home it is loaded in.
    if (OrvaneTest::useTemporaryHome().empty())
    {
        std::perror ("no temporary home folder");
        return 1;
    }
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s <bundle folder> <cycles> <milliseconds per cycle>\n", argv[0]);
        return 2;
    }
    // The trailing slash keeps the path usable both as the bundle path and as a prefix for the
    // library name.
    const std::string bundle = std::string (argv[1]) + "/";
    // atoi gives 0 for text that is not a number, so a bad argument means zero cycles or a
    // zero-length open time, not an error.
    const int cycles = std::atoi (argv[2]);
    const std::chrono::milliseconds openFor (std::atoi (argv[3]));

    // Installed before the display opens, so errors from the first request on are counted.
    XSetErrorHandler (countXError);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "LV2 window cycle: no display\n");
        return 1;
    }

    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here rather than
    // mid-test.
    void* library = dlopen ((bundle + "libOrvane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf (stderr, "LV2 window cycle: %s\n", dlerror());
        return 1;
    }
    using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
    using UiDescriptorFunction = const LV2UI_Descriptor* (*) (uint32_t);
    // Index 0 of each descriptor function is used; both dlsym results are called without a null
    // check.
    const auto* descriptor = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2_descriptor")) (0);
    const auto* ui = reinterpret_cast<UiDescriptorFunction> (dlsym (library, "lv2ui_descriptor")) (0);

    UridMap uridMap;
    LV2_URID_Map map { &uridMap, &UridMap::map };
    int32_t blockSize = kBlockSize;
    // Declares a maximum block length of 512 as an atom Int; the all-zero entry ends the list.
    // blockSize and options must stay alive as long as the instance.
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, map.map (&uridMap, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          map.map (&uridMap, LV2_ATOM__Int), &blockSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // Promises that run never exceeds the maximum block length; the audio thread always runs
    // exactly kBlockSize frames.
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    auto* instance = descriptor->instantiate (descriptor, kSampleRate, bundle.c_str(), features);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "LV2 window cycle: the plug-in could not be instantiated\n");
        return 1;
    }

    {
        // The inner scope ends the AudioThread, joined by stop, before cleanup frees the instance
        // it points at.
        AudioThread audio (*descriptor, instance, map.map (&uridMap, LV2_ATOM__Sequence), map.map (&uridMap, LV2_ATOM__Chunk));
        audio.start();
        // Audio keeps running through every cycle, so each window open and close overlaps live run
        // calls.
        for (int cycle = 0; cycle < cycles; ++cycle)
            openDriveAndClose (*display, *ui, descriptor->URI, bundle, instance, map, openFor);
        audio.stop();

        if (audio.blocksRun() == 0)
            fail ("no audio block ran");
        if (! audio.heardFiniteOutput())
            fail ("the output held non-finite samples");
    }

    // Teardown order: instance, then module, then display. Handlers are checked only after
    // dlclose, when a handler left in the module would point into unmapped code.
    descriptor->cleanup (instance);
    dlclose (library);
    XCloseDisplay (display);
    if (! fatalSignalHandlersAreLoaded())
        fail ("a signal handler was left pointing into the closed module");

    std::printf ("LV2 window cycle: %d cycles, %d X errors survived, %s\n", cycles, xErrors.load(),
                 failures == 0 ? "passed" : "failed");
    return failures == 0 ? 0 : 1;
}
