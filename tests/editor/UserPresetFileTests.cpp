/*
 * Tests the user-preset file layer: turning typed names into file names, then writing, reading,
 * deleting and listing preset files in the fixture's folder. The fixture's observe() records
 * parameter values, EQ nodes, the active preset and undo depth, so a refused read can be shown to
 * change nothing. Reads are tried against damaged text, files over the size limit, directories, a
 * pipe, a link to a device, links that leave the folder, and a table of documents read on a small
 * stack. DocumentShape measures what the plug-in itself writes and checks it against
 * BoundedStateReader's limits with fourfold room. POSIX mkfifo and symlink make the tests
 * POSIX-only.
 */
#include "EditorTestSupport.h"

#include "editor/UserPresetFiles.h"
#include "processor/BoundedStateReader.h"
#include "processor/EqNodeLimits.h"
#include "support/HostileDocuments.h"

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orvane;
using Orvane::BoundedStateReader;

namespace
{
using namespace OrvaneEditorTest;

TEST (PresetFileName, KeepsOnlyTheAllowedCharactersTrimmedAndShort)
{
    const juce::String sixty = "abcdefghij0123456789ABCDEFGHIJ abcdefghij0123456789ABCDEFGHI";
    // 60 characters, so the cut to the 48-character limit is visible in the third case.
    ASSERT_EQ (sixty.length(), 60);

    const struct
    {
        // In the first case the slash, colon and "!" go but spaces stay, leaving two spaces
        // between Bright and Mix. In the fourth, 47 a's plus "  tail" are cut to 48 characters,
        // ending in a space that is then trimmed, so trimming comes after the cut. The dots and
        // slashes in a path vanish, and so do the bytes after "Caf" and control characters.
        juce::String typed, expected;
    } cases[] = {
        { "  Bright / Mix: Wide!  ", "Bright  Mix Wide" },
        { "Keep_these-(1) 2", "Keep_these-(1) 2" },
        { sixty, sixty.substring (0, 48) },
        { juce::String::repeatedString ("a", 47) + "  tail", juce::String::repeatedString ("a", 47) },
        { "****", "" },
        { "   ", "" },
        { "../../.config/evil", "configevil" },
        { "/etc/passwd", "etcpasswd" },
        { "Caf\xc3\xa9 Noir", "Caf Noir" },
        { "tab\tand\nline", "tabandline" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Orvane::Ui::sanitizePresetFilename (c.typed), c.expected) << c.typed;
}

struct UserPresetFileTest : PresetTest
{
    // Changes three parameters and replaces node 7 with a bypassed bell, so a round trip also
    // covers a node's bypass flag.
    void makeDistinctState()
    {
        setParameter (Orvane::Param::depth, 1.37f);
        setParameter (Orvane::Param::attackMs, 23.0f);
        setParameter (Orvane::Param::bell1Gain, -7.5f);
        auto nodes = processor->getEqNodes();
        nodes[7] = OrvaneTest::makeNode (Orvane::EqNodeType::bell, 3210.0f, 4.5f, 2.5f);
        nodes[7].bypassed = true;
        processor->applyLoadedNodes (nodes);
    }

    // Everything a load could change, for checking that a refused one changed nothing.
    struct Observed
    {
        std::vector<float> values;
        Orvane::EqNodeArray nodes;
        int program;
        size_t undoEntries;
        // Nodes are compared with sameNodes, and the rest field by field.
        bool operator== (const Observed& other) const
        {
            return values == other.values && OrvaneTest::sameNodes (nodes, other.nodes) && program == other.program
                && undoEntries == other.undoEntries;
        }
    };

    Observed observe() const
    {
        // The active preset index and the undo history length are read through ProcessorAccess.
        Observed o { {}, processor->getEqNodes(), ProcessorAccess::activePresetIdx (*processor), ProcessorAccess::undoHistory (*processor).size() };
        for (auto* parameter : processor->getParameters())
            o.values.push_back (parameter->getValue());
        return o;
    }

    juce::String documentWith (const juce::String& root, const juce::String& children) const
    {
        // Uses "\n" line ends; the reader must accept them, although the writer uses "\r\n".
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + children + "</" + root + ">\n";
    }
};

TEST_F (UserPresetFileTest, ASavedPresetLoadsBackParametersAndNodes)
{
    makeDistinctState();
    const auto savedValues = observe().values;
    const auto savedNodes = processor->getEqNodes();
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "My Orva Preset"));

