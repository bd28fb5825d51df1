/*
 * Drives the processor's saved-state path end to end: getStateInformation writes the blob,
 * setStateInformation reads it back, and each test checks the outcome through the live parameters,
 * EQ nodes, settings, look and undo history. SavedStateTest gives every test a fixture with the
 * same pieces. changeEverything moves every saved value away from a fresh processor. giveHistory
 * gives a known three-entry undo history, and expectUnchanged then proves that a refused blob left
 * both the state and that history alone. makeBlob and makeRawBlob wrap edited or hostile text in
 * the same eight-byte header and trailing zero that a saved blob has, so the tests can feed the
 * loader damaged, oversized, deeply nested or out-of-range documents. A final test checks where
 * the user preset folder is placed for each kind of home.
 */
#include "ProcessorTestSupport.h"
#include "support/ChildProcess.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "support/HomeEnvironment.h"
#include "support/HostileDocuments.h"

#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace Orvane;

namespace
{
using OrvaneTest::makeNode;
using OrvaneTest::sameNode;
using OrvaneTest::sameNodes;

// The stored integer for the bell type, used where a node is built from a raw type number.
constexpr int kBell = 1;

juce::MemoryBlock saveState (OrvaneAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void loadState (OrvaneAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

juce::String blobText (const juce::MemoryBlock& blob)
{
    // Skips the eight header bytes and drops the trailing zero byte, so 9 is subtracted from the
    // size: a 100-byte blob gives 91 bytes of document text.
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, static_cast<int> (blob.getSize()) - 9);
}

// A blob in the saved format around any text; the length field may claim another length.
juce::MemoryBlock makeBlob (const juce::String& text, std::optional<int> claimedLength = std::nullopt)
{
    // The length comes from strlen of the UTF-8, so any text after an embedded zero byte is left
    // out of the blob.
    juce::MemoryOutputStream out;
    const auto utf8 = text.toRawUTF8();
    const auto length = static_cast<int> (std::strlen (utf8));
    // The same four-byte header value a saved blob opens with, followed by the length field, which
    // a test may set to something false.
    out.writeInt (0x21324356);
    out.writeInt (claimedLength.value_or (length));
    out.write (utf8, static_cast<size_t> (length));
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A blob in the saved format around any bytes, which need not be text.
juce::MemoryBlock makeRawBlob (const std::string& bytes)
{
    // Unlike makeBlob, the length is the byte count of the string, so the bytes may include zeros
    // and invalid UTF-8.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (bytes.size()));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Caps the calling child's address space a little above what it uses now, so that a parser
// that runs away fails the test instead of the machine.
void limitAddressSpace()
{
    // The headroom allowed above the current size; whatever the loader allocates beyond it fails
    // inside the child process.
    constexpr rlim_t kExtraAddressSpace = 512ull * 1024 * 1024;

    // The first field of statm is the total program size in pages; if the file can't be read,
    // pages stays 0 and the cap is just the headroom.
    long pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    // For example, 50,000 pages of 4096 bytes is about 195 MiB in use, which puts the soft and
    // hard caps near 707 MiB.
    const auto current = static_cast<rlim_t> (pages) * static_cast<rlim_t> (sysconf (_SC_PAGESIZE));
    const rlimit limit { current + kExtraAddressSpace, current + kExtraAddressSpace };
    setrlimit (RLIMIT_AS, &limit);
}

// Each test gets a fresh processor from ProcessorTest, whose undo history starts with one entry.
struct SavedStateTest : OrvaneTest::ProcessorTest
{
    struct ParameterValue
    {
        const char* id;
        float value;
    };

    // Every parameter away from its default, on its own grid.
    static constexpr ParameterValue kEveryParameter[] = {
        { "depth", 1.37f },
        { "sharpness", 0.83f },
        { "selectivity", 0.27f },
        { "curveSmooth", 0.61f },
        { "transientGuard", 0.74f },
        { "attackMs", 23.4f },
        { "releaseMs", 211.0f },
        { "stereoLink", 0.32f },
        { "msBalance", -0.47f },
        { "mix", 0.66f },
        { "hardMode", 1.0f },
        { "deltaListen", 1.0f },
        { "autoGain", 1.0f },
        { "bypass", 1.0f },
        { "hostBypass", 1.0f },
        { "lowCutHz", 333.0f },
        { "bell1Freq", 1777.0f },
        { "bell1Gain", -7.3f },
        { "bell2Freq", 8123.0f },
        { "bell2Gain", 4.4f },
        { "highShelfHz", 15670.0f },
        { "highShelfGain", -9.9f },
    };

    // Every field is set away from its value in a default-constructed Settings, so a load that
    // drops or resets any one field makes expectSameSettings fail.
    static Orvane::Settings everySettingChanged()
    {
        Orvane::Settings s;
        s.hoverGuidancePopouts = false;
        s.outputPeakTrace = false;
        s.liveInputSpectrum = false;
        s.processedOutputSpectrum = false;
        s.suppressionCurtain = false;
        s.sub500AdaptiveFocus = false;
        s.notchAuditionInvert = true;
        s.precisionScrollQ = true;
        s.auditionBlend = 0;
        s.ballistics = 1;
        s.visualLoad = Orvane::VisualLoadMode::ecoLoad;
        s.adaptiveCeilingDb = -7.5f;
        s.fontIndex = 57;
        s.depthOverdrive = 2;
        s.mixTelemetry = 1;
        return s;
    }

    // Compares field by field, so a failure names the field that was lost; any field added to
    // Settings has to be added here as well.
    static void expectSameSettings (const Orvane::Settings& a, const Orvane::Settings& b)
    {
        EXPECT_EQ (a.hoverGuidancePopouts, b.hoverGuidancePopouts);
        EXPECT_EQ (a.outputPeakTrace, b.outputPeakTrace);
        EXPECT_EQ (a.liveInputSpectrum, b.liveInputSpectrum);
        EXPECT_EQ (a.processedOutputSpectrum, b.processedOutputSpectrum);
        EXPECT_EQ (a.suppressionCurtain, b.suppressionCurtain);
        EXPECT_EQ (a.sub500AdaptiveFocus, b.sub500AdaptiveFocus);
        EXPECT_EQ (a.notchAuditionInvert, b.notchAuditionInvert);
        EXPECT_EQ (a.precisionScrollQ, b.precisionScrollQ);
        EXPECT_EQ (a.auditionBlend, b.auditionBlend);
        EXPECT_EQ (a.ballistics, b.ballistics);
        EXPECT_EQ (a.visualLoad, b.visualLoad);
        EXPECT_EQ (a.adaptiveCeilingDb, b.adaptiveCeilingDb);
        EXPECT_EQ (a.fontIndex, b.fontIndex);
        EXPECT_EQ (a.depthOverdrive, b.depthOverdrive);
        EXPECT_EQ (a.mixTelemetry, b.mixTelemetry);
    }

    // A processor whose every saved value differs from a fresh one.
    void changeEverything (OrvaneAudioProcessor& p)
    {
        // Goes through the parameters themselves, as a host would, so the values land on each
        // parameter's grid before they are saved.
        for (const auto& v : kEveryParameter)
        {
            auto* parameter = p.getValueTreeState().getParameter (v.id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (v.value));
        }

        // Writes the nodes through ProcessorAccess, changing the working array directly;
        // publishNodes below then copies it to the published side.
        for (size_t i = 0; i < p.getEqNodes().size(); ++i)
        {
            auto& node = ProcessorAccess::eqNodes (p)[i];
            // Every slot but 10 is active, 0, 3, 6 and 9 are bypassed, and the type cycles 0, 1,
            // 2. Slot 4, for example, gets type 1, 4988 Hz, -4.2 dB and q 2.8.
            node.active = i != 10;
            node.bypassed = i % 3 == 0;
            node.type = static_cast<Orvane::EqNodeType> (i % 3);
            node.freq = 50.0f + 1234.5f * static_cast<float> (i);
            // Nodes whose type is lowCut keep 0 dB, so their gain matches what the loader reads
            // back for them.
            node.gain = node.type == Orvane::EqNodeType::lowCut ? 0.0f : -11.0f + 1.7f * static_cast<float> (i);
            node.q = 0.4f + 0.6f * static_cast<float> (i);
        }
        // Solo is set only so the round-trip test can show it is not restored: that test clears it
        // in what it expects.
        ProcessorAccess::eqNodes (p)[5].solo = true;
        // Without publishing, getPublishedNodes would still hold the fresh nodes, and the test
        // comparing published and working nodes after a load would prove nothing.
        ProcessorAccess::publishNodes (p);

        p.setSettings (everySettingChanged());
        p.getLook().setThemeIndex (11);
        p.getLook().setGlowArgb (0x80123456);
        p.getLook().setOrvaTextArgb (0x01020304);
        p.getLook().setLogoArgb (0xFEDCBA98);
        p.getLook().setGlowIntensity (1.35f);
        p.getLook().setLogoStyle (1);
        // -1 means no factory program is current, which a fresh processor never shows.
        ProcessorAccess::activePresetIdx (p) = -1;
    }

    // A processor with a history of three entries, to show that a refused blob keeps it.
    void giveHistory()
    {
        // The starting entry plus one commit for each of the two depths gives three entries, with
        // the undo index at 2.
        for (const float depth : { 0.5f, 1.0f })
        {
            setParameter (Orvane::Param::depth, depth);
            processor->commitUndoPoint();
        }
        // Holds only if the fixture started with a single entry, so calling this again after a
        // successful load rebuilds the same history.
        ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u);
    }

    // A successful load resets the history to one entry, so the three-entry check with index 2
    // shows the blob was refused and not read back to the same values.
    void expectUnchanged (const juce::MemoryBlock& blob, const juce::MemoryBlock& savedBefore, const char* what)
    {
        loadState (*processor, blob);
        // Compares whole blobs, so every parameter, node, setting, look value and the program
        // index has to be unchanged.
        EXPECT_EQ (saveState (*processor), savedBefore) << what;
        EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u) << what;
        EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2) << what;
    }

    // Loads a valid blob whose text has one piece replaced.
    void loadEdited (const juce::String& from, const juce::String& to)
    {
        // The ASSERT returns only from this helper, not from the test; replace then swaps every
        // occurrence of the piece, not only the first.
        const auto text = blobText (saveState (*processor));
        ASSERT_TRUE (text.contains (from)) << from;
        loadState (*processor, makeBlob (text.replace (from, to)));
    }

    juce::String nodeElement (int slot) const
    {
        const auto n = processor->getEqNodes()[static_cast<size_t> (slot)];
        return "<Node idx=\"" + juce::String (slot) + "\" active=\"" + juce::String (n.active ? 1 : 0) + "\"";
    }
};

// Loads the fully changed state into a separate processor, so nothing can pass by carrying over
// from the source.
TEST_F (SavedStateTest, EverythingSurvivesASaveAndALoadIntoAFreshProcessor)
{
    OrvaneAudioProcessor source;
    changeEverything (source);
    const auto blob = saveState (source);

    // The target is the fixture's fresh processor, whose values all differ from the source's.
    loadState (*processor, blob);

    for (const auto& v : kEveryParameter)
        EXPECT_EQ (plain (v.id), source.getValueTreeState().getRawParameterValue (v.id)->load()) << v.id;

    for (size_t i = 0; i < source.getEqNodes().size(); ++i)
    {
        auto expected = source.getEqNodes()[i];
        // Solo is not part of the saved node, so the loaded slot 5 comes back unsoloed.
        expected.solo = false;
        EXPECT_TRUE (sameNode (processor->getEqNodes()[i], expected)) << i;
    }
    EXPECT_TRUE (sameNodes (processor->getPublishedNodes(), processor->getEqNodes()));

    expectSameSettings (processor->getSettings(), source.getSettings());
    EXPECT_FALSE (processor->loadEngineSettings().sub500AdaptiveFocus);
    // The settings hold the audition blend as an index; the engine gets the amount, and index 0
    // reaches it as 0.45.
    EXPECT_EQ (processor->loadEngineSettings().auditionBlendAmount, 0.45f);
    EXPECT_EQ (processor->loadEngineSettings().adaptiveCeilingDb, -7.5f);
    EXPECT_EQ (processor->getLook().getThemeIndex(), 11);
    EXPECT_EQ (processor->getLook().getGlowArgb(), 0x80123456u);
    EXPECT_EQ (processor->getLook().getOrvaTextArgb(), 0x01020304u);
    EXPECT_EQ (processor->getLook().getLogoArgb(), 0xFEDCBA98u);
    EXPECT_EQ (processor->getLook().getGlowIntensity(), 1.35f);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), -1);

    // A load replaces the undo history with a single entry for the loaded state.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 0);

    // Saving again gives the same blob.
    EXPECT_EQ (blobText (saveState (*processor)), blobText (blob));
}

