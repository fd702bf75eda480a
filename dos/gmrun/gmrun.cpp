// gmrun: a DOS host program that loads GMDRV.EXE as a drawing application
// does and plays a call list (`gmhost compile`) through its entry table.
//
//   GMRUN DRIVER CALLS [/V WINDOW] [/W WORKBUF] [/K] [/M] [/D PARAS]
//
// It shrinks its own memory block, sizes a block for the driver from the MZ
// header, loads the image there with DOS function 4B03h (load overlay),
// far-calls LoadEntry with a LoadBlock and then makes each call, printing
// the result lines that `gmhost run` prints. The calls are read from the
// file as they come, the host data held in a block of its own, read again
// in pieces when it does not fit (/D limits it). After every call it
// checks that ESI, EDI, EBP, DS, FS, GS, SS, SP and the interrupt flag
// came back as they went in and that the DOS memory chain is intact; after
// every close, that the memory chain is again what it was before the first
// call. /V writes the 64 KB A000h window and /W the WorkBuffer to files
// after the last call; /K waits for a key before the display is closed, /M
// lists the DOS memory chain before the first call.
#include "host/call_list_format.h"

using u8 = unsigned char;
using u16 = unsigned short;
using u32 = unsigned int;

extern "C" {

// What the compiler may call for block copies and fills.
void* memset(void* dst, int value, unsigned long n) {
    auto* d = static_cast<u8*>(dst);
    while (n--) *d++ = u8(value);
    return dst;
}
void* memcpy(void* dst, const void* src, unsigned long n) {
    auto* d = static_cast<u8*>(dst);
    auto* s = static_cast<const u8*>(src);
    while (n--) *d++ = *s++;
    return dst;
}

// The register record of gmrun_int21 and gmrun_int10 (start.S).
struct Regs {
    u16 ax, bx, cx, dx, si, di, ds, es;
    u8 carry;
};
Regs gmrun_regs;
void gmrun_int21();
void gmrun_int10();

// The record of gmrun_far_call (start.S), which gives each field's offset.
struct FarCall {
    u16 ip, cs;
    u16 count;
    u16 words[gmcalls::kMaxItems];
    u16 ds;
    u16 ax, dx, si, di, bp, dsAfter, ssAfter, spAfter, flags;
    u16 spBefore, ssBefore;
    u32 esi, edi, ebp;  // going in
    u16 fs, gs;
    u16 fsAfter, gsAfter, esiHighAfter, ediHighAfter, ebpHighAfter;
};
static_assert(__builtin_offsetof(FarCall, esi) == 48 && __builtin_offsetof(FarCall, fs) == 60 &&
              __builtin_offsetof(FarCall, ebpHighAfter) == 72);
FarCall gmrun_call;
void gmrun_far_call();

extern char __image_end[];
u8 gmrun_main(u16 psp);

}  // extern "C"

namespace {

constexpr u8 kExitOk = 0, kExitFailed = 1, kExitBadInput = 2;
// What SI, DI, BP (all 32 bits), FS and GS hold across every call: no two
// alike, so that one saved in another's place shows.
constexpr u32 kEsiMark = 0xE5105151, kEdiMark = 0xED10D1D1, kEbpMark = 0xEB10B0B0;
constexpr u16 kFsMark = 0xF5F5, kGsMark = 0x6565;
constexpr u16 kInterruptFlag = 0x0200;
// What the driver's block and all free memory hold before the load: neither
// zero (DOSBox's fresh memory) nor E5h (the simulated PC's).
constexpr u8 kFill = 0x6D;
constexpr u16 kMaxBlocks = 64;
constexpr u16 kSlotCloseDisplay = 1, kSlotFreeTables = 3, kSlotGetWorkBuffer = 4;
constexpr u16 kSlots = 52;

// ---- far memory ---------------------------------------------------------------

using GsByte = volatile u8 __attribute__((address_space(256)));

u8 peek8(u16 seg, u16 off) {
    asm volatile("movw %0, %%gs" : : "r"(seg) : "memory");
    return *reinterpret_cast<GsByte*>(u32(off));
}
u16 peek16(u16 seg, u16 off) { return u16(peek8(seg, off) | peek8(seg, u16(off + 1)) << 8); }
void poke8(u16 seg, u16 off, u8 v) {
    asm volatile("movw %0, %%gs" : : "r"(seg) : "memory");
    *reinterpret_cast<GsByte*>(u32(off)) = v;
}
void poke16(u16 seg, u16 off, u16 v) {
    poke8(seg, off, u8(v));
    poke8(seg, u16(off + 1), u8(v >> 8));
}

// paras paragraphs from seg:0 set to value.
void fillParas(u16 seg, u16 paras, u8 value) {
    while (paras) {
        const u16 chunk = paras < 0x800 ? paras : 0x800;
        u16 off = 0, count = u16(chunk * 16);
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tcld\n\trep stosb\n\tpopw %%es"
                     : "+D"(off), "+c"(count)
                     : "a"(value), "r"(seg)
                     : "cc", "memory");
        seg = u16(seg + chunk);
        paras = u16(paras - chunk);
    }
}

