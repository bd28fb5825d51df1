#include "diagnostics/DiagnosticsEngine.h"
#include "diagnostics/UserFolders.h"
#include "processor/BoundedStateReader.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace Orvane
{
namespace
{
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!"
constexpr int kBlobHeaderBytes = 8;
constexpr int kMaxThemeIndex = 15;
constexpr float kMaxGlowIntensity = 2.0f;
constexpr int kUserPresetIndex = -1;
constexpr juce::int64 kArgbMask = 0xFFFFFFFF;
// A whole state of ours is a few kilobytes; a blob many times that size is not one, and is
// refused before anything reads it.
constexpr int kMaxStateBlobBytes = static_cast<int> (BoundedStateReader::kMaxDocumentBytes);

const juce::Identifier kParameterType { "PARAM" };
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };
const juce::Identifier kNodesType { "EqNodes" };
const juce::Identifier kNodeType { "Node" };
const juce::Identifier kSettingsType { "UserSettings" };

const juce::Identifier kUiThemeIndex { "uiThemeIndex" };
const juce::Identifier kUiGlowArgb { "uiGlowArgb" };
const juce::Identifier kUiOrvaTextArgb { "uiOrvaTextArgb" };
const juce::Identifier kUiLogoArgb { "uiLogoArgb" };
const juce::Identifier kUiGlowIntensity { "uiGlowIntensity" };
const juce::Identifier kUiLogoStyle { "uiLogoStyle" };
const juce::Identifier kActivePresetIdx { "activePresetIdx" };

const juce::Identifier kNodeIdx { "idx" };
const juce::Identifier kNodeActive { "active" };
const juce::Identifier kNodeBypassed { "bypassed" };
const juce::Identifier kNodeTypeValue { "type" };
const juce::Identifier kNodeFreq { "freq" };
const juce::Identifier kNodeGain { "gain" };
const juce::Identifier kNodeQ { "q" };

//==============================================================================
// Reading values. A value that is missing or not a finite number reads as missing, so that
// "nan" or "inf" in a blob can never reach a parameter, a node or the engine.
std::optional<double> readNumber (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return std::nullopt;

    const auto number = value.isString() ? value.toString().trim().getDoubleValue() : static_cast<double> (value);
    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}

double readNumber (const juce::var& value, double fallback)
{
    return readNumber (value).value_or (fallback);
}

// Whole numbers are cut toward zero, as JUCE's own text-to-int reading does.
int readInt (const juce::var& value, int fallback, int minimum, int maximum)
{
    if (const auto number = readNumber (value))
        return static_cast<int> (juce::jlimit (static_cast<double> (minimum), static_cast<double> (maximum), *number));
    return fallback;
}

bool readFlag (const juce::var& value, bool fallback)
{
    if (value.isString() && value.toString().trim().equalsIgnoreCase ("true"))
        return true;
    if (const auto number = readNumber (value))
        return *number != 0.0;
    return fallback;
}

float readFloat (const juce::var& value, float fallback, float minimum, float maximum)
{
    return static_cast<float> (juce::jlimit (static_cast<double> (minimum), static_cast<double> (maximum),
                                             readNumber (value, fallback)));
}

std::optional<juce::uint32> readArgb (const juce::var& value)
{
    if (! readNumber (value).has_value())
        return std::nullopt;

    const auto number = value.isString() ? value.toString().trim().getLargeIntValue() : static_cast<juce::int64> (value);
    return static_cast<juce::uint32> (number & kArgbMask);
}

//==============================================================================
// The user settings record as attributes, one table for writing and reading.
struct SettingsField
{
    const char* name;
    bool Orvane::Settings::*flag;
    int Orvane::Settings::*choice;
    int maxChoice;
    float Orvane::Settings::*decibels;
};

constexpr SettingsField flagField (const char* name, bool Orvane::Settings::*flag) { return { name, flag, nullptr, 0, nullptr }; }
constexpr SettingsField choiceField (const char* name, int Orvane::Settings::*choice, int maxChoice) { return { name, nullptr, choice, maxChoice, nullptr }; }
constexpr SettingsField decibelField (const char* name, float Orvane::Settings::*decibels) { return { name, nullptr, nullptr, 0, decibels }; }

constexpr SettingsField kSettingsFields[] = {
    flagField ("hoverGuidancePopouts", &Orvane::Settings::hoverGuidancePopouts),
    flagField ("outputPeakTrace", &Orvane::Settings::outputPeakTrace),
    flagField ("liveInputSpectrum", &Orvane::Settings::liveInputSpectrum),
    flagField ("processedOutputSpectrum", &Orvane::Settings::processedOutputSpectrum),
    flagField ("suppressionCurtain", &Orvane::Settings::suppressionCurtain),
    flagField ("sub500AdaptiveFocus", &Orvane::Settings::sub500AdaptiveFocus),
    flagField ("notchAuditionInvert", &Orvane::Settings::notchAuditionInvert),
    flagField ("precisionScrollQ", &Orvane::Settings::precisionScrollQ),
    choiceField ("auditionBlend", &Orvane::Settings::auditionBlend, Orvane::kMaxSettingsMode),
    choiceField ("ballistics", &Orvane::Settings::ballistics, Orvane::kMaxSettingsMode),
    choiceField ("visualLoad", &Orvane::Settings::visualLoad, Orvane::kMaxSettingsMode),
    decibelField ("adaptiveCeilingDb", &Orvane::Settings::adaptiveCeilingDb),
    choiceField ("fontIndex", &Orvane::Settings::fontIndex, Orvane::kMaxFontIndex),
    choiceField ("depthOverdrive", &Orvane::Settings::depthOverdrive, Orvane::kMaxSettingsMode),
    choiceField ("mixTelemetry", &Orvane::Settings::mixTelemetry, Orvane::kMaxSettingsMode),
};

juce::ValueTree makeSettingsTree (const Orvane::Settings& settings)
{
    juce::ValueTree tree (kSettingsType);
    for (const auto& field : kSettingsFields)
    {
        const juce::Identifier name (field.name);
        if (field.flag != nullptr)
            tree.setProperty (name, settings.*field.flag, nullptr);
        else if (field.choice != nullptr)
            tree.setProperty (name, settings.*field.choice, nullptr);
        else
            tree.setProperty (name, static_cast<double> (settings.*field.decibels), nullptr);
    }
    return tree;
}

Orvane::Settings readSettingsTree (const juce::ValueTree& tree)
{
    Orvane::Settings settings;
    for (const auto& field : kSettingsFields)
    {
        const auto& value = tree.getProperty (juce::Identifier (field.name));
        if (field.flag != nullptr)
            settings.*field.flag = readFlag (value, settings.*field.flag);
        else if (field.choice != nullptr)
            settings.*field.choice = readInt (value, settings.*field.choice, 0, field.maxChoice);
        else
            settings.*field.decibels = readFloat (value, settings.*field.decibels, Orvane::kMinAdaptiveCeilingDb,
                                                  Orvane::kMaxAdaptiveCeilingDb);
    }
    return settings;
}

// The kinds of element a saved state or a user preset file holds, as the reader keeps them.
// Everything else in a document is skipped unnamed.
struct StateDocumentKinds
{
    using Kind = BoundedStateReader::ElementKind;
    using TagMatch = BoundedStateReader::TagMatch;

    static std::vector<juce::Identifier> settingsNames()
    {
        std::vector<juce::Identifier> names;
        for (const auto& field : kSettingsFields)
            names.emplace_back (field.name);
        return names;
    }

    Kind parameter { kParameterType, TagMatch::exact, { kIdProperty, kValueProperty }, {} };
    // A child of the node list is read as a node whatever its tag.
    Kind node { kNodeType, TagMatch::anyTag, { kNodeIdx, kNodeActive, kNodeBypassed, kNodeTypeValue, kNodeFreq, kNodeGain, kNodeQ }, {} };
    Kind nodes { kNodesType, TagMatch::exact, {}, { &node } };
    Kind userSettings { kSettingsType, TagMatch::exact, settingsNames(), {} };
    Kind root { OrvaneAudioProcessor::kStateType,
                TagMatch::ignoringCase,
                { kUiThemeIndex, kUiGlowArgb, kUiOrvaTextArgb, kUiLogoArgb, kUiGlowIntensity, kUiLogoStyle, kActivePresetIdx },
                { &parameter, &nodes, &userSettings } };
};

const BoundedStateReader::ElementKind& stateDocumentKind()
{
    static const StateDocumentKinds kinds;
    return kinds.root;
}

juce::ValueTree parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kBlobHeaderBytes || sizeInBytes > kMaxStateBlobBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kStateMagic)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return {};

    // The length field may claim more than the blob holds, and so take in the terminator.
    auto textBytes = static_cast<size_t> (juce::jmin (length, sizeInBytes - kBlobHeaderBytes));
    while (textBytes > 0 && bytes[kBlobHeaderBytes + textBytes - 1] == '\0')
        --textBytes;
    return OrvaneAudioProcessor::readStateDocument (bytes + kBlobHeaderBytes, textBytes);
}