// Pins the exact layout that existing saved sessions depend on: the header, the length field, the
// trailing zero and the order of the root's children and attributes.
TEST_F (SavedStateTest, TheBlobIsTheParameterTreeInJucesBinaryXmlWrapper)
{
    const auto blob = saveState (*processor);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length field is little-endian and counts the text alone, without the eight header bytes
    // or the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<juce::uint32> (blob.getSize() - 9));
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OrvaneState");
    // The 22 PARAM children come first, then EqNodes with one element for each of the 12 slots,
    // then UserSettings with one attribute for each of the 15 Settings fields.
    EXPECT_EQ (xml->getNumChildElements(), 24);
    EXPECT_EQ (xml->getChildElement (22)->getTagName(), "EqNodes");
    EXPECT_EQ (xml->getChildElement (22)->getNumChildElements(), 12);
    EXPECT_EQ (xml->getChildElement (23)->getTagName(), "UserSettings");
    EXPECT_EQ (xml->getChildElement (23)->getNumAttributes(), 15);
    EXPECT_EQ (xml->getStringAttribute ("uiGlowArgb"), "4294942756");
    // The root's attribute order is fixed as well, with the theme index first and the active
    // preset index seventh.
    EXPECT_EQ (xml->getAttributeName (0), "uiThemeIndex");
    EXPECT_EQ (xml->getAttributeName (6), "activePresetIdx");
}