u16 ourSegment() {
    u16 cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

// ---- DOS ----------------------------------------------------------------------

Regs& dos(u16 ax, u16 bx = 0, u16 cx = 0, u16 dx = 0, u16 ds = ourSegment(), u16 es = ourSegment()) {
    gmrun_regs = Regs{ax, bx, cx, dx, 0, 0, ds, es, 0};
    gmrun_int21();
    return gmrun_regs;
}

void video(u16 ax) {
    gmrun_regs = Regs{ax, 0, 0, 0, 0, 0, ourSegment(), ourSegment(), 0};
    gmrun_int10();
}

u16 nearOffset(const void* p) { return u16(reinterpret_cast<u32>(p)); }

void writeOut(const char* text, u16 length) { dos(0x4000, 1, length, nearOffset(text)); }

// The largest free block, in paragraphs.
u16 largestFree() { return dos(0x4800, 0xFFFF).bx; }

bool freeBlock(u16 seg) { return !dos(0x4900, 0, 0, 0, ourSegment(), seg).carry; }

// ---- output -------------------------------------------------------------------

class Line {
public:
    Line& text(const char* s) {
        while (*s) put(*s++);
        return *this;
    }
    Line& text(const char* s, u16 n) {
        for (u16 i = 0; i < n; ++i) put(s[i]);
        return *this;
    }
    Line& num(u32 v) {
        char digits[10];
        u16 n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n) put(digits[--n]);
        return *this;
    }
    Line& hex(u16 v) {
        for (int shift = 12; shift >= 0; shift -= 4) put("0123456789ABCDEF"[(v >> shift) & 15]);
        return put('h'), *this;
    }
    void end() {
        put('\r');
        put('\n');
        writeOut(buf_, length_);
        length_ = 0;
    }

private:
    void put(char c) {
        if (length_ < sizeof buf_) buf_[length_++] = c;
    }
    char buf_[300];
    u16 length_ = 0;
};

Line out;

// "gmrun: " and the rest of a message line.
Line& say() { return out.text("gmrun: "); }

// ---- files --------------------------------------------------------------------

constexpr u16 kNoFile = 0xFFFF;

u16 openRead(const char* path) {
    Regs& r = dos(0x3D00, 0, 0, nearOffset(path));
    return r.carry ? kNoFile : r.ax;
}
void closeFile(u16 handle) { dos(0x3E00, handle); }

// Up to count bytes from the file into seg:off: how many came, 0 at the
// end of the file or after an error.
u16 readSome(u16 handle, u16 seg, u16 off, u16 count) {
    Regs& r = dos(0x3F00, handle, count, off, seg);
    return r.carry ? 0 : r.ax;
}

// count bytes from the file into seg:off; false unless all of them came.
bool readFar(u16 handle, u16 seg, u16 off, u16 count) { return readSome(handle, seg, off, count) == count; }

bool seekTo(u16 handle, u32 at) { return !dos(0x4200, handle, u16(at >> 16), u16(at)).carry; }

// bytes from the file's offset at into the paragraphs from seg:0.
bool readParas(u16 handle, u32 at, u16 seg, u32 bytes) {
    if (!seekTo(handle, at)) return false;
    for (; bytes; seg = u16(seg + 0x800)) {
        const u16 chunk = bytes < 0x8000 ? u16(bytes) : u16(0x8000);
        if (!readFar(handle, seg, 0, chunk)) return false;
        bytes -= chunk;
    }
    return true;
}

// The paragraphs from seg:0, bytes long, written to a new file.
bool writeFile(const char* path, u16 seg, u32 bytes) {
    Regs& r = dos(0x3C00, 0, 0, nearOffset(path));
    if (r.carry) return false;
    const u16 handle = r.ax;
    bool ok = true;
    while (bytes && ok) {
        const u16 chunk = bytes < 0x8000 ? u16(bytes) : u16(0x8000);
        Regs& w = dos(0x4000, handle, chunk, 0, seg);
        ok = !w.carry && w.ax == chunk;
        bytes -= chunk;
        seg = u16(seg + 0x800);
    }
    closeFile(handle);
    return ok;
}

