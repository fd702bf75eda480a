/*
 * Loads a driver image into a simulated PC and makes far calls into it, checking after each one
 * which memory it touched and what state it left. load() places and relocates the image, runs its
 * load entry and keeps the entry table that later calls use. call() loads on demand, checks the
 * argument words, works out what may be read and hands over to farCall(), which runs the backend
 * and throws HostError on a broken rule. readRanges_ must be filled before farCall(). Arguments
 * lie in the host data area, where allocations_, nextData_ and argumentsMark_ track them.
 */
#include "host/host.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// SP before the first argument is pushed. An entry that removes its arguments on return brings SP
// back to this value.
constexpr u16 kStackTop = 0xFFF0;
// Values the host leaves in the registers an entry must keep (ES excepted):
// FS and GS apart, so that the two exchanged show.
constexpr u16 kSiMark = 0x5151, kDiMark = 0xD1D1, kBpMark = 0xB0B0, kEsMark = 0x1234;
constexpr u16 kFsMark = 0xF5F5, kGsMark = 0x6A6A, kSiHighMark = 0x5EED, kDiHighMark = 0xD00D, kBpHighMark = 0xFACE;
// A segment becomes a linear address by a shift of four bits: segment 1234h starts at 12340h.
constexpr u32 kHostDataBegin = u32(kHostDataSeg) << 4;
constexpr u32 kHostDataLimit = u32(kHostDataEnd) << 4;

std::string hex(u32 v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(v));
    return buf;
}

}  // namespace

Host::Host(std::unique_ptr<Backend> backend, HostConfig config)
    : pc_(std::make_unique<sim::Machine>()), backend_(std::move(backend)), config_(config) {
    pc_->setBiosMode(config_.biosMode, config_.biosPage);
    pc_->poke8(sim::linear(kReturnSeg, 0), 0xF4);  // where every call returns to: hlt
    pc_->dosInitArena(kArenaStart, kArenaEnd);
    nextData_ = kHostDataBegin;
}

Host::~Host() = default;

void Host::ensureLoaded() {
    if (!loaded_) load();
}

