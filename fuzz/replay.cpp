/*
 * Runs decoded programs on simulated machines, on one back end with runProgram or on two side by
 * side with runDiff, which stops at the first difference. A HostPool keeps loaded hosts by Setup
 * and rewinds one to its checkpoint instead of loading the driver again, so a program starts from
 * the state just after the load. A Session turns a Step into a driver call or a DOS action and
 * keeps the result line and buffers for runDiff to compare. The machines are compared after the
 * load and after each step, the contents of the driver's memory once at the end.
 */
#include "fuzz/replay.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "host/picture.h"
#include "host/result_line.h"

namespace fuzz {

namespace {

// A @dosfree above this leaves no room below A000h for the larger image.
constexpr u16 kMostDosFree = 0x6000;
// Hosts kept per pool; the least recently used goes first. An emulator's
// translation buffer can grow to 1 GB resident, so the DOS pool keeps one.
constexpr std::size_t kNativePoolSize = 4, kDosPoolSize = 1;

std::unique_ptr<host::Backend> makeBackend(const std::string& name) {
    if (name == "native") return host::makeNativeBackend();
    if (name != "dos") throw std::runtime_error("no back end named " + name + " (native or dos)");
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) throw std::runtime_error(why);
    return backend;
}

// One program on one host, a step at a time.
class Session {
public:
    explicit Session(host::Host& h) : h_(h) {}

    // What the last call left: its registers, its result line, and the bytes
    // of every buffer handed over.
    host::CallResult result;
    std::string line;
    std::vector<std::vector<u8>> buffers;

    // Runs one step; throws host::HostError when the driver misbehaves.
    void step(const Step& s, std::uint64_t& calls) {
        switch (s.kind) {
        case Step::Kind::TakeDos: takeDos(s.paragraphs); return;
        case Step::Kind::ReleaseDos: releaseDos(); return;
        case Step::Kind::Call: call(s); ++calls; return;
        }
    }

    host::Host& host() { return h_; }

private:
    // Takes the largest free block but for the paragraphs given at its top:
    // the same memory is left on both back ends, although the images, and
    // so the free memory below, differ in size.
    void takeDos(u16 leave) {
        // Function 48h asked for 0xFFFF paragraphs fails and reports the largest free block in BX.
        // Of 0x2000 paragraphs with 0x400 to leave, 0x1BFF are taken: the one more left over is
        // for the header DOS puts before the rest. A block no larger than leave stays untouched.
        const sim::ServiceRegs ask = h_.pc().dosCall(0x4800, 0xFFFF, 0);
        if (!ask.carry || ask.bx <= leave) return;
        const sim::ServiceRegs r = h_.pc().dosCall(0x4800, u16(ask.bx - leave - 1), 0);
        if (!r.carry) taken_.push_back(r.ax);
    }

    void releaseDos() {
        for (u16 seg : taken_) h_.pc().dosCall(0x4900, 0, seg);
        taken_.clear();
    }