    processor->applyStudioPreset (2);
    // Loads a factory preset and commits, so the undo history has a fixed length before the user
    // preset load.
    processor->commitUndoPoint();
    const auto entriesBefore = ProcessorAccess::undoHistory (*processor).size();

    // The file was saved as "My Orva Preset"; the shown upper-case name finds it because the match
    // ignores letter case.
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "MY ORVA PRESET"));
    EXPECT_EQ (observe().values, savedValues);
    EXPECT_TRUE (OrvaneTest::sameNodes (processor->getEqNodes(), savedNodes));
    EXPECT_TRUE (OrvaneTest::sameNodes (processor->getPublishedNodes(), savedNodes));
    EXPECT_EQ (processor->getCurrentProgram(), -1);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entriesBefore + 1);
    // A single new entry, and the undo index points at it: with 5 entries before there are 6, and
    // the index is 5.
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), static_cast<int> (entriesBefore));

    // Loading the same preset again changes nothing and so adds no undo entry.
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "my orva preset"));
    // The second load of the same preset changes no value, so no undo entry is added.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entriesBefore + 1);

    // The EQ follower must not pull the loaded core nodes back to older parameter values.
    OrvaneTest::runMessageLoopFor (80);
    EXPECT_TRUE (OrvaneTest::sameNodes (processor->getEqNodes(), savedNodes));
}

TEST_F (UserPresetFileTest, TheFileIsTheParameterTreeWithNameAndNodes)
{
    makeDistinctState();
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "  Bright / Mix: Wide!  "));

    const auto file = presetFile ("Bright  Mix Wide.orvapreset");
    ASSERT_TRUE (file.existsAsFile());
    // A recursive search finds only the preset, so no second file or folder is left beside it.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OrvaneState");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Bright  Mix Wide");

    int parameters = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++parameters;
        if (child->getStringAttribute ("id") == "depth")
        {
            EXPECT_NEAR (child->getDoubleAttribute ("value"), 1.37, 1.0e-4);
        }
    }
    // One PARAM element for each parameter of the processor.
    EXPECT_EQ (parameters, OrvaneAudioProcessor::kNumParameters);

    const auto* nodes = xml->getChildByName ("EqNodes");
    ASSERT_NE (nodes, nullptr);
    // Every node is written, and child 7 is node 7 with its bypass flag and frequency.
    ASSERT_EQ (nodes->getNumChildElements(), Orvane::kNumEqNodes);
    const auto* seventh = nodes->getChildElement (7);
    EXPECT_EQ (seventh->getIntAttribute ("idx"), 7);
    EXPECT_TRUE (seventh->getBoolAttribute ("bypassed"));
    EXPECT_NEAR (seventh->getDoubleAttribute ("freq"), 3210.0, 0.01);
}

TEST_F (UserPresetFileTest, ANameIsOneFileWhateverItsLetterCase)
{
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "My Orva Preset"));
    setParameter (Orvane::Param::depth, 0.6f);
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "My Orva Preset"));
    // The save dialog offers the menu's upper-cased name for a selected preset.
    setParameter (Orvane::Param::depth, 0.8f);
    // Saving "MY ORVA PRESET" overwrites the existing file rather than making a new one.
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "MY ORVA PRESET"));

    const auto files = Orvane::Ui::findUserPresetFiles (folder);
    ASSERT_EQ (files.size(), 1);
    // The file keeps the letter case of its first save.
    EXPECT_EQ (files[0].getFileName(), "My Orva Preset.orvapreset");

    setParameter (Orvane::Param::depth, 0.1f);
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "MY ORVA PRESET"));
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.8f, 1.0e-4f);
}