// loaded_ is set last, so a load that throws leaves the host unloaded. The image is entered at
// offset 0 with a far pointer to a 10-byte block, which carries the magic in and the interface
// code, table address and device out.
LoadInfo Host::load(u16 magic, std::optional<Far> at) {
    if (loaded_) throw HostError("the driver is loaded already");
    const DriverImage& image = backend_->image();
    // One paragraph more than the image reports; the guard ranges are built from driverParas_ and
    // cover it too.
    driverParas_ = u16(image.paragraphs() + 1);
    if (config_.dosFree) {
        // Host memory below, the driver, then exactly dosFree free paragraphs.
        u32 top = u32(kArenaEnd) - *config_.dosFree - 1;
        // Each DOS block has a control block of one paragraph in front. If the arena ended at
        // A000h, with 1000h paragraphs to stay free and 200h for the driver, top is 8FFFh and
        // driverMcb 8DFEh: the driver fills 8DFFh to 8FFEh, and 9000h to 9FFFh stay free.
        u32 driverMcb = top - driverParas_ - 1;
        if (driverMcb < u32(kArenaStart) + 1 || *config_.dosFree > kArenaEnd)
            throw HostError("@dosfree " + std::to_string(*config_.dosFree) +
                            " leaves no room for the driver below A000h; ask for less");
        // Fills the arena from its start up to driverMcb, so that the block asked for next lands
        // there. The 1 taken off is the filler's own control block.
        sim::ServiceRegs filler = pc_->dosCall(0x4800, u16(driverMcb - kArenaStart - 1), 0);
        if (filler.carry) throw HostError("cannot lay out DOS memory for @dosfree");
    }
    sim::ServiceRegs block = pc_->dosCall(0x4800, driverParas_, 0);
    if (block.carry) throw HostError("DOS has no room for the driver image");
    loadSeg_ = block.ax;

    const u32 base = sim::linear(loadSeg_, 0);
    pc_->pokeBytes(base, image.module.data(), image.module.size());
    // Each relocation is the offset of a word holding a segment relative to the image: 0012h
    // becomes 2012h when the image loads at segment 2000h.
    for (u16 at : image.relocations) pc_->poke16(base + at, u16(pc_->read16(base + at) + loadSeg_));

    const Far loadBlock = at ? *at : alloc(10);
    // The block's words, wrapping within its segment.
    auto field = [&](u16 at) { return sim::linear(loadBlock.seg, u16(loadBlock.off + at)); };
    // Written byte by byte because a word at offset FFFFh has its high byte at offset 0 of the
    // same segment.
    auto put = [&](u16 at, u16 v) {
        pc_->poke8(field(at), u8(v));
        pc_->poke8(field(u16(at + 1)), u8(v >> 8));
    };
    auto get = [&](u16 at) { return u16(pc_->read8(field(at)) | pc_->read8(field(u16(at + 1))) << 8); };
    put(6, magic);
    put(8, 0);
    // Segment first: the stack grows down, so the offset ends up at the lower address, as a far
    // pointer lies in memory.
    const u16 words[] = {loadBlock.seg, loadBlock.off};
    const Cell cells[] = {{loadBlock, 10}};
    // The load entry has no EntryInfo for readableRanges() to use, so its ranges are put together
    // here.
    readRanges_.clear();
    addDriverMemory(readRanges_);
    addFar(loadBlock, 10, readRanges_);
    CallResult r = farCall(loadSeg_, 0, words, true, cells, 4);

    LoadInfo info;
    info.ax = r.ax;
    info.interfaceCode = get(0);
    info.table = {get(4), get(2)};
    info.device = get(8);
    table_ = info.table;
    // Each table word is an entry's offset in the table's segment; slot 3 is read 6 bytes in.
    // Calls use this copy, not the table in memory.
    tableWords_.clear();
    for (unsigned slot = 0; slot < kEntryCount; ++slot)
        tableWords_.push_back(pc_->read16(sim::linear(table_.seg, u16(table_.off + 2 * slot))));
    loaded_ = true;
    // Whatever lies below this mark, such as a load block made here, survives releaseArguments().
    argumentsMark_ = nextData_;
    return info;
}

Far Host::alloc(std::size_t bytes) {
    if (bytes > kArgumentBytesMost)
        throw HostError("an argument of " + std::to_string(bytes) + " bytes does not fit host memory: one holds at most " +
                        std::to_string(kArgumentBytesMost) + " bytes");
    // freePlace() returns 0 when there is no room.
    const u32 at = freePlace(u32(bytes));
    if (!at)
        throw HostError("host memory for arguments is used up (" + std::to_string(bytes) + " bytes asked, " +
                        std::to_string(allocations_.size()) + " arguments held); release arguments no call needs");
    nextData_ = at + u32(bytes);
    // Keeps the list sorted by address, which the early exit in freePlace() depends on.
    allocations_.insert(std::upper_bound(allocations_.begin(), allocations_.end(), at,
                                         [](u32 a, const sim::Range& r) { return a < r.begin; }),
                        {at, at + u32(bytes)});
    // The place may hold bytes of a released argument. putTextZ() also counts on the zeros for its
    // terminator.
    for (u32 i = 0; i < bytes; ++i) pc_->poke8(at + i, 0);
    // The address is a multiple of 16, so the segment alone expresses it and the offset is 0.
    return {u16(at >> 4), 0};
}

u32 Host::freePlace(u32 bytes) const {
    // The first gap at or after the last allocation's end, then the first
    // from the start: released memory is taken again only once the area
    // above it is used up.
    const u32 base = loaded_ ? argumentsMark_ : kHostDataBegin;
    // Starts at the next multiple of 16 and moves behind each allocation in the way. With one at
    // 30h to 45h and 20h bytes wanted from 23h on, it tries 30h, meets the allocation and settles
    // on 50h, provided base is no higher and the end fits below the limit.
    auto fits = [&](u32 from, u32 to) -> u32 {
        u32 at = std::max(base, (from + 15) & ~u32(15));
        for (const sim::Range& r : allocations_) {
            if (r.end <= at) continue;
            if (r.begin >= at + bytes || r.begin >= to) break;
            at = (r.end + 15) & ~u32(15);
        }
        return at + bytes <= to ? at : 0;
    };
    if (u32 at = fits(nextData_, kHostDataLimit)) return at;
    return fits(base, kHostDataLimit);
}

