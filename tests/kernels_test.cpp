// The DOS image's kernels in assembly against the core's C++ they replace:
// each gets the same random and edge-case records, the kernel called
// directly in the image on the emulator, the reference on the native
// platform, and the two must leave the same display memory, port writes,
// far memory and record. The span fill is also held against a model that
// draws one pixel at a time.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "host/host.h"
#include "overlay/arrow.h"
#include "overlay/screen_save.h"
#include "raster/runs.h"
#include "shapes/oval.h"
#include "shapes/span_table.h"
#include "shapes/wide_arc.h"
#include "text/bitmap.h"
#include "tests/support/trace_text.h"

namespace {

using gm::u16;
using gm::u32;
using gm::u8;

// The offsets of the symbols of a binary linked at offset 0, from its ELF
// file.
std::map<std::string, u32> symbolsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string elf{std::istreambuf_iterator<char>(in), {}};
    std::map<std::string, u32> symbols;
    auto word = [&](u32 at) { u32 v = 0; std::memcpy(&v, elf.data() + at, 4); return v; };
    auto half = [&](u32 at) { return u16(u8(elf[at]) | u8(elf[at + 1]) << 8); };
    if (elf.size() < 0x34 || elf.compare(0, 4, "\x7f" "ELF") != 0) return symbols;
    const u32 sections = word(0x20), entry = half(0x2E), count = half(0x30);
    for (u32 i = 0; i < count; ++i) {
        const u32 sh = sections + i * entry;
        if (word(sh + 4) != 2) continue;  // SHT_SYMTAB
        const u32 strings = word(sections + word(sh + 24) * entry + 16);
        for (u32 s = word(sh + 16); s + 16 <= word(sh + 16) + word(sh + 20); s += 16)
            symbols[std::string(elf.c_str() + strings + word(s))] = word(s + 4);
    }
    return symbols;
}

// The image with its kernels, from the ELF file the build leaves beside it.
std::map<std::string, u32> imageSymbols() {
    std::string path = GM_DOS_IMAGE_DEFAULT;
    path.replace(path.size() - 4, 4, ".elf");
    return symbolsOf(path);
}

// Where both machines keep the table or the walk's pairs.
constexpr u16 kTableSeg = 0x2000;

// Calls functions of code at seg:0 on the emulator: a near 32-bit call
// from a stub at seg:stubs, with the record copied to kDataSeg:kRecord and
// EAX and SI on it, SS = kDataSeg with the stack below kStackTop, DS = seg
// (where the image's kernels find their tables) or kDataSeg (the probe's
// functions reach their record through DS), FS on the window and the upper
// halves of ESP and EBP clear, as the core's calls have them. Each function
// has a stub of its own, written once: the emulator keeps code it has
// translated. The record and the stack lie away from the code, whose pages
// the emulator would otherwise translate again at each write.
constexpr u16 kDataSeg = 0x7000, kRecord = 0x0100, kStackTop = 0x0F00;

class KernelCaller {
public:
    KernelCaller(host::Host& h, u16 seg, u16 stubs, bool recordInDs)
        : h_(h), seg_(seg), stubs_(stubs), ds_(recordInDs ? kDataSeg : seg) {}
    sim::Machine& pc() { return h_.pc(); }

    template <class Record>
    std::string run(u32 kernel, Record& rec) {
        if (!stubOf_.count(kernel)) {
            if (stubOf_.size() == kStubs) return "more kernels than stubs";
            const u16 stub = u16(stubs_ + 32 * stubOf_.size());
            const u32 rel = kernel - u32(stub + 20);
            const u8 code[] = {0x66, 0x0F, 0xB7, 0xE4,                                         // movzwl %sp, %esp
                               0x66, 0x0F, 0xB7, 0xED,                                         // movzwl %bp, %ebp
                               0x66, 0xB8, u8(kRecord), u8(kRecord >> 8), 0, 0,                // movl $record, %eax
                               0x66, 0xE8, u8(rel), u8(rel >> 8), u8(rel >> 16), u8(rel >> 24),  // calll
                               0xCB};                                                          // retf
            for (u16 i = 0; i < sizeof code; ++i) pc().poke8(sim::linear(seg_, u16(stub + i)), code[i]);
            stubOf_[kernel] = stub;
        }
        auto data = [&](u16 off) { return sim::linear(kDataSeg, off); };
        const u8* bytes = reinterpret_cast<const u8*>(&rec);
        for (u16 i = 0; i < sizeof rec; ++i) pc().poke8(data(u16(kRecord + i)), bytes[i]);
        host::Registers r;
        r.cs = r.es = seg_;
        r.ds = ds_;
        r.ss = kDataSeg;
        r.ip = stubOf_[kernel];
        r.fs = 0xA000;
        r.si = kRecord;
        r.sp = u16(kStackTop - 4);
        pc().poke16(data(r.sp), 0);
        pc().poke16(data(u16(r.sp + 2)), host::kReturnSeg);
        const std::string error = h_.backend().farCall(pc(), r);
        if (!error.empty()) return error;
        if (r.cs != host::kReturnSeg || r.ip != 0 || r.sp != kStackTop) return "did not return to the stub's caller";
        u8* out = reinterpret_cast<u8*>(&rec);
        for (u16 i = 0; i < sizeof rec; ++i) out[i] = pc().read8(data(u16(kRecord + i)));
        return {};
    }

private:
    static constexpr unsigned kStubs = 4;
    host::Host& h_;
    std::map<u32, u16> stubOf_;
    u16 seg_, stubs_, ds_;
};

// The image with its kernels loaded on the emulator, its functions called
// from its uninitialised data.
class ImageKernels {
public:
    ImageKernels() {
        std::string why;
        auto backend = host::makeDosBackend(GM_DOS_IMAGE_DEFAULT, why);
        if (!backend) return;
        h_ = std::make_unique<host::Host>(std::move(backend));
        h_->load();
        const u32 module = u32(h_->backend().image().module.size());
        stubs_ = u16((module + 15) & ~15u);
        caller_.emplace(*h_, h_->loadSegment(), stubs_, false);
    }
    bool ready() const { return h_ != nullptr; }
    sim::Machine& pc() { return h_->pc(); }
    // The image's segment (the kernels' DS), and an offset in it where a
    // kernel may keep bytes of its own: a page past the stubs' page, so
    // that its writes leave the code the emulator has translated alone.
    u16 segment() const { return h_->loadSegment(); }
    u16 scratch() const { return u16((stubs_ + 0x1FFF) & ~0xFFF); }
    template <class Record>
    std::string run(u32 kernel, Record& rec) { return caller_->run(kernel, rec); }

private:
    std::unique_ptr<host::Host> h_;
    std::optional<KernelCaller> caller_;
    u16 stubs_ = 0;
};