TEST_F (UserPresetFileTest, NamesThatLeaveNothingSaveNothing)
{
    for (const auto* name : { "****", "   ", "", "../..", "/" })
        EXPECT_FALSE (Orvane::Ui::writeUserPresetFile (*processor, name)) << name;
    EXPECT_TRUE (Orvane::Ui::findUserPresetFiles (folder).isEmpty());

    // Whatever the name, the file lands directly in the folder.
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "../../outside"));
    EXPECT_TRUE (presetFile ("outside.orvapreset").existsAsFile());
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("outside.orvapreset").exists());
}

TEST_F (UserPresetFileTest, AFailedWriteReportsFailure)
{
    // A folder where the preset file would go cannot be replaced by it.
    ASSERT_TRUE (presetFile ("Blocked.orvapreset").createDirectory());
    // A directory stands where the file would go, so the write fails and the directory is left as
    // it was.
    EXPECT_FALSE (Orvane::Ui::writeUserPresetFile (*processor, "Blocked"));
    EXPECT_TRUE (presetFile ("Blocked.orvapreset").isDirectory());
}

TEST_F (UserPresetFileTest, PowerBypassIsNeverLoaded)
{
    for (const auto savedPower : { 0.0f, 1.0f })
    {
        setParameter (Orvane::Param::hostBypass, savedPower);
        ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Power"));

        setParameter (Orvane::Param::hostBypass, 1.0f - savedPower);
        ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "POWER"));
        // Both saved states, 0 and 1, are tried; after each load hostBypass keeps the value set
        // after saving.
        EXPECT_EQ (plain (Orvane::Param::hostBypass), 1.0f - savedPower);
    }
}

TEST_F (UserPresetFileTest, APresetWithoutNodesRebuildsThemFromTheEqParameters)
{
    makeDistinctState();
    // Holds no EqNodes element and sets only bell1's frequency and gain.
    writePreset ("No Nodes.orvapreset",
                 documentWith ("OrvaneState", "<PARAM id=\"bell1Freq\" value=\"1500\"/><PARAM id=\"bell1Gain\" value=\"6\"/>"));

    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "NO NODES"));
    // Node 1 is rebuilt from the bell1 parameters.
    EXPECT_NEAR (processor->getEqNodes()[1].freq, 1500.0f, 0.5f);
    EXPECT_NEAR (processor->getEqNodes()[1].gain, 6.0f, 1.0e-3f);
    for (int i = 0; i < OrvaneAudioProcessor::kNumCoreNodes; ++i)
        EXPECT_TRUE (processor->getEqNodes()[static_cast<size_t> (i)].active) << i;
    // Only the first kNumCoreNodes nodes are active after a rebuild from parameters.
    for (int i = OrvaneAudioProcessor::kNumCoreNodes; i < Orvane::kNumEqNodes; ++i)
        EXPECT_FALSE (processor->getEqNodes()[static_cast<size_t> (i)].active) << i;
}

TEST_F (UserPresetFileTest, TheRootIsMatchedWithoutLetterCaseAndSoIsTheExtension)
{
    // Both the root tag and the extension are written in lower or upper case only, and neither
    // stops the load.
    writePreset ("Lower.ORVAPRESET", documentWith ("orvanestate", "<PARAM id=\"depth\" value=\"0.42\"/>"));
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "LOWER"));
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.42f, 1.0e-4f);
}

