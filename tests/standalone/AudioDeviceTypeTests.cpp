#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

namespace
{
// The standalone app's device choice: JACK (which PipeWire also serves) beside ALSA. Both are
// listed whether or not a server or card is there; opening one is the user's choice.
TEST (StandaloneAudioDevices, JackIsOfferedBesideAlsa)
{
    juce::AudioDeviceManager devices;
    juce::StringArray names;
    for (auto* type : devices.getAvailableDeviceTypes())
        names.add (type->getTypeName());

    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ").toStdString();
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ").toStdString();
}
} // namespace