// Each case below has to leave the blob, the three-entry history and the undo index exactly as
// they were.
TEST_F (SavedStateTest, RefusedBlobsChangeNothing)
{
    giveHistory();
    // The blob comes from a processor on program 3, which the fixture is not on, so wrongly
    // loading it would show in the saved state.
    const auto valid = [] { OrvaneAudioProcessor other; other.setCurrentProgram (3); return saveState (other); }();
    const auto text = blobText (valid);
    const auto savedBefore = saveState (*processor);

    juce::MemoryBlock badMagic (valid);
    // Only the first byte of the header changes; the length and the text are still valid.
    static_cast<char*> (badMagic.getData())[0] = 'X';
    const auto rootTag = text.indexOf ("<OrvaneState");
    // Points just past the first attribute's closing quote and space, so cutting there leaves the
    // root start tag unfinished.
    const auto firstAttributeEnd = text.indexOf (rootTag, "\" ") + 2;
    juce::MemoryBlock invalidUtf8 (valid);
    // The offset adds 8 because the text starts after the header; the bytes 0xff and 0xfe are
    // never valid in UTF-8.
    const auto attributeOffset = static_cast<size_t> (8 + text.indexOf ("uiThemeIndex"));
    static_cast<juce::uint8*> (invalidUtf8.getData())[attributeOffset] = 0xff;
    static_cast<juce::uint8*> (invalidUtf8.getData())[attributeOffset + 1] = 0xfe;
    // Deep enough to exhaust the parser's stack if it ever got there.
    std::string deepNesting, hiddenNesting;
    for (int i = 0; i < 100000; ++i)
    {
        deepNesting += "<OrvaneState>";
        // The "/>" and ">" inside the attribute value would make a tag counter that ignores quotes
        // see each element as closed, while in fact every element stays open.
        hiddenNesting += "<OrvaneState v=\"/>\">";
    }

    struct RefusedCase
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    // Covers a header with no text, a bad header, a false length, the wrong document, cuts at
    // three depths, two kinds of runaway nesting and invalid bytes.
    const RefusedCase cases[] = {
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "bad magic", badMagic },
        { "length zero", makeBlob (text, 0) },
        { "negative length", makeBlob (text, -5) },
        { "garbage text", makeBlob ("this is not a document at all") },
        { "other root tag", makeBlob (text.replace ("OrvaneState", "OtherState")) },
        { "cut inside the root start tag", makeBlob (text.substring (0, firstAttributeEnd)) },
        { "cut after the root start tag", makeBlob (text.substring (0, text.indexOf (rootTag, ">") + 1)) },
        { "cut inside a child", makeBlob (text.substring (0, text.indexOf ("<EqNodes") + 20)) },
        { "deep nesting", makeBlob (juce::String (deepNesting)) },
        { "deep nesting behind values", makeBlob (juce::String (hiddenNesting)) },
        { "invalid UTF-8", invalidUtf8 },
    };

    for (const auto& c : cases)
        expectUnchanged (c.blob, savedBefore, c.what);

    // A null pointer with a nonzero size has to be rejected without being read.
    processor->setStateInformation (nullptr, 1000);
    EXPECT_EQ (saveState (*processor), savedBefore);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u);
}

