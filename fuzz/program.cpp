/*
 * Turns fuzz input bytes into a Program and back, makes Programs from call scripts, and prints
 * them as text. decode reads four header bytes into the Setup, whatever the flags say, then step
 * after step through Reader, which gives zeros past the end, so no input is rejected. encode
 * writes the same layout through Writer, so the two classes and the codes and tables they share
 * must change together. What encode writes for a decoded program decodes to that program again,
 * though the bytes may differ. The entry table of the host tells both sides which arguments follow
 * an op byte.
 */
#include "fuzz/program.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <tuple>

#include "host/entries.h"
#include "host/script.h"

namespace fuzz {

namespace {

constexpr u8 kFlagDosFree = 1, kFlagBios = 2, kFlagMagic = 4;
// The header chooses among a few setups, so that the fuzzer's hosts can be
// kept and reused; TakeDos steps then leave any amount of DOS memory free.
constexpr u16 kDosFree[8] = {0, 0x10, 0x3FF, 0x400, 0x440, 0x500, 0x800, 0x2000};
constexpr u8 kBiosModes[4] = {7, 3, 2, 6};
constexpr u16 kMagics[4] = {0xA55A, 0xA55B, 0x0000, 0xA55C};

// The index of the choice nearest to value.
template <typename T, std::size_t N>
u8 nearest(const T (&choices)[N], unsigned value) {
    // A tie keeps the earlier index: 0x420 lies 0x20 from both 0x400 and 0x440, and kDosFree gives
    // index 3, the 0x400.
    u8 best = 0;
    for (u8 i = 1; i < N; ++i) {
        const unsigned d = value > choices[i] ? value - choices[i] : choices[i] - value;
        const unsigned b = value > choices[best] ? value - choices[best] : choices[best] - value;
        if (d < b) best = i;
    }
    return best;
}
constexpr u8 kOpTakeDos = 0xF0, kOpReleaseDos = 0xF1;
// Op bytes from here on are host actions or nothing.
constexpr u8 kFirstHostOp = 0xF0;

// Word tags: a literal, an edge of the screen or of 16 bits (plain or
// negated), a small signed value, or a value up to 16383 (14 bits).
constexpr u8 kTagEdge = 0x40, kTagNegEdge = 0x60, kTagSmall = 0x80, kTagWide = 0xC0;
// The low five bits of a tag index this table with no check, so it must keep 32 entries, and
// moving one changes what saved inputs mean. Tag 0x53 picks entry 19, which is 695, and tag 0x73
// its negative, 0xFD49.
constexpr u16 kEdges[32] = {0,   1,   2,    3,    4,    7,      8,      15,     16,     31,     32,
                            63,  64,  127,  128,  255,  256,    359,    360,    695,    696,    719,
                            720, 1000, 4096, 0x3FFF, 0x4000, 0x7FFE, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};

// The place byte that puts a buffer as far up its segment as it fits.
constexpr u8 kPlaceTop = 0xFF;

// The input read byte by byte; past its end every byte reads as 0.
class Reader {
public:
    explicit Reader(std::span<const u8> input) : in_(input) {}
    bool done() const { return at_ >= in_.size(); }
    u8 byte() { return at_ < in_.size() ? in_[at_++] : 0; }
    u16 literal() {
        // The low byte is taken in a statement of its own, since C++ leaves open which operand of
        // | is evaluated first.
        const u8 lo = byte();
        return u16(lo | byte() << 8);
    }
    // Tags 0x80 to 0xBF give -32 to 31 in one byte. From 0xC0 on, the low six bits of the tag are
    // the high bits of the value: 0xC1 0x2C is 0x012C, or 300.
    u16 word() {
        const u8 tag = byte();
        if (tag < kTagEdge) return literal();
        if (tag < kTagNegEdge) return kEdges[tag & 0x1F];
        if (tag < kTagSmall) return u16(-kEdges[tag & 0x1F]);
        if (tag < kTagWide) return u16((tag & 0x3F) - 32);
        return u16((tag & 0x3F) << 8 | byte());
    }
    // Up to 0xEF the byte is the length itself. 0xF0 to 0xFE carry the high bits of a length up to
    // 3839: 0xF1 0x2C is 300. 0xFF is followed by a 16-bit length, which is cut to kMaxBuffer.
    std::size_t length() {
        const u8 b = byte();
        std::size_t n = b;
        if (b == 0xFF)
            n = literal();
        else if (b >= 0xF0)
            n = std::size_t(b - 0xF0) << 8 | byte();
        return std::min(n, kMaxBuffer);
    }

private:
    std::span<const u8> in_;
    std::size_t at_ = 0;
};

// The highest offset at which size bytes still end within the segment.
u16 topOffset(std::size_t size) { return u16((0x10000 - size) & ~std::size_t(15)); }

// The place byte counts steps of 256 and is held down to the top offset: place 0x20 with 0xF000
// bytes gives 0x1000, not 0x2000. The result is a multiple of 16, which the replay needs to trade
// it against the segment. An empty buffer gets 0.
u16 placeOffset(u8 place, std::size_t size) {
    if (place == kPlaceTop) return topOffset(size);
    return u16(std::min<std::size_t>(std::size_t(place) << 8, topOffset(size)));
}

// Takes the place, the size, the pattern length and the pattern, in the order Writer::buffer
// writes them. The size is raised to that of the result cell, so a result of that kind fits. The
// pattern repeats to fill the buffer: 5 bytes of pattern 1 2 become 1 2 1 2 1, and without a
// pattern the bytes are 0.
Buffer readBuffer(Reader& r, host::Arg kind) {
    Buffer b;
    const u8 place = r.byte();
    std::size_t size = std::max<std::size_t>(r.length(), cellSize(kind));
    std::vector<u8> pattern(std::min(r.length(), size));
    for (u8& p : pattern) p = r.byte();
    b.bytes.assign(size, 0);
    if (!pattern.empty())
        for (std::size_t i = 0; i < size; ++i) b.bytes[i] = pattern[i % pattern.size()];
    b.offset = placeOffset(place, size);
    return b;
}

class Writer {
public:
    void byte(u8 b) { out.push_back(b); }
    void literal(u16 w) {
        byte(u8(w));
        byte(u8(w >> 8));
    }
    void word(u16 w) {
        byte(0);
        literal(w);
    }
    void length(std::size_t n) {
        if (n < 0xF0) {
            byte(u8(n));
        } else if (n < 0xF00) {
            byte(u8(0xF0 + (n >> 8)));
            byte(u8(n));
        } else {
            byte(0xFF);
            literal(u16(n));
        }
    }
    void buffer(const Buffer& b) {
        const std::size_t size = std::min(b.bytes.size(), kMaxBuffer);
        // Apart from the top offset only the high byte is kept, so 0x1230 would come back as
        // 0x1200. The offsets decode makes lose nothing.
        if (b.offset == topOffset(size))
            byte(kPlaceTop);
        else
            byte(u8(b.offset >> 8));
        length(size);
        // All-zero bytes need no pattern, so 0xF000 of them take five bytes of input. Other
        // contents are written whole, as a pattern as long as the buffer.
        const bool zero = std::all_of(b.bytes.begin(), b.bytes.begin() + std::ptrdiff_t(size), [](u8 v) { return v == 0; });
        length(zero ? 0 : size);
        if (!zero) out.insert(out.end(), b.bytes.begin(), b.bytes.begin() + std::ptrdiff_t(size));
    }
    std::vector<u8> out;
};

}  // namespace

u16 cellSize(host::Arg kind) {
    switch (kind) {
    case host::Arg::OutByte: return 1;
    case host::Arg::OutWord: return 2;
    case host::Arg::OutInfo: return 6;
    default: return 0;
    }
}

// Covers the fields that == compares, so two setups of which neither comes first are equal. An
// unset dosFree sorts before any amount.
bool Setup::operator<(const Setup& o) const {
    return std::tie(dosFree, biosMode, biosPage, magic) < std::tie(o.dosFree, o.biosMode, o.biosPage, o.magic);
}

Program decode(std::span<const u8> input) {
    Program p;
    Reader r(input);
    const u8 flags = r.byte(), dosFree = r.byte(), bios = r.byte(), magic = r.byte();
    if (flags & kFlagDosFree) p.setup.dosFree = kDosFree[dosFree & 7];
    if (flags & kFlagBios) {
        p.setup.biosMode = kBiosModes[bios & 3];
        p.setup.biosPage = (bios >> 2) & 3;
    }
    if (flags & kFlagMagic) p.setup.magic = kMagics[magic & 3];

    // Each pass takes at least the op byte, so the loop ends. A step begun on the last bytes is
    // still completed, with zeros.
    while (!r.done() && p.steps.size() < kMaxSteps) {
        const u8 op = r.byte();
        Step s;
        if (op == kOpTakeDos) {
            s.kind = Step::Kind::TakeDos;
            s.paragraphs = r.word();
        } else if (op == kOpReleaseDos) {
            s.kind = Step::Kind::ReleaseDos;
        } else if (op >= kFirstHostOp) {
            continue;
        } else {
            s.slot = op % host::kEntryCount;
            const host::EntryInfo& e = host::kEntries[s.slot];
            for (unsigned i = 0; i < e.argc; ++i) {
                if (host::EntryInfo::isPointer(e.args[i])) {
                    // The 0 holds the place, so words[i] stays argument i; buffers are counted
                    // apart.
                    s.words.push_back(0);
                    s.buffers.push_back(readBuffer(r, e.args[i]));
                } else {
                    s.words.push_back(r.word());
                }
            }
        }
        p.steps.push_back(std::move(s));
    }
    return p;
}

std::vector<u8> encode(const Program& program) {
    Writer w;
    const Setup& s = program.setup;
    const Setup plain;
    u8 flags = 0;
    if (s.dosFree) flags |= kFlagDosFree;
    if (s.biosMode != plain.biosMode || s.biosPage != plain.biosPage) flags |= kFlagBios;
    if (s.magic != plain.magic) flags |= kFlagMagic;
    w.byte(flags);
    w.byte(nearest(kDosFree, s.dosFree.value_or(0)));
    w.byte(u8(nearest(kBiosModes, s.biosMode) | (s.biosPage & 3) << 2));
    w.byte(nearest(kMagics, s.magic));
    for (const Step& step : program.steps) {
        switch (step.kind) {
        case Step::Kind::TakeDos:
            w.byte(kOpTakeDos);
            w.word(step.paragraphs);
            break;
        case Step::Kind::ReleaseDos: w.byte(kOpReleaseDos); break;
        case Step::Kind::Call: {
            w.byte(u8(step.slot));
            const host::EntryInfo& e = host::kEntries[step.slot];
            std::size_t b = 0;
            // A step with too few words or buffers is filled up with zeros and empty buffers, so
            // the bytes after it still line up with what decode expects.
            for (unsigned i = 0; i < e.argc; ++i) {
                if (host::EntryInfo::isPointer(e.args[i]))
                    w.buffer(b < step.buffers.size() ? step.buffers[b++] : Buffer{});
                else
                    w.word(i < step.words.size() ? step.words[i] : 0);
            }
            break;
        }
        }
    }
    return w.out;
}

Program fromScript(std::string_view text, std::string_view name) {
    Program p;
    unsigned number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // npos + 1 wraps to 0, so without the test a last line with no newline would be read again
        // for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const host::SourcePos where{name, ++number};
        const host::ScriptLine parsed = host::parseLine(line, where);
        // The setup belongs to the whole program: a directive counts wherever it stands, and a
        // later one replaces an earlier one of its kind.
        if (const auto* d = std::get_if<host::Directive>(&parsed)) {
            switch (d->kind) {
            case host::Directive::Kind::Load: p.setup.magic = d->first; break;
            case host::Directive::Kind::DosFree: p.setup.dosFree = d->first; break;
            case host::Directive::Kind::BiosMode:
                p.setup.biosMode = u8(d->first);
                p.setup.biosPage = u8(d->second);
                break;
            }
        }
        const auto* c = std::get_if<host::ScriptCall>(&parsed);
        if (!c) continue;
        Step s;
        s.slot = c->slot;
        const host::EntryInfo& e = host::kEntries[c->slot];
        for (std::size_t i = 0; i < c->args.size(); ++i) {
            const host::ScriptArg& a = c->args[i];
            s.words.push_back(a.form == host::ScriptArg::Form::Integer ? a.value : 0);
            if (a.form == host::ScriptArg::Form::Integer) continue;
            // As the gmhost runner lays out each argument.
            Buffer b;
            switch (a.form) {
            case host::ScriptArg::Form::String:
                // A Text argument has its length in front and no end mark: AB is 02 41 42. Other
                // kinds get a zero at the end: 41 42 00.
                if (e.args[i] == host::Arg::Text) b.bytes.push_back(u8(a.text.size()));
                b.bytes.insert(b.bytes.end(), a.text.begin(), a.text.end());
                if (e.args[i] != host::Arg::Text) b.bytes.push_back(0);
                break;
            case host::ScriptArg::Form::Bytes:
                b.bytes = a.bytes.empty() ? std::vector<u8>(1, 0) : a.bytes;
                break;
            case host::ScriptArg::Form::Words:
                for (u16 w : a.words) {
                    b.bytes.push_back(u8(w));
                    b.bytes.push_back(u8(w >> 8));
                }
                if (a.words.empty()) b.bytes.assign(2, 0);
                break;
            case host::ScriptArg::Form::Out: b.bytes.assign(cellSize(e.args[i]), 0); break;
            case host::ScriptArg::Form::Integer: break;
            }
            // Writer::buffer would cut the bytes at kMaxBuffer silently, so a larger argument is
            // stopped here.
            if (b.bytes.size() > kMaxBuffer)
                throw host::ScriptError(where, "an argument of more than " + std::to_string(kMaxBuffer) +
                                                   " bytes does not fit a fuzz input");
            s.buffers.push_back(std::move(b));
        }
        p.steps.push_back(std::move(s));
    }
    return p;
}

