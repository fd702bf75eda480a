// The fuzz input format: what given bytes decode to, that encoding a program
// and decoding it again gives the same program, and that a call script
// becomes the calls gmhost would make of it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "fuzz/program.h"
#include "fuzz/replay.h"
#include "host/runner.h"
#include "host/script.h"
#include "tests/support/backends.h"

namespace {

using fuzz::u16;
using fuzz::u8;

// The header that asks for nothing: 4 bytes.
const std::vector<u8> kPlain = {0, 0, 0, 0};

// Puts the four header bytes in front, since decode reads the setup first and would otherwise take
// the first steps for it.
std::vector<u8> withPlainHeader(std::vector<u8> steps) {
    std::vector<u8> bytes = kPlain;
    bytes.insert(bytes.end(), steps.begin(), steps.end());
    return bytes;
}

struct WordCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<u8> bytes;  // after the SetColor op byte
    u16 word;
};

class FuzzWords : public ::testing::TestWithParam<WordCase> {};

// Wraps the case's bytes in a one-argument call, so the decoded step must hold exactly one word
// and nothing may be left over to start a second step.
TEST_P(FuzzWords, DecodeToTheirValue) {
    const WordCase& c = GetParam();
    std::vector<u8> steps = {8};  // SetColor: one word
    steps.insert(steps.end(), c.bytes.begin(), c.bytes.end());
    const fuzz::Program p = fuzz::decode(withPlainHeader(steps));
    ASSERT_EQ(p.steps.size(), 1u);
    EXPECT_EQ(p.steps[0].slot, 8u);
    ASSERT_EQ(p.steps[0].words.size(), 1u);
    EXPECT_EQ(p.steps[0].words[0], c.word);
}