// The same starting machine state on both: display memory, far memory of
// the table's segment, the bank register.
void prepare(sim::Machine& pc, std::mt19937& rng, const std::vector<u8>& table) {
    u8* vram = pc.adapter().vram();
    for (u32 i = 0; i < sim::Adapter::kDisplayBytes; ++i) vram[i] = u8(rng());
    for (u32 i = 0; i < table.size(); ++i) pc.poke8(sim::linear(kTableSeg, u16(i)), table[i]);
    pc.portOut(0x39A, 0x3F);
    pc.trace().clear();
    pc.trace().enable(true);
}

std::vector<u8> farBytes(sim::Machine& pc) {
    std::vector<u8> bytes(0x10000);
    for (u32 i = 0; i < bytes.size(); ++i) bytes[i] = pc.read8(sim::linear(kTableSeg, u16(i)));
    return bytes;
}

std::vector<u8> display(sim::Machine& pc) {
    return {pc.adapter().vram(), pc.adapter().vram() + sim::Adapter::kDisplayBytes};
}

// A signed pair as the table holds it.
void putPair(std::vector<u8>& t, u32 at, int lo, int hi) {
    t[at] = u8(lo), t[at + 1] = u8(lo >> 8), t[at + 2] = u8(hi), t[at + 3] = u8(hi >> 8);
}

// The span fill one pixel at a time: row i of the record is display row
// y0 + i; each pixel of the pair's columns (moved by shift, cut to the
// screen) set or inverted, the bank written for each row drawn.
void drawPixelByPixel(sim::Machine& pc, const gm::SpanRows& r, u16 y0) {
    for (u16 i = 0; i < r.count; ++i) {
        const u16 off = u16(r.table.off + 4 * i);
        const int lo = std::max(0, int(gm::i16(pc.read16(sim::linear(r.table.seg, off)))) + r.shift);
        const int hi = std::min(719, int(gm::i16(pc.read16(sim::linear(r.table.seg, u16(off + 2))))) + r.shift);
        if (lo > hi) continue;
        const u16 y = u16(y0 + i);
        pc.portOut(0x39A, gm::rowBank(y));
        for (int x = lo; x <= hi; ++x) {
            u8& b = pc.adapter().window()[gm::rowOffset(y) + x / 8];
            const u8 bit = u8(0x80 >> (x & 7));
            b = r.invert ? u8(b ^ bit) : u8(b | bit);
        }
    }
}

// The random and edge-case span fills: rows from any place among the four
// of the interleave, pairs empty, in one byte, on byte boundaries, at and
// past both edges of the screen, shifts that move them on or off.
struct SpanCase {
    gm::SpanRows rec;
    u16 y0;
    std::vector<u8> table;
};

SpanCase spanCase(std::mt19937& rng, int n) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    SpanCase c;
    const u16 count = u16(n < 8 ? n + 1 : pick(1, 40));
    c.y0 = u16(pick(0, 707 - count + 1));
    const u16 start = u16(n % 3 == 0 ? 0 : n % 3 == 1 ? 0x10000 - 4 * count : 4 * pick(0, 200));
    c.table.assign(0x10000, 0);
    const int shift = n % 5 == 0 ? 0 : n % 5 == 1 ? pick(-800, 800) : n % 5 == 2 ? -40000 : pick(-20, 20);
    const int edges[] = {-1, 0, 7, 8, 15, 16, 711, 712, 718, 719, 720, 800};
    for (u16 i = 0; i < count; ++i) {
        int lo, hi;
        switch (pick(0, 4)) {
        case 0: lo = pick(-900, 1700), hi = pick(-900, 1700); break;  // empty when lo > hi
        case 1: lo = edges[pick(0, 11)], hi = edges[pick(0, 11)]; break;
        case 2: lo = pick(0, 719), hi = lo + pick(0, 7); break;
        case 3: lo = 8 * pick(0, 89), hi = lo + 8 * pick(0, 10) - 1; break;
        default: lo = -32768, hi = 32767; break;
        }
        putPair(c.table, u32(start + 4 * i), lo - shift, hi - shift);
    }
    c.rec = {{start, kTableSeg}, count, gm::rowOffset(c.y0), gm::rowBank(c.y0),
             u8(pick(0, 1) ? 0x3F : 0x7F), u8(pick(0, 1)), 0, shift};
    return c;
}

TEST(Kernels, SpanRowsIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_span_rows")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    sim::Machine model;
    for (int n = 0; n < 300; ++n) {
        std::mt19937 rng(n);
        SpanCase c = spanCase(rng, n);
        const u32 seed = rng();
        sim::Machine native;
        std::mt19937 a(seed), b(seed), m(seed);
        prepare(native, a, c.table);
        prepare(image.pc(), b, c.table);
        prepare(model, m, c.table);

        gm::SpanRows ref = c.rec, kern = c.rec;
        gm::Platform io;
        io.pc = &native;
        gm::reference::spanRows(io, ref);
        ASSERT_EQ(image.run(symbols.at("gm_span_rows"), kern), "") << "case " << n;
        drawPixelByPixel(model, c.rec, c.y0);

        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(c.rec.count) + " rows from row " +
                     std::to_string(c.y0) + (c.rec.invert ? ", XOR" : ", OR") + ", shift " +
                     std::to_string(c.rec.shift));
        EXPECT_TRUE(display(native) == display(model)) << "the reference against the model";
        EXPECT_TRUE(display(image.pc()) == display(native)) << "the kernel against the reference";
        EXPECT_EQ(testing_support::traceLines(native.trace()), testing_support::traceLines(model.trace()));
        EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
        EXPECT_EQ(kern.drawn, ref.drawn) << "the bank of the last row drawn";
    }
}