// Nesting deep enough to exhaust the parser's stack, hidden behind each lexical form that
// can carry a quote past a naive tag counter.
TEST_F (SavedStateTest, NestingHiddenBehindCommentsInstructionsAndSectionsIsRefused)
{
    // 30,000 levels after the hiding form, each behind a form that puts a quote where a scanner
    // that ignores the form would read it as opening a value.
    giveHistory();
    const auto savedBefore = saveState (*processor);

    std::string nesting;
    for (int i = 0; i < 30000; ++i)
        nesting += "<OrvaneState>";

    const std::pair<const char*, const char*> hidingForms[] = {
        { "comment", "<!-- \" -->" },
        { "processing instruction", "<?orvane \" ?>" },
        { "CDATA section", "<![CDATA[ \" ]]>" },
        { "quote in an end tag", "<a></a \">" },
        { "entity swallowing a quote", "<a v=\"&#x\"\"/>" },
        { "unknown entity", "<a v=\"&q;\"/>" },
        { "quote outside a value", "<a \"/>" },
    };

    for (const auto& [what, form] : hidingForms)
    {
        // The prefix is a valid document start, so only the nesting behind the hiding form makes
        // the blob bad.
        const auto text = "<?xml version=\"1.0\"?><OrvaneState>" + std::string (form) + nesting;
        auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
        // Logged before the load, so the last breadcrumb after it shows that the refusal itself
        // logged one.
        diagnostics.logBreadcrumb ("Loading a blob with nesting behind a " + juce::String (what));
        expectUnchanged (makeBlob (juce::String::fromUTF8 (text.c_str())), savedBefore, what);
        EXPECT_TRUE (diagnostics.getBreadcrumbs().strings.getLast().contains ("State blob refused")) << what;
        // User preset files go through the same document reader.
        EXPECT_FALSE (OrvaneAudioProcessor::readStateDocument (text.data(), text.size()).isValid()) << what;
    }
}

// The state as a host on a worker thread with a small stack would hand it over, for every
// document of the hostile table at the largest size a blob may have.
TEST_F (SavedStateTest, HostileDocumentsAreRefusedOrReadWithinTheLimitsOnASmallStack)
{
    // The text size that makes the raw blob exactly one mebibyte once its nine wrapper bytes are
    // added.
    constexpr std::size_t kLargestBlobText = 1024 * 1024 - 9;
    giveHistory();
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();

    for (const auto& document : OrvaneTest::hostileDocuments (kLargestBlobText))
    {
        SCOPED_TRACE (document.what);
        // Taken again for every document, because a readable one replaces the state and the
        // history.
        const auto savedBefore = saveState (*processor);
        const auto entriesBefore = ProcessorAccess::undoHistory (*processor).size();
        const auto depthBefore = plain (Orvane::Param::depth);
        const auto blob = makeRawBlob (document.text);
        diagnostics.logBreadcrumb ("Loading " + juce::String (document.what));

        // The calling thread keeps delivering messages, as a host's message thread would.
        OrvaneTest::runOnSmallStack ([&] { loadState (*processor, blob); }, [] { OrvaneTest::runMessageLoopFor (1); });

        // No document in the table may change depth, whether it is read or refused.
        EXPECT_EQ (plain (Orvane::Param::depth), depthBefore);
        if (document.readable)
        {
            EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
            // A readable load leaves one entry, so the history is rebuilt to three before the next
            // document.
            giveHistory();
        }
        else
        {
            EXPECT_EQ (saveState (*processor), savedBefore);
            EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entriesBefore);
            EXPECT_TRUE (diagnostics.getBreadcrumbs().strings.getLast().contains ("State blob refused"));
        }
    }
}

// A state may name a value no parameter can hold; the state saved next holds what each
// parameter is in use with, never the text that came in and never nothing.
TEST_F (SavedStateTest, TheNextSavedStateHoldsTheValuesInUse)
{
    // Covers values past either end of a range, non-finite values, a value off its step, a switch
    // set between its states, and a parameter with no element at all.
    const struct
    {
        const char* id;
        float before;
        const char* loaded; // nullptr: no PARAM for it at all
        float inUse;
    } cases[] = {
        { "depth", 2.0f, "1e30", 2.0f }, // already at the top of its range
        { "mix", 0.3f, "1e30", 1.0f },
        { "attackMs", 6.0f, "-1e30", 0.5f },
        { "sharpness", 0.5f, "nan", 0.5f }, // already at its default
        { "selectivity", 0.8f, "nan", 0.5f },
        { "releaseMs", 40.0f, "inf", 85.0f },
        { "stereoLink", 0.3f, "0.123456", 0.12f }, // put on its steps
        { "hardMode", 1.0f, "0.7", 1.0f },
        { "lowCutHz", 250.0f, nullptr, 250.0f }, // kept as it was
    };

    // Each parameter starts away from where the load will put it, except the rows that say it is
    // already there.
    for (const auto& c : cases)
        setParameter (c.id, c.before);
    auto text = blobText (saveState (*processor));
    for (const auto& c : cases)
    {
        const auto start = text.indexOf ("<PARAM id=\"" + juce::String (c.id) + "\"");
        const auto end = text.indexOf (start, "/>") + 2;
        // A start of -1 would mean the element was not found; start is never 0, since the
        // document's declaration comes before every PARAM.
        ASSERT_GT (start, 0) << c.id;
        const auto replacement = c.loaded == nullptr ? juce::String()
                                                     : "<PARAM id=\"" + juce::String (c.id) + "\" value=\"" + c.loaded + "\"/>";
        text = text.substring (0, start) + replacement + text.substring (end);
    }
    // A single history entry afterwards shows the edited state was accepted as a whole.
    loadState (*processor, makeBlob (text));
    ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);

    const auto saved = saveState (*processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    for (const auto& c : cases)
    {
        // stereoLink, for example, gives 0.123456 that is snapped to 0.12, and hardMode gives 0.7
        // that is read as on, 1.0.
        EXPECT_NEAR (plain (c.id), c.inUse, 1.0e-5f) << c.id;
        const auto* element = xml->getChildByAttribute ("id", c.id);
        ASSERT_NE (element, nullptr) << c.id;
        ASSERT_TRUE (element->hasAttribute ("value")) << c.id;
        EXPECT_EQ (static_cast<float> (element->getDoubleAttribute ("value")), plain (c.id)) << c.id;
    }
}