// The top two bits of the first byte choose the form. 00 takes the next two bytes, low byte first;
// 01 takes an entry of the edge list by its low five bits, negated if bit 5 is set; 10 gives the
// low six bits less 32, so 0xBF is 63 - 32 = 31; 11 puts the low six bits above the next byte, so
// 0xC2 0xCF is 0x2CF. Bytes past the end of the input read as zero.
INSTANTIATE_TEST_SUITE_P(Tags, FuzzWords,
                         ::testing::Values(WordCase{"literal", {0x00, 0x34, 0x12}, 0x1234},
                                           WordCase{"literal_any_low_bits", {0x3F, 0xFF, 0x7F}, 0x7FFF},
                                           WordCase{"edge_first", {0x40}, 0},
                                           WordCase{"edge_screen_width", {0x40 | 22}, 720},
                                           WordCase{"edge_last", {0x5F}, 0xFFFF},
                                           WordCase{"negated_edge", {0x60 | 22}, u16(-720)},
                                           WordCase{"small_lowest", {0x80}, u16(-32)},
                                           WordCase{"small_zero", {0x80 | 32}, 0},
                                           WordCase{"small_highest", {0xBF}, 31},
                                           WordCase{"wide", {0xC2, 0xCF}, 0x2CF},
                                           WordCase{"cut_short_reads_zero", {0x00, 0x05}, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FuzzProgram, DecodesTheHeader) {
    // The first byte holds the flags that switch the other bytes on. Those pick values instead of
    // spelling them out: neither 0x400 nor 0xA55B stands in the input. The shift binds before the
    // or, so the third byte is 7.
    const fuzz::Program p = fuzz::decode(std::vector<u8>{7, 3, 3 | 1 << 2, 1});
    EXPECT_EQ(p.setup.dosFree, u16(0x400));
    EXPECT_EQ(p.setup.biosMode, 6);
    EXPECT_EQ(p.setup.biosPage, 1);
    EXPECT_EQ(p.setup.magic, 0xA55B);
    EXPECT_TRUE(p.steps.empty());
    // Without their flags the same bytes ask for nothing.
    EXPECT_EQ(fuzz::decode(std::vector<u8>{0, 3, 3 | 1 << 2, 1}).setup, fuzz::Setup{});
    // A script's setup becomes the nearest that an input can choose.
    fuzz::Program script;
    // 0x3F0 is not a value the header can pick, so encoding moves it to 0x3FF, while 0xA55B can be
    // picked and comes back unchanged.
    script.setup.dosFree = 0x3F0;
    script.setup.magic = 0xA55B;
    const fuzz::Setup chosen = fuzz::decode(fuzz::encode(script)).setup;
    EXPECT_EQ(chosen.dosFree, u16(0x3FF));
    EXPECT_EQ(chosen.magic, 0xA55B);
}

TEST(FuzzProgram, DecodesBuffersAndHostSteps) {
    // A buffer is given by a place, a length and a pattern with its own length; the pattern
    // repeats to fill it, so 5 and "ab" give "ababa". The small form 0xA0 is 32 - 32 = 0. The last
    // byte, 61, names slot 61 % 52 = 9. Six lines make five steps, as 0xF5 adds none.
    const fuzz::Program p = fuzz::decode(withPlainHeader({
        37, 0x01, 5, 2, 'a', 'b', 0xA0, 0xA0,  // TextAt: buffer at offset 256, 5 bytes "ababa", 0, 0
        6, 0xFF, 0, 0, 0, 0, 0,                // GetExtent: two cells grown to a word each, the first at the top
        0xF0, 0x40 | 9,                        // the host takes all but 31 paragraphs
        0xF5,                                  // nothing
        0xF1,                                  // the host frees it
        52 + 9,                                // GetScale, by its slot modulo 52
    }));
    ASSERT_EQ(p.steps.size(), 5u);
    const fuzz::Step& text = p.steps[0];
    EXPECT_EQ(text.slot, 37u);
    ASSERT_EQ(text.buffers.size(), 1u);
    EXPECT_EQ(text.buffers[0].bytes, (std::vector<u8>{'a', 'b', 'a', 'b', 'a'}));
    EXPECT_EQ(text.buffers[0].offset, 0x100);
    // There is one word for each argument, the buffer's included: its word stays 0, and the two
    // coordinates follow.
    EXPECT_EQ(text.words, (std::vector<u16>{0, 0, 0}));
    const fuzz::Step& extent = p.steps[1];
    ASSERT_EQ(extent.buffers.size(), 2u);
    EXPECT_EQ(extent.buffers[0].bytes, std::vector<u8>(2, 0));
    EXPECT_EQ(extent.buffers[0].offset, 0xFFF0);
    EXPECT_EQ(extent.buffers[1].offset, 0);
    EXPECT_EQ(p.steps[2].kind, fuzz::Step::Kind::TakeDos);
    EXPECT_EQ(p.steps[2].paragraphs, 31);
    EXPECT_EQ(p.steps[3].kind, fuzz::Step::Kind::ReleaseDos);
    EXPECT_EQ(p.steps[4].slot, 9u);
}

// A buffer longer than the limit is cut to kMaxBuffer, and its offset must leave room for what
// remains. The sum may reach 0x10000 exactly, which puts the last byte at FFFFh.
TEST(FuzzProgram, KeepsLongBuffersWithinTheirSegmentAndTheLimit) {
    // PutBitmap with a buffer of 0xFFFF bytes asked for at offset FF00h.
    const fuzz::Program p = fuzz::decode(withPlainHeader({32, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    ASSERT_EQ(p.steps.size(), 1u);
    const fuzz::Buffer& b = p.steps[0].buffers[0];
    EXPECT_EQ(b.bytes.size(), fuzz::kMaxBuffer);
    EXPECT_LE(std::size_t(b.offset) + b.bytes.size(), 0x10000u);
}

TEST(FuzzProgram, StopsAtTheStepLimit) {
    // The input has 50 bytes more than the limit, so that the limit and not the end of the input
    // stops decoding. This relies on 46 being a call without arguments, one byte a step.
    const fuzz::Program p = fuzz::decode(withPlainHeader(std::vector<u8>(fuzz::kMaxSteps + 50, 46)));
    EXPECT_EQ(p.steps.size(), fuzz::kMaxSteps);
}

TEST(FuzzProgram, EncodingThenDecodingGivesTheSameProgram) {
    // The fixed seed gives the same 300 inputs on every run. Lengths run from 0 to 599, so an
    // input may even be shorter than the header.
    std::mt19937 rng(7);
    for (int k = 0; k < 300; ++k) {
        std::vector<u8> bytes(rng() % 600);
        for (u8& b : bytes) b = u8(rng());
        const fuzz::Program p = fuzz::decode(bytes);
        // The programs are compared, not the bytes, because one program has many encodings: a zero
        // word can be written 0x40, 0xA0 or as a literal.
        EXPECT_EQ(fuzz::decode(fuzz::encode(p)), p) << "input " << k << ":\n" << fuzz::describe(p);
    }
}

TEST(FuzzProgram, ACallScriptBecomesItsCalls) {
    const char* script =
        "@dosfree 1280\n"
        "OpenDisplay out 3 out\n"
        "TextAt \"hi\" 10 -20\n"
        "TextAtZ 9 \"yo\" 1 2\n"
        "PointList 2 {1 2 3 4}\n"
        "PutBitmap [] 1 1 0 0 7 0 0\n";
    const fuzz::Program p = fuzz::fromScript(script, "t.calls");
    EXPECT_EQ(p.setup.dosFree, u16(1280));
    // Six lines give five steps, since the @dosfree line only changes the setup.
    ASSERT_EQ(p.steps.size(), 5u);
    // An out argument becomes a zeroed cell of the size its call needs, here two bytes and one.
    // Words are numbered by argument, so the 3 between the cells is words[1].
    EXPECT_EQ(p.steps[0].buffers[0].bytes, std::vector<u8>(2, 0));
    EXPECT_EQ(p.steps[0].buffers[1].bytes, std::vector<u8>(1, 0));
    EXPECT_EQ(p.steps[0].words[1], 3);
    // The two text calls differ in layout: TextAt gets a length byte before the characters,
    // TextAtZ a zero after them.
    EXPECT_EQ(p.steps[1].buffers[0].bytes, (std::vector<u8>{2, 'h', 'i'}));
    EXPECT_EQ(p.steps[1].words[2], u16(-20));
    EXPECT_EQ(p.steps[2].buffers[0].bytes, (std::vector<u8>{'y', 'o', 0}));
    EXPECT_EQ(p.steps[3].buffers[0].bytes, (std::vector<u8>{1, 0, 2, 0, 3, 0, 4, 0}));
    // An empty bitmap still gets one zero byte, so the call has a buffer to point at.
    EXPECT_EQ(p.steps[4].buffers[0].bytes, std::vector<u8>(1, 0));
    // Equality covers the setup too, so the script's 1280 has to be a value that the header can
    // pick.
    EXPECT_EQ(fuzz::decode(fuzz::encode(p)), p);
}

TEST(FuzzProgram, ABadScriptLineIsNamed) {
    try {
        // Line takes four numbers, so the second line is short of two. The error must give the
        // script's name and the line, counted from 1.
        fuzz::fromScript("OpenDisplay out 3 out\nLine 1 2\n", "bad.calls");
        FAIL() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.calls:2"), std::string::npos) << e.what();
    }
}

// The seed of a script gives the screen gmhost draws from the script.
TEST(FuzzProgram, ASeedDrawsWhatItsScriptDraws) {
    const char* script =
        "OpenDisplay out 1 out\n"
        "SetWindow 0 0 719 695\n"
        "FillRect 10 10 200 100\n"
        "XorMode\n"
        "Oval 100 60 80 40 1\n"
        "TextAt \"seed\" 20 200\n";
    host::RunOptions options;
    options.outputs.vram = ::testing::TempDir() + "fuzz_seed_vram.bin";
    // The expected picture comes from a single run through the script runner, which writes display
    // memory to a file; each back end is then compared with that file.
    ASSERT_EQ(host::runScriptText(script, options).status, host::kExitOk);
    std::ifstream in(options.outputs.vram, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), {}};

    for (const std::string& backend : testing_support::backendNames()) {
        SCOPED_TRACE(backend);
        fuzz::HostPool pool(backend);
        const fuzz::Program p = fuzz::fromScript(script, "seed.calls");
        ASSERT_TRUE(fuzz::runProgram(pool, p).ok());
        EXPECT_EQ(pool.calls, p.steps.size());
        ASSERT_NE(pool.current(), nullptr);
        const std::uint8_t* vram = pool.current()->pc().adapter().vram();
        // Comparing whole strings also catches a file of the wrong length. EXPECT_TRUE keeps a
        // failure from printing all of display memory.
        EXPECT_TRUE(std::string(vram, vram + sim::Adapter::kDisplayBytes) == expected) << "display memory differs";
    }
}

// A pool's host, reused for another program (and for another setup in
// between), leaves what a fresh pool's leaves.
TEST(FuzzProgram, AReusedHostLeavesWhatAFreshOneLeaves) {
    // Leaves behind a changed window and scale, a pushed state and a closed display. The second
    // program would show such leftovers: it asks for the scale and pops a state it has not pushed.
    const char* first =
        "OpenDisplay out 5 out\n"
        "SetWindow -100 -100 2000 2000\n"
        "SetScale 3\n"
        "FillRect 0 0 900 900\n"
        "PushState\n"
        "CloseDisplay\n";
    const char* other = "@dosfree 1024\nOpenDisplay out 2 out\nXorMode\nGrid 7\n";
    const char* second =
        "OpenDisplay out 1 out\n"
        "GetScale\n"
        "Oval 300 300 200 100 0\n"
        "StrokeAt \"reuse\" 10 400 3\n"
        "PopState\n"
        "Line 0 0 719 695\n";
    for (const std::string& backend : testing_support::backendNames()) {
        SCOPED_TRACE(backend);
        fuzz::HostPool fresh(backend), reused(backend);
        ASSERT_TRUE(fuzz::runProgram(fresh, fuzz::fromScript(second, "second")).ok());
        ASSERT_TRUE(fuzz::runProgram(reused, fuzz::fromScript(first, "first")).ok());
        ASSERT_TRUE(fuzz::runProgram(reused, fuzz::fromScript(other, "other")).ok());
        ASSERT_TRUE(fuzz::runProgram(reused, fuzz::fromScript(second, "second")).ok());
        host::Host& a = *fresh.current();
        host::Host& b = *reused.current();
        // Compares the whole of the machine's memory, so a stray byte from an earlier program
        // fails even if it does not change the picture.
        EXPECT_TRUE(std::equal(a.pc().ram(), a.pc().ram() + sim::kMemorySize, b.pc().ram())) << "memory differs";
        const std::uint8_t* va = a.pc().adapter().vram();
        const std::uint8_t* vb = b.pc().adapter().vram();
        EXPECT_TRUE(std::equal(va, va + sim::Adapter::kDisplayBytes, vb)) << "display memory differs";
    }
}

}  // namespace
