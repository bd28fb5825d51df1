// Loads the VST3 module the way a Linux host does (dlopen, ModuleEntry, GetPluginFactory) and
// walks it through a host's first steps: the audio component and its edit controller are
// created and initialised, the parameters are listed, and a block of audio is processed. Last,
// the module is closed, and no signal handler may be left pointing into it.
// Prints what went wrong and exits non-zero on the first fault.
#include "CrashHandlerAfterUnload.h"
#include "../../support/TemporaryHome.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Every parameter a host must see, by display name.
const std::set<std::string> kParameterNames = {
    "Depth",
    "Sharpness",
    "Selectivity",
    "EQ Smooth",
    "Transient Suppress",
    "Attack",
    "Release",
    "Stereo Link",
    "M/S Focus",
    "Mix",
    "Hard Mode",
    "Delta Listen",
    "Auto Gain",
    "Bypass",
    "Power Bypass",
    "Sub Protect Hz",
    "Focus 1 Freq",
    "Focus 1 Gain",
    "Focus 2 Freq",
    "Focus 2 Gain",
    "Air Orva Hz",
    "Air Orva Gain",
};
// The latency, in samples, the processor must report once it is active.
constexpr int kLatencySamples = 2048;
constexpr int kBlockSize = 512;
constexpr double kSampleRate = 48000.0;

int failures = 0;

// Returns its condition so callers can chain checks with && and skip steps that depend on an
// earlier failure.
bool check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "VST3: %s\n", what);
        ++failures;
    }
    return condition;
}

// Reads at most 128 UTF-16 units and stops at the first zero. Each unit of 0x80 or above becomes
// '?', so "Gain é" reads "Gain ?" and a non-ASCII title never matches an expected name.
std::string toUtf8 (const Vst::String128 text)
{
    std::string result;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 0x80 ? static_cast<char> (text[i]) : '?';
    return result;
}

// Any result other than kResultOk gives null. On success the returned pointer holds a reference
// that the caller releases.
template <typename Interface>
Interface* queryInterface (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    return object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

// Collects the titles of automatable parameters that are in kParameterNames; other titles are
// ignored and duplicates collapse in the set. Parameters flagged as bypass are counted separately.
void checkParameters (Vst::IEditController& controller)
{
    std::set<std::string> seen;
    int bypassParameters = 0;
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        // A parameter whose info cannot be read is skipped and so counts as missing.
        if (controller.getParameterInfo (i, info) != kResultOk)
            continue;
        const auto title = toUtf8 (info.title);
        if (kParameterNames.count (title) != 0 && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0)
            seen.insert (title);
        // The bypass flag is counted whether or not the parameter is automatable or expected.
        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
        {
            ++bypassParameters;
            check (title == "Power Bypass", "the host bypass parameter is not Power Bypass");
        }
    }
    for (const auto& name : kParameterNames)
        if (seen.count (name) == 0)
            std::fprintf (stderr, "VST3: parameter '%s' is missing or not automatable\n", name.c_str());
    // seen only ever holds names from kParameterNames, so equal sizes mean every expected name was
    // found automatable.
    check (seen.size() == kParameterNames.size(), "not every parameter is listed for automation");
    check (bypassParameters == 1, "expected exactly one host bypass parameter");
}