TEST_F (UserPresetFileTest, NonFiniteAndUnknownValuesNeverReachTheParameters)
{
    setParameter (Orvane::Param::depth, 1.5f);
    writePreset ("Damaged.orvapreset",
                 documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"nan\"/><PARAM id=\"mix\" value=\"1e999\"/>"
                                              "<PARAM id=\"attackMs\" value=\"-inf\"/><PARAM id=\"sharpness\" value=\"1e9\"/>"
                                              "<PARAM id=\"noSuchParameter\" value=\"3\"/>"));

    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "DAMAGED"));
    for (auto* parameter : processor->getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (32);

    // A value that is not a number reads as missing: the parameter's default.
    auto* depth = processor->getValueTreeState().getParameter ("depth");
    // depth was 1.5 before, so landing on the default proves the "nan" text was not ignored but
    // read as missing.
    EXPECT_FLOAT_EQ (depth->getValue(), depth->getDefaultValue());
    // Out of range is clamped.
    EXPECT_FLOAT_EQ (processor->getValueTreeState().getParameter ("sharpness")->getValue(), 1.0f);
    // An unknown id adds nothing to the parameter state tree.
    EXPECT_FALSE (processor->getValueTreeState().copyState().getChildWithProperty ("id", "noSuchParameter").isValid());
}

TEST_F (UserPresetFileTest, RefusedFilesChangeNothing)
{
    makeDistinctState();
    processor->commitUndoPoint();

    const auto valid = documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"10\"/>");
    // The padding alone is kMaxUserPresetFileBytes of spaces, so the file is over the size limit
    // even though its XML is valid.
    auto huge = valid.replace ("<PARAM", juce::String::repeatedString (" ", static_cast<int> (Orvane::Ui::kMaxUserPresetFileBytes)) + "<PARAM");

    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "Other Root", documentWith ("SomethingElse", "<PARAM id=\"depth\" value=\"10\"/>") },
        { "Not Xml", "depth = 10" },
        { "Empty", "" },
        { "Cut Off", valid.substring (0, valid.indexOf ("value")) },
        { "Entities", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><OrvaneState><PARAM id=\"depth\" value=\"10\"/></OrvaneState>" },
        { "Deep", documentWith ("OrvaneState", juce::String::repeatedString ("<a>", 40) + juce::String::repeatedString ("</a>", 40)) },
        { "Huge", huge },
    };

    for (const auto& c : cases)
        writePreset (juce::String (c.name) + ".orvapreset", c.text);

    // Bytes that are not UTF-8 text.
    const char binary[] = { '<', 'O', 'r', 'v', '>', static_cast<char> (0xff), static_cast<char> (0xfe), '<', '/', 'O', '>' };
    ASSERT_TRUE (presetFile ("Binary.orvapreset").replaceWithData (binary, sizeof (binary)));
    ASSERT_TRUE (presetFile ("Folder.orvapreset").createDirectory());

    // Things that are no files: reading a pipe or a device would hang or never end.
    ASSERT_EQ (mkfifo (presetFile ("Pipe.orvapreset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presetFile ("Zero.orvapreset"), true));

    const auto before = observe();
    // "MISSING" has no file, and the empty name matches none.
    for (const auto* name : { "OTHER ROOT", "NOT XML", "EMPTY", "CUT OFF", "ENTITIES", "DEEP", "HUGE", "BINARY", "FOLDER",
                              "PIPE", "ZERO", "MISSING", "" })
    {
        EXPECT_FALSE (Orvane::Ui::readUserPresetFile (*processor, name)) << name;
        EXPECT_TRUE (observe() == before) << name;
    }
}

// The state table through the preset reader, each document as large as a preset file may be,
// read on a thread with a small stack.
TEST_F (UserPresetFileTest, HostileFilesAreRefusedOrReadWithinTheLimitsOnASmallStack)
{
    makeDistinctState();
    processor->commitUndoPoint();
    // Each document in the table is as large as a preset file may be.
    const auto table = OrvaneTest::hostileDocuments (static_cast<std::size_t> (Orvane::Ui::kMaxUserPresetFileBytes));

    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& document = table[i];
        SCOPED_TRACE (document.what);
        const auto file = presetFile ("Hostile " + juce::String (static_cast<int> (i)) + ".orvapreset");
        // Raw bytes are written, so documents that are not valid text reach the reader as they
        // are.
        ASSERT_TRUE (file.replaceWithData (document.text.data(), document.text.size()));
        const auto before = observe();
        const auto depthBefore = plain (Orvane::Param::depth);

        bool loaded = false;
        // This overload reads a given file, not a shown name.
        OrvaneTest::runOnSmallStack ([&] { loaded = Orvane::Ui::readUserPresetFile (*processor, file); });

        EXPECT_EQ (loaded, document.readable);
        // Depth must stay as it was even for documents that read.
        EXPECT_EQ (plain (Orvane::Param::depth), depthBefore);
        if (! document.readable)
            EXPECT_TRUE (observe() == before);
    }
}

// A preset saved after loading one with values no parameter can hold holds the values in use.
TEST_F (UserPresetFileTest, APresetSavedAfterADamagedOneHoldsTheValuesInUse)
{
    setParameter (Orvane::Param::depth, 2.0f);
    setParameter (Orvane::Param::sharpness, 0.5f);
    // The edit ends with an undo point, which writes the values into the parameter tree.
    processor->commitUndoPoint();
    writePreset ("Damaged.orvapreset",
                 documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"1e30\"/><PARAM id=\"sharpness\" value=\"nan\"/>"));
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "DAMAGED"));
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Clean"));

    const auto xml = juce::parseXML (presetFile ("Clean.orvapreset"));
    ASSERT_NE (xml, nullptr);
    for (const auto* id : { "depth", "sharpness" })
    {
        const auto* element = xml->getChildByAttribute ("id", id);
        ASSERT_NE (element, nullptr) << id;
        ASSERT_TRUE (element->hasAttribute ("value")) << id;
        // Each written value equals what the parameter holds after the damaged load, not the
        // damaged text.
        EXPECT_EQ (static_cast<float> (element->getDoubleAttribute ("value")), plain (id)) << id;
    }
    EXPECT_EQ (plain (Orvane::Param::depth), 2.0f);
    EXPECT_EQ (plain (Orvane::Param::sharpness), 0.5f);
}