void writeInterfaceAttributes (juce::ValueTree& state, const Orvane::InterfaceLook& look, int activePresetIdx)
{
    state.setProperty (kUiThemeIndex, look.getThemeIndex(), nullptr);
    state.setProperty (kUiGlowArgb, static_cast<juce::int64> (look.getGlowArgb()), nullptr);
    state.setProperty (kUiOrvaTextArgb, static_cast<juce::int64> (look.getOrvaTextArgb()), nullptr);
    state.setProperty (kUiLogoArgb, static_cast<juce::int64> (look.getLogoArgb()), nullptr);
    state.setProperty (kUiGlowIntensity, static_cast<double> (look.getGlowIntensity()), nullptr);
    state.setProperty (kUiLogoStyle, look.getLogoStyle(), nullptr);
    state.setProperty (kActivePresetIdx, activePresetIdx, nullptr);
}

// The look's attributes of a loaded state; a missing or unreadable one keeps its value.
void readInterfaceAttributes (const juce::ValueTree& loaded, Orvane::InterfaceLook& look)
{
    look.setThemeIndex (readInt (loaded.getProperty (kUiThemeIndex), look.getThemeIndex(), 0, kMaxThemeIndex));
    if (const auto argb = readArgb (loaded.getProperty (kUiGlowArgb)))
        look.setGlowArgb (*argb);
    if (const auto argb = readArgb (loaded.getProperty (kUiOrvaTextArgb)))
        look.setOrvaTextArgb (*argb);
    if (const auto argb = readArgb (loaded.getProperty (kUiLogoArgb)))
        look.setLogoArgb (*argb);
    look.setGlowIntensity (readFloat (loaded.getProperty (kUiGlowIntensity), look.getGlowIntensity(), 0.0f, kMaxGlowIntensity));
    if (const auto style = readNumber (loaded.getProperty (kUiLogoStyle)))
        look.setLogoStyle (*style > 0.0 ? 1 : 0);
}
} // namespace