    // The words go in the order they are pushed, a far pointer as its segment and then its offset.
    // The step must hold a word for each argument and a buffer for each pointer, as decode makes
    // them; neither is checked here.
    void call(const Step& s) {
        const host::EntryInfo& e = host::kEntries[s.slot];
        std::vector<u16> words;
        std::vector<host::Cell> cells;
        std::vector<host::Far> places;
        std::vector<host::Cell> shown;  // the cells as the result line reads them
        std::size_t b = 0;
        for (unsigned i = 0; i < e.argc; ++i) {
            if (!host::EntryInfo::isPointer(e.args[i])) {
                words.push_back(s.words[i]);
                continue;
            }
            const Buffer& buffer = s.buffers[b++];
            const host::Far at = h_.putBytes(buffer.bytes);
            // The same bytes, reached through a higher offset.
            const host::Far p{u16(at.seg - (buffer.offset >> 4)), u16(buffer.offset & ~15)};
            places.push_back(p);
            if (cellSize(e.args[i])) {
                // The call is told of the whole buffer, the result line of the cell alone: for an
                // OutWord in 100 bytes that is 100 in the one and 2 in the other.
                cells.push_back({p, u16(buffer.bytes.size())});
                shown.push_back({p, cellSize(e.args[i])});
            }
            words.push_back(p.seg);
            words.push_back(p.off);
        }
        result = h_.call(s.slot, words, cells);
        buffers.clear();
        // Whole buffers are read back, not just the cells, so runDiff also sees bytes written
        // beyond a cell.
        for (std::size_t k = 0; k < places.size(); ++k) {
            std::vector<u8> bytes(s.buffers[k].bytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = h_.peek8({places[k].seg, u16(places[k].off + i)});
            buffers.push_back(std::move(bytes));
        }
        std::vector<host::OutValue> outs;
        for (const host::Cell& c : shown) outs.push_back(host::readCell(h_, c));
        line = host::resultLine(s.slot, result, outs);
        // Last, because the buffers and cells above are read from the places given up here. A call
        // that throws skips it; runProgram and runDiff then give up the program, and fresh rewinds
        // the host before it is used again.
        h_.releaseArguments();
    }

    host::Host& h_;
    std::vector<u16> taken_;
};

// Runs the whole program, stopping at the first error.
}  // namespace

// When a step fails, o.step is its index; after a full run it is the number of steps. The observer
// is not called after a step that throws. A setup that fresh turns down ends with no step run and
// no error set.
Outcome runProgram(HostPool& pool, const Program& program, const StepObserver& observe) {
    Outcome o;
    host::Host* h = nullptr;
    try {
        h = pool.fresh(program.setup);
    } catch (const host::HostError& e) {
        o.error = std::string("the load: ") + e.what();
        return o;
    }
    if (!h) return o;
    Session s(*h);
    for (; o.step < program.steps.size(); ++o.step) {
        if (observe) observe(o.step, *h, false);
        try {
            s.step(program.steps[o.step], pool.calls);
        } catch (const host::HostError& e) {
            o.error = e.what();
            return o;
        }
        if (observe) observe(o.step, *h, true);
    }
    return o;
}

namespace {

std::string hexByte(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// The first byte at which two blocks of memory differ, as text; empty when equal.
std::string firstDifference(const char* what, const u8* a, const u8* b, std::size_t size) {
    const auto at = std::mismatch(a, a + size, b);
    if (at.first == a + size) return {};
    const std::size_t i = std::size_t(at.first - a);
    return std::string(what) + " differs at byte " + std::to_string(i) + " (" + hexByte(a[i]) + "h against " +
           hexByte(b[i]) + "h)";
}

// The driver's blocks of DOS memory: the same places and sizes. (The free
// memory around them differs: the images differ in size.)
std::string compareBlocks(host::Host& a, host::Host& b) {
    auto driverBlocks = [](host::Host& h) {
        std::vector<sim::Machine::Block> blocks = h.pc().dosBlocks();
        std::erase_if(blocks, [](const sim::Machine::Block& k) { return k.owner != sim::Machine::kDriverOwner; });
        return blocks;
    };
    const auto ba = driverBlocks(a), bb = driverBlocks(b);
    // Runs to the end of the longer list: with 2 blocks against 1 the first pair is compared, then
    // i = 1 reports the counts.
    for (std::size_t i = 0; i < ba.size() || i < bb.size(); ++i) {
        if (i >= ba.size() || i >= bb.size())
            return "the driver holds " + std::to_string(ba.size()) + " DOS blocks against " + std::to_string(bb.size());
        if (ba[i].segment != bb[i].segment || ba[i].paragraphs != bb[i].paragraphs)
            return "the driver's DOS block " + std::to_string(i + 1) + " differs (segment " +
                   std::to_string(ba[i].segment) + " of " + std::to_string(ba[i].paragraphs) +
                   " paragraphs against " + std::to_string(bb[i].segment) + " of " + std::to_string(bb[i].paragraphs) + ")";
    }
    return {};
}

// Everything the calls so far leave visible, compared.
std::string compareMachines(host::Host& a, host::Host& b) {
    const sim::Adapter& va = a.pc().adapter();
    const sim::Adapter& vb = b.pc().adapter();
    std::string d = firstDifference("display memory", va.vram(), vb.vram(), sim::Adapter::kDisplayBytes);
    if (!d.empty()) return d;
    for (unsigned r = 0; r < 32; ++r)
        if (va.crtc(r) != vb.crtc(r)) return "CRTC register " + std::to_string(r) + " differs";
    if (va.modeRegister() != vb.modeRegister() || va.controlRegister() != vb.controlRegister() ||
        va.bankRegister() != vb.bankRegister())
        return "the adapter's mode, control or bank register differs";
    if (a.pc().trace().events() != b.pc().trace().events()) return "the trace (port writes, DOS and BIOS calls) differs";
    if (a.pc().dosPrinted() != b.pc().dosPrinted()) return "the text printed through DOS differs";
    if (a.pc().biosMode() != b.pc().biosMode() || a.pc().biosCursor() != b.pc().biosCursor())
        return "the BIOS mode or cursor differs";
    return compareBlocks(a, b);
}

// The driver's DOS blocks, the WorkBuffer among them, byte by byte.
std::string compareDriverBlocks(host::Host& a, host::Host& b) {
    // Blocks are paired by index in the full lists, and owner and size come from the first host.
    // runDiff gets here after compareMachines has matched the segments and sizes of the driver's
    // blocks.
    const auto ba = a.pc().dosBlocks(), bb = b.pc().dosBlocks();
    for (std::size_t i = 0; i < ba.size() && i < bb.size(); ++i) {
        if (ba[i].owner != sim::Machine::kDriverOwner) continue;
        const std::size_t size = std::size_t(ba[i].paragraphs) << 4;
        const std::string what = "the driver's DOS block at " + std::to_string(ba[i].segment);
        std::string d = firstDifference(what.c_str(), a.pc().ram() + sim::linear(ba[i].segment, 0),
                                        b.pc().ram() + sim::linear(bb[i].segment, 0), size);
        if (!d.empty()) return d;
    }
    return {};
}

}  // namespace

// The checkpoint is taken when the driver is loaded and no step has run. The host is held by
// pointer, so its address stays the same while the pool's list changes around it.
struct HostPool::Entry {
    Setup setup;
    std::unique_ptr<host::Host> host;
    host::Host::Checkpoint loaded;
    unsigned lastUse = 0;
};

HostPool::HostPool(std::string backend, bool traced) : backend_(std::move(backend)), traced_(traced) {
    makeBackend(backend_);  // fails now, not at the first program
}

// Defined here because Entry must be complete to destroy the hosts.
HostPool::~HostPool() = default;

void HostPool::setBlockHook(void (*hook)(std::uint32_t)) {
    blockHook_ = hook;
    for (auto& e : entries_) e->host->backend().setBlockHook(hook);
}

// Gives a host in its state after the load, or null when the setup asks for too much memory. The
// pointer is good until a later call drops that host: the DOS pool keeps one, so the next call
// with another setup does it.
host::Host* HostPool::fresh(const Setup& setup) {
    if (setup.dosFree && *setup.dosFree > kMostDosFree) return nullptr;
    ++clock_;
    for (auto& e : entries_) {
        if (e->setup == setup) {
            e->lastUse = clock_;
            e->host->rewind(e->loaded);
            return current_ = e->host.get();
        }
    }
    if (entries_.size() >= (backend_ == "dos" ? kDosPoolSize : kNativePoolSize)) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const auto& x, const auto& y) { return x->lastUse < y->lastUse; });
        // The old host goes before the new one is made, so the pool never exceeds its size.
        // current_ is cleared first and does not dangle if the load below throws.
        if ((*oldest)->host.get() == current_) current_ = nullptr;
        entries_.erase(oldest);
    }
    host::HostConfig config;
    config.dosFree = setup.dosFree;
    config.biosMode = setup.biosMode;
    config.biosPage = setup.biosPage;
    auto e = std::make_unique<Entry>();
    e->setup = setup;
    e->host = std::make_unique<host::Host>(makeBackend(backend_), config);
    e->host->backend().setBlockHook(blockHook_);
    // Set before the load, so that its events are traced too.
    e->host->pc().trace().enable(traced_);
    e->host->load(setup.magic);
    e->loaded = e->host->checkpoint();
    e->lastUse = clock_;
    // Reached only after the load worked: if it throws, the unfinished entry is destroyed and no
    // later call finds it.
    entries_.push_back(std::move(e));
    return current_ = entries_.back()->host.get();
}

