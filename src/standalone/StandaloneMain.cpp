// The standalone app's entry point. JUCE's standalone application does the real work; this
// answers --help on the terminal and refuses to start without a display, with a message and a
// non-zero exit status instead of a crash while the window is created, keeps JACK from printing
// its search for a server at every start, and says in one line when the audio device could not
// be opened.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Defined by JUCE's standalone client: creates its standalone application.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kNeedsGraphicalSession = "The window needs a graphical session (X11, or XWayland under Wayland).";

void printUsage (std::FILE* stream, const char* program)
{
    std::fprintf (stream,
                  "Usage: %s [--help]\n"
                  "\n"
                  "Orvane, a real-time stereo resonance suppressor, as a standalone app.\n"
                  "\n"
                  "Opens the app's window; audio runs through the device chosen under\n"
                  "Options > Audio/MIDI Settings: JACK (also served by PipeWire) or ALSA.\n"
                  "The device set-up, the last state and the window position are kept in\n"
                  "~/.config/Orvane.settings.\n"
                  "\n"
                  "Options:\n"
                  "  -h, --help    print this help and exit\n"
                  "\n"
                  "%s\n",
                  program, kNeedsGraphicalSession);
}

// JUCE draws through X11; without a reachable X server its window creation would crash.
bool canOpenDisplay()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}
// JUCE lists JACK's devices at every start by opening a client; when no JACK server runs, libjack
// reports each step of the failed connection through its error and info callbacks, which print
// twenty lines to stderr by default. JUCE loads libjack by name at run time, so the same names
// give this process the same library, whose callbacks are set before JUCE first calls it. What
// the user must know still reaches them: a device that fails to open in the audio settings is
// reported there, one that fails at start is reported below, and once JUCE has a JACK client it
// sets callbacks of its own.
void ignoreJackMessage (const char*) {}

void quietenJackServerSearch()
{
    void* jack = dlopen ("libjack.so.0", RTLD_LAZY);
    if (jack == nullptr)
        jack = dlopen ("libjack.so", RTLD_LAZY);
    if (jack == nullptr)
        return;

    using SetMessageFunction = void (*) (void (*) (const char*));
    for (const char* setter : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetMessageFunction> (dlsym (jack, setter)))
            set (&ignoreJackMessage);
    // The library stays loaded: the callbacks must outlive every use JUCE makes of it.
}

const char* gProgram = "orvane";

// JUCE's standalone application opens the device kept in its settings file, falls back to the
// default device when that fails, and says nothing either way.
void reportAudioDeviceNotOpened()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return;

    auto& devices = holder->deviceManager;
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr)
    {
        std::fprintf (stderr, "%s: no audio device could be opened; choose one under Options > Audio/MIDI Settings.\n", gProgram);
        return;
    }

    const auto saved = holder->settings != nullptr ? holder->settings->getXmlValue ("audioSetup") : nullptr;
    if (saved == nullptr)
        return;
    const auto savedType = saved->getStringAttribute ("deviceType");
    const auto savedOutput = saved->getStringAttribute ("audioOutputDeviceName");
    const bool otherType = savedType.isNotEmpty() && savedType != devices.getCurrentAudioDeviceType();
    const bool otherOutput = savedOutput.isNotEmpty() && savedOutput != device->getName();
    if (otherType || otherOutput)
        std::fprintf (stderr, "%s: the audio device chosen before (%s %s) could not be opened; audio runs through %s %s instead.\n",
                      gProgram, savedType.toRawUTF8(), savedOutput.toRawUTF8(),
                      devices.getCurrentAudioDeviceType().toRawUTF8(), device->getName().toRawUTF8());
}

// JUCE's standalone application, with the device report queued to run once its start-up (which
// opens the audio device) is done and its message loop runs.
juce::JUCEApplicationBase* createApplication()
{
    auto* application = juce_CreateApplication();
    juce::MessageManager::callAsync (&reportAudioDeviceNotOpened);
    return application;
}
} // namespace

extern "C" int main (int argc, char* argv[])
{
    const char* program = argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0] : "orvane";
    if (const char* slash = std::strrchr (program, '/'); slash != nullptr && slash[1] != '\0')
        program = slash + 1;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            printUsage (stdout, program);
            return EXIT_SUCCESS;
        }

        std::fprintf (stderr, "%s: unknown argument '%s'\n\n", program, argv[i]);
        printUsage (stderr, program);
        return kExitUsage;
    }

    if (! canOpenDisplay())
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == '\0')
            std::fprintf (stderr, "%s: no display: DISPLAY is not set. %s\n", program, kNeedsGraphicalSession);
        else
            std::fprintf (stderr, "%s: cannot open the display '%s'. %s\n", program, display, kNeedsGraphicalSession);
        return kExitFailure;
    }

    gProgram = program;
    quietenJackServerSearch();
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