// ---- the DOS memory chain -----------------------------------------------------

struct Block {
    u16 mcb, size, owner;
    u8 type;
};

struct Chain {
    Block blocks[kMaxBlocks];
    u16 count = 0;
    u16 brokenAt = 0;  // the control block that is not one, 0 when intact
    bool operator==(const Chain& o) const {
        if (count != o.count || brokenAt || o.brokenAt) return false;
        for (u16 i = 0; i < count; ++i) {
            const Block &a = blocks[i], &b = o.blocks[i];
            if (a.mcb != b.mcb || a.size != b.size || a.owner != b.owner || a.type != b.type) return false;
        }
        return true;
    }
};

// Walks the chain from the first control block that the list of lists
// (function 52h) names, to the block marked 'Z'.
void readChain(Chain& c) {
    Regs& r = dos(0x5200);
    u16 mcb = peek16(r.es, u16(r.bx - 2));
    c.count = 0;
    c.brokenAt = 0;
    for (u16 steps = 0;; ++steps) {
        const u8 type = peek8(mcb, 0);
        const u16 size = peek16(mcb, 3);
        const u16 next = u16(mcb + size + 1);
        if ((type != 'M' && type != 'Z') || steps == 0x1000 || (type == 'M' && next <= mcb)) {
            c.brokenAt = mcb;
            return;
        }
        if (c.count < kMaxBlocks) c.blocks[c.count++] = {mcb, size, peek16(mcb, 1), type};
        if (type == 'Z') return;
        mcb = next;
    }
}

// "gmrun: memory: MCB 1234h Z 0000h 5678 paragraphs", one line a block.
void listChain(const Chain& c) {
    for (u16 i = 0; i < c.count; ++i) {
        const Block& b = c.blocks[i];
        say().text("memory: MCB ").hex(b.mcb).text(b.type == 'Z' ? " Z owner " : " M owner ").hex(b.owner)
            .text(", ").num(b.size).text(" paragraphs").end();
    }
}

// Every free block's memory set to the fill.
void fillFreeMemory() {
    Chain c;
    readChain(c);
    for (u16 i = 0; i < c.count; ++i)
        if (c.blocks[i].owner == 0) fillParas(u16(c.blocks[i].mcb + 1), c.blocks[i].size, kFill);
}

// ---- the call list ------------------------------------------------------------

// Reads the list's bytes in order from the file, through a buffer of its
// own: each reader keeps its own place, so two can run over one handle.
class Reader {
public:
    void start(u16 handle, u32 at) {
        handle_ = handle;
        next_ = at;
        at_ = filled_ = 0;
        ended_ = false;
    }
    u8 byte() {
        if (at_ == filled_) refill();
        if (at_ == filled_) return ended_ = true, 0;
        return buf_[at_++];
    }
    u16 word() {
        const u8 lo = byte();
        return u16(lo | byte() << 8);
    }
    // Whether a byte was asked for past the end of the file.
    bool ended() const { return ended_; }

private:
    void refill() {
        at_ = filled_ = 0;
        if (seekTo(handle_, next_)) filled_ = readSome(handle_, ourSegment(), nearOffset(buf_), sizeof buf_);
        next_ += filled_;
    }
    u8 buf_[1024];
    u32 next_ = 0;  // the file offset after the buffer's bytes
    u16 handle_ = kNoFile, at_ = 0, filled_ = 0;
    bool ended_ = false;
};

struct Header {
    u16 flags, magic, dosFree;
    u8 mode, page;
    u16 calls, dataPara;
};

// One call of the list, as read.
struct Call {
    u16 line;
    u8 slot, result, nameLength, items;
    char name[gmcalls::kMaxNameBytes + 1];
    u8 kind[gmcalls::kMaxItems];
    u16 value[gmcalls::kMaxItems];
};

bool readCall(Reader& in, Call& c) {
    c.line = in.word();
    c.slot = in.byte();
    c.result = in.byte();
    c.nameLength = in.byte();
    if (c.slot >= kSlots || c.nameLength > gmcalls::kMaxNameBytes) return false;
    for (u8 i = 0; i < c.nameLength; ++i) c.name[i] = char(in.byte());
    c.name[c.nameLength] = 0;
    c.items = in.byte();
    if (c.items > gmcalls::kMaxItems) return false;
    for (u8 i = 0; i < c.items; ++i) {
        c.kind[i] = in.byte();
        c.value[i] = in.word();
    }
    return !in.ended();
}

