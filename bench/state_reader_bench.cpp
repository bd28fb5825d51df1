// CPU time to read or refuse a saved state of up to one mebibyte, well formed or not: the
// reader alone, and the whole load through the processor's setStateInformation. Each row is a
// document as large as a state blob may be (or as the row says); each figure is the best and
// the worst of several rounds, in milliseconds of this thread's CPU time.
// Usage: state_reader_bench [rounds]   (10 rounds)

#include "HostileText.h"
#include "processor/BoundedStateReader.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using OrvaneTest::distinctName;
using OrvaneTest::overlongForm;
using OrvaneTest::repeated;

constexpr std::size_t kBlobHeaderBytes = 8;
constexpr std::size_t kLargestBlobBytes = 1024 * 1024;
// The text of the largest blob, which ends with the terminator.
constexpr std::size_t kLargestText = kLargestBlobBytes - kBlobHeaderBytes - 1;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvaneState>";
const std::string kTail = "</OrvaneState>";

std::size_t fitting (std::size_t unitBytes, std::size_t fixedBytes = 0)
{
    return (kLargestText - kHead.size() - kTail.size() - fixedBytes) / unitBytes;
}

struct Row
{
    std::string what;
    std::string text;
};

std::vector<Row> makeRows (const std::string& realState)
{
    std::vector<Row> rows;
    rows.push_back ({ "largest real state", realState });
    rows.push_back ({ "deep nesting, open", kHead + repeated ("<a>", fitting (3)) });
    rows.push_back ({ "deep nesting, closed", kHead + repeated ("<a>", fitting (7)) + repeated ("</a>", fitting (7)) + kTail });

    std::string elements, attributes;
    for (std::size_t n = 0; n < 150000; ++n)
        elements += "<" + distinctName (n) + "/>";
    for (std::size_t n = 0; attributes.size() + 16 < kLargestText - kHead.size() - kTail.size(); ++n)
        attributes += " " + distinctName (n) + "=''";
    rows.push_back ({ "150k distinct element names", kHead + elements + kTail });
    rows.push_back ({ "distinct attribute names (as many as fit)", "<OrvaneState" + attributes + ">" + kTail });
    rows.push_back ({ "40k nodes", kHead + "<EqNodes>" + repeated ("<Node idx=\"3\"/>", 40000) + "</EqNodes>" + kTail });

    // The overlong '<' of the reports, at once, and after a mebibyte less a few bytes of
    // valid text, so that the whole text is scanned first.
    const auto hiddenOpen = overlongForm ('<', 2) + "a>";
    rows.push_back ({ "overlong forms, 2 bytes", kHead + repeated (hiddenOpen, fitting (hiddenOpen.size())) });
    for (const int length : { 2, 3, 4 })
    {
        const auto form = overlongForm ('<', length);
        const auto padding = kLargestText - kHead.size() - kTail.size() - form.size() - 7;
        rows.push_back ({ "overlong form at the end, " + std::to_string (length) + " bytes",
                          kHead + "<!--" + std::string (padding, ' ') + "-->" + form + kTail });
    }

    // The most a document within every limit can hold: PARAM elements up to the element limit
    // with values up to the value limit, all of them kept and read.
    const std::string parameter = "<PARAM id=\"depth\" value=\"0." + std::string (990, '1') + "\"/>";
    rows.push_back ({ "within every limit, 1 MiB of PARAMs",
                      kHead + repeated (parameter, static_cast<std::size_t> (Orvane::BoundedStateReader::kMaxElements - 1)) + kTail });
    const std::string node = "<Node idx=\"3\" active=\"1\" freq=\"1" + std::string (950, '0') + "\"/>";
    rows.push_back ({ "within every limit, 1 MiB of nodes",
                      kHead + "<EqNodes>" + repeated (node, static_cast<std::size_t> (Orvane::BoundedStateReader::kMaxElements - 2))
                          + "</EqNodes>" + kTail });
    rows.push_back ({ "one comment of 1 MiB", kHead + "<!--" + std::string (fitting (1, 7), ' ') + "-->" + kTail });
    return rows;
}

double threadCpuMs()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) * 1.0e3 + static_cast<double> (now.tv_nsec) * 1.0e-6;
}

struct Figures
{
    double best = 1.0e30, worst = 0.0;
};

template <typename Work>
Figures measure (int rounds, Work&& work)
{
    Figures figures;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = threadCpuMs();
        work();
        const auto elapsed = threadCpuMs() - start;
        figures.best = std::min (figures.best, elapsed);
        figures.worst = std::max (figures.worst, elapsed);
    }
    return figures;
}

juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 10;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Orvane::OrvaneAudioProcessor processor;

    juce::MemoryBlock realBlob;
    processor.getStateInformation (realBlob);
    const std::string realState (static_cast<const char*> (realBlob.getData()) + kBlobHeaderBytes, realBlob.getSize() - kBlobHeaderBytes - 1);

    std::printf ("%-44s %9s %8s   %-17s   %-17s\n", "document", "bytes", "outcome", "reader best/worst", "load best/worst");
    for (const auto& row : makeRows (realState))
    {
        const auto blob = blobOf (row.text);
        bool read = false;
        const auto reader = measure (rounds, [&] {
            read = Orvane::OrvaneAudioProcessor::readStateDocument (row.text.data(), row.text.size()).isValid();
        });
        const auto load = measure (rounds, [&] { processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize())); });
        std::printf ("%-44s %9zu %8s   %7.3f / %7.3f   %7.3f / %7.3f ms\n", row.what.c_str(), blob.getSize(), read ? "read" : "refused",
                     reader.best, reader.worst, load.best, load.worst);
    }
    return 0;
}