// The pools must be two different ones: one pool would give the same host twice, and each step
// would run twice on it.
Outcome runDiff(HostPool& pa, HostPool& pb, const Program& program, const StepRecorder& record) {
    Outcome o;
    host::Host *ha = nullptr, *hb = nullptr;
    try {
        ha = pa.fresh(program.setup);
        hb = pb.fresh(program.setup);
    } catch (const host::HostError& e) {
        o.error = std::string("the load: ") + e.what();
        return o;
    }
    if (!ha || !hb) return o;
    if (std::string d = compareMachines(*ha, *hb); !d.empty()) {
        o.error = "after the load: " + d;
        return o;
    }
    Session sa(*ha), sb(*hb);
    const std::string names = " (" + pa.backend() + " against " + pb.backend() + ")";
    for (; o.step < program.steps.size(); ++o.step) {
        const Step& step = program.steps[o.step];
        std::string ea, eb;
        try {
            sa.step(step, pa.calls);
        } catch (const host::HostError& e) {
            ea = e.what();
        }
        try {
            sb.step(step, pb.calls);
        } catch (const host::HostError& e) {
            eb = e.what();
        }
        // Both hosts run the step before this is judged, and an error counts even when both throw.
        // If they do, the first host's text is reported.
        if (!ea.empty() || !eb.empty()) {
            o.error = !ea.empty() ? pa.backend() + ": " + ea : pb.backend() + ": " + eb;
            return o;
        }
        std::string d;
        // After a DOS step the sessions still hold the line and buffers of the last call, so these
        // are compared for calls alone.
        if (step.kind == Step::Kind::Call) {
            if (sa.line != sb.line)
                d = "the results differ: \"" + sa.line + "\" against \"" + sb.line + "\"";
            for (std::size_t k = 0; d.empty() && k < sa.buffers.size(); ++k)
                if (sa.buffers[k] != sb.buffers[k])
                    d = firstDifference(("pointer argument " + std::to_string(k + 1)).c_str(), sa.buffers[k].data(),
                                        sb.buffers[k].data(), sa.buffers[k].size());
        }
        if (d.empty()) d = compareMachines(*ha, *hb);
        // Done before the return and before the traces are cleared, so the recorder also gets the
        // step that differs, with its trace.
        if (record) {
            const bool call = step.kind == Step::Kind::Call;
            record(*ha, call ? sa.line : std::string());
            record(*hb, call ? sb.line : std::string());
        }
        ha->pc().trace().clear();
        hb->pc().trace().clear();
        if (!d.empty()) {
            o.error = d + names;
            return o;
        }
    }
    // The end: the screen, then the driver's memory.
    std::string d;
    if (host::screenPicture(ha->pc().adapter()) != host::screenPicture(hb->pc().adapter())) d = "the screen differs";
    if (d.empty()) d = compareDriverBlocks(*ha, *hb);
    if (d.empty()) {
        try {
            // Fetching the WorkBuffer is itself a driver call, so it comes after the other checks
            // and adds to the counts. Two hosts without a WorkBuffer agree.
            const auto wa = ha->workBuffer(), wb = hb->workBuffer();
            pa.calls++;
            pb.calls++;
            if (wa.has_value() != wb.has_value())
                d = "only one has a WorkBuffer";
            else if (wa && *wa != *wb)
                d = firstDifference("the WorkBuffer", wa->data(), wb->data(), wa->size());
        } catch (const host::HostError& e) {
            d = std::string("GetWorkBuffer at the end: ") + e.what();
        }
    }
    if (!d.empty()) o.error = "at the end: " + d + names;
    return o;
}

}  // namespace fuzz