// The paragraph of a call's first pointer or out cell; none when it has none.
u16 firstDataPara(const Call& c, u16 none) {
    for (u8 i = 0; i < c.items; ++i)
        if (c.kind[i] != gmcalls::kItemWord) return c.value[i];
    return none;
}

// The first data paragraph of the calls after a given one: a second reader
// running ahead of the one that plays, over the same handle, that reads
// every record once in all.
class Ahead {
public:
    void start(u16 handle, u16 calls) {
        in_.start(handle, gmcalls::kHeaderBytes);
        calls_ = calls;
        read_ = 0;
        foundAt_ = 0;
        found_ = false;
    }
    // The first paragraph passed by a call after call index (from 0), or
    // none when no later call passes one.
    u16 after(u16 index, u16 none) {
        if (found_ && foundAt_ > index) return foundPara_;
        Call c;
        while (read_ < calls_) {
            const u16 at = read_++;
            if (!readCall(in_, c)) break;  // the playing reader reports it
            if (at <= index || (foundPara_ = firstDataPara(c, none)) == none) continue;
            found_ = true;
            foundAt_ = at;
            return foundPara_;
        }
        found_ = true;
        foundAt_ = 0xFFFF;  // past every call index
        return foundPara_ = none;
    }

private:
    Reader in_;
    u16 calls_ = 0, read_ = 0, foundAt_ = 0, foundPara_ = 0;
    bool found_ = false;
};

// ---- the run ------------------------------------------------------------------

struct Options {
    char driver[80], calls[80], window[80], workbuf[80], held[80];
    bool waitKey, listMemory;
    u16 heldParas;  // /D: at most this much of the list's data in memory, 0 for no limit
};

const char kUsage[] =
    "usage: GMRUN DRIVER CALLS [/V WINDOW] [/W WORKBUF] [/K] [/M] [/D PARAS]\r\n"
    "  loads DRIVER (GMDRV.EXE) and plays CALLS, a call list made by\r\n"
    "  gmhost compile; prints one result line per call, as gmhost run does\r\n"
    "  /V FILE  the 64 KB A000h window after the last call\r\n"
    "  /W FILE  the 16 KB WorkBuffer after the last call\r\n"
    "  /K       wait for a key before closing the display\r\n"
    "  /M       list the DOS memory chain before the first call\r\n"
    "  /D PARAS hold at most PARAS paragraphs of the list's data in memory\r\n"
    "           at once (without it, all that fits); the rest is read from\r\n"
    "           the file as the calls reach it\r\n";

// The words of the command tail, into the options; false when they do not
// make a command.
bool parseArgs(u16 psp, Options& o) {
    char tail[128];
    const u8 length = peek8(psp, 0x80);
    for (u16 i = 0; i < length && i < 127; ++i) tail[i] = char(peek8(psp, u16(0x81 + i)));
    tail[length < 127 ? length : 127] = 0;
    char* positional[2] = {o.driver, o.calls};
    u16 given = 0;
    char* pending = nullptr;
    for (char* p = tail; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        char word[80];
        u16 n = 0;
        while (*p && *p != ' ' && *p != '\t') {
            if (n < 79) word[n++] = *p;
            ++p;
        }
        word[n] = 0;
        char* target;
        if (pending) {
            target = pending;
            pending = nullptr;
        } else if ((word[0] == '/' || word[0] == '-') && n == 2) {
            const char flag = char(word[1] | 0x20);
            if (flag == 'v') pending = o.window;
            else if (flag == 'w') pending = o.workbuf;
            else if (flag == 'd') pending = o.held;
            else if (flag == 'k') o.waitKey = true;
            else if (flag == 'm') o.listMemory = true;
            else {
                say().text("unknown switch ").text(word).text(": the switches are /V /W /K /M /D").end();
                return false;
            }
            continue;
        } else if (given < 2) {
            target = positional[given++];
        } else {
            return false;
        }
        memcpy(target, word, n + 1u);
    }
    if (given != 2 || pending) return false;
    u32 held = 0;
    for (const char* d = o.held; *d; ++d) {
        if (*d < '0' || *d > '9' || (held = held * 10 + u32(*d - '0')) > 0xFFFF) return false;
    }
    o.heldParas = u16(held);
    return !o.held[0] || held;
}

