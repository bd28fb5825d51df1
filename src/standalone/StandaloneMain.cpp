// The standalone app's entry point. JUCE's standalone application does the real work; this
// answers --help on the terminal and refuses to start without a display, with a message and a
// non-zero exit status instead of a crash while the window is created, and keeps JACK from
// printing its search for a server at every start.

#include <juce_gui_basics/juce_gui_basics.h>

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
// the user must know still reaches them: a device that fails to open is reported by JUCE's audio
// settings, and once JUCE has a JACK client it sets callbacks of its own.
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

    quietenJackServerSearch();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
