/*
 * Runs the simulated PC's memory, access guards and BIOS and DOS services. The DOS arena lives as
 * control blocks inside the simulated RAM, and the allocation calls walk and rewrite that chain.
 * The guards use a list of driver blocks derived from it; DOS calls and host writes into the arena
 * drop the list, and the next check that needs it walks the chain again.
 */
#include "sim/machine.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
}  // namespace

void Guard::arm(std::span<const Range> allowed) {
    allowed_ = allowed;
    armed_ = true;
    // A new generation makes the ranges kept in Machine's hits stale. A violation recorded earlier
    // stands until clear().
    ++generation_;
}

Range Guard::rangeOf(u32 address) const {
    for (const Range& r : allowed_)
        if (r.contains(address)) return r;
    return {};
}

bool Guard::allows(u32 address) const {
    if (!armed_) return true;
    for (const Range& r : allowed_)
        if (r.contains(address)) return true;
    return false;
}

void Guard::record(u32 address) {
    if (violated_) return;
    violated_ = true;
    violation_ = address;
}

Machine::Machine() : ram_(allocatePages(kMemorySize)) {}

void Machine::copyFrom(const Machine& other) {
    std::memcpy(ram_.get(), other.ram_.get(), kMemorySize);
    adapter_.copyFrom(other.adapter_);
    trace_ = other.trace_;
    interruptsEnabled_ = other.interruptsEnabled_;
    interrupts_ = other.interrupts_;
    arenaFirst_ = other.arenaFirst_;
    // The arena is now the other machine's, so the block list and last allowed ranges no longer
    // hold.
    forgetDriverBlocks();
    printed_ = other.printed_;
    biosMode_ = other.biosMode_;
    biosPage_ = other.biosPage_;
    biosCursor_ = other.biosCursor_;
}


void Machine::poke8(u32 address, u8 value) {
    address &= kMemorySize - 1;
    // A host write into the arena may have changed its blocks; the host's
    // stack and argument data lie below it.
    if (address >= u32(arenaFirst_) << 4) forgetDriverBlocks();
    store8(address, value);
}


void Machine::poke16(u32 address, u16 value) {
    poke8(address, u8(value));
    // poke8 wraps each byte by itself: a word at FFFFFh puts its high byte at 0.
    poke8(address + 1, u8(value >> 8));
}

void Machine::pokeBytes(u32 address, const u8* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) poke8(u32(address + i), data[i]);
}

// ---- BIOS video -------------------------------------------------------------

void Machine::int10(ServiceRegs& r) {
    if (!interruptsEnabled_) ++interrupts_.portsAndServices;
    u8 function = u8(r.ax >> 8);
    trace_.service(0x10, function);
    switch (function) {
    // Mode 7 gives AX = 5007h: 80 columns in AH, the mode in AL. The page goes into BH, and BL is
    // kept.
    case 0x0F: r.ax = u16(80 << 8 | biosMode_); r.bx = u16((r.bx & 0x00FF) | biosPage_ << 8); break;
    case 0x00: biosMode_ = u8(r.ax); break;
    case 0x05: biosPage_ = u8(r.ax); break;
    case 0x02: biosCursor_ = r.dx; break;
    default: break;
    }
}

// ---- DOS ----------------------------------------------------------------------
//
// The arena is a chain of memory control blocks: a paragraph holding the
// signature 'M' (another block follows) or 'Z' (the last block), the owner
// word (0 for free) and the size of the block in paragraphs.

namespace {
constexpr u8 kMore = 'M';
constexpr u8 kLast = 'Z';
// kErrArena reports a bad signature met on the walk, kErrMemory that no block is big enough,
// kErrBlock a segment with no control block below it.
constexpr u16 kErrArena = 7, kErrMemory = 8, kErrBlock = 9;
// What fresh DOS memory holds: never zero, so that code relying on cleared
// memory shows it.
constexpr u8 kFreshMemory = 0xE5;

bool isControlBlock(u8 sig) { return sig == kMore || sig == kLast; }

void refuse(ServiceRegs& r, u16 error) {
    r.carry = true;
    r.ax = error;
}
}  // namespace

void Machine::dosInitArena(u16 firstMcb, u16 endSeg) {
    arenaFirst_ = firstMcb;
    u32 m = linear(firstMcb, 0);
    for (u32 a = m; a < (u32(endSeg) << 4); ++a) poke8(a, kFreshMemory);
    poke8(m, kLast);
    poke16(m + 1, 0);
    // The size leaves out the control block: 1000h to A000h gives one free block of 8FFFh
    // paragraphs.
    poke16(m + 3, u16(endSeg - firstMcb - 1));
}

std::vector<Machine::Block> Machine::dosBlocks() const {
    std::vector<Block> blocks;
    u16 mcb = arenaFirst_;
    for (;;) {
        u32 m = linear(mcb, 0);
        u8 sig = read8(m);
        if (!isControlBlock(sig)) break;
        Block b{u16(mcb + 1), read16(m + 3), read16(m + 1)};
        blocks.push_back(b);
        if (sig == kLast) break;
        mcb = u16(mcb + 1 + b.paragraphs);
    }
    return blocks;
}

bool Machine::mayAccessSlow(const Guard& g, Hit& last, u32 address) const {
    Range hit = g.rangeOf(address);
    if (!hit.contains(address)) {
        inDriverBlock(address);  // brings the list of blocks up to date
        for (const Range& r : driverBlocks_)
            if (r.contains(address)) hit = r;
    }
    if (!hit.contains(address)) return false;
    // Arming or disarming outdates this hit through the generation; arena changes reset it in
    // forgetDriverBlocks.
    last = {hit, g.generation()};
    return true;
}