class Run {
public:
    explicit Run(const Options& o) : o_(o) {}
    u8 play(u16 psp);

private:
    u8 fail() {
        out.end();
        return kExitFailed;
    }
    Line& callMessage(const Call& c) {
        say().text(o_.calls).text(":");
        if (c.line) out.num(c.line).text(":");
        return out.text(" ").text(c.name).text(": ");
    }
    bool openList();
    bool sizeDriver();
    bool holdData();
    bool hold(u16 first);
    bool holdCall(const Call& c, u16 index);
    bool loadDriver();
    bool layOutFreeMemory(u16 paras);
    bool call(u16 ip, u16 count, bool loadCall);
    bool check(const Call& c, bool loadCall);
    bool memoryReturned(const Call& c);
    bool playCall(const Call& c, u16 index);
    bool dumps(const Call& last);

    const Options& o_;
    u16 list_ = kNoFile;  // the call list, open for the whole run
    u32 listBytes_ = 0;
    u16 listParas_ = 0;   // the file's paragraphs, the last one perhaps short
    Header h_{};
    Reader calls_;
    Ahead ahead_;
    // The host data that memory holds: the file's paragraphs from
    // heldFirst_, held_ of them, at dataSeg_ in a block of room_.
    u16 dataSeg_ = 0, room_ = 0, heldFirst_ = 0, held_ = 0;
    u16 loadSeg_ = 0, driverParas_ = 0;
    u16 tableSeg_ = 0;
    u16 table_[kSlots] = {};
    u16 fillers_[kMaxBlocks] = {};
    u16 fillerCount_ = 0;
    Chain before_, now_;
    u16 freeBefore_ = 0;
};

// The call list opened and its header read.
bool Run::openList() {
    list_ = openRead(o_.calls);
    if (list_ == kNoFile) {
        say().text("cannot open the call list ").text(o_.calls).end();
        return false;
    }
    Regs& r = dos(0x4202, list_);  // to the end: DX:AX = the size
    listBytes_ = u32(r.dx) << 16 | r.ax;
    const u32 paras = (listBytes_ + 15) / 16;
    listParas_ = u16(paras);
    calls_.start(list_, 0);
    bool magic = true;
    for (u16 i = 0; i < sizeof gmcalls::kMagic; ++i) magic = calls_.byte() == u8(gmcalls::kMagic[i]) && magic;
    if (!magic || paras > 0xFFFF) {
        say().text(o_.calls).text(" is not a call list: make one with gmhost compile SCRIPT OUT").end();
        return false;
    }
    h_.flags = calls_.word();
    h_.magic = calls_.word();
    h_.dosFree = calls_.word();
    h_.mode = calls_.byte();
    h_.page = calls_.byte();
    h_.calls = calls_.word();
    h_.dataPara = calls_.word();
    // The host data holds the LoadBlock at least.
    if (calls_.ended() || u32(h_.dataPara) * 16 + 10 > listBytes_) {
        say().text(o_.calls).text(" is cut short").end();
        return false;
    }
    calls_.start(list_, gmcalls::kHeaderBytes);
    ahead_.start(list_, h_.calls);
    return true;
}

// A block for the list's data: all of it, or as much as memory holds with
// room left for the driver's image and its blocks (the largest ScaleTable,
// the WorkBuffer, their control blocks and the spacer of their placement)
// and for @dosfree's free block. The data's first part is read into it.
bool Run::holdData() {
    constexpr u16 kDriverBlocks = 0x1800;
    const u16 dataParas = u16(listParas_ - h_.dataPara);
    const u32 keep = u32(driverParas_) + 2 + kDriverBlocks +
                     (h_.flags & gmcalls::kHasDosFree ? u32(h_.dosFree) + 2 : 0);
    const u16 free = largestFree();
    u16 room = free > keep ? u16(free - keep) : 0;
    if (o_.heldParas && o_.heldParas < room) room = o_.heldParas;
    if (room > dataParas) room = dataParas;
    if (room == 0 || dos(0x4800, room).carry) {
        say().text("no memory for the call list's data: ").num(free).text(" paragraphs free, ").num(u32(keep))
            .text(" kept for the driver").end();
        return false;
    }
    dataSeg_ = gmrun_regs.ax;
    room_ = room;
    return hold(h_.dataPara);
}

// The data block filled from the file's paragraph first on.
bool Run::hold(u16 first) {
    const u32 rest = u32(listParas_) - first;
    heldFirst_ = first;
    held_ = rest < room_ ? u16(rest) : room_;
    const u32 at = u32(first) * 16, end = at + u32(held_) * 16;
    if (readParas(list_, at, dataSeg_, (end < listBytes_ ? end : listBytes_) - at)) return true;
    say().text("cannot read the call list ").text(o_.calls).text(" from byte ").num(at).end();
    return false;
}

