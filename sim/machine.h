// The simulated PC that the driver runs on natively and under the emulator:
// a 1 MB real-mode address space, a DOS memory arena, the BIOS video services
// the driver calls, and the graphics adapter with its banked display memory.
// Machines are independent objects; a process may hold any number of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/adapter.h"
#include "sim/trace.h"

namespace sim {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

inline constexpr u32 kMemorySize = 1u << 20;
inline constexpr u16 kWindowSegment = 0xA000;
inline constexpr u16 kTextSegment = 0xB000;

// Real-mode linear address of seg:off; the offset wraps within its segment.
constexpr u32 linear(u16 seg, u16 off) { return ((u32(seg) << 4) + off) & (kMemorySize - 1); }

// The registers a DOS or BIOS service reads and writes.
struct ServiceRegs {
    u16 ax = 0, bx = 0, cx = 0, dx = 0;
    u16 ds = 0, es = 0;
    bool carry = false;
};

// An address range [begin, end) of linear memory.
struct Range {
    u32 begin;
    u32 end;
    bool contains(u32 a) const { return a >= begin && a < end; }
};

// Checks every write, or every read, of the driver against the places it
// may reach besides its own DOS blocks. The host arms one for writes and one
// for reads around each call; the first access outside is remembered.
class Guard {
public:
    // The guard reads the places from the caller's list, which must stay
    // as it is until disarm: arming copies nothing.
    void arm(std::span<const Range> allowed);
    void disarm() {
        armed_ = false;
        ++generation_;
    }
    bool armed() const { return armed_; }
    bool allows(u32 address) const;
    // The allowed range that holds the address, or an empty range.
    Range rangeOf(u32 address) const;
    // Changes each time the allowed places change.
    unsigned generation() const { return generation_; }
    // Remembers the first access outside.
    void record(u32 address);
    bool violated() const { return violated_; }
    u32 violation() const { return violation_; }
    void clear() { violated_ = false; }

private:
    bool armed_ = false;
    unsigned generation_ = 0;
    bool violated_ = false;
    u32 violation_ = 0;
    std::span<const Range> allowed_;
};

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    // Becomes what other is, in place: memory, adapter, DOS and BIOS state
    // and the trace. The memory stays where it is, so an emulator mapped
    // onto it keeps running on it; the guard stays as it is (the host arms
    // it afresh for every call).
    void copyFrom(const Machine& other);

    // Linear memory. The A000h window shows the selected bank of display
    // memory; every other address is plain RAM.
    u8 read8(u32 address) const {
        address &= kMemorySize - 1;
        if (address - kWindowBegin < 0x10000) return adapter_.window()[address - kWindowBegin];
        return ram_[address];
    }
    void write8(u32 address, u8 value) {  // a driver write: guarded
        if (!interruptsEnabled_) ++interrupts_.stores;
        guardedStore8(address, value);
    }
    u16 read16(u32 address) const {
        address &= kMemorySize - 1;
        if (address + 1 < kWindowBegin) return u16(ram_[address] | ram_[address + 1] << 8);
        return u16(read8(address) | (read8(address + 1) << 8));
    }
    void write16(u32 address, u16 value) {
        address &= kMemorySize - 1;
        if (!interruptsEnabled_) ++interrupts_.stores;
        if (address + 1 < kWindowBegin && mayWrite(address) && mayWrite(address + 1)) {
            ram_[address] = u8(value);
            ram_[address + 1] = u8(value >> 8);
            return;
        }
        guardedStore8(address, u8(value));
        guardedStore8(address + 1, u8(value >> 8));
    }
    // Where the driver may write bytes at address ... address + bytes - 1
    // straight into plain memory, or nullptr when it may not write them all.
    u8* writableBlock(u32 address, u32 bytes) {
        if (address + bytes > kWindowBegin || !mayWrite(address)) return nullptr;
        if (guard_.armed() && address + bytes > writeHit_.range.end) return nullptr;
        return ram_.get() + address;
    }
    // A driver read, checked by the read guard as write8 is by the write
    // guard: an address outside is recorded, and its byte still read.
    u8 driverRead8(u32 address) {
        address &= kMemorySize - 1;
        if (!mayRead(address)) readGuard_.record(address);
        return read8(address);
    }
    u16 driverRead16(u32 address) {
        address &= kMemorySize - 1;
        if (address + 1 < kWindowBegin && mayRead(address) && mayRead(address + 1))
            return u16(ram_[address] | ram_[address + 1] << 8);
        return u16(driverRead8(address) | driverRead8(address + 1) << 8);
    }
    // The run of plain memory around address that the read guard lets the
    // driver read (all of it below the window when disarmed), for a reader
    // that reads it directly until the places change; empty when the driver
    // may not read address there.
    Range readableRun(u32 address) const {
        address &= kMemorySize - 1;
        if (address >= kWindowBegin) return {};
        if (!readGuard_.armed()) return {0, kWindowBegin};
        if (!mayRead(address)) return {};
        return {readHit_.range.begin, std::min(readHit_.range.end, kWindowBegin)};
    }
    // Host-side access, never guarded.
    void poke8(u32 address, u8 value);
    void poke16(u32 address, u16 value);
    void pokeBytes(u32 address, const u8* data, std::size_t size);
    u8* ram() { return ram_.get(); }
    const u8* ram() const { return ram_.get(); }

    // I/O and services, as the driver's instructions reach them.
    // Inline: the raster loops write the bank register for every pixel.
    void portOut(u16 port, u8 value) {
        if (!interruptsEnabled_) ++interrupts_.portsAndServices;
        trace_.port(port, value);
        adapter_.portOut(port, value);
    }
    void int21(ServiceRegs& r);
    void int10(ServiceRegs& r);