// The row run one pixel at a time: each pixel of x1 ... x2 in each row set,
// cleared or inverted, the bank written where it changes.
void runPixelByPixel(sim::Machine& pc, const gm::RowRun& r, u16 y0) {
    for (u16 i = 0; i < r.count; ++i) {
        const u16 y = u16(y0 + i);
        if (i > 0 && gm::rowBank(y) != gm::rowBank(u16(y - 1))) pc.portOut(0x39A, gm::rowBank(y));
        for (int x = r.x1; x <= r.x2; ++x) {
            u8& b = pc.adapter().window()[gm::rowOffset(y) + x / 8];
            const u8 bit = u8(0x80 >> (x & 7));
            b = r.op == gm::SetPixels::kCode ? u8(b | bit) : r.op == gm::ClearPixels::kCode ? u8(b & ~bit) : u8(b ^ bit);
        }
    }
}

// Row runs from every place among the four rows of the interleave, one row
// to the whole screen's height, of one pixel, within a byte, across two and
// three bytes, on byte boundaries and at both edges of the screen, set,
// cleared and inverted.
TEST(Kernels, RowRunIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_row_run")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    sim::Machine native, model;
    const u16 edges[] = {0, 1, 7, 8, 15, 16, 23, 24, 711, 712, 718, 719};
    for (int n = 0; n < 400; ++n) {
        std::mt19937 rng(n);
        auto pick = [&](int lo, int hi) { return u16(std::uniform_int_distribution<int>(lo, hi)(rng)); };
        u16 x1, x2;
        switch (n % 4) {
        case 0: x1 = edges[pick(0, 11)], x2 = edges[pick(0, 11)]; break;
        case 1: x1 = pick(0, 719), x2 = u16(std::min(719, x1 + pick(0, 24))); break;
        case 2: x1 = u16(8 * pick(0, 89)), x2 = u16(std::min(719, x1 + 8 * pick(1, 12) - 1)); break;
        default: x1 = pick(0, 719), x2 = pick(0, 719); break;
        }
        if (x1 > x2) std::swap(x1, x2);
        const u16 count = n < 24 ? u16(n % 6 + 1) : n < 30 ? u16(696) : pick(1, 60);
        const u16 y0 = count == 696 ? 0 : pick(0, 696 - count);
        const gm::RowRun rec{gm::rowOffset(y0), count, x1, x2, gm::rowBank(y0), u8(n % 3)};
        const u32 seed = rng();
        std::mt19937 a(seed), b(seed), m(seed);
        prepare(native, a, {});
        prepare(image.pc(), b, {});
        prepare(model, m, {});
        for (sim::Machine* pc : {&native, &image.pc(), &model}) {
            pc->portOut(0x39A, rec.bank);
            pc->trace().clear();
        }
        gm::Platform io;
        io.pc = &native;
        gm::reference::rowRun(io, rec);
        gm::RowRun kern = rec;
        ASSERT_EQ(image.run(symbols.at("gm_row_run"), kern), "") << "case " << n;
        runPixelByPixel(model, rec, y0);

        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(count) + " rows of " + std::to_string(x1) +
                     " ... " + std::to_string(x2) + " from row " + std::to_string(y0) + ", combine " +
                     std::to_string(rec.op));
        EXPECT_TRUE(display(native) == display(model)) << "the reference against the model";
        EXPECT_TRUE(display(image.pc()) == display(native)) << "the kernel against the reference";
        EXPECT_EQ(testing_support::traceLines(native.trace()), testing_support::traceLines(model.trace()));
        EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
        EXPECT_EQ(std::memcmp(&kern, &rec, sizeof rec), 0) << "the record as it was";
    }
}

// Row copies both ways, from every place among the four rows of the
// interleave, of one byte to whole rows, one row to the most the WorkBuffer
// holds, the far bytes from the start of their segment, anywhere in it and
// ending at its last byte: display memory, far memory and bank writes.
TEST(Kernels, RowCopyIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_row_copy")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    sim::Machine native;
    for (int n = 0; n < 300; ++n) {
        std::mt19937 rng(n);
        auto pick = [&](int lo, int hi) { return u16(std::uniform_int_distribution<int>(lo, hi)(rng)); };
        const u16 count = n % 5 == 0 ? u16(90) : n % 5 == 1 ? u16(1) : pick(1, 90);
        const u16 rows = n < 40 ? u16(n % 8 + 1) : n < 50 ? u16(16384 / 90) : pick(1, 40);
        const u16 y0 = pick(0, 696 - rows), x0 = pick(0, 90 - count);
        const u16 span = u16(rows * count);
        const u16 farOff = n % 3 == 0 ? u16(0) : n % 3 == 1 ? u16(0x10000 - span) : pick(0, 0x10000 - span);
        const gm::RowCopy rec{u16(gm::rowOffset(y0) + x0), gm::rowBank(y0), u8(n / 2 % 2), rows, count,
                              {farOff, kTableSeg}};
        std::vector<u8> far(0x10000);
        for (u8& b : far) b = u8(rng());
        const u32 seed = rng();
        std::mt19937 a(seed), b(seed);
        prepare(native, a, far);
        prepare(image.pc(), b, far);
        for (sim::Machine* pc : {&native, &image.pc()}) {
            pc->portOut(0x39A, rec.bank);
            pc->trace().clear();
        }
        gm::Platform io;
        io.pc = &native;
        gm::RowCopy ref = rec, kern = rec;
        gm::reference::copyRows(io, ref);
        ASSERT_EQ(image.run(symbols.at("gm_row_copy"), kern), "") << "case " << n;

        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(rows) + " rows of " +
                     std::to_string(count) + " bytes from row " + std::to_string(y0) +
                     (rec.toFrame ? " into the window" : " out of the window") + ", far offset " +
                     std::to_string(farOff));
        EXPECT_TRUE(display(image.pc()) == display(native));
        EXPECT_TRUE(farBytes(image.pc()) == farBytes(native));
        EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
    }
}