// Every byte a call passes in memory. Its pieces lie in the file in the
// order it passes them, from its first paragraph up to the first one that
// a later call passes (or the file's end); when the block does not hold
// them all, it is filled again from the call's first paragraph.
bool Run::holdCall(const Call& c, u16 index) {
    u16 first = 0xFFFF, last = 0;
    for (u8 i = 0; i < c.items; ++i) {
        if (c.kind[i] == gmcalls::kItemWord) continue;
        if (c.value[i] < h_.dataPara || c.value[i] >= listParas_) {
            callMessage(c).text("an argument points outside the call list's data");
            return fail(), false;
        }
        if (c.value[i] < first) first = c.value[i];
        if (c.value[i] > last) last = c.value[i];
    }
    if (first == 0xFFFF) return true;
    const u32 heldEnd = u32(heldFirst_) + held_;
    if (first >= heldFirst_ && heldEnd == listParas_) return true;
    u32 end = u32(ahead_.after(index, listParas_));
    if (end <= last) end = u32(last) + 1;
    if (first >= heldFirst_ && end <= heldEnd) return true;
    if (end - first > room_) {
        callMessage(c).text("its data, ").num(end - first).text(" paragraphs, is more than the ").num(room_)
            .text(" that memory holds");
        return fail(), false;
    }
    return hold(first);
}

// Leaves exactly paras paragraphs of DOS memory free, in one block: every
// free block is taken, then the largest of them gives its top back.
bool Run::layOutFreeMemory(u16 paras) {
    u16 largest = 0, best = 0;
    for (u16 size; fillerCount_ < kMaxBlocks && (size = largestFree()) != 0;) {
        Regs& r = dos(0x4800, size);
        if (r.carry) break;
        if (size > largest) {
            largest = size;
            best = fillerCount_;
        }
        fillers_[fillerCount_++] = r.ax;
    }
    if (largest == paras) return freeBlock(fillers_[best]);
    if (largest > u32(paras) + 1 && !dos(0x4A00, u16(largest - paras - 1), 0, 0, ourSegment(), fillers_[best]).carry)
        return true;
    say().text("@dosfree ").num(paras).text(": DOS has ").num(largest)
        .text(" paragraphs free above the driver; ask for less").end();
    return false;
}

// The block for the image sized from its MZ header: the load module, the
// minimum allocation, one spare paragraph.
bool Run::sizeDriver() {
    const u16 handle = openRead(o_.driver);
    u8 mz[28];
    const bool read = handle != kNoFile && readFar(handle, ourSegment(), nearOffset(mz), sizeof mz);
    if (handle != kNoFile) closeFile(handle);
    if (!read || mz[0] != 'M' || mz[1] != 'Z') {
        say().text("cannot read an MZ header from ").text(o_.driver).end();
        return false;
    }
    auto word = [&](u16 at) { return u16(mz[at] | mz[at + 1] << 8); };
    const u32 fileBytes = u32(word(4)) * 512 - (word(2) ? 512 - word(2) : 0);
    const u32 moduleBytes = fileBytes - u32(word(8)) * 16;
    driverParas_ = u16((moduleBytes + 15) / 16 + word(10) + 1);
    return true;
}

// The image loaded by function 4B03h into a block of its size, the block
// as load segment and relocation factor.
bool Run::loadDriver() {
    Regs& r = dos(0x4800, driverParas_);
    if (r.carry) {
        say().text("DOS has no room for the driver: ").num(driverParas_).text(" paragraphs asked, ")
            .num(r.bx).text(" free").end();
        return false;
    }
    loadSeg_ = r.ax;
    if ((h_.flags & gmcalls::kHasDosFree) && !layOutFreeMemory(h_.dosFree)) return false;
    fillParas(loadSeg_, driverParas_, kFill);
    fillFreeMemory();
    u16 overlay[2] = {loadSeg_, loadSeg_};  // load segment, relocation factor
    Regs& x = dos(0x4B03, nearOffset(overlay), 0, nearOffset(o_.driver));
    if (x.carry) {
        say().text("DOS did not load ").text(o_.driver).text(" as an overlay (error ").num(x.ax).text(")").end();
        return false;
    }
    return true;
}

bool Run::call(u16 ip, u16 count, bool loadCall) {
    gmrun_call.ip = ip;
    gmrun_call.cs = loadCall ? loadSeg_ : tableSeg_;
    gmrun_call.count = count;
    gmrun_call.ds = dataSeg_;
    gmrun_call.esi = kEsiMark;
    gmrun_call.edi = kEdiMark;
    gmrun_call.ebp = kEbpMark;
    gmrun_call.fs = kFsMark;
    gmrun_call.gs = kGsMark;
    gmrun_far_call();
    return true;
}