// A pointer anywhere inside an allocation releases all of it; one outside every allocation changes
// nothing. nextData_ stays, so the place is not reused at once.
void Host::release(Far p) {
    const u32 at = p.linear();
    std::erase_if(allocations_, [&](const sim::Range& r) { return r.begin <= at && at < r.end; });
}

bool Host::holds(Far p) const {
    const u32 at = p.linear();
    return std::any_of(allocations_.begin(), allocations_.end(),
                       [&](const sim::Range& r) { return r.begin <= at && at < r.end; });
}

Far Host::putBytes(std::span<const u8> bytes) {
    Far p = alloc(bytes.size());
    pc_->pokeBytes(p.linear(), bytes.data(), bytes.size());
    return p;
}

Far Host::putWords(std::span<const u16> words) {
    Far p = alloc(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) pc_->poke16(p.linear() + u32(2 * i), words[i]);
    return p;
}

// The length goes into the first byte, hence the limit of 255: "abc" takes 4 bytes, the first of
// them 3.
Far Host::putText(std::string_view text) {
    if (text.size() > 255) throw HostError("a length-prefixed string holds at most 255 characters");
    Far p = alloc(text.size() + 1);
    pc_->poke8(p.linear(), u8(text.size()));
    pc_->pokeBytes(p.linear() + 1, reinterpret_cast<const u8*>(text.data()), text.size());
    return p;
}

Far Host::putTextZ(std::string_view text) {
    Far p = alloc(text.size() + 1);
    pc_->pokeBytes(p.linear(), reinterpret_cast<const u8*>(text.data()), text.size());
    return p;
}

// Copies the machine's memory together with the bookkeeping that describes it, since one without
// the other would leave far pointers that no longer match. ranges_ and readRanges_ are left out
// because they are rebuilt for each call.
Host::Checkpoint Host::checkpoint() const {
    Checkpoint point;
    point.pc = std::make_unique<sim::Machine>();
    point.pc->copyFrom(*pc_);
    point.backend = backend_->saveState();
    point.loaded = loaded_;
    point.loadSeg = loadSeg_;
    point.driverParas = driverParas_;
    point.table = table_;
    point.tableWords = tableWords_;
    point.nextData = nextData_;
    point.argumentsMark = argumentsMark_;
    point.allocations = allocations_;
    return point;
}

// Pointers placed after the checkpoint are no longer held once this returns.
void Host::rewind(const Checkpoint& point) {
    pc_->copyFrom(*point.pc);
    backend_->restoreState(point.backend);
    loaded_ = point.loaded;
    loadSeg_ = point.loadSeg;
    driverParas_ = point.driverParas;
    table_ = point.table;
    tableWords_ = point.tableWords;
    nextData_ = point.nextData;
    argumentsMark_ = point.argumentsMark;
    allocations_ = point.allocations;
}

// Unlike release(), this moves nextData_ back, so the next arguments get the same addresses again.
void Host::releaseArguments() {
    nextData_ = argumentsMark_;
    std::erase_if(allocations_, [&](const sim::Range& r) { return r.begin >= argumentsMark_; });
}

// The memory a call may write: the driver's block, the two screen segments, the stack and the
// result cells its caller names.
void Host::writableRanges(std::span<const Cell> cells, std::vector<sim::Range>& ranges) const {
    ranges.clear();
    const u32 image = sim::linear(loadSeg_, 0);
    ranges.push_back({image, image + (u32(driverParas_) << 4)});
    ranges.push_back({u32(sim::kWindowSegment) << 4, (u32(sim::kWindowSegment) << 4) + 0x10000});
    ranges.push_back({u32(sim::kTextSegment) << 4, (u32(sim::kTextSegment) << 4) + 0x8000});
    // The caller's stack, below the return address and over the arguments
    // that the far return removes.
    ranges.push_back({sim::linear(kHostStackSeg, 0), sim::linear(kHostStackSeg, 0) + kStackTop});
    for (const Cell& c : cells) {
        // A cell that runs past the end of its segment becomes two ranges: 6 bytes at offset FFFEh
        // are 2 there and 4 from offset 0.
        const u32 first = std::min<u32>(c.size, 0x10000u - c.at.off);
        ranges.push_back({c.at.linear(), c.at.linear() + first});
        if (c.size > first) ranges.push_back({sim::linear(c.at.seg, 0), sim::linear(c.at.seg, 0) + (c.size - first)});
    }
}