// The arrow's rows drawn and written back, from every place among the four
// rows of the interleave, one row to the whole cell, at each shift within a
// byte: display memory, the bytes saved and the bank writes, then, after
// the drawing, the saved bytes written back.
TEST(Kernels, ArrowRowsAreTheirReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_arrow_rows")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    sim::Machine native;
    for (int n = 0; n < 200; ++n) {
        std::mt19937 rng(n);
        const u8 shift = u8(n % 8), rows = u8(n < 60 ? n / 4 % 15 + 1 : 1 + rng() % 15);
        const u16 x = u16(8 * (rng() % 89) + shift), y = u16(n < 60 ? n % 4 + 400 : rng() % (696 - rows));
        const gm::FramePos at = gm::framePos(x, y);
        gm::ArrowRows rec{at.off, at.bank(), rows, shift, 0, image.scratch()};
        const u32 seed = rng();
        std::mt19937 a(seed), b(seed);
        prepare(native, a, {});
        prepare(image.pc(), b, {});
        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(rows) + " rows at (" + std::to_string(x) +
                     ", " + std::to_string(y) + ")");
        const std::vector<u8> before = display(native);
        for (const bool back : {false, true}) {
            for (sim::Machine* pc : {&native, &image.pc()}) {
                pc->portOut(0x39A, rec.bank);
                pc->trace().clear();
            }
            gm::Platform io;
            io.pc = &native;
            static u8 saved[30];
            gm::ArrowRows kern = rec;
            if (back) {
                gm::reference::arrowBack(io, rec, saved);
                kern.shift = u8(shift ? 1 : 0);
                ASSERT_EQ(image.run(symbols.at("gm_arrow_back"), kern), "");
            } else {
                gm::reference::arrowRows(io, rec, saved);
                ASSERT_EQ(image.run(symbols.at("gm_arrow_rows"), kern), "");
                for (u16 i = 0; i < rows * (shift ? 2 : 1); ++i)
                    ASSERT_EQ(image.pc().read8(sim::linear(image.segment(), u16(rec.saved + i))), saved[i])
                        << "saved byte " << i;
            }
            EXPECT_TRUE(display(image.pc()) == display(native)) << (back ? "written back" : "drawn");
            EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
        }
        EXPECT_TRUE(display(native) == before) << "the screen as it was";
    }
}

// The random and edge-case walks, made as the wide line's edges make them:
// shallow (runs) and steep (points), either way along x, from the first
// pair or past skipped ones, the table's pairs partly covering the walk.
TEST(Kernels, WidenWalksAreTheirReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_widen_runs")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 400; ++n) {
        std::mt19937 rng(1000 + n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const bool runs = n % 2 == 0;
        const int step = pick(0, 1) ? 1 : -1;
        const u16 dM = u16(n < 20 ? n / 2 + 1 : pick(1, 3000)), dm = u16(runs ? pick(0, dM) : pick(0, dM));
        // A shallow walk has dm + 1 runs, a steep one a point a row.
        const int walk = runs ? dm + 1 : pick(1, 800);
        const u16 skip = u16(n % 4 >= 2 ? pick(0, walk - 1) : 0), count = u16(pick(1, std::min(300, walk - skip)));
        const u16 rowStride = u16(runs ? 4 * step : 4);
        const u32 span = u32(count - 1) * 4;
        const u16 entry = u16(rowStride == 4 ? 4 * pick(0, int((0xFFFC - span) / 4)) : 4 * pick(int(span / 4), 0x3FFF));
        const gm::i16 x = gm::i16(pick(-2000, 2000));
        std::vector<u8> table(0x10000);
        for (u32 i = 0; i + 4 <= table.size(); i += 4) {
            const int mid = x + pick(-400, 400);
            putPair(table, i, mid - pick(-5, 60), mid + pick(-5, 60));
        }
        const gm::i32 straight = 2 * gm::i32(dm);
        const u32 seed = rng();
        sim::Machine native;
        std::mt19937 a(seed), b(seed);
        prepare(native, a, table);
        prepare(image.pc(), b, table);
        gm::Driver d{};
        d.io.pc = &native;
        d.st.workBuf.seg = kTableSeg;
        d.st.winYMax = 695;
        const gm::SpanTable t(d);
        if (runs) {
            const u16 q = dm ? u16(dM / dm - 1) : 0, first = dm ? u16((dM >> 1) / dm) : dM;
            const gm::WidenRuns w{{entry, kTableSeg}, count, skip, gm::i16(rowStride), q, x, gm::i16(x + first),
                                  gm::i16(x + pick(0, 4000)), 0, straight * (first + 1) - dM,
                                  straight * (q + 1) - 2 * gm::i32(dM), straight};
            gm::WidenRuns ref = w, kern = w;
            gm::reference::widenRuns(t, ref);
            ASSERT_EQ(image.run(symbols.at("gm_widen_runs"), kern), "") << "case " << n;
        } else {
            const gm::WidenPoints w{{entry, kTableSeg}, count, skip, gm::i16(step), x, straight - dM, straight,
                                    straight - 2 * gm::i32(dM)};
            gm::WidenPoints ref = w, kern = w;
            gm::reference::widenPoints(t, ref);
            ASSERT_EQ(image.run(symbols.at("gm_widen_points"), kern), "") << "case " << n;
        }
        EXPECT_TRUE(farBytes(image.pc()) == farBytes(native))
            << "case " << n << (runs ? ": runs" : ": points") << ", dM " << dM << ", dm " << dm << ", count "
            << count << ", skip " << skip << ", step " << step;
        EXPECT_TRUE(display(image.pc()) == display(native)) << "case " << n << ": the walks draw nothing";
    }
}

// The random and edge-case bitmap rows: blocks and shifted rows, from any
// place among the four rows of the interleave, by OR and XOR, the bank
// written on its changes or for every row; shifted rows with and without
// the byte before and the byte shifted out, none or up to 90 bytes, their
// source wrapping within its segment (the byte before at offset FFFFh).
gm::BitmapRows bitmapCase(std::mt19937& rng, int n) {
    using R = gm::BitmapRows;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const bool blocks = n % 3 == 0;
    u8 flags = u8((n & 1 ? R::kInvert : 0) | (n & 2 ? R::kEachRow : 0));
    const u16 rows = u16(n < 8 ? n + 1 : pick(1, 40));
    const u16 y = u16(pick(0, 696 - rows));
    const bool tail = !blocks && pick(0, 1);
    const u16 count = u16(blocks ? pick(1, 90) : n % 7 == 1 ? 0 : pick(0, 89));
    const u16 column = u16(pick(0, 90 - count - (tail || (!blocks && count == 0) ? 1 : 0)));
    // Blocks stay within the segment; shifted rows may go any way, and wrap.
    const u16 stride = u16(blocks || pick(0, 3) ? pick(count, 100) : pick(0, 0xFFFF));
    u16 src = u16(pick(0, 0xFFFF));
    if (blocks) {
        flags |= R::kBlocks;
        src = u16(pick(0, 0x10000 - count - (rows - 1) * stride));
    } else {
        if (tail || count == 0) flags |= R::kTail;
        if (pick(0, 1)) flags |= R::kLead;
        if (n % 5 == 0) src = 0;
        if (n % 5 == 1) src = u16(0x10000 - pick(1, count + 1));
    }
    return {{src, kTableSeg}, stride, rows, u16(gm::rowOffset(y) + column), count, gm::rowBank(y),
            u8(blocks ? 0 : pick(0, 7)), flags, 0};
}