//==============================================================================
juce::ValueTree OrvaneAudioProcessor::readStateDocument (const char* utf8Text, size_t numBytes)
{
    return BoundedStateReader::read (utf8Text, numBytes, stateDocumentKind());
}

juce::ValueTree OrvaneAudioProcessor::copyKnownParameters (const juce::ValueTree& loaded) const
{
    juce::ValueTree state (kStateType);

    // The last PARAM that names a parameter wins, as the parameter tree would apply them. One
    // pass finds it, so a document with thousands of children costs no more than reading it.
    const auto knownId = [this] (const juce::ValueTree& child) {
        const auto id = child.getProperty (kIdProperty).toString();
        return child.hasType (kParameterType) && apvts.getParameter (id) != nullptr ? id : juce::String();
    };

    std::map<juce::String, int> lastChildOf;
    for (int i = 0; i < loaded.getNumChildren(); ++i)
        if (const auto id = knownId (loaded.getChild (i)); id.isNotEmpty())
            lastChildOf[id] = i;

    // Each PARAM holds the value its parameter will be in use with, so that the tree, and every
    // state, undo entry and preset taken from it, never keeps text that came in or a value the
    // parameter does not hold.
    const auto appendParameter = [&state] (const juce::String& id, float value) {
        juce::ValueTree clean (kParameterType);
        clean.setProperty (kIdProperty, id, nullptr);
        clean.setProperty (kValueProperty, value, nullptr);
        state.appendChild (clean, nullptr);
    };

    for (int i = 0; i < loaded.getNumChildren(); ++i)
    {
        const auto child = loaded.getChild (i);
        const auto id = knownId (child);
        if (id.isEmpty() || lastChildOf[id] != i)
            continue;

        // A value that is missing or not a finite number gives the default; any other is
        // clamped to the range and put on the parameter's steps, as setting it would.
        const auto& parameter = *apvts.getParameter (id);
        const auto loadedValue = readNumber (child.getProperty (kValueProperty));
        const auto& range = parameter.getNormalisableRange();
        const auto normalised = loadedValue.has_value()
                                  ? parameter.convertTo0to1 (static_cast<float> (juce::jlimit (static_cast<double> (range.start),
                                                                                               static_cast<double> (range.end),
                                                                                               *loadedValue)))
                                  : parameter.getDefaultValue();
        appendParameter (id, parameter.convertFrom0to1 (normalised));
    }

    // A parameter the document does not name keeps the value it has now, as the parameter
    // tree's replaceState would leave it; written out, so the tree never lacks a value.
    for (const auto& spec : Orvane::kParameterTable)
        if (lastChildOf.count (spec.id) == 0)
            appendParameter (spec.id, apvts.getRawParameterValue (spec.id)->load());
    return state;
}