// Appends without clearing, so callers empty the list first. The text segment, though writable, is
// not among these ranges.
void Host::addDriverMemory(std::vector<sim::Range>& ranges) const {
    const u32 image = sim::linear(loadSeg_, 0);
    ranges.push_back({image, image + (u32(driverParas_) << 4)});
    ranges.push_back({u32(sim::kWindowSegment) << 4, (u32(sim::kWindowSegment) << 4) + 0x10000});
    // The caller's stack up to its last argument word, where the image saves
    // registers and reads the arguments.
    const u32 stack = sim::linear(kHostStackSeg, 0);
    ranges.push_back({stack, stack + kStackTop});
}

void Host::addFar(Far p, u32 bytes, std::vector<sim::Range>& ranges) const {
    // Far accesses wrap within their segment.
    const u32 first = std::min<u32>(bytes, 0x10000u - p.off);
    if (first) ranges.push_back({p.linear(), p.linear() + first});
    // The wrapped part ends at the latest where the first began, so a span of 64K covers the
    // segment once without overlap.
    if (bytes > first) ranges.push_back({sim::linear(p.seg, 0), sim::linear(p.seg, 0) + std::min<u32>(bytes - first, p.off)});
    // A pointer into a host allocation opens that whole allocation, even where the entry's stated
    // extent is shorter.
    for (const sim::Range& a : allocations_)
        if (a.contains(p.linear())) ranges.push_back(a);
}

void Host::readableRanges(const EntryInfo& e, std::span<const u16> words, std::vector<sim::Range>& ranges) const {
    ranges.clear();
    addDriverMemory(ranges);
    // The argument words by position in the entry's list (a pointer as its
    // offset), for the extents that other arguments give.
    std::array<u16, 9> value{};
    std::array<Far, 9> pointer{};
    // Sorts the words into arguments first, since an extent below can depend on any other
    // argument. For a word followed by a pointer, value[0] is words[0] and pointer[1] takes
    // words[1] as segment and words[2] as offset.
    for (unsigned i = 0, w = 0; i < e.argc; ++i) {
        if (EntryInfo::isPointer(e.args[i])) {
            pointer[i] = {words[w], words[w + 1]};
            w += 2;
        } else {
            value[i] = words[w++];
        }
    }
    // Counts and sizes are signed words: FFFFh is -1 and gives 0, not 65535.
    auto positive = [](u16 v) { return u32(i16(v) > 0 ? v : 0); };
    for (unsigned i = 0; i < e.argc; ++i) {
        const Far p = pointer[i];
        switch (e.args[i]) {
        case Arg::Word: break;
        case Arg::OutByte: addFar(p, 1, ranges); break;
        case Arg::OutWord: addFar(p, 2, ranges); break;
        case Arg::OutInfo: addFar(p, 6, ranges); break;
        // The first byte counts the characters after it, so a length of 5 means 6 bytes to read.
        case Arg::Text:
            // StrokeAt reads the byte after an empty string: the marker.
            addFar(p, std::max(1u + peek8(p), e.name == "StrokeAt" ? 2u : 1u), ranges);
            break;
        case Arg::TextZ: {
            // Up to maxLen + 1 bytes, at most 255, or to the terminator.
            const u32 most = value[0] >= 254 ? 255 : value[0] + 1u;
            // For "abc" and a value[0] of 10, n stops at 3 and 4 bytes are opened, the terminator
            // included. Without a terminator n runs to 11, and the minimum keeps it there.
            u32 n = 0;
            while (n < most && peek8({p.seg, u16(p.off + n)}) != 0) ++n;
            addFar(p, std::min(most, n + 1), ranges);
            break;
        }
        case Arg::Data:
            if (e.argc == 2) {  // PointList: count records of two words, the base always
                // Two words are 4 bytes, so a count of 3 opens 12; a count of zero or below still
                // opens 4.
                addFar(p, 4 * std::max<u32>(1, positive(value[0])), ranges);
            } else {  // PutBitmap: the rows as drawn, or the source rows for an orientation
                const u32 drawn = positive(value[1]) * positive(value[2]);
                // With value[5] at 15 and value[6] at 9 this is 10 rows of 15 / 8 + 1 = 2 bytes,
                // 20 in all. Only the low byte of value[7] decides between the two sizes.
                const u32 source = (positive(u16(value[6] + 1))) * (positive(value[5]) / 8 + 1);
                addFar(p, std::min<u32>(0x10000, u8(value[7]) == 0 ? drawn : source), ranges);
            }
            break;
        }
    }
}

