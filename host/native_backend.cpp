// The native back end: the driver core compiled for this machine, reached
// through a load image that has the layout of the DOS image's start (the
// jump, the pointer to the identification text, the notice) and an entry
// table whose words lead to one-byte routines the back end recognises.
#include <cstring>
#include <map>

#include "driver/entry_slots.h"
#include "driver/load_entry.h"
#include "core/texts.h"
#include "host/backend.h"

namespace host {

namespace {

using u32 = std::uint32_t;
constexpr u8 kFarReturn = 0xCB;

class NativeBackend final : public Backend {
public:
    NativeBackend() { buildImage(); }

    const char* name() const override { return "native"; }
    const DriverImage& image() const override { return image_; }
    std::any saveState() const override { return driver_; }
    void restoreState(const std::any& state) override { driver_ = std::any_cast<const gm::Driver&>(state); }

    std::string farCall(sim::Machine& pc, Registers& r) override {
        const u32 args = sim::linear(r.ss, u16(r.sp + 4));
        // The image starts with a near jump to LoadEntry: follow it.
        const u32 code = sim::linear(r.cs, r.ip);
        if (pc.read8(code) == 0xE9) r.ip = u16(r.ip + 3 + pc.read16(code + 1));
        u16 words[16];
        unsigned pops;
        if (r.ip == loadOffset_) {
            pops = 4;
            driver_ = gm::Driver{};
            driver_.io.pc = &pc;
            driver_.io.loadSeg = r.cs;
            driver_.io.imageParas = image_.paragraphs();
            driver_.io.tableOffset = tableOffset_;
            gm::FarPtr block{pc.read16(args), pc.read16(args + 2)};
            r.ax = gm::LoadEntry(driver_, block);
        } else {
            const int slot = r.ip < slotAt_.size() ? slotAt_[r.ip] : -1;
            if (slot < 0 || driver_.io.pc != &pc) return "no driver routine at this address";
            pops = gm::EntrySlots[slot].pops;
            for (unsigned i = 0; i < pops / 2; ++i) words[i] = pc.read16(args + 2 * i);
            driver_.io.forgetReads();  // the host has armed the guards afresh
            u32 result = gm::CallEntry(driver_, u8(slot), words);
            r.ax = u16(result);
            r.dx = u16(result >> 16);
        }
        // The far return that removes the arguments.
        const u32 top = sim::linear(r.ss, r.sp);
        r.ip = pc.read16(top);
        r.cs = pc.read16(top + 2);
        r.sp = u16(r.sp + 4 + pops);
        return {};
    }

private:
    void put16(std::size_t at, u16 v) {
        image_.module[at] = u8(v);
        image_.module[at + 1] = u8(v >> 8);
    }

    void buildImage() {
        std::vector<u8>& m = image_.module;
        m.assign(7, 0);
        m.insert(m.end(), gm::noticeText, gm::noticeText + std::strlen(gm::noticeText));
        const u16 ident = u16(m.size());
        m.insert(m.end(), gm::identText, gm::identText + sizeof gm::identText);
        if (m.size() & 1) m.push_back(0);
        tableOffset_ = u16(m.size());
        m.resize(m.size() + 2 * gm::kEntryCount);
        loadOffset_ = u16(m.size());
        m.push_back(kFarReturn);
        // One routine per distinct entry; slots sharing a routine share it.
        std::map<gm::EntryRoutine, u16> routines;
        for (unsigned slot = 0; slot < gm::kEntryCount; ++slot) {
            gm::EntryRoutine run = gm::EntrySlots[slot].run;
            u16 at;
            if (routines.count(run)) {
                at = routines[run];
            } else {
                at = u16(m.size());
                m.push_back(kFarReturn);
                routines[run] = at;
                slotAt_.resize(at + 1, -1);
                slotAt_[at] = int(slot);
            }
            put16(tableOffset_ + 2 * slot, at);
        }
        m[0] = 0xE9;  // jmp near LoadEntry
        put16(1, u16(loadOffset_ - 3));
        put16(3, ident);
        put16(5, 0);
        image_.relocations = {5};
    }

    DriverImage image_;
    u16 tableOffset_ = 0;
    u16 loadOffset_ = 0;
    std::vector<int> slotAt_;  // the slot whose routine lies at an offset, or -1
    gm::Driver driver_{};
};

}  // namespace

std::unique_ptr<Backend> makeNativeBackend() { return std::make_unique<NativeBackend>(); }

}  // namespace host