TEST(Kernels, BitmapRowsAreTheirReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_bitmap_rows")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 400; ++n) {
        std::mt19937 rng(n);
        const gm::BitmapRows c = bitmapCase(rng, n);
        std::vector<u8> source(0x10000);
        for (u8& b : source) b = u8(rng());
        const u32 seed = rng();
        sim::Machine native;
        std::mt19937 a(seed), b(seed);
        prepare(native, a, source);
        prepare(image.pc(), b, source);

        gm::BitmapRows ref = c, kern = c;
        gm::Platform io;
        io.pc = &native;
        gm::reference::bitmapRows(io, ref);
        ASSERT_EQ(image.run(symbols.at("gm_bitmap_rows"), kern), "") << "case " << n;

        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(c.rows) + " rows of " +
                     std::to_string(c.count) + " bytes at " + std::to_string(c.off) + ", shift " +
                     std::to_string(c.shift) + ", flags " + std::to_string(c.flags) + ", source " +
                     std::to_string(c.src.off) + " stride " + std::to_string(c.stride));
        EXPECT_TRUE(display(image.pc()) == display(native)) << "the kernel against the reference";
        EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
        EXPECT_TRUE(farBytes(image.pc()) == source) << "the source is only read";
        EXPECT_EQ(ref.rows, 0);
        EXPECT_EQ(std::memcmp(&kern, &ref, sizeof ref), 0) << "the record on return";
    }
}

// The random and edge-case reorientations: the half turn's rows of one to
// 40 bytes and some over 255, odd and even, at each shift, and the flip's,
// source and result apart in one segment, at its ends too.
TEST(Kernels, OrientRowsAreTheirReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_half_turn")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 300; ++n) {
        std::mt19937 rng(n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const u16 pitch = u16(n < 40 ? n + 1 : n % 5 == 3 ? pick(256, 1000) : pick(1, 40)), rows = u16(pick(1, 30));
        const u16 bytes = u16(pitch * rows);
        // The source's first row and the result's, apart: at the segment's
        // start, its end or anywhere between.
        const u16 from = u16(n % 4 == 0 ? 0 : n % 4 == 1 ? 0x10000 - bytes : pick(0, 0x7FFF - bytes));
        const u16 to = u16(n % 4 == 0 ? 0x10000 - bytes : n % 4 == 1 ? 0 : pick(0x8000, 0xFFFF - bytes));
        std::vector<u8> memory(0x10000);
        for (u8& b : memory) b = u8(rng());
        sim::Machine native;
        std::mt19937 a(n), b(n);
        prepare(native, a, memory);
        prepare(image.pc(), b, memory);
        gm::Platform io;
        io.pc = &native;
        const gm::FarPtr last = {u16(from + (rows - 1) * pitch), kTableSeg};
        const bool turn = n % 2 == 0;
        SCOPED_TRACE("case " + std::to_string(n) + (turn ? ": half turn, " : ": flip, ") + std::to_string(rows) +
                     " rows of " + std::to_string(pitch) + " from " + std::to_string(from) + " to " +
                     std::to_string(to));
        if (turn) {
            const gm::HalfTurn t = {last, {u16(to + pitch - 1), kTableSeg}, rows, pitch, u8(pick(0, 7)), 0, 0};
            gm::HalfTurn ref = t, kern = t;
            gm::reference::halfTurn(io, ref);
            ASSERT_EQ(image.run(symbols.at("gm_half_turn"), kern), "");
            EXPECT_EQ(std::memcmp(&kern, &ref, sizeof ref), 0) << "the record on return";
        } else {
            const gm::FlipRows f = {last, {to, kTableSeg}, rows, pitch};
            gm::FlipRows ref = f, kern = f;
            gm::reference::flipRows(io, ref);
            ASSERT_EQ(image.run(symbols.at("gm_flip_rows"), kern), "");
            EXPECT_EQ(std::memcmp(&kern, &ref, sizeof ref), 0) << "the record on return";
        }
        EXPECT_TRUE(farBytes(image.pc()) == farBytes(native)) << "the kernel against the reference";
        EXPECT_TRUE(display(image.pc()) == display(native)) << "nothing drawn";
    }
}

// An outline kernel against its reference from the same record and the same
// starting machine (seed): the pixels, the port writes, the bank it leaves.
void expectOutlineWalk(ImageKernels& image, u32 entry, void (*reference)(gm::Platform&, gm::OutlineWalk&),
                       const gm::OutlineWalk& w, u32 seed) {
    sim::Machine native;
    std::mt19937 a(seed), b(seed);
    prepare(native, a, {});
    prepare(image.pc(), b, {});
    gm::OutlineWalk ref = w, kern = w;
    gm::Platform io;
    io.pc = &native;
    reference(io, ref);
    ASSERT_EQ(image.run(entry, kern), "");
    EXPECT_TRUE(display(image.pc()) == display(native)) << "the kernel against the reference";
    EXPECT_EQ(testing_support::traceLines(image.pc().trace()), testing_support::traceLines(native.trace()));
    EXPECT_EQ(kern.bank, ref.bank) << "the bank of the last point drawn";
}

// The random and edge-case outline walks: radii from 1 up (small ones,
// where the last point is a == b or a one past b, and large ones), the
// eight points anywhere in the window, each on either bank and at any bit,
// as the outline places them and at random; both write modes.
TEST(Kernels, OutlinePointsIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_outline_points")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 200; ++n) {
        std::mt19937 rng(2000 + n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        gm::OutlineWalk w{};
        w.r = gm::i16(n < 40 ? n / 2 + 1 : pick(1, 400));
        w.invert = u8(n % 2);
        const u16 x = u16(pick(0, 719)), y = u16(pick(0, 695));
        for (auto& p : w.p) p = n % 3 ? gm::framePos(u16(x + pick(-4, 4)), u16(y + pick(-4, 4)))
                                      : gm::FramePos{u16(pick(0, 0xFFFF)), u16(0x100 << pick(0, 7) | gm::rowBank(u16(pick(0, 3))))};
        SCOPED_TRACE("case " + std::to_string(n) + ": radius " + std::to_string(w.r) + (w.invert ? ", XOR" : ", OR"));
        expectOutlineWalk(image, symbols.at("gm_outline_points"), gm::reference::outlinePoints, w, rng());
    }
}

