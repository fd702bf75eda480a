#include "host/host.h"

#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr u16 kStackTop = 0xFFF0;
// Values the host leaves in the registers an entry must keep.
constexpr u16 kSiMark = 0x5151, kDiMark = 0xD1D1, kBpMark = 0xB0B0, kEsMark = 0x1234;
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

LoadInfo Host::load(u16 magic) {
    if (loaded_) throw HostError("the driver is loaded already");
    const DriverImage& image = backend_->image();
    driverParas_ = u16(image.paragraphs() + 1);
    if (config_.dosFree) {
        // Host memory below, the driver, then exactly dosFree free paragraphs.
        u32 top = u32(kArenaEnd) - *config_.dosFree - 1;
        u32 driverMcb = top - driverParas_ - 1;
        if (driverMcb < u32(kArenaStart) + 1 || *config_.dosFree > kArenaEnd)
            throw HostError("@dosfree " + std::to_string(*config_.dosFree) +
                            " leaves no room for the driver below A000h; ask for less");
        sim::ServiceRegs filler = pc_->dosCall(0x4800, u16(driverMcb - kArenaStart - 1), 0);
        if (filler.carry) throw HostError("cannot lay out DOS memory for @dosfree");
    }
    sim::ServiceRegs block = pc_->dosCall(0x4800, driverParas_, 0);
    if (block.carry) throw HostError("DOS has no room for the driver image");
    loadSeg_ = block.ax;

    const u32 base = sim::linear(loadSeg_, 0);
    pc_->pokeBytes(base, image.module.data(), image.module.size());
    for (u16 at : image.relocations) pc_->poke16(base + at, u16(pc_->read16(base + at) + loadSeg_));

    Far loadBlock = alloc(10);
    pc_->poke16(loadBlock.linear() + 6, magic);
    pc_->poke16(loadBlock.linear() + 8, 0);
    const u16 words[] = {loadBlock.seg, loadBlock.off};
    const Cell cells[] = {{loadBlock, 10}};
    CallResult r = farCall(loadSeg_, 0, words, true, cells, 4);

    LoadInfo info;
    info.ax = r.ax;
    info.interfaceCode = peek16(loadBlock);
    info.table = {peek16({loadBlock.seg, u16(loadBlock.off + 4)}), peek16({loadBlock.seg, u16(loadBlock.off + 2)})};
    info.device = peek16({loadBlock.seg, u16(loadBlock.off + 8)});
    table_ = info.table;
    tableWords_.clear();
    for (unsigned slot = 0; slot < kEntryCount; ++slot)
        tableWords_.push_back(pc_->read16(sim::linear(table_.seg, u16(table_.off + 2 * slot))));
    loaded_ = true;
    argumentsMark_ = nextData_;
    return info;
}

Far Host::alloc(std::size_t bytes) {
    u32 at = (nextData_ + 15) & ~u32(15);
    if (bytes > 0xFFF0 || at + bytes > kHostDataLimit)
        throw HostError("host memory for arguments is used up (" + std::to_string(bytes) + " bytes asked)");
    nextData_ = u32(at + bytes);
    for (u32 i = 0; i < bytes; ++i) pc_->poke8(at + i, 0);
    return {u16(at >> 4), 0};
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
    return point;
}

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
}

void Host::releaseArguments() { nextData_ = argumentsMark_; }

void Host::writableRanges(std::span<const Cell> cells, std::vector<sim::Range>& ranges) const {
    ranges.clear();
    const u32 image = sim::linear(loadSeg_, 0);
    ranges.push_back({image, image + (u32(driverParas_) << 4)});
    ranges.push_back({u32(sim::kWindowSegment) << 4, (u32(sim::kWindowSegment) << 4) + 0x10000});
    ranges.push_back({u32(sim::kTextSegment) << 4, (u32(sim::kTextSegment) << 4) + 0x8000});
    // The caller's stack, below the return address and over the arguments
    // that the far return removes.
    ranges.push_back({sim::linear(kHostStackSeg, 0), sim::linear(kHostStackSeg, 0) + kStackTop});
    for (const Cell& c : cells) ranges.push_back({c.at.linear(), c.at.linear() + c.size});
}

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

    auto what = [&] { return loadCall ? std::string("LoadEntry") : std::string(kEntries[slotOf(ip)].name); };
    pc_->guard().clear();
    writableRanges(writable, ranges_);
    pc_->guard().arm(ranges_);
    std::string error = backend_->farCall(*pc_, r);
    pc_->guard().disarm();
    if (!error.empty()) throw HostError(what() + ": " + error);
    if (pc_->guard().violated())
        throw HostError(what() + ": the driver wrote outside its memory, at linear address " +
                        hex(pc_->guard().violation(), 5) + "h");
    if (r.cs != kReturnSeg || r.ip != 0)
        throw HostError(what() + ": returned to " + hex(r.cs, 4) + ":" + hex(r.ip, 4) + " instead of the caller");
    if (r.sp != kStackTop)
        throw HostError(what() + ": removed " + std::to_string(int(u16(r.sp - kStackTop + 2 * words.size()))) +
                        " bytes of arguments, not " + std::to_string(pops));
    if (r.si != kSiMark || r.bp != kBpMark || r.ds != kHostDataSeg || r.ss != kHostStackSeg ||
        (!loadCall && r.di != kDiMark))
        throw HostError(what() + ": did not keep SI, DI, BP, DS and SS");
    return {r.ax, r.dx};
}

unsigned Host::slotOf(u16 ip) const {
    for (unsigned slot = 0; slot < tableWords_.size(); ++slot)
        if (tableWords_[slot] == ip) return slot;
    return 0;
}

CallResult Host::call(unsigned slot, std::span<const u16> words, std::span<const Cell> writable) {
    if (slot >= kEntryCount) throw HostError("there is no slot " + std::to_string(slot));
    ensureLoaded();
    const EntryInfo& e = kEntries[slot];
    if (words.size() * 2 != e.pops())
        throw HostError(std::string(e.name) + " takes " + std::to_string(e.pops() / 2) + " argument words");
    return farCall(table_.seg, tableWords_[slot], words, false, writable, e.pops());
}

std::optional<std::vector<u8>> Host::workBuffer() {
    Far wb = getWorkBuffer();
    if (wb.seg == 0) return std::nullopt;
    std::vector<u8> bytes(0x4000);
    for (u32 i = 0; i < bytes.size(); ++i) bytes[i] = pc_->read8(sim::linear(wb.seg, 0) + i);
    return bytes;
}

}  // namespace host