bool Machine::inDriverBlock(u32 address) const {
    if (!driverBlocksKnown_) {
        driverBlocks_.clear();
        for (const Block& b : dosBlocks())
            if (b.owner == kDriverOwner)
                driverBlocks_.push_back({u32(b.segment) << 4, (u32(b.segment) << 4) + (u32(b.paragraphs) << 4)});
        driverBlocksKnown_ = true;
    }
    for (const Range& r : driverBlocks_)
        if (r.contains(address)) return true;
    return false;
}

void Machine::dosMergeFree(u16 mcb) {
    u32 m = linear(mcb, 0);
    // Each round absorbs one free neighbour together with its control block: 10 and 20 paragraphs
    // make 31. Taking over the neighbour's signature ends the loop at the last block.
    while (read8(m) == kMore) {
        u16 next = u16(mcb + 1 + read16(m + 3));
        u32 n = linear(next, 0);
        u8 sig = read8(n);
        if (!isControlBlock(sig) || read16(n + 1) != 0) return;
        poke16(m + 3, u16(read16(m + 3) + 1 + read16(n + 3)));
        poke8(m, sig);
    }
}

void Machine::dosSplit(u16 mcb, u16 want) {
    const u32 m = linear(mcb, 0);
    const u16 size = read16(m + 3);
    if (size <= want) return;
    const u32 rest = linear(u16(mcb + 1 + want), 0);
    // The remainder inherits the signature before this block becomes 'M', so the end of the chain
    // stays marked. Splitting 100 paragraphs at 30 leaves 69, as one goes to the new control
    // block.
    poke8(rest, read8(m));
    poke16(rest + 1, 0);
    poke16(rest + 3, u16(size - want - 1));
    poke8(m, kMore);
    poke16(m + 3, want);
}

// Takes the first free block that is big enough, merging free neighbours on the way. On failure BX
// returns the largest free block seen.
void Machine::dosAllocate(ServiceRegs& r, u16 owner) {
    u16 want = r.bx;
    u16 largest = 0;
    u16 mcb = arenaFirst_;
    for (;;) {
        u32 m = linear(mcb, 0);
        u8 sig = read8(m);
        if (!isControlBlock(sig)) return refuse(r, kErrArena);
        if (read16(m + 1) == 0) {
            dosMergeFree(mcb);
            // Merging may have made this block the last one, so the signature is read again.
            sig = read8(m);
            u16 size = read16(m + 3);
            if (size >= want) {
                dosSplit(mcb, want);
                poke16(m + 1, owner);
                r.carry = false;
                r.ax = u16(mcb + 1);
                return;
            }
            largest = std::max(largest, size);
        }
        if (sig == kLast) break;
        mcb = u16(mcb + 1 + read16(m + 3));
    }
    refuse(r, kErrMemory);
    r.bx = largest;
}

// Only marks the block free; free neighbours stay separate until a later allocation or resize
// merges them.
void Machine::dosFree(ServiceRegs& r) {
    u32 m = linear(u16(r.es - 1), 0);
    if (!isControlBlock(read8(m))) return refuse(r, kErrBlock);
    poke16(m + 1, 0);
    r.carry = false;
}

// Walks the chain from its start, so that only a segment whose control block is really in the
// arena is accepted.
void Machine::dosResize(ServiceRegs& r) {
    u16 target = u16(r.es - 1);
    u16 mcb = arenaFirst_;
    for (;;) {
        u32 m = linear(mcb, 0);
        u8 sig = read8(m);
        if (!isControlBlock(sig)) return refuse(r, kErrArena);
        if (mcb == target) break;
        if (sig == kLast) return refuse(r, kErrBlock);
        mcb = u16(mcb + 1 + read16(m + 3));
    }
    u32 m = linear(mcb, 0);
    u16 owner = read16(m + 1);
    u16 original = read16(m + 3);
    // Take in the free blocks above, then give back what is not wanted.
    poke16(m + 1, 0);
    dosMergeFree(mcb);
    poke16(m + 1, owner);
    u16 size = read16(m + 3);
    u16 want = r.bx;
    if (want > size) {
        r.carry = true;
        r.ax = kErrMemory;
        r.bx = size;
        // The merge has already happened, so the split below must undo it: 10 paragraphs grown to
        // 31 for a request of 40 go back to 10 with 20 free, while BX reports 31.
        want = original;
    } else {
        r.carry = false;
    }
    dosSplit(mcb, want);
}

void Machine::dosPrint(ServiceRegs& r) {
    // The bound ends a text without '$' after one whole segment, the offset wrapping past FFFFh.
    for (u32 i = 0; i < 0x10000; ++i) {
        u8 c = read8(linear(r.ds, u16(r.dx + i)));
        if (c == '$') break;
        printed_.push_back(char(c));
    }
}

void Machine::dos(ServiceRegs& r, u16 owner) {
    forgetDriverBlocks();
    switch (u8(r.ax >> 8)) {
    case 0x48: dosAllocate(r, owner); break;
    case 0x49: dosFree(r); break;
    case 0x4A: dosResize(r); break;
    case 0x09: dosPrint(r); break;
    default: r.carry = true; r.ax = 1; break;  // invalid function
    }
}

void Machine::int21(ServiceRegs& r) {
    if (!interruptsEnabled_) ++interrupts_.portsAndServices;
    trace_.service(0x21, u8(r.ax >> 8));
    // The owner word is what later lets the guards admit the block as the driver's.
    dos(r, kDriverOwner);
}

ServiceRegs Machine::dosCall(u16 ax, u16 bx, u16 es) {
    ServiceRegs r;
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    dos(r, kHostOwner);
    return r;
}

}  // namespace sim