// Hand-edited files may hold comments, instructions and sections of normal depth, and those have
// to be read past rather than refused.
TEST_F (SavedStateTest, CommentsInstructionsAndSectionsOfNormalDepthStillLoad)
{
    OrvaneAudioProcessor source;
    changeEverything (source);
    const auto text = blobText (saveState (source));
    const auto expected = saveState (source);

    // Forms a person editing a file by hand might add; each hides a quote and a bracket.
    const auto decorated = text.replace ("<EqNodes>", "<!-- \" < --><?note ' ?><EqNodes><![CDATA[ \" <x> ]]>")
                               .replace ("<UserSettings", "<!--'--><UserSettings");
    // Guards against a replace that matched nothing, which would make the test pass without
    // testing anything.
    ASSERT_NE (decorated, text);
    loadState (*processor, makeBlob (decorated));
    EXPECT_EQ (saveState (*processor), expected);
}

// A blob of 1,048,577 bytes is refused whole, while one of exactly 1,048,576 bytes loads.
TEST_F (SavedStateTest, ABlobAboveOneMebibyteIsRefusedBeforeParsing)
{
    giveHistory();
    const auto savedBefore = saveState (*processor);
    const auto text = [] { OrvaneAudioProcessor other; other.setCurrentProgram (3); return blobText (saveState (other)); }();

    // A comment pads an otherwise valid state: just under the limit it loads.
    const auto padded = [&text] (int blobBytes) {
        // The padding fills whatever the nine wrapper bytes, the text and the seven comment-marker
        // bytes leave. For a 3,000-byte text and a 1,048,577-byte blob that is 1,045,561 x
        // characters.
        const auto padding = blobBytes - 9 - static_cast<int> (text.getNumBytesAsUTF8() + std::strlen ("<!---->"));
        return makeBlob (text.replace ("<OrvaneState ", "<!--" + juce::String::repeatedString ("x", padding) + "--><OrvaneState "));
    };
    constexpr int kMebibyte = 1024 * 1024;
    const auto oversized = padded (kMebibyte + 1);
    ASSERT_EQ (oversized.getSize(), size_t { kMebibyte + 1 });
    expectUnchanged (oversized, savedBefore, "one byte over a mebibyte");

    // Exactly at the limit the same document loads, so the refusal above was caused by size alone.
    const auto largest = padded (kMebibyte);
    ASSERT_EQ (largest.getSize(), size_t { kMebibyte });
    loadState (*processor, largest);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
}

TEST_F (SavedStateTest, AnEntityBombIsRefusedBeforeParsing)
{
    // Each entity repeats the one before it eight times, so a is 8 characters, b 64, c 512, d
    // 4096, and the attribute would expand to 12,288.
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE OrvaneState [<!ENTITY a \"aaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">"
                              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><OrvaneState uiThemeIndex=\"&d;&d;&d;\"/>";
    giveHistory();
    const auto savedBefore = saveState (*processor);

    // In a child whose memory and time are bounded.
    const auto status = OrvaneTest::runInChild ([&] {
        // Called inside the child, so only the child's address space is capped.
        limitAddressSpace();
        loadState (*processor, makeBlob (bomb));
        EXPECT_EQ (saveState (*processor), savedBefore);
        EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u);
    });
    // A crash or an allocation failure in the child would show up here as a status that is not a
    // clean exit.
    EXPECT_TRUE (OrvaneTest::exitedCleanly (status)) << "wait status " << status;

    // Entities that merely look harmless are refused all the same.
    expectUnchanged (makeBlob (bomb.replace ("<!DOCTYPE", "<!doctype")), savedBefore, "lower-case doctype");
}