void processOneBlock (Vst::IComponent& component, Vst::IAudioProcessor& processor)
{
    // Setup, activation, latency query and processing start follow the order a host uses; the end
    // of the function undoes them in reverse.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, kBlockSize, kSampleRate };
    check (processor.setupProcessing (setup) == kResultOk, "setupProcessing failed");
    check (component.setActive (true) == kResultOk, "setActive failed");
    // Latency is read after setActive, once the component is active.
    check (processor.getLatencySamples() == kLatencySamples, "latency is not 2048 samples");
    processor.setProcessing (true);

    // Constant inputs, 0.25 on the left and -0.25 on the right, give the block a known non-silent
    // signal.
    std::vector<float> left (kBlockSize, 0.25f), right (kBlockSize, -0.25f), outLeft (kBlockSize), outRight (kBlockSize);
    float* inputs[] = { left.data(), right.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;

    // Fields not set here keep ProcessData's defaults, so the block carries no events, parameter
    // changes or process context.
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kBlockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    check (processor.process (data) == kResultOk, "process failed");

    bool finite = true;
    for (int i = 0; i < kBlockSize; ++i)
        finite = finite && std::isfinite (outLeft[static_cast<size_t> (i)]) && std::isfinite (outRight[static_cast<size_t> (i)]);
    check (finite, "the processed block holds non-finite samples");

    processor.setProcessing (false);
    component.setActive (false);
}

void checkFactory (IPluginFactory& factory)
{
    PClassInfo componentClass {};
    bool found = false;
    // componentClass is overwritten on each pass and the loop stops as soon as a class's category
    // equals kVstAudioEffectClass, so it ends up holding that class's info.
    for (int32 i = 0; i < factory.countClasses() && ! found; ++i)
        found = factory.getClassInfo (i, &componentClass) == kResultOk && std::strcmp (componentClass.category, kVstAudioEffectClass) == 0;
    if (! check (found, "no audio module class in the factory"))
        return;
    check (std::strcmp (componentClass.name, "Orvane") == 0, "the audio module is not named Orvane");

    void* object = nullptr;
    if (! check (factory.createInstance (componentClass.cid, Vst::IComponent_iid, &object) == kResultOk && object != nullptr,
                 "the audio component cannot be created"))
        return;
    auto* component = static_cast<Vst::IComponent*> (object);
    // Initialised with no host context, as is the controller below.
    check (component->initialize (nullptr) == kResultOk, "the audio component does not initialise");
    check (component->getBusCount (Vst::kAudio, Vst::kInput) == 1 && component->getBusCount (Vst::kAudio, Vst::kOutput) == 1,
           "expected one audio input and one audio output bus");

    TUID controllerId {};
    object = nullptr;
    // The && short-circuits, so the controller is created only if the component reported a
    // controller class id.
    if (check (component->getControllerClassId (controllerId) == kResultOk, "no edit controller class")
        && check (factory.createInstance (controllerId, Vst::IEditController_iid, &object) == kResultOk && object != nullptr,
                  "the edit controller cannot be created"))
    {
        auto* controller = static_cast<Vst::IEditController*> (object);
        check (controller->initialize (nullptr) == kResultOk, "the edit controller does not initialise");

        // As hosts do, the two halves are connected; the controller learns the parameters then.
        auto* componentPoint = queryInterface<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        auto* controllerPoint = queryInterface<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        if (check (componentPoint != nullptr && controllerPoint != nullptr, "no connection points"))
        {
            // Both directions are connected before the parameters are read, and disconnected in
            // reverse order afterwards.
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
            checkParameters (*controller);
            controllerPoint->disconnect (componentPoint);
            componentPoint->disconnect (controllerPoint);
        }
        // The references from queryInterface are released even when only one connection point was
        // found.
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controllerPoint != nullptr)
            controllerPoint->release();

        controller->terminate();
        controller->release();
    }

    // The block is processed after the controller has been terminated and released, with the
    // component alone.
    if (auto* processor = queryInterface<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid))
    {
        processOneBlock (*component, *processor);
        processor->release();
    }
    else
    {
        check (false, "the component is no audio processor");
    }

    // terminate comes before release, matching initialize before use.
    component->terminate();
    component->release();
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
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <path to the module .so>\n", argv[0]);
        return 2;
    }

    void* module = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf (stderr, "VST3: %s\n", dlerror());
        return 1;
    }

    using EntryFunction = bool (*) (void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (*) ();
    // All three symbols are looked up before any is used; a missing one is reported as a single
    // failure.
    const auto entry = reinterpret_cast<EntryFunction> (dlsym (module, "ModuleEntry"));
    const auto exit = reinterpret_cast<ExitFunction> (dlsym (module, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (module, "GetPluginFactory"));

    // ModuleEntry runs only if every entry point exists, and ModuleExit runs only after
    // ModuleEntry succeeded.
    if (check (entry != nullptr && exit != nullptr && getFactory != nullptr, "an entry point is missing")
        && check (entry (module), "ModuleEntry failed"))
    {
        // The factory is released before ModuleExit, so no object from the module is alive when it
        // exits.
        if (auto* factory = getFactory(); check (factory != nullptr, "GetPluginFactory returned nothing"))
        {
            checkFactory (*factory);
            factory->release();
        }
        check (exit(), "ModuleExit failed");
    }

    // dlclose runs even when the entry points failed, so the handler check still covers whatever
    // the module installed while loading.
    dlclose (module);
    check (fatalSignalHandlersAreLoaded(), "a signal handler was left pointing into the closed module");
    std::printf ("%s\n", failures == 0 ? "VST3 module: all checks passed" : "VST3 module: checks failed");
    return failures == 0 ? 0 : 1;
}