// The shape of a document the plug-in wrote, measured from JUCE's own reading of it.
struct DocumentShape
{
    // bytes is the document's total size. elements counts every element. The rest are maxima over
    // all elements: nesting depth from 1 at the root, attributes on one element, and the longest
    // tag or attribute name and attribute value in UTF-8 bytes.
    std::size_t bytes = 0, elements = 0, depth = 0, attributes = 0, nameBytes = 0, valueBytes = 0;

    void measure (const juce::XmlElement& element, std::size_t level)
    {
        ++elements;
        depth = std::max (depth, level);
        nameBytes = std::max (nameBytes, element.getTagName().getNumBytesAsUTF8());
        attributes = std::max (attributes, static_cast<std::size_t> (element.getNumAttributes()));
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            nameBytes = std::max (nameBytes, element.getAttributeName (i).getNumBytesAsUTF8());
            valueBytes = std::max (valueBytes, element.getAttributeValue (i).getNumBytesAsUTF8());
        }
        for (const auto* child : element.getChildIterator())
            measure (*child, level + 1);
    }

    // Text that does not parse keeps only the byte count, which the test's check that elements is
    // above 0 catches.
    explicit DocumentShape (const juce::String& text) : bytes (text.getNumBytesAsUTF8())
    {
        const auto xml = juce::parseXML (text);
        if (xml != nullptr)
            measure (*xml, 1);
    }
};