// The outlines placed from their centres: circles and ovals stretched
// either way, centres anywhere the whole figure stays on the screen (up to
// each edge), radii from 1 up; both write modes.
TEST(Kernels, OutlineFromCentreIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_outline_from_centre")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 200; ++n) {
        std::mt19937 rng(3000 + n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        gm::OutlineWalk w{};
        w.r = gm::i16(n < 40 ? n / 2 + 1 : pick(1, 300));
        w.invert = u8(n % 2);
        const int s = n % 3 == 0 ? 0 : pick(0, 347 - w.r);  // the half-extents stay on the screen
        const int spanX = w.r + (n % 3 == 1 ? s : 0), spanY = w.r + (n % 3 == 2 ? s : 0);
        w.sx = u16(spanX - w.r);
        w.sy = u16(spanY - w.r);
        // Centres at random, and at the left, right, top and bottom limits.
        const int edge = n % 5;
        w.x = u16(edge == 1 ? spanX : edge == 2 ? 719 - spanX : pick(spanX, 719 - spanX));
        w.y = u16(edge == 3 ? spanY : edge == 4 ? 695 - spanY : pick(spanY, 695 - spanY));
        SCOPED_TRACE("case " + std::to_string(n) + ": radius " + std::to_string(w.r) + ", stretch " +
                     std::to_string(w.sx) + " x " + std::to_string(w.sy) + (w.invert ? ", XOR" : ", OR"));
        expectOutlineWalk(image, symbols.at("gm_outline_from_centre"), gm::reference::outlineFromCentre, w, rng());
    }
}

// The circle walks of the wide arcs, as the arcs make them: radii from 1
// up to the 16-bit limit, rows from anywhere on the circle, either half,
// centres where x is saturated at either end of the 16 bits.
TEST(Kernels, WidenCircleIsItsReference) {
    const auto symbols = imageSymbols();
    if (!symbols.count("gm_widen_circle")) GTEST_SKIP() << "the image was built without its kernels";
    ImageKernels image;
    ASSERT_TRUE(image.ready()) << "no DOS image";
    for (int n = 0; n < 300; ++n) {
        std::mt19937 rng(3000 + n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int r = n < 10 ? n + 1 : n % 7 == 0 ? pick(20000, 32767) : pick(1, 2000);
        const int y1 = pick(-r, r), y2 = std::min(r, y1 + pick(0, 400));
        const bool left = pick(0, 1);
        const int cxs[] = {pick(-2000, 2000), 32767 - pick(0, r), -32768 + pick(0, r), 32767, -32768};
        const gm::i16 cx = gm::i16(cxs[n % 5]);
        const u16 entry = u16(4 * pick(0, (0xFFFC - 4 * (y2 - y1)) / 4));
        std::vector<u8> table(0x10000);
        for (u32 i = 0; i + 4 <= table.size(); i += 4) {
            const int mid = std::clamp(cx + pick(-r - 50, r + 50), -32768, 32767);
            putPair(table, i, mid - pick(-5, 60), mid + pick(-5, 60));
        }
        const u32 seed = rng();
        sim::Machine native;
        std::mt19937 a(seed), b(seed);
        prepare(native, a, table);
        prepare(image.pc(), b, table);
        gm::Driver d{};
        d.io.pc = &native;
        d.st.workBuf.seg = kTableSeg;
        d.st.winYMax = 695;
        const gm::SpanTable t(d);
        const gm::WidenCircle w = gm::CircleWalk({entry, kTableSeg}, cx, left, gm::i16(y1), gm::i16(y2), gm::i16(r));
        gm::WidenCircle ref = w, kern = w;
        gm::reference::widenCircle(t, ref);
        ASSERT_EQ(image.run(symbols.at("gm_widen_circle"), kern), "") << "case " << n;
        EXPECT_TRUE(farBytes(image.pc()) == farBytes(native))
            << "case " << n << ": radius " << r << ", rows " << y1 << " to " << y2 << ", cx " << cx
            << (left ? ", left" : ", right");
        EXPECT_TRUE(display(image.pc()) == display(native)) << "case " << n << ": the walk draws nothing";
    }
}

}  // namespace

