/*
 * Holds every string that the manual and about pages paint, as inline constexpr data. Each section
 * is a Banner (kicker plus title) followed by a plain array of small aggregates of C-string
 * pointers, or by a heading and paragraphs. Every pointer refers to a string literal with static
 * storage, so nothing here is allocated, owned or freed, and the same data is visible in every
 * translation unit that includes the header. Long texts are written as runs of adjacent literals
 * that the compiler joins into one string.
 */
#pragma once

// What the manual and about pages say, apart from how they are laid out: the pages' painting
// reads every text from here.

namespace Orvane::Ui::ManualAboutTexts
{
// A section's small kicker line over its title.
struct Banner
{
    const char* kicker;
    const char* title;
};

// One manual step. The number is a display string such as "01", not an integer, so its padding and
// sequence are whatever the literal says.
struct Step
{
    const char* number;
    const char* title;
    const char* body;
};
// Three texts per control: the knob's name, a one-line role that often quotes the knob's range,
// and advice on using it.
struct KnobNote
{
    const char* knob;
    const char* role;
    const char* advice;
};
// A starting recipe: the source material it suits, then every suggested setting written as one
// free-text line.
struct Recipe
{
    const char* source;
    const char* settings;
};
// A numbered selling point. The number is typed into the title text ("1. ..."), so reordering
// kAdvs also means editing the titles.
struct Advantage
{
    const char* title;
    const char* paragraph;
};
// One row of the benchmark table. Its three fields match the three kComparisonHeaders in order:
// capability, this product's entry, then the competitors' entry.
struct ComparisonRow
{
    const char* category;
    const char* orvane;
    const char* competitors;
};
// A pillar of the philosophy section: a short title and one sentence under it.
struct Pillar
{
    const char* title;
    const char* text;
};

// The operating manual.

inline constexpr Banner kWorkflowBanner { "STEP-BY-STEP WORKFLOW", "HOW TO GET SILKY, HARSH-FREE MIXES IN 60 SECONDS" };

// Four steps whose number labels are typed by hand, so a new step needs its own label continuing
// "01" to "04".
inline constexpr Step kSteps[] = {
    { "01", "START BIT-TRANSPARENT (INIT)",
      "Orvane opens in the bit-transparent INIT state. Load a factory preset, or raise DEPTH from 0% until the harshness starts to soften." },
    { "02", "SPOTLIGHT RESONANCES (DETECT + FREEZE)",
      "Play the harshest passage and click DETECT: hotspots light up and fade over 2 s. Click FREEZE to hold them while you place nodes." },
    { "03", "SCULPT NODES & TUNE THE DECK",
      "Drag a node down toward -12 dB for more suppression (the floor is a full kill), up toward +12 dB to protect. Double-click adds a node; the wheel sets Q." },
    { "04", "VERIFY WITH DELTA, A/B & AUTO-GAIN",
      "DELTA solos what is removed. Hear musical body in it? Raise SELECT or SHARPNESS. Compare with SLOT A/B and keep levels honest with AUTO." },
};

inline constexpr Banner kKnobsBanner { "CONTROL DECK REFERENCE", "EVERY KNOB & HOW IT SHAPES YOUR SOUND" };

// Ten knob notes. The ranges quoted in the role texts (0-200%, 0.5 ms to 60 ms, 15-350 ms) are
// plain text, so they do not change when the parameters they describe change.
inline constexpr KnobNote kKnobs[] = {
    { "DEPTH (HERO)", "Dynamic suppression & overdrive (0-200%).",
      "30-60% gives calm studio control. Above 100% the overdrive mode chosen in Settings takes over." },
    { "SHARPNESS", "Detector critical-band Q & notch narrowness.",
      "Low values cut with wide, gentle bells; high values carve very narrow notches." },
    { "SELECT", "Prominence threshold above local ERB masking floor.",
      "Turn it up so that only the sharpest spikes above the masking floor are touched." },
    { "SMOOTH", "Peak-preserving ERB shoulder widening & rounding.",
      "0% keeps every cut crisp and surgical; higher values round the shoulders of each cut." },
    { "TRANSIENT", "Dual-domain transient suppression (0-100%).",
      "0% lets attacks through untouched; toward 100% it tames sharp attacks and clicks." },
    { "ATTACK (MS)", "Suppression clamp speed (0.5 ms to 60 ms).",
      "Fast settings catch sibilance and clicks; slower ones let the attacks breathe first." },
    { "RELEASE (MS)", "Recovery time after resonance fades (15-350 ms).",
      "Short times suit vocals and speech; longer times smooth buses and full mixes." },
    { "LINK (%)", "Stereo detector coupling between Left & Right.",
      "100% keeps the centre image steady; low values treat left and right on their own." },
    { "M/S FOCUS", "Mid/Side matrix bias (MID 100% <-> BAL <-> SIDE 100%).",
      "Bias toward MID for centred voices and bass, toward SIDE for wide pads and reverbs." },
    { "MIX (%)", "Sample-aligned parallel Dry / Wet blend.",
      "40-75% blends a gentler, parallel suppression with the untouched dry signal." },
};

inline constexpr Banner kGraphBanner { "INTERACTIVE GRAPH & PRO RECIPES", "NODE GESTURES, MODES & SOURCE STARTING POINTS" };

inline constexpr const char* kGraphHeading = "SPECTRUM GRAPH & TOP-BAR SHORTCUTS";

// Three paragraphs under kGraphHeading. Each array element is several adjacent literals joined at
// compile time, so the trailing space inside each piece is what separates the words at the join.
inline constexpr const char* kGraphParagraphs[] = {
    "EQ NODES: drag a node sideways to set its frequency, down to deepen suppression there (a full kill at -12 dB) or up to "
    "protect the band. Double-click the graph to add a node; the mouse wheel sets its Q.",
    "NODE MINI-BAR: S sweeps a solo audition around the node, O bypasses it and X deletes it. Drag the width handles to set "
    "the bandwidth; right-click a node to remove it.",
    "MODES & TOOLS: HARD hardens the knee, DELTA plays only what is removed, AUTO matches levels and SLOT A/B compares two "
    "settings. Click a meter to reset its peak hold; Ctrl+Z undoes, Ctrl+Shift+Z redoes.",
};

inline constexpr const char* kRecipesHeading = "PRO STUDIO STARTING RECIPES";

// Five recipes, each one source paired with its settings line.
inline constexpr Recipe kRecipes[] = {
    { "LEAD VOCALS (DE-HARSH & SIBILANCE)",
      "Depth 60-80%, Sharpness 65%, Attack 2 ms, M/S toward MID, two presence nodes (3-6 kHz) pulled down" },
    { "MASTER BUS (VELVET TRANSPARENCY)",
      "Depth 20-35%, Transient 10%, Link 100%, AUTO on, a low-cut node protecting everything below 120 Hz" },
    { "AGGRESSIVE SYNTHS / PSYTRANCE LEADS",
      "Depth 120-160% (overdrive), HARD mode on, M/S toward SIDE, DETECT + FREEZE on the drop" },
    { "CYMBALS & DRUM OVERHEADS",
      "Depth 40-55%, Sharpness 75%, Transient 0% to keep snap or 80% to tame attack, sub protection at 420 Hz" },
    { "MUDDY LOW-MIDS & ROOM RINGING",
      "Sub-500 Hz adaptive focus ON in Settings, Depth 70-130%, a wide bell at 250-400 Hz pulled down" },
};

// About the product.

inline constexpr const char* kAboutHeading = "ENGINEERED TO REMOVE HARSHNESS - NEVER MUSICALITY";

// One string from three adjacent literals. The space ending each piece is the only gap between
// sentences, because adjacent literals join with nothing in between.
inline constexpr const char* kAboutIntroduction =
    "Orvane is a psychoacoustic dynamic resonance suppressor. It finds ringing resonances, sibilance and harshness the "
    "moment they appear and removes only those, leaving tone, air and punch intact. Its detector is calibrated on ERB "
    "critical bands and the ear's sensitivity, and its INIT state is verified to a bit-transparent null.";

// The title states the count of advantages ("6 REASONS"). Adding or removing an entry in kAdvs
// also means editing this text.
inline constexpr Banner kAdvantagesBanner { "THE ORVANE ADVANTAGE", "6 REASONS ORVANE OUTPERFORMS LEADING MARKET COMPETITORS" };

// Six advantages, in the order given by the numbers typed into their titles.
inline constexpr Advantage kAdvs[] = {
    { "1. TRUE LINEAR-POWER ERB MASKING (ZERO HOLLOW SOUND)",
      "Orvane measures linear power in ERB critical bands instead of averaging dB values, so each resonance is judged the way "
      "the ear masks it and the mids never turn hollow." },
    { "2. TEMPORAL RINGING PERSISTENCE DETECTION",
      "Orvane tracks how long every bin keeps ringing. Sustained resonances are caught first, while momentary notes and "
      "musical movement pass through." },
    { "3. DUAL-DOMAIN TRANSIENT SUPPRESSION & 99.6% PUNCH CONTROL",
      "A time-domain envelope works with spectral flux, so Orvane keeps the punch of attacks or tames them on purpose, "
      "exactly as TRANSIENT asks." },
    { "4. CFAR GUARD-BAND SHARPNESS & 0-200% DEPTH OVERDRIVE",
      "Guard bands keep loud resonances from masking their own detection. Orvane's DEPTH runs to 200% with three overdrive "
      "modes." },
    { "5. ON-DEMAND HARSHNESS RADAR (DETECT + FREEZE) & TOTAL KILL",
      "DETECT and FREEZE light up Orvane's hotspots so you stop hunting. A node at +12 dB protects its band fully; at "
      "-12 dB it kills the resonance." },
    { "6. VERIFIED -151.7 DB TRANSPARENCY & ZERO-ALLOCATION SPEED",
      "Orvane's INIT state nulls against the dry signal, DELTA auditions sample-accurately, and the FFTW transform path "
      "allocates nothing." },
};

inline constexpr Banner kBenchmarkBanner { "MARKET BENCHMARK", "ORVANE VS. TYPICAL LEADING RESONANCE SUPPRESSORS" };

// Three column headers, one for each ComparisonRow field, in field order.
inline constexpr const char* kComparisonHeaders[] = { "CAPABILITY", "ORVANE (QUENMARKAUDIO)", "TYPICAL LEADING COMPETITORS" };

// Eight rows, each with a category, then this product's claim, then the competitors' entry.
inline constexpr ComparisonRow kRows[] = {
    { "MASKING DETECTOR", "True Linear-Power Dual-ERB + Ringing Persistence", "Log-dB averaging (prone to hollowing musical mids)" },
    { "TRANSIENT CONTROL", "0% = 99.6% Punch Preserved -> 100% Active Attack Taming", "Often smears drum hits uncontrollably" },
    { "DEPTH & OVERDRIVE", "0-200% Depth w/ 3 Modes (2X Unlock / Ceiling / Early 2X)", "Capped 0-100% single curve" },
    { "PROBLEM SCANNING", "On-Demand DETECT Radar + FREEZE + SLOT A/B Compare", "Static spectrum only - manual hunting required" },
    { "NODE AUTHORITY", "Absolute 0% Ceiling Protect to -72 dB Floor KILL", "Limited fixed band weighting range" },
    { "INIT TRANSPARENCY", "-151.7 dB Verified Bit-Transparent Null", "Subtle coloration / phase shift even at minimal depth" },
    { "METERING & VISUALS", "Weighted Liquid 120Hz Motion, 120-Bar Glass Meters, 16 Themes", "Coarse laggy metering & single-skin UI" },
    { "SESSION EFFICIENCY", "Zero-Alloc Native FFTW / Cross-Platform 0.00 dB Parity", "Heavy CPU spikes & high-latency oversampling" },
};

// About its developer.

inline constexpr const char* kDeveloperKicker = "CREATOR  |  DSP ARCHITECT  |  DJ & PRODUCER";

inline constexpr const char* kDeveloperName = "AUREL QUENMARK";

inline constexpr const char* kDeveloperRole = "FOUNDER OF QUENMARK AUDIO";

// The biography is one string built from adjacent literals. Each piece ends with a space so the
// words do not run together at the joins.
inline constexpr const char* kDeveloperBiography =
    "Aurel grew up between a piano teacher's practice room and a repair bench full of broken tape machines, and never quite "
    "decided which he liked more. After a decade of late-night DJ sets and mixing records for friends' labels, he grew tired "
    "of static EQ cuts that dulled everything around one harsh note. Orvane is the tool he wanted in those sessions: it "
    "listens the way an engineer listens, acts only where something truly rings, and steps aside when the music is right. "
    "He builds it in a small studio by the sea and checks every change with a null test before it reaches a single user.";

inline constexpr Banner kPhilosophyBanner { "QUENMARK AUDIO PHILOSOPHY", "CRAFTING TOOLS FOR ARTISTS WHO TRUST THEIR EARS" };

// Three pillars, each a title with one sentence under it.
inline constexpr Pillar kPillars[] = {
    { "HONEST AUDIO FIRST", "Every control earns its place: each one is checked with DELTA nulls and measurements." },
    { "TACTILE 120HZ LIQUID HARDWARE", "120 Hz motion, glass meters, theme-matched colour, 16 skins and 100 fonts: it feels like hardware." },
    { "BUILT FOR REAL SESSIONS", "Allocation-free audio, crash diagnostics, unlimited undo and the same sound on every platform." },
};

// The double spaces around each bar are part of the literal, so the painted spacing comes from the
// text, not from the layout.
inline constexpr const char* kFooterLine = "ORVANE V1.0.0  |  QUENMARK AUDIO  |  BUILT FOR CREATORS WORLDWIDE";

inline constexpr const char* kFormatsLine = "LINUX X86-64  |  STANDALONE / VST3 / LV2";
} // namespace Orvane::Ui::ManualAboutTexts