    // The interrupt flag: the native platform's disableInterrupts and
    // enableInterrupts set it, the emulator as it meets the driver's cli and
    // sti. The record tells how often the driver cleared it and what it did
    // while it was clear, so that a test can see that only the write-mode
    // switch clears it, around its one store.
    struct InterruptRecord {
        unsigned cleared = 0;           // changes from set to clear
        unsigned portsAndServices = 0;  // port writes, DOS and BIOS calls while clear
        // Driver writes while clear to memory other than the stack: the
        // emulator sees every one, the native build those through the
        // machine (its own state lies outside it).
        unsigned stores = 0;
        bool operator==(const InterruptRecord&) const = default;
    };
    void setInterruptsEnabled(bool on) {
        if (interruptsEnabled_ && !on) ++interrupts_.cleared;
        interruptsEnabled_ = on;
    }
    bool interruptsEnabled() const { return interruptsEnabled_; }
    // The caller's direction flag: the emulator starts each call with it and
    // brings back what the driver leaves. Compiled code assumes it clear, so
    // the driver clears it on entry; the native build has none.
    void setDirectionDown(bool on) { directionDown_ = on; }
    bool directionDown() const { return directionDown_; }
    InterruptRecord& interruptRecord() { return interrupts_; }

    // DOS memory: the arena of memory control blocks.
    // The first block's control block sits at firstMcb; memory ends at endSeg.
    void dosInitArena(u16 firstMcb, u16 endSeg);
    // A DOS memory call made by the host for itself: not traced, and the
    // blocks it allocates belong to the host.
    ServiceRegs dosCall(u16 ax, u16 bx, u16 es);
    // Owner words of the arena's blocks: whose allocation a block is.
    static constexpr u16 kHostOwner = 0x0B0B;
    static constexpr u16 kDriverOwner = 0x0D0D;
    struct Block {
        u16 segment;  // first paragraph of the block (its control block is one below)
        u16 paragraphs;
        u16 owner;    // 0 when free
    };
    // The arena's blocks in order; stops at a damaged control block.
    std::vector<Block> dosBlocks() const;
    // True when the address lies in a block the driver allocated.
    bool inDriverBlock(u32 address) const;
    // True when the armed guard lets the driver write (read) the address.
    // The range of the last allowed access is kept, so that a run of
    // accesses to one buffer checks one range each.
    bool mayWrite(u32 address) const { return mayAccess(guard_, writeHit_, address); }
    bool mayRead(u32 address) const { return mayAccess(readGuard_, readHit_, address); }
    const std::string& dosPrinted() const { return printed_; }

    // BIOS video state.
    void setBiosMode(u8 mode, u8 page) { biosMode_ = mode; biosPage_ = page; }
    u8 biosMode() const { return biosMode_; }
    u8 biosPage() const { return biosPage_; }
    u16 biosCursor() const { return biosCursor_; }

    Adapter& adapter() { return adapter_; }
    const Adapter& adapter() const { return adapter_; }
    Trace& trace() { return trace_; }
    Guard& guard() { return guard_; }  // the driver's writes
    Guard& readGuard() { return readGuard_; }

private:
    static constexpr u32 kWindowBegin = u32(kWindowSegment) << 4;
    void guardedStore8(u32 address, u8 value) {
        address &= kMemorySize - 1;
        if (!mayWrite(address)) {
            guard_.record(address);
            return;
        }
        store8(address, value);
    }
    void store8(u32 address, u8 value) {
        if (address - kWindowBegin < 0x10000) adapter_.window()[address - kWindowBegin] = value;
        else ram_[address] = value;
    }
    void dos(ServiceRegs& r, u16 owner);
    void dosAllocate(ServiceRegs& r, u16 owner);
    void dosFree(ServiceRegs& r);
    void dosResize(ServiceRegs& r);
    void dosPrint(ServiceRegs& r);
    // Cuts the block at mcb to want paragraphs; the rest becomes a free block.
    void dosSplit(u16 mcb, u16 want);
    // Merges the free blocks that follow the one at mcb into it.
    void dosMergeFree(u16 mcb);

    PageMemory ram_;  // page-aligned, for the emulator
    Adapter adapter_;
    Trace trace_;
    Guard guard_;
    Guard readGuard_;
    bool interruptsEnabled_ = true;
    bool directionDown_ = false;
    InterruptRecord interrupts_;
    u16 arenaFirst_ = 0;
    // The driver's blocks, listed again after any change to the arena.
    // The last range a guard allowed, while its places stay as they were.
    struct Hit {
        Range range{};
        unsigned generation = 0;
    };
    bool mayAccess(const Guard& g, Hit& hit, u32 address) const {
        if (!g.armed()) return true;
        if (hit.range.contains(address) && hit.generation == g.generation()) return true;
        return mayAccessSlow(g, hit, address);
    }
    bool mayAccessSlow(const Guard& g, Hit& hit, u32 address) const;
    void forgetDriverBlocks() {
        driverBlocksKnown_ = false;
        writeHit_ = {};
        readHit_ = {};
    }

    mutable std::vector<Range> driverBlocks_;
    mutable bool driverBlocksKnown_ = false;
    mutable Hit writeHit_, readHit_;
    std::string printed_;
    u8 biosMode_ = 7;
    u8 biosPage_ = 0;
    u16 biosCursor_ = 0;
};

}  // namespace sim