std::string describe(const Program& program) {
    std::string out;
    char buf[64];
    const Setup& s = program.setup;
    if (s.dosFree) out += "@dosfree " + std::to_string(*s.dosFree) + "\n";
    if (s.biosMode != 7 || s.biosPage != 0)
        out += "@biosmode " + std::to_string(s.biosMode) + " " + std::to_string(s.biosPage) + "\n";
    if (s.magic != 0xA55A) out += "@load " + std::to_string(s.magic) + "\n";
    for (const Step& step : program.steps) {
        if (step.kind == Step::Kind::TakeDos) {
            out += "# host takes " + std::to_string(step.paragraphs) + " paragraphs of DOS memory\n";
            continue;
        }
        if (step.kind == Step::Kind::ReleaseDos) {
            out += "# host frees the DOS memory it took\n";
            continue;
        }
        const host::EntryInfo& e = host::kEntries[step.slot];
        out += e.name;
        std::string notes;
        std::size_t b = 0;
        for (unsigned i = 0; i < e.argc; ++i) {
            if (!host::EntryInfo::isPointer(e.args[i])) {
                out += ' ';
                out += std::to_string(std::int16_t(step.words[i]));
                continue;
            }
            const Buffer& buffer = step.buffers[b++];
            // cellSize is 0 for plain data, so there the note is left out only for an empty
            // buffer; a result cell has none when it is of exact size at offset 0.
            if (buffer.bytes.size() > cellSize(e.args[i]) || buffer.offset)
                notes += " argument " + std::to_string(i + 1) + ": " + std::to_string(buffer.bytes.size()) +
                         " bytes at offset " + std::to_string(buffer.offset) + ";";
            if (cellSize(e.args[i])) {
                out += " out";
                continue;
            }
            // Raw bytes as the script form writes them, long ones cut short.
            out += " [";
            const std::size_t shown = std::min<std::size_t>(buffer.bytes.size(), 48);
            for (std::size_t k = 0; k < shown; ++k) {
                std::snprintf(buf, sizeof buf, "%s%02X", k ? " " : "", buffer.bytes[k]);
                out += buf;
            }
            out += shown < buffer.bytes.size() ? " ...]" : "]";
        }
        if (!notes.empty()) {
            notes.pop_back();
            out += "  #" + notes;
        }
        out += "\n";
    }
    return out;
}

}  // namespace fuzz