// Damages a valid blob 4000 ways and requires each load either to be refused with no change or to
// be accepted with every value inside its range.
TEST_F (SavedStateTest, RandomDamageLoadsCleanlyOrChangesNothing)
{
    OrvaneAudioProcessor source;
    changeEverything (source);
    const auto original = saveState (source);

    // The baseline: the original loaded, with one entry to undo back from.
    const auto prepareBaseline = [&] {
        // The load leaves one entry; committing a changed mix and undoing it makes two, so the
        // history size tells a refused load from an accepted one.
        loadState (*processor, original);
        setParameter (Orvane::Param::mix, 0.2f);
        processor->commitUndoPoint();
        processor->undoStep();
    };
    prepareBaseline();
    const auto baseline = saveState (*processor);
    // Two entries with the state back at the original is the mark a refused mutation must leave.
    ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 2u);

    // A damaged blob that loads may hold any values, but each one must end inside the ranges the
    // loader clamps to.
    const auto expectSaneState = [this] {
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto value = plain (ranged->paramID.toRawUTF8());
            const auto range = ranged->getNormalisableRange();
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << ranged->paramID;
        }
        for (const auto& node : processor->getEqNodes())
        {
            ASSERT_TRUE (Orvane::isKnownNodeType (node.type) && ! node.solo);
            ASSERT_TRUE (node.freq >= 20.0f && node.freq <= 20000.0f);
            ASSERT_TRUE (node.gain >= -12.0f && node.gain <= 12.0f);
            ASSERT_TRUE (node.q >= 0.3f && node.q <= 8.0f);
        }
        const auto& s = processor->getSettings();
        ASSERT_TRUE (s.auditionBlend >= 0 && s.auditionBlend <= 2 && s.ballistics >= 0 && s.ballistics <= 2);
        ASSERT_TRUE (s.visualLoad >= 0 && s.visualLoad <= 2 && s.depthOverdrive >= 0 && s.depthOverdrive <= 2);
        ASSERT_TRUE (s.mixTelemetry >= 0 && s.mixTelemetry <= 2 && s.fontIndex >= 0 && s.fontIndex <= 99);
        ASSERT_TRUE (s.adaptiveCeilingDb >= -18.0f && s.adaptiveCeilingDb <= -3.0f);
        ASSERT_TRUE (processor->getLook().getThemeIndex() >= 0 && processor->getLook().getThemeIndex() <= 15);
        ASSERT_TRUE (processor->getLook().getGlowIntensity() >= 0.0f && processor->getLook().getGlowIntensity() <= 2.0f);
        ASSERT_TRUE (ProcessorAccess::activePresetIdx (*processor) >= -1 && ProcessorAccess::activePresetIdx (*processor) <= 6);
        // A load that was accepted leaves only its own single entry.
        ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
    };

    static constexpr const char* kLexicalForms[] = {
        "<!-- \" -->",
        "<!--'",
        "<?x \" ?>",
        "<?x '",
        "<![CDATA[ \" ]]>",
        "<![CDATA[ <a>",
        "</a \">",
        "\"",
        "'",
        "<",
        ">",
        "/>",
        "&#x\"",
        "&#12",
        "&q;",
        "&amp;",
        "<!DOCTYPE a>",
        "<a b='>'>",
    };
    std::string runawayNesting;
    for (int i = 0; i < 30000; ++i)
        runawayNesting += "<a>";

    // A fixed seed makes the mutations the same on every run, so a failing mutation number can be
    // reproduced.
    juce::Random random (20261216);
    constexpr int kMutations = 4000;
    int loaded = 0;

    for (int m = 0; m < kMutations; ++m)
    {
        juce::MemoryBlock blob (original);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        const auto size = static_cast<int> (blob.getSize());

        // The four kinds take turns: truncation, bit flips, splicing in a lexical form, and
        // inserting random bytes.
        switch (m % 4)
        {
            // Truncation can cut into the header too, since the new size may be anywhere below the
            // old one.
            case 0: blob.setSize (static_cast<size_t> (random.nextInt (size)), false); break;
            case 1:
                // One to four single-bit flips, each at a random byte of the blob, header
                // included.
                for (int flips = 1 + random.nextInt (4); --flips >= 0;)
                    bytes[random.nextInt (size)] ^= static_cast<juce::uint8> (1 << random.nextInt (8));
                break;
            case 2:
            {
                // A lexical form that can carry quotes and brackets, sometimes with runaway
                // nesting behind it, spliced in anywhere.
                const auto& form = kLexicalForms[static_cast<size_t> (random.nextInt (static_cast<int> (std::size (kLexicalForms))))];
                auto splice = std::string (form) + (random.nextBool() ? runawayNesting : std::string());
                // The length field is then rewritten to the new text size, so the splice itself is
                // what gets tested and not a length mismatch.
                blob.insert (splice.data(), splice.size(), static_cast<size_t> (random.nextInt (size)));
                *reinterpret_cast<juce::uint32*> (static_cast<char*> (blob.getData()) + 4) = static_cast<juce::uint32> (blob.getSize() - 9);
                break;
            }
            default:
            {
                const auto at = static_cast<size_t> (random.nextInt (size));
                juce::uint8 inserted[8];
                const auto count = static_cast<size_t> (1 + random.nextInt (8));
                for (size_t i = 0; i < count; ++i)
                    inserted[i] = static_cast<juce::uint8> (random.nextInt (256));
                blob.insert (inserted, count, at);
                // Inserting at offset 0 can displace the header, so half the time its first four
                // bytes are restored, letting the damage reach the parser.
                if (random.nextBool())
                    *reinterpret_cast<juce::uint32*> (blob.getData()) = 0x21324356u;
                break;
            }
        }

        // Calls the loader directly, since saveState is needed afterwards for the comparison.
        processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        // An unchanged history of two means the blob was refused, and the state then has to match
        // the baseline exactly.
        if (ProcessorAccess::undoHistory (*processor).size() == 2u)
        {
            ASSERT_EQ (saveState (*processor), baseline) << "mutation " << m;
            continue;
        }

        // Past this point the load was accepted.
        ++loaded;
        expectSaneState();
        if (HasFatalFailure())
            FAIL() << "mutation " << m;
        // Restores the two-entry baseline, so the next refused mutation can be told apart again.
        prepareBaseline();
    }

    // Both outcomes were exercised.
    EXPECT_GT (loaded, 0);
    // At least one mutation had to be refused, or the refusal branch was never exercised.
    EXPECT_LT (loaded, kMutations);
}