// The largest document the plug-in writes is a preset saved after a state load, which carries
// the state's look attributes and settings along with its own name, every parameter and the
// twelve nodes. The reader's limits leave it room many times over.
TEST_F (UserPresetFileTest, TheLargestDocumentThePluginWritesIsWellWithinTheReadersLimits)
{
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (0.3337f);
    auto nodes = processor->getEqNodes();
    for (auto& node : nodes)
        node = OrvaneTest::makeNode (Orvane::EqNodeType::bell, 1234.567f, -7.777f, 3.333f);
    processor->applyLoadedNodes (nodes);
    Orvane::Settings settings;
    settings.adaptiveCeilingDb = -7.77f;
    processor->setSettings (settings);
    processor->getLook().setGlowIntensity (1.2345f);

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    // The state round trip brings the state's look attributes and settings into what the next
    // preset save writes.
    processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // A name of the longest length allowed.
    const auto name = juce::String::repeatedString ("N", Orvane::Ui::kMaxPresetNameLength);
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, name));

    // Skips the first 8 bytes of the blob and drops its last byte, measuring the rest as the XML
    // text.
    const DocumentShape state (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, static_cast<int> (blob.getSize()) - 9));
    const DocumentShape preset (presetFile (name + ".orvapreset").loadFileAsString());
    for (const auto* shape : { &state, &preset })
    {
        std::cout << "Document written: " << shape->bytes << " bytes, " << shape->elements << " elements, depth " << shape->depth
                  << ", at most " << shape->attributes << " attributes, names of " << shape->nameBytes << " bytes, values of "
                  << shape->valueBytes << " bytes\n";
        // Each measure times 4 must still fit the reader's limit.
        constexpr std::size_t kRoom = 4;
        EXPECT_GT (shape->elements, 0u);
        EXPECT_LE (shape->bytes * kRoom, BoundedStateReader::kMaxDocumentBytes);
        EXPECT_LE (shape->elements * kRoom, static_cast<std::size_t> (BoundedStateReader::kMaxElements));
        EXPECT_LE (shape->depth * kRoom, static_cast<std::size_t> (BoundedStateReader::kMaxDepth));
        EXPECT_LE (shape->attributes * kRoom, static_cast<std::size_t> (BoundedStateReader::kMaxAttributesPerElement));
        EXPECT_LE (shape->nameBytes * kRoom, BoundedStateReader::kMaxNameBytes);
        EXPECT_LE (shape->valueBytes * kRoom, BoundedStateReader::kMaxValueBytes);
    }
    // Pins the element count of the preset document, so any change in what a preset holds shows
    // here.
    EXPECT_EQ (preset.elements, 37u);

    // And it reads back.
    EXPECT_TRUE (Orvane::Ui::readUserPresetFile (*processor, name));
}

TEST_F (UserPresetFileTest, TheShownNameLoadsItsOwnFileEvenWhenTheNameRuleWouldChangeIt)
{
    // A file the user put there by hand keeps characters the save rule drops.
    writePreset ("Caf.orvapreset", documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"0.11\"/>"));
    writePreset (juce::String::fromUTF8 ("Caf\xc3\xa9.orvapreset"), documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"0.99\"/>"));

    // The shown name loads the file it names. Sanitising it would have led to "Caf" and the other
    // depth.
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, juce::String::fromUTF8 ("Caf\xc3\xa9").toUpperCase()));
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.99f, 1.0e-4f);
    ASSERT_TRUE (Orvane::Ui::readUserPresetFile (*processor, "CAF"));
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.11f, 1.0e-4f);
}

TEST_F (UserPresetFileTest, DeletingRemovesOnlyThatPresetFile)
{
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Keep"));
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Drop Me"));
    const auto before = observe();

    EXPECT_TRUE (Orvane::Ui::removeUserPresetFile (*processor, "DROP ME"));
    EXPECT_FALSE (presetFile ("Drop Me.orvapreset").exists());
    EXPECT_TRUE (presetFile ("Keep.orvapreset").existsAsFile());
    // Deleting a file touches no parameter, node, preset index or undo entry.
    EXPECT_TRUE (observe() == before);

    EXPECT_FALSE (Orvane::Ui::removeUserPresetFile (*processor, "DROP ME"));
    EXPECT_FALSE (Orvane::Ui::removeUserPresetFile (*processor, ""));
    ASSERT_TRUE (presetFile ("Folder.orvapreset").createDirectory());
    // A directory with a preset's name is not deleted.
    EXPECT_FALSE (Orvane::Ui::removeUserPresetFile (*processor, "FOLDER"));
    EXPECT_TRUE (presetFile ("Folder.orvapreset").isDirectory());
}