// The registers the entry keeps, the stack it gives back, the interrupt
// flag, and the memory chain.
bool Run::check(const Call& c, bool loadCall) {
    const FarCall& f = gmrun_call;
    const u16 expectedSp = u16(f.spBefore + 2 * f.count);
    struct Kept {
        const char* name;
        u16 before, after;
    };
    const Kept kept[] = {
        {"SI", u16(kEsiMark), f.si},
        {"DI", loadCall ? f.di : u16(kEdiMark), f.di},
        {"BP", u16(kEbpMark), f.bp},
        {"the upper half of ESI", u16(kEsiMark >> 16), f.esiHighAfter},
        {"the upper half of EDI", loadCall ? f.ediHighAfter : u16(kEdiMark >> 16), f.ediHighAfter},
        {"the upper half of EBP", u16(kEbpMark >> 16), f.ebpHighAfter},
        {"FS", kFsMark, f.fsAfter},
        {"GS", kGsMark, f.gsAfter},
        {"DS", f.ds, f.dsAfter},
        {"SS", f.ssBefore, f.ssAfter}, {"SP", expectedSp, f.spAfter},
    };
    for (const Kept& k : kept)
        if (k.before != k.after) {
            callMessage(c).text(k.name).text(" was ").hex(k.before).text(", came back ").hex(k.after);
            return fail(), false;
        }
    if (!(f.flags & kInterruptFlag)) {
        callMessage(c).text("returned with interrupts disabled");
        return fail(), false;
    }
    readChain(now_);
    if (now_.brokenAt) {
        callMessage(c).text("the DOS memory chain is broken at ").hex(now_.brokenAt);
        return fail(), false;
    }
    return true;
}

// After a close the driver holds no DOS memory: the chain is the one that
// was there before the first call (the largest-block query first merges
// neighbouring free blocks, as it did then).
bool Run::memoryReturned(const Call& c) {
    const u16 free = largestFree();
    readChain(now_);
    if (free == freeBefore_ && now_ == before_) return true;
    callMessage(c).text("DOS memory not returned: largest free block ").num(free)
        .text(" paragraphs, before the first call ").num(freeBefore_);
    return fail(), false;
}

bool Run::playCall(const Call& c, u16 index) {
    if (!holdCall(c, index)) return false;
    u16 words = 0;
    u16 cells[gmcalls::kMaxItems], cellKinds[gmcalls::kMaxItems], cellCount = 0;
    for (u8 i = 0; i < c.items; ++i) {
        if (c.kind[i] == gmcalls::kItemWord) {
            gmrun_call.words[words++] = c.value[i];
            continue;
        }
        const u16 seg = u16(dataSeg_ + (c.value[i] - heldFirst_));
        gmrun_call.words[words++] = seg;
        gmrun_call.words[words++] = 0;
        if (c.kind[i] != gmcalls::kItemData) {
            cells[cellCount] = seg;
            cellKinds[cellCount++] = c.kind[i];
        }
    }
    if (words > gmcalls::kMaxItems) {
        callMessage(c).text("more argument words than any entry takes");
        return fail(), false;
    }
    call(table_[c.slot], words, false);
    if (!check(c, false)) return false;
    if ((c.slot == kSlotCloseDisplay || c.slot == kSlotFreeTables) && !memoryReturned(c)) return false;
    if (c.result == gmcalls::kResultNone && cellCount == 0) return true;
    out.text(c.name, c.nameLength);
    if (c.result == gmcalls::kResultAl) out.text(" ax=").num(gmrun_call.ax & 0xFF);
    if (c.result == gmcalls::kResultAx) out.text(" ax=").num(gmrun_call.ax);
    if (c.result == gmcalls::kResultDxAx) out.text(" dx=").num(gmrun_call.dx).text(" ax=").num(gmrun_call.ax);
    for (u16 k = 0; k < cellCount; ++k) {
        out.text(" out").num(k + 1u).text("=");
        if (cellKinds[k] == gmcalls::kItemOutByte) out.num(peek8(cells[k], 0));
        if (cellKinds[k] == gmcalls::kItemOutWord) out.num(peek16(cells[k], 0));
        if (cellKinds[k] == gmcalls::kItemOutInfo)
            out.num(peek16(cells[k], 0)).text(",").num(peek16(cells[k], 2)).text(",").num(peek16(cells[k], 4));
    }
    out.end();
    return true;
}