// Each setting, look value and node field is pushed out of range, and the load has to clamp it to
// the nearest end rather than refuse it.
TEST_F (SavedStateTest, OutOfRangeValuesAreClampedOnLoad)
{
    const auto text = blobText (saveState (*processor));
    auto edited = text.replace ("uiThemeIndex=\"0\"", "uiThemeIndex=\"40\"")
                      .replace ("uiGlowIntensity=\"1.0\"", "uiGlowIntensity=\"3.5\"")
                      .replace ("uiLogoStyle=\"0\"", "uiLogoStyle=\"7\"")
                      .replace ("activePresetIdx=\"6\"", "activePresetIdx=\"-5\"")
                      .replace ("fontIndex=\"0\"", "fontIndex=\"400\"")
                      .replace ("adaptiveCeilingDb=\"-14.0\"", "adaptiveCeilingDb=\"-40\"")
                      .replace ("mixTelemetry=\"0\"", "mixTelemetry=\"9\"");
    // The nodes are added after the saved ones, so where a slot is named twice they are read last.
    const auto nodesEnd = edited.indexOf ("</EqNodes>");
    edited = edited.substring (0, nodesEnd)
           + "<Node idx=\"12\" active=\"1\" freq=\"5000\"/>"
           + "<Node idx=\"7\" active=\"1\" type=\"5\" q=\"0\" freq=\"99999\" gain=\"-40\"/>"
           + "<Node idx=\"3\" active=\"1\" type=\"2\" freq=\"6000\" gain=\"2\"/>"
           + edited.substring (nodesEnd);
    ASSERT_NE (edited, text);
    loadState (*processor, makeBlob (edited));

    // Theme 40 becomes 15, glow 3.5 becomes 2, logo style 7 becomes 1, preset -5 becomes -1, font
    // index 400 becomes 99, the ceiling -40 becomes -18 and telemetry 9 becomes 2.
    EXPECT_EQ (processor->getLook().getThemeIndex(), 15);
    EXPECT_EQ (processor->getLook().getGlowIntensity(), 2.0f);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 1);
    EXPECT_EQ (ProcessorAccess::activePresetIdx (*processor), -1);
    EXPECT_EQ (processor->getSettings().fontIndex, 99);
    EXPECT_EQ (processor->getSettings().adaptiveCeilingDb, -18.0f);
    EXPECT_EQ (processor->getSettings().mixTelemetry, 2);
    // Slot 7's unknown type 5 ends as type 2, with frequency, gain and q clamped to 20000 Hz, -12
    // dB and 0.3.
    EXPECT_TRUE (sameNode (processor->getEqNodes()[7], makeNode (2, 20000.0f, -12.0f, 0.3f)));
    // The added elements come after the saved ones, so they win; a missing q reads as 1.2.
    EXPECT_TRUE (sameNode (processor->getEqNodes()[3], makeNode (2, 6000.0f, 2.0f, 1.2f)));
    // The node for idx 12 falls past the last of the 12 slots and lands nowhere, so slots 8 to 11
    // stay inactive.
    for (size_t slot = 8; slot < processor->getEqNodes().size(); ++slot)
        EXPECT_FALSE (processor->getEqNodes()[slot].active) << slot;

    // The load above clamped -5 to -1, so the saved text now holds -1, and 9 then clamps to 6 at
    // the top.
    loadEdited ("activePresetIdx=\"-1\"", "activePresetIdx=\"9\"");
    EXPECT_EQ (ProcessorAccess::activePresetIdx (*processor), 6);
}

// Covers duplicate slots, non-finite node fields, and a child with another tag name that still
// carries an idx.
TEST_F (SavedStateTest, TheLastNodeForASlotWinsAndUnnamedSlotsStayDefault)
{
    const auto text = blobText (saveState (*processor));
    const auto start = text.indexOf ("<EqNodes>");
    const auto end = text.indexOf ("</EqNodes>");
    // The 10 skipped after end is the length of "</EqNodes>", so the whole old element is
    // replaced.
    const auto edited = text.substring (0, start)
                      + "<EqNodes><Node idx=\"3\" active=\"1\" type=\"1\" freq=\"700\"/>"
                      + "<Node idx=\"3\" active=\"1\" type=\"0\" freq=\"80\" gain=\"nan\" q=\"inf\"/>"
                      + "<Other idx=\"5\" active=\"1\" bypassed=\"true\" type=\"1\" freq=\"nan\" gain=\"3\"/></EqNodes>"
                      + text.substring (end + 10);
    loadState (*processor, makeBlob (edited));

    // The second element for slot 3 wins; its gain of nan reads as 0 and its q of inf as 1.2.
    EXPECT_TRUE (sameNode (processor->getEqNodes()[3], makeNode (0, 80.0f, 0.0f, 1.2f)));
    // The Other element is still read into slot 5: the non-finite frequency reads as 1000 Hz, the
    // missing q as 1.2, and bypassed="true" as set.
    auto expected5 = makeNode (kBell, 1000.0f, 3.0f, 1.2f);
    expected5.bypassed = true;
    EXPECT_TRUE (sameNode (processor->getEqNodes()[5], expected5));
    // Slots the edited element never names equal a default-constructed node.
    for (const int slot : { 0, 1, 2, 4, 11 })
        EXPECT_TRUE (sameNode (processor->getEqNodes()[static_cast<size_t> (slot)], Orvane::EqTargetNode {})) << slot;
}

// A non-finite value leaves each target with its own result: the parameter takes its default, the
// theme keeps its current value, and ballistics ends at 2.
TEST_F (SavedStateTest, NonFiniteValuesReadAsMissing)
{
    setParameter (Orvane::Param::sharpness, 0.9f);
    processor->getLook().setThemeIndex (4);
    Orvane::Settings s;
    s.ballistics = 0;
    processor->setSettings (s);

    auto text = blobText (saveState (*processor));
    // 0.8999999761581421 is the float 0.9 written out at double precision, which is how the saved
    // text holds it.
    text = text.replace ("<PARAM id=\"sharpness\" value=\"0.8999999761581421\"/>", "<PARAM id=\"sharpness\" value=\"nan\"/>")
               .replace ("uiThemeIndex=\"4\"", "uiThemeIndex=\"inf\"")
               .replace ("ballistics=\"0\"", "ballistics=\"-inf\"");
    ASSERT_TRUE (text.contains ("\"nan\"")) << text;
    // Set after saving, so a theme of 9 after the load can only mean the inf was ignored.
    processor->getLook().setThemeIndex (9);
    loadState (*processor, makeBlob (text));

    // Sharpness falls to 0.5 rather than keeping 0.9.
    EXPECT_EQ (plain (Orvane::Param::sharpness), 0.5f);
    EXPECT_EQ (processor->getLook().getThemeIndex(), 9);
    EXPECT_EQ (processor->getSettings().ballistics, 2);
}