TEST_F (UserPresetFileTest, OnlyPresetFilesDirectlyInTheFolderAreListedInPathOrder)
{
    writePreset ("b second.orvapreset", "x");
    writePreset ("A first.OrvaPreset", "x");
    writePreset ("notes.txt", "x");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/Nested.orvapreset").replaceWithText ("x"));
    // A pipe with a preset's extension is not a regular file and must not be listed.
    ASSERT_EQ (mkfifo (presetFile ("Pipe.orvapreset").getFullPathName().toRawUTF8(), 0600), 0);

    const auto files = Orvane::Ui::findUserPresetFiles (folder);
    // Listed: the two preset files in the folder, whatever the letter case of the extension. Left
    // out: notes.txt, the file in sub and the pipe.
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "A first.OrvaPreset");
    EXPECT_EQ (files[1].getFileName(), "b second.orvapreset");
}
} // namespace

// A link in the folder is a preset only while what it points to lies inside the folder: a link
// to a preset elsewhere (another user's folder, a file the host can read) is neither listed
// nor loaded by its shown name, and neither is a dangling one.
TEST_F (UserPresetFileTest, ALinkIsListedOnlyWhenItStaysInsideTheFolder)
{
    const auto preset = documentWith ("OrvaneState", "<PARAM id=\"depth\" value=\"0.77\"/>");
    writePreset ("Own.orvapreset", preset);
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    writePreset ("sub/Nested.orvapreset", preset);
    const auto outside = folder.getParentDirectory().getChildFile ("Outside.orvapreset");
    ASSERT_TRUE (outside.replaceWithText (preset));

    const struct
    {
        const char* link;
        juce::String target; // as the link holds it: absolute or relative to the folder
        bool listed;
    } cases[] = {
        { "To Own.orvapreset", presetFile ("Own.orvapreset").getFullPathName(), true },
        { "To Nested.orvapreset", "sub/Nested.orvapreset", true },
        { "To Outside.orvapreset", outside.getFullPathName(), false },
        { "Climbing Out.orvapreset", "sub/../../Outside.orvapreset", false },
        { "To Passwd.orvapreset", "/etc/passwd", false },
        { "Dangling.orvapreset", "Gone.orvapreset", false },
    };
    // ::symlink returns 0 on success. A relative target is resolved from the link's own directory,
    // the preset folder.
    for (const auto& c : cases)
        ASSERT_EQ (::symlink (c.target.toRawUTF8(), presetFile (c.link).getFullPathName().toRawUTF8()), 0) << c.link;

    // Listed through a link to the folder, the links still resolve inside it.
    const auto linkedFolder = folder.getSiblingFile ("LinkedPresets");
    // A second path to the same folder, through a link.
    ASSERT_TRUE (folder.createSymbolicLink (linkedFolder, true));

    for (const auto& viaFolder : { folder, linkedFolder })
    {
        SCOPED_TRACE (viaFolder.getFullPathName());
        juce::StringArray listed;
        for (const auto& file : Orvane::Ui::findUserPresetFiles (viaFolder))
            listed.add (file.getFileName());
        // The two links that stay inside the folder are listed beside Own. Outside, climbing out,
        // /etc/passwd and the dangling link are not.
        EXPECT_EQ (listed.joinIntoString (" | "), "Own.orvapreset | To Nested.orvapreset | To Own.orvapreset");
    }

    for (const auto& c : cases)
    {
        // The shown name is the link's name without its extension, in upper case, as the menu
        // shows it.
        const auto shown = juce::String (c.link).upToLastOccurrenceOf (".", false, false).toUpperCase();
        // Reset before each load: a refused load leaves 1.0 and an accepted one brings in 0.77.
        setParameter (Orvane::Param::depth, 1.0f);
        EXPECT_EQ (Orvane::Ui::readUserPresetFile (*processor, shown), c.listed) << c.link;
        EXPECT_NEAR (plain (Orvane::Param::depth), c.listed ? 0.77f : 1.0f, 1.0e-4f) << c.link;
    }

    linkedFolder.deleteFile();
    outside.deleteFile();
}