// Builds the stack as a far call would: the words in order, then the return segment and offset.
// Two argument words take SP from FFF0h to FFECh, and the return address takes it to FFE8h.
CallResult Host::farCall(u16 cs, u16 ip, std::span<const u16> words, bool loadCall,
                         std::span<const Cell> writable, unsigned pops) {
    Registers r;
    r.ss = kHostStackSeg;
    r.sp = kStackTop;
    for (u16 w : words) {
        r.sp = u16(r.sp - 2);
        pc_->poke16(sim::linear(r.ss, r.sp), w);
    }
    r.sp = u16(r.sp - 2);
    pc_->poke16(sim::linear(r.ss, r.sp), kReturnSeg);
    r.sp = u16(r.sp - 2);
    pc_->poke16(sim::linear(r.ss, r.sp), 0);
    r.cs = cs;
    r.ip = ip;
    r.si = kSiMark;
    r.di = kDiMark;
    r.bp = kBpMark;
    r.ds = kHostDataSeg;
    r.es = kEsMark;
    r.fs = kFsMark;
    r.gs = kGsMark;
    r.siHigh = kSiHighMark;
    r.diHigh = kDiHighMark;
    r.bpHigh = kBpHighMark;

    // Run only when a message needs the name. The load call is told apart first, because the table
    // is not read yet at that point.
    auto what = [&] { return loadCall ? std::string("LoadEntry") : std::string(kEntries[slotOf(ip)].name); };
    // Clearing drops what an earlier call violated. The guards are armed just before the backend
    // runs and disarmed right after, so they judge the driver's run alone.
    pc_->guard().clear();
    writableRanges(writable, ranges_);
    pc_->guard().arm(ranges_);
    pc_->readGuard().clear();
    pc_->readGuard().arm(readRanges_);
    std::string error = backend_->farCall(*pc_, r);
    pc_->guard().disarm();
    pc_->readGuard().disarm();
    // The checks run from the backend's own error through memory, return address and stack to
    // registers, and the first that fails is the one reported.
    if (!error.empty()) throw HostError(what() + ": " + error);
    if (pc_->guard().violated())
        throw HostError(what() + ": the driver wrote outside its memory, at linear address " +
                        hex(pc_->guard().violation(), 5) + "h");
    if (pc_->readGuard().violated())
        throw HostError(what() + ": the driver read outside its memory and what the call handed it, at linear address " +
                        hex(pc_->readGuard().violation(), 5) + "h");
    if (r.cs != kReturnSeg || r.ip != 0)
        throw HostError(what() + ": returned to " + hex(r.cs, 4) + ":" + hex(r.ip, 4) + " instead of the caller");
    // The bytes removed follow from SP: with two words pushed and SP at FFEEh, -2 + 4 gives 2
    // bytes removed where 4 were due.
    if (r.sp != kStackTop)
        throw HostError(what() + ": removed " + std::to_string(int(u16(r.sp - kStackTop + 2 * words.size()))) +
                        " bytes of arguments, not " + std::to_string(pops));
    // What the entry must keep (LoadEntry may change DI), each as the host
    // left it: the names of those changed.
    const struct {
        const char* name;
        u16 got, want;
    } kept[] = {
        {"SI", r.si, kSiMark},
        {"DI", loadCall ? kDiMark : r.di, kDiMark},
        {"BP", r.bp, kBpMark},
        {"DS", r.ds, kHostDataSeg},
        {"SS", r.ss, kHostStackSeg},
        {"FS", r.fs, kFsMark},
        {"GS", r.gs, kGsMark},
        {"the upper half of ESI", r.siHigh, kSiHighMark},
        {"the upper half of EDI", r.diHigh, kDiHighMark},
        {"the upper half of EBP", r.bpHigh, kBpHighMark},
    };
    std::vector<std::string> changed;
    for (const auto& k : kept)
        if (k.got != k.want)
            changed.push_back(std::string(k.name) + " (" + hex(k.want, 4) + "h, now " + hex(k.got, 4) + "h)");
    if (!changed.empty()) {
        // Joins the names as in "SI (...), DI (...) and BP (...)".
        std::string list;
        for (std::size_t i = 0; i < changed.size(); ++i)
            list += (i == 0 ? "" : i + 1 == changed.size() ? " and " : ", ") + changed[i];
        throw HostError(what() + ": did not keep " + list);
    }
    return {r.ax, r.dx};
}