// Shows that a missing EqNodes element gives the current program's node rows, while a missing
// UserSettings element leaves the settings alone.
TEST_F (SavedStateTest, AStateWithoutNodesRebuildsThemAndOneWithoutSettingsKeepsThem)
{
    processor->setCurrentProgram (2);
    const auto text = blobText (saveState (*processor));
    // Adds 10 to skip "</EqNodes>", removing the element completely.
    const auto withoutNodes = text.substring (0, text.indexOf ("<EqNodes>")) + text.substring (text.indexOf ("</EqNodes>") + 10);
    const auto start = withoutNodes.indexOf ("<UserSettings");
    // Cuts from the UserSettings start tag to its self-closing end.
    const auto withoutEither = withoutNodes.substring (0, start) + withoutNodes.substring (withoutNodes.indexOf (start, "/>") + 2);
    ASSERT_FALSE (withoutEither.contains ("UserSettings"));

    OrvaneAudioProcessor other;
    // Slot 8 is not among the core nodes, so after the rebuild it must be inactive.
    other.updateEqNode (8, makeNode (kBell, 640.0f), false);
    auto custom = everySettingChanged();
    other.setSettings (custom);
    loadState (other, makeBlob (withoutEither));

    // The nodes come back from program 2's parameter rows: slot 0 is type 0 at 150 Hz, and slot 3
    // is type 2 at 9000 Hz and -3 dB.
    EXPECT_TRUE (sameNode (other.getEqNodes()[0], makeNode (0, 150.0f, 0.0f, 1.0f)));
    EXPECT_TRUE (sameNode (other.getEqNodes()[3], makeNode (2, 9000.0f, -3.0f, 1.0f)));
    EXPECT_FALSE (other.getEqNodes()[8].active);
    // With no UserSettings element present, the custom settings made before the load survive it.
    expectSameSettings (other.getSettings(), custom);
    EXPECT_EQ (other.getCurrentProgram(), 2);
}

// Unknown attributes, children and parameters are dropped, so they reach neither the live tree,
// the undo history nor the next saved blob.
TEST_F (SavedStateTest, OnlyWhatTheSystemKnowsIsKept)
{
    auto text = blobText (saveState (*processor));
    // The root tag is lower-cased and given a foreign attribute, and an unknown child and an
    // unknown PARAM are added; the load below still has to accept it.
    text = text.replace ("<OrvaneState ", "<orvanestate foreign=\"1\" ")
               .replace ("</OrvaneState>", "<Foreign a=\"1\"/><PARAM id=\"unknownKnob\" value=\"3\"/></orvanestate>")
               .replace ("<PARAM id=\"mix\" value=\"1.0\"/>", "<PARAM id=\"mix\" value=\"0.25\" extra=\"x\"/>");
    // The length field claims 1000 bytes more than the text holds, and the blob is still read.
    loadState (*processor, makeBlob (text, text.getNumBytesAsUTF8() + 1000));

    // The extra attribute on mix does not stop its value from loading.
    EXPECT_EQ (plain (Orvane::Param::mix), 0.25f);
    const auto& live = processor->getValueTreeState().state;
    EXPECT_FALSE (live.hasProperty ("foreign"));
    EXPECT_FALSE (live.getChildWithName ("Foreign").isValid());
    EXPECT_FALSE (live.getChildWithProperty ("id", "unknownKnob").isValid());
    EXPECT_FALSE (live.getChildWithProperty ("id", "mix").hasProperty ("extra"));
    // The undo entry made by the load is checked as well, since an undo would otherwise restore
    // the foreign child.
    EXPECT_FALSE (ProcessorAccess::undoHistory (*processor)[0].state.getChildWithName ("Foreign").isValid());
    EXPECT_FALSE (blobText (saveState (*processor)).contains ("oreign"));
}
} // namespace

namespace
{
// The user preset folder follows the same rule as the diagnostics folder: from an absolute
// home only, and nothing at all without one.
TEST (UserPresetFolder, ComesFromTheAccountsHomeOrIsNotCreated)
{
    // Named here, while HOME is still the test's own.
    const auto& accountHome = OrvaneTest::temporaryAccountHomeFolder();
    ASSERT_TRUE (accountHome.createDirectory());
    OrvaneAudioProcessor processor;
    const auto working = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-working-folder");
    working.deleteRecursively();
    ASSERT_TRUE (working.createDirectory());

    // Neither home is absolute, so the folder can only come from the account's home lookup, or not
    // exist at all.
    for (const char* home : { "", "relative/home" })
    {
        SCOPED_TRACE (home);
        {
            // With an account home present, the folder sits beneath it and the processor creates
            // it on request.
            const OrvaneTest::HomeEnvironment environment (home, nullptr, &OrvaneTest::temporaryAccountHome, working);
            EXPECT_EQ (processor.getUserPresetsDirectory(),
                       accountHome.getChildFile ("Music/QuenmarkAudio/Orvane/UserPresets"));
            EXPECT_TRUE (processor.getUserPresetsDirectory().isDirectory());
        }
        {
            // With no account home, the processor returns an empty File rather than a path of its
            // own.
            const OrvaneTest::HomeEnvironment environment (home, nullptr, &OrvaneTest::noAccountHome, working);
            EXPECT_EQ (processor.getUserPresetsDirectory(), juce::File());
        }
        // Nothing may be created under the working folder, where a relative home would have put
        // it.
        EXPECT_EQ (working.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
    working.deleteRecursively();
    accountHome.deleteRecursively();
}
} // namespace