namespace {

// The inline kernels, from the probe the build makes of them
// (dos/kernels/probe/), loaded at kProbeSeg of a machine with the image.
constexpr u16 kProbeSeg = 0x9000;

struct StepProbe {
    u16 off, bp, which;
};
struct GatherProbe {
    gm::FarPtr p;
    u16 step, which;
    u32 hi, lo;
};
struct WidenProbe {
    gm::FarPtr p;
    gm::i16 lo, hi;
};
struct InvertProbe {
    u16 off, count;
};
struct ColumnProbe {
    u16 off, bp, n, which, turn;
};

class ProbeKernels {
public:
    ProbeKernels() : symbols_(symbolsOf(std::string(GM_KERNELS_PROBE) + ".elf")) {
        std::ifstream in(std::string(GM_KERNELS_PROBE) + ".bin", std::ios::binary);
        const std::string code{std::istreambuf_iterator<char>(in), {}};
        std::string why;
        auto backend = host::makeDosBackend(GM_DOS_IMAGE_DEFAULT, why);
        if (!backend || code.empty() || code.size() > kStubs) return;
        h_ = std::make_unique<host::Host>(std::move(backend));
        h_->load();
        for (u32 i = 0; i < code.size(); ++i) h_->pc().poke8(sim::linear(kProbeSeg, u16(i)), u8(code[i]));
        caller_.emplace(*h_, kProbeSeg, kStubs, true);
    }
    bool ready() const { return h_ != nullptr && symbols_.count("probe_step"); }
    sim::Machine& pc() { return h_->pc(); }
    template <class Record>
    std::string run(const char* name, Record& rec) { return caller_->run(symbols_.at(name), rec); }

private:
    static constexpr u16 kStubs = 0x800;  // where the stubs start, after the probe's code
    std::map<std::string, u32> symbols_;
    std::unique_ptr<host::Host> h_;
    std::optional<KernelCaller> caller_;
};

// Every BitPort step from window offsets at the edges of the quarters and
// halves and at random, each bit of the byte, both banks (with the bits
// written beside them) and random low bytes.
TEST(Kernels, FrameStepsAreTheirReference) {
    ProbeKernels probe;
    ASSERT_TRUE(probe.ready()) << "no probe of the kernels";
    std::mt19937 rng(7);
    std::vector<u16> offsets = {0, 1, 0x59, 0x5A, 0x5B, 0x3D3C, 0x7FFF, 0x8000, 0x8001, 0x805A, 0xFFA5, 0xFFFE, 0xFFFF};
    for (int i = 0; i < 20; ++i) offsets.push_back(u16(rng()));
    const char* names[] = {"bitRight", "bitLeft", "rowDown", "rowUp"};
    for (u16 which = 0; which < 4; ++which)
        for (u16 off : offsets)
            for (u16 bit = 0; bit < 8; ++bit)
                for (u16 low : {u16(0x3F), u16(0x7F), u16(0x00), u16(0x40), u16(rng() & 0xFF)}) {
                    StepProbe kern{off, u16(0x8000 >> bit | low), which};
                    u16 refOff = kern.off;
                    gm::BitPort refBp = kern.bp;
                    switch (which) {
                    case 0: gm::reference::bitRight(refOff, refBp); break;
                    case 1: gm::reference::bitLeft(refOff, refBp); break;
                    case 2: gm::reference::rowDown<gm::kRowBytes>(refOff, refBp); break;
                    default: gm::reference::rowUp<gm::kRowBytes>(refOff, refBp); break;
                    }
                    const StepProbe from = kern;
                    ASSERT_EQ(probe.run("probe_step", kern), "");
                    EXPECT_EQ(kern.off, refOff) << names[which] << " from " << std::hex << from.off << " " << from.bp;
                    EXPECT_EQ(kern.bp, refBp) << names[which] << " from " << std::hex << from.off << " " << from.bp;
                }
}

// Every row step from row 0 down to the table's last row and back up,
// plain and with the bank register following, against RowTable and rowBank
// at every row, a bit riding along: the native build's steps, and the
// image's (the kernels, and the C++ of the steps that write the register)
// in the probe on the emulator. The register is written exactly where the
// bank changes, with the new bank; the plain steps write nothing.
class FrameSteps : public ::testing::TestWithParam<std::string> {};

TEST_P(FrameSteps, WalkEveryRowOfTheTable) {
    std::optional<ProbeKernels> probe;
    if (GetParam() == "dos") {
        probe.emplace();
        ASSERT_TRUE(probe->ready()) << "no probe of the kernels";
    }
    sim::Machine native;
    gm::Platform io;
    io.pc = &native;
    sim::Machine& pc = probe ? probe->pc() : native;
    constexpr u16 kX = 45;  // byte 5, bit 04h
    for (const bool following : {false, true}) {
        SCOPED_TRACE(following ? "with the bank register following" : "plain");
        gm::FramePos p = gm::framePos(kX, 0);
        auto step = [&](bool down) {
            const u16 which = u16((down ? 2 : 3) + (following ? 2 : 0));
            if (probe) {
                StepProbe s{p.off, p.bp, which};
                ASSERT_EQ(probe->run("probe_step", s), "");
                p = {s.off, s.bp};
                return;
            }
            switch (which) {
            case 2: gm::rowDown(p); break;
            case 3: gm::rowUp(p); break;
            case 4: gm::rowDown(io, p); break;
            default: gm::rowUp(io, p); break;
            }
        };
        std::vector<unsigned> expected;
        auto arrive = [&](u16 y, u16 from) {
            ASSERT_EQ(p.off, u16(gm::RowTable.row[y] + (kX >> 3))) << "row " << y;
            ASSERT_EQ(p.bp, gm::BitPort(0x0400 | gm::rowBank(y))) << "row " << y;
            if (following && gm::rowBank(y) != gm::rowBank(from)) expected.push_back(gm::rowBank(y));
        };
        pc.trace().clear();
        pc.trace().enable(true);
        for (u16 y = 1; y < gm::kTableRows; ++y) {
            step(true);
            arrive(y, u16(y - 1));
        }
        for (u16 y = gm::kTableRows - 1; y-- > 0;) {
            step(false);
            arrive(y, u16(y + 1));
        }
        std::vector<unsigned> written;
        for (const sim::TraceEvent& e : pc.trace().events())
            if (e.kind == sim::TraceEvent::Port && e.a == gm::kPortBank) written.push_back(e.b);
        pc.trace().enable(false);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(expected.size(), following ? 2u * 353 : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FrameSteps, ::testing::Values(std::string("native"), std::string("dos")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// gather8 and scatter8 over random memory, from offsets that wrap in the
// segment, with steps 0, 1, a row, backwards and half the segment.
TEST(Kernels, GatherAndScatterAreTheirReference) {
    ProbeKernels probe;
    ASSERT_TRUE(probe.ready()) << "no probe of the kernels";
    const u16 steps[] = {0, 1, 2, 90, 0xFFFF, 0xFFA6, 0x8000, 0x1234};
    const u16 starts[] = {0, 0xFFFF, 0xFFF0, 0x8000};
    for (int n = 0; n < 200; ++n) {
        std::mt19937 rng(n);
        std::vector<u8> memory(0x10000);
        for (u8& b : memory) b = u8(rng());
        sim::Machine native;
        std::mt19937 a(n), b(n);
        prepare(native, a, memory);
        prepare(probe.pc(), b, memory);
        const u16 step = n < 64 ? steps[n % 8] : u16(rng());
        const u16 start = n < 64 ? starts[n / 16] : u16(rng());
        gm::Platform io;
        io.pc = &native;
        GatherProbe kern{{start, kTableSeg}, step, u16(n % 2), u32(rng()), u32(rng())};
        GatherProbe ref = kern;
        if (ref.which == 0) gm::reference::gather8(io, ref.p, ref.step, ref.hi, ref.lo);
        else gm::reference::scatter8(io, ref.p, ref.step, ref.hi, ref.lo);
        ASSERT_EQ(probe.run("probe_gather", kern), "");
        SCOPED_TRACE(std::string(kern.which ? "scatter8" : "gather8") + " from " + std::to_string(start) +
                     ", step " + std::to_string(step));
        EXPECT_EQ(kern.p.off, ref.p.off);
        EXPECT_EQ(kern.hi, ref.hi);
        EXPECT_EQ(kern.lo, ref.lo);
        EXPECT_TRUE(farBytes(probe.pc()) == farBytes(native));
    }
}

// widenPair on random pairs (empty ones among them) and random runs, by the
// reference's far path and its plain one.
TEST(Kernels, WidenPairIsItsReference) {
    ProbeKernels probe;
    ASSERT_TRUE(probe.ready()) << "no probe of the kernels";
    for (int n = 0; n < 300; ++n) {
        std::mt19937 rng(n);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<u8> table(0x10000);
        const u16 at = u16(4 * pick(0, 0x3FFE));
        const int edges[] = {-32768, -1, 0, 1, 32767};
        putPair(table, at, n < 25 ? edges[n % 5] : pick(-2000, 2000), n < 25 ? edges[n / 5] : pick(-2000, 2000));
        sim::Machine far, plain;
        std::mt19937 a(n), b(n), c(n);
        prepare(far, a, table);
        prepare(plain, b, table);
        prepare(probe.pc(), c, table);
        const gm::i16 lo = gm::i16(n < 25 ? edges[(n + 2) % 5] : pick(-2100, 2100));
        const gm::i16 hi = gm::i16(n < 25 ? edges[(n + 3) % 5] : lo + pick(0, 300));
        gm::Platform farIo, plainIo;
        farIo.pc = &far;
        plainIo.pc = &plain;
        gm::reference::widenPair(farIo, nullptr, 0, {at, kTableSeg}, lo, hi);
        gm::reference::widenPair(plainIo, plainIo.farBlock({0, kTableSeg}, 0x10000), 0x10000, {at, kTableSeg}, lo, hi);
        WidenProbe kern{{at, kTableSeg}, lo, hi};
        ASSERT_EQ(probe.run("probe_widen", kern), "");
        EXPECT_TRUE(farBytes(probe.pc()) == farBytes(far)) << "case " << n << ": the far path";
        EXPECT_TRUE(farBytes(probe.pc()) == farBytes(plain)) << "case " << n << ": the plain path";
    }
}

// The column (CombineColumn) from every place among the four rows of the
// interleave, each bit, upright and turned either way across byte edges
// and off the row's ends, set, inverted and cleared, one row to a whole
// column and past the screen's last row: display memory and the bank
// writes against the reference's row steps.
TEST(Kernels, ColumnIsItsReference) {
    ProbeKernels probe;
    ASSERT_TRUE(probe.ready()) << "no probe of the kernels";
    sim::Machine native;
    const u16 lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 45, 696, 708};
    for (int n = 0; n < 400; ++n) {
        std::mt19937 rng(n);
        const u16 which = u16(n % 3), turn = which == 2 ? 0 : u16(n / 3 % 3);
        const u16 len = n < 132 ? lengths[n % 11] : u16(1 + rng() % 200);
        const u16 y = n < 132 ? u16(n / 11 % 4 + (n & 64 ? 300 : 0)) : u16(rng() % (708 - len + 1));
        const u16 x = n < 132 ? u16(n % 2 ? 7 : 8) : u16(rng() % 720);
        if (y + len > 708) continue;
        const u32 seed = rng();
        std::mt19937 a(seed), b(seed);
        prepare(native, a, {});
        prepare(probe.pc(), b, {});
        native.portOut(0x39A, gm::rowBank(y));
        probe.pc().portOut(0x39A, gm::rowBank(y));
        native.trace().clear();
        probe.pc().trace().clear();
        gm::Platform io;
        io.pc = &native;
        const gm::FramePos p = gm::framePos(x, y);
        using namespace gm;
        if (which == 2) reference::combineColumn<ClearPixels, Upright>(io, p, len);
        else if (which == 0 && turn == 0) reference::combineColumn<SetPixels, Upright>(io, p, len);
        else if (which == 0 && turn == 1) reference::combineColumn<SetPixels, Rightward>(io, p, len);
        else if (which == 0) reference::combineColumn<SetPixels, Leftward>(io, p, len);
        else if (turn == 0) reference::combineColumn<InvertPixels, Upright>(io, p, len);
        else if (turn == 1) reference::combineColumn<InvertPixels, Rightward>(io, p, len);
        else reference::combineColumn<InvertPixels, Leftward>(io, p, len);
        ColumnProbe kern{p.off, p.bp, len, which, turn};
        ASSERT_EQ(probe.run("probe_column", kern), "");
        SCOPED_TRACE("case " + std::to_string(n) + ": " + std::to_string(len) + " rows from (" + std::to_string(x) +
                     ", " + std::to_string(y) + "), combine " + std::to_string(which) + ", turn " +
                     std::to_string(turn));
        EXPECT_TRUE(display(probe.pc()) == display(native));
        EXPECT_EQ(testing_support::traceLines(probe.pc().trace()), testing_support::traceLines(native.trace()));
    }
}

// The window's inverted run (the platform's fbRun<Combine::Xor>, the NOT
// row of fb_runs.S) of every length a screen row has, from the starts of
// rows in both halves of the window, at odd offsets and at random.
TEST(Kernels, InvertRunIsTheNativePlatformsRun) {
    ProbeKernels probe;
    ASSERT_TRUE(probe.ready()) << "no probe of the kernels";
    std::mt19937 rng(11);
    const u16 starts[] = {0, 1, 2, 3, 90, 0x7FA6, 0x8000, 0x8001, 0xFF00, u16(0xFFFF - 90)};
    sim::Machine native;
    for (u16 count = 1; count <= gm::kRowBytes; ++count)
        for (u16 start : {starts[count % 10], u16(rng() % (0xFFFF - gm::kRowBytes))}) {
            const u32 seed = rng();
            std::mt19937 a(seed), b(seed);
            prepare(native, a, {});
            prepare(probe.pc(), b, {});
            gm::Platform io;
            io.pc = &native;
            io.fbRun<gm::Combine::Xor>(start, count, 0xFF);
            InvertProbe kern{start, count};
            ASSERT_EQ(probe.run("probe_invert", kern), "");
            EXPECT_TRUE(display(probe.pc()) == display(native)) << count << " bytes from " << start;
        }
}

}  // namespace