// The files asked for, after the last call.
bool Run::dumps(const Call& last) {
    if (o_.window[0] && !writeFile(o_.window, 0xA000, 0x10000)) {
        say().text("cannot write ").text(o_.window).end();
        return false;
    }
    if (!o_.workbuf[0]) return true;
    Call c = last;
    memcpy(c.name, "GetWorkBuffer", 14);
    call(table_[kSlotGetWorkBuffer], 0, false);
    if (!check(c, false)) return false;
    if (gmrun_call.dx == 0) {
        say().text("/W: the driver has no WorkBuffer after the last call (OpenDisplay makes one); no file written").end();
        return false;
    }
    if (!writeFile(o_.workbuf, gmrun_call.dx, 0x4000)) {
        say().text("cannot write ").text(o_.workbuf).end();
        return false;
    }
    return true;
}

u8 Run::play(u16 psp) {
    // Our own block: the PSP and the image, nothing more.
    const u16 ownParas = u16(ourSegment() - psp + (reinterpret_cast<u32>(__image_end) + 15) / 16);
    if (dos(0x4A00, ownParas, 0, 0, ourSegment(), psp).carry) {
        say().text("DOS refused to shrink gmrun's own block").end();
        return kExitFailed;
    }
    if (!openList()) return kExitBadInput;
    if (h_.calls == 0 && !(h_.flags & gmcalls::kHasLoad)) return closeFile(list_), kExitOk;
    if (!sizeDriver() || !holdData()) return kExitFailed;
    if (h_.flags & gmcalls::kHasBiosMode) {
        video(h_.mode);
        video(u16(0x0500 | h_.page));
    }
    if (!loadDriver()) return kExitFailed;

    // The LoadBlock: the first paragraph of the host data.
    poke16(dataSeg_, 6, h_.magic);
    poke16(dataSeg_, 8, 0);
    gmrun_call.words[0] = dataSeg_;
    gmrun_call.words[1] = 0;
    Call load{};
    memcpy(load.name, "LoadEntry", 10);
    call(0, 2, true);
    if (!check(load, true)) return kExitFailed;
    const u16 paras = gmrun_call.ax;
    tableSeg_ = peek16(dataSeg_, 4);
    const u16 tableOff = peek16(dataSeg_, 2);
    if (h_.flags & gmcalls::kHasLoad)
        out.text("LoadEntry ax=").num(paras).text(" interface=").num(peek16(dataSeg_, 0)).text(" table=")
            .num(tableSeg_).text(":").num(tableOff).text(" device=").num(peek16(dataSeg_, 8)).end();
    for (u16 slot = 0; slot < kSlots; ++slot) table_[slot] = peek16(tableSeg_, u16(tableOff + 2 * slot));

    freeBefore_ = largestFree();
    readChain(before_);
    if (o_.listMemory) listChain(before_);
    Call c{};
    for (u16 i = 0; i < h_.calls; ++i) {
        if (!readCall(calls_, c)) {
            say().text(o_.calls).text(": call ").num(i + 1u).text(" is not a call of the entry table").end();
            return kExitBadInput;
        }
        if (!playCall(c, i)) return kExitFailed;
    }
    if (!dumps(c)) return kExitFailed;
    if (o_.waitKey) dos(0x0800);

    // As an application does before it exits: close, and the memory must
    // all be back.
    memcpy(c.name, "CloseDisplay", 13);
    c.nameLength = 12;
    call(table_[kSlotCloseDisplay], 0, false);
    if (!check(c, false) || !memoryReturned(c)) return kExitFailed;
    say().text("done: ").num(h_.calls).text(" calls kept ESI, EDI, EBP, DS, FS, GS, SS, SP and IF; ")
        .text("largest free block ").num(freeBefore_).text(" paragraphs before the first call, ")
        .num(largestFree()).text(" after the close").end();

    freeBlock(loadSeg_);
    for (u16 i = 0; i < fillerCount_; ++i) freeBlock(fillers_[i]);
    freeBlock(dataSeg_);
    closeFile(list_);
    readChain(now_);
    if (now_.brokenAt) {
        say().text("the DOS memory chain is broken at ").hex(now_.brokenAt).text(" after freeing").end();
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

u8 gmrun_main(u16 psp) {
    static Options options;
    if (!parseArgs(psp, options)) {
        writeOut(kUsage, sizeof kUsage - 1);
        return kExitBadInput;
    }
    static Run run(options);
    return run.play(psp);
}