//==============================================================================
void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The lock is held while the state is taken, not while its copy is written out.
    auto state = [this] {
        const auto lock = lockState();
        auto copy = apvts.copyState();
        writeInterfaceAttributes (copy, look, activePresetIdx);
        serializeNodesToValueTree (copy, eqNodes);
        copy.removeChild (copy.getChildWithName (kSettingsType), nullptr);
        copy.appendChild (makeSettingsTree (settings), nullptr);
        return copy;
    }();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Read before the lock: the reader touches nothing of the plug-in's, and a refused
    // document then never holds up the window.
    const auto loaded = parseStateBlob (data, sizeInBytes);
    if (! loaded.isValid())
    {
        // The host gets no answer, so the trail is the only sign that a load was refused.
        Orvane::DiagnosticsEngine::getInstance().logBreadcrumb ("State blob refused (" + juce::String (sizeInBytes) + " bytes)");
        return;
    }

    // Nothing can be refused from here on. The reader kept only what this system knows, so
    // nothing foreign rides along into every undo entry and preset.
    // One PARAM per known parameter, in the document's order; a value that is missing or not
    // finite takes the parameter's default from the tree.
    const auto lock = lockState();
    auto state = copyKnownParameters (loaded);

    readInterfaceAttributes (loaded, look);
    activePresetIdx = readInt (loaded.getProperty (kActivePresetIdx), activePresetIdx, kUserPresetIndex, kInitProgram);
    writeInterfaceAttributes (state, look, activePresetIdx);

    Orvane::EqNodeArray nodes;
    const auto hasNodes = deserializeNodesFromValueTree (loaded, nodes);
    if (hasNodes)
        serializeNodesToValueTree (state, nodes);

    const auto settingsTree = loaded.getChildWithName (kSettingsType);
    const auto loadedSettings = readSettingsTree (settingsTree);
    if (settingsTree.isValid())
        state.appendChild (makeSettingsTree (loadedSettings), nullptr);

    apvts.replaceState (state);
    settleSwitchParameters();

    if (hasNodes)
        applyLoadedNodes (nodes);
    else
        resetNodesFromCoreApvts();

    if (settingsTree.isValid())
        setSettings (loadedSettings);

    resetUndoHistory();
    noteHostChange();
}

//==============================================================================
void OrvaneAudioProcessor::serializeNodesToValueTree (juce::ValueTree& state, const Orvane::EqNodeArray& nodes)
{
    state.removeChild (state.getChildWithName (kNodesType), nullptr);

    juce::ValueTree list (kNodesType);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];
        juce::ValueTree element (kNodeType);
        element.setProperty (kNodeIdx, static_cast<int> (i), nullptr);
        element.setProperty (kNodeActive, node.active, nullptr);
        element.setProperty (kNodeBypassed, node.bypassed, nullptr);
        element.setProperty (kNodeTypeValue, static_cast<int> (node.type), nullptr);
        element.setProperty (kNodeFreq, static_cast<double> (node.freq), nullptr);
        element.setProperty (kNodeGain, static_cast<double> (node.gain), nullptr);
        element.setProperty (kNodeQ, static_cast<double> (node.q), nullptr);
        list.appendChild (element, nullptr);
    }
    state.appendChild (list, nullptr);
}

bool OrvaneAudioProcessor::deserializeNodesFromValueTree (const juce::ValueTree& state, Orvane::EqNodeArray& nodes)
{
    const auto list = state.getChildWithName (kNodesType);
    if (! list.isValid())
        return false;

    const Orvane::EqTargetNode defaults;
    nodes.fill (defaults);

    // A later element for the same slot overwrites an earlier one.
    for (const auto& element : list)
    {
        const auto index = readInt (element.getProperty (kNodeIdx), -1, -1, Orvane::kNumEqNodes);
        if (index < 0 || index >= Orvane::kNumEqNodes)
            continue;

        auto& node = nodes[static_cast<size_t> (index)];
        node.active = readFlag (element.getProperty (kNodeActive), false);
        node.bypassed = readFlag (element.getProperty (kNodeBypassed), false);
        node.solo = false;
        node.type = static_cast<Orvane::EqNodeType> (readInt (element.getProperty (kNodeTypeValue), static_cast<int> (defaults.type),
                                                              static_cast<int> (Orvane::EqNodeType::lowCut),
                                                              static_cast<int> (Orvane::EqNodeType::highShelf)));
        node.freq = readFloat (element.getProperty (kNodeFreq), defaults.freq, Orvane::kMinNodeHz, Orvane::kMaxNodeHz);
        node.gain = readFloat (element.getProperty (kNodeGain), defaults.gain, -Orvane::kMaxNodeGainDb, Orvane::kMaxNodeGainDb);
        node.q = readFloat (element.getProperty (kNodeQ), defaults.q, Orvane::kMinNodeQ, Orvane::kMaxNodeQ);
    }
    return true;
}

//==============================================================================
juce::File OrvaneAudioProcessor::getUserPresetsDirectory() const
{
    const auto music = Orvane::UserFolders::musicFolder();
    if (music == juce::File())
        return {};

    const auto folder = music.getChildFile ("QuenmarkAudio")
                            .getChildFile ("Orvane")
                            .getChildFile ("UserPresets");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace Orvane