// Finds a name for messages: if several slots share an offset the first is taken, and an unknown
// offset gives slot 0.
unsigned Host::slotOf(u16 ip) const {
    for (unsigned slot = 0; slot < tableWords_.size(); ++slot)
        if (tableWords_[slot] == ip) return slot;
    return 0;
}

CallResult Host::call(unsigned slot, std::span<const u16> words, std::span<const Cell> writable) {
    if (slot >= kEntryCount) throw HostError("there is no slot " + std::to_string(slot));
    ensureLoaded();
    const EntryInfo& e = kEntries[slot];
    // pops() counts bytes, hence the doubling. The check must come before readableRanges(), which
    // indexes the words by the entry's argument list without testing their number.
    if (words.size() * 2 != e.pops())
        throw HostError(std::string(e.name) + " takes " + std::to_string(e.pops() / 2) + " argument words");
    readableRanges(e, words, readRanges_);
    return farCall(table_.seg, tableWords_[slot], words, false, writable, e.pops());
}

CallResult Host::callTaking(unsigned slot, std::span<const u16> words, std::initializer_list<Far> taken) {
    ensureLoaded();
    for (Far p : taken) {
        // Pointers outside the host data area, into driver or screen memory for instance, need no
        // allocation and pass unchecked.
        const bool inHostData = p.linear() >= kHostDataBegin && p.linear() < kHostDataLimit;
        if (inHostData && !holds(p))
            throw HostError(std::string(kEntries[slot].name) + ": a pointer argument at " + hex(p.seg, 4) + ":" + hex(p.off, 4) +
                            " lies in host memory that holds no argument: it was released after an earlier "
                            "call that took it; place it again, or keep arguments (HostConfig::keepArguments)");
    }
    // Releases the taken arguments when the function is left, also when call() throws, unless the
    // configuration keeps them. It is set up after the checks, so a pointer refused there leaves
    // the others held.
    struct Release {
        Host& host;
        std::initializer_list<Far> taken;
        ~Release() {
            if (!host.config_.keepArguments)
                for (Far p : taken) host.release(p);
        }
    } release{*this, taken};
    return call(slot, words);
}

std::optional<std::vector<u8>> Host::workBuffer() {
    Far wb = getWorkBuffer();
    // Segment 0 means there is no buffer. Otherwise 4000h bytes (16 KB) are copied from offset 0
    // of the segment, so later calls do not change the result.
    if (wb.seg == 0) return std::nullopt;
    std::vector<u8> bytes(0x4000);
    for (u32 i = 0; i < bytes.size(); ++i) bytes[i] = pc_->read8(sim::linear(wb.seg, 0) + i);
    return bytes;
}

}  // namespace host
