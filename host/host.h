// The host application: loads the driver into the simulated PC, performs the
// load handshake and calls the entries by the driver's calling convention.
// Every typed method below goes through call(), the one path to the driver.
#pragma once

#include <any>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/backend.h"
#include "host/entries.h"
#include "sim/machine.h"

namespace host {

using i16 = std::int16_t;
using u32 = std::uint32_t;

struct Far {
    u16 seg = 0;
    u16 off = 0;
    u32 linear() const { return sim::linear(seg, off); }
    bool operator==(const Far&) const = default;
};

// A broken calling convention, a write outside the driver's memory, a call
// that never returns: the host stops with one of these.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostConfig {
    std::optional<u16> dosFree;  // free paragraphs above the driver; default: all up to A000h
    u8 biosMode = 7;
    u8 biosPage = 0;
    // The typed methods release the buffer of each pointer argument after
    // the call that takes it; true keeps every buffer until
    // releaseArguments(), so that one buffer can serve many calls.
    bool keepArguments = false;
};

struct LoadInfo {
    u16 ax = 0;
    u16 interfaceCode = 0;
    Far table;
    u16 device = 0;
};

// A cell of host memory that a call may write: an out argument. It wraps
// within its segment, as far accesses do.
struct Cell {
    Far at;
    u16 size = 0;
};

struct CallResult {
    u16 ax = 0;
    u16 dx = 0;
};

struct OpenResult {
    u16 ax = 0;
    u16 bufSeg = 0;  // what the driver wrote through bufSegOut (0 when untouched)
    u8 error = 0;
};

struct CaptureInfo {
    u16 off = 0, seg = 0, bytesPerRow = 0;  // where the rows lie, and the bytes of each
};

// The flags of the drawing entries, by name: Oval's and OvalRel's filled,
// WideLine's and WideLineRel's style, PutBitmap's orientation.
enum class Fill : u16 { Outline = 0, Filled = 1 };
enum class Band : u16 { Outline = 0, Filled = 1, RoundEnds = 2 };
enum class Orientation : u16 {
    AsStored = 0,
    QuarterTurnLeft = 1,   // a quarter turn counter-clockwise
    HalfTurn = 2,
    QuarterTurnRight = 3,  // a quarter turn clockwise
    MirrorLeftRight = 4,
    MainDiagonal = 5,      // mirrored about the main diagonal
    MirrorTopBottom = 6,
    OtherDiagonal = 7,     // mirrored about the other diagonal
};

// Fixed places of the host in the simulated memory.
inline constexpr u16 kHostStackSeg = 0x0100;   // 64 KB stack
inline constexpr u16 kReturnSeg = 0x00F0;      // the far return address of every call
inline constexpr u16 kHostDataSeg = 0x1100;    // host data: strings, bitmaps, results
inline constexpr u16 kHostDataEnd = 0x3000;
inline constexpr u16 kArenaStart = 0x3000;     // first memory control block
inline constexpr u16 kArenaEnd = 0xA000;
// The largest argument the host places: one segment, less a paragraph.
inline constexpr std::size_t kArgumentBytesMost = 0xFFF0;

class Host {
public:
    explicit Host(std::unique_ptr<Backend> backend, HostConfig config = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    sim::Machine& pc() { return *pc_; }
    Backend& backend() { return *backend_; }

    // Loads the image and calls LoadEntry with a LoadBlock: 10 bytes of
    // host memory from at on (wrapping within its segment), by default a fresh
    // allocation. Once only; any call loads with 0A55Ah first when this has
    // not run.
    LoadInfo load(u16 magic = 0xA55A, std::optional<Far> at = std::nullopt);
    bool loaded() const { return loaded_; }
    u16 loadSegment() const { return loadSeg_; }

    // Host memory for arguments: each allocation is zeroed and lies in the
    // host's own data area, outside the driver and its blocks. It stays in
    // place until it is released; a new one takes memory above the last one
    // made, and memory released below it only once the area above is used up.
    Far alloc(std::size_t bytes);
    Far putBytes(std::span<const u8> bytes);
    Far putWords(std::span<const u16> words);
    Far putText(std::string_view text);   // length-prefixed (at most 255)
    Far putTextZ(std::string_view text);  // zero-terminated
    u8 peek8(Far p) const { return pc_->read8(p.linear()); }
    u16 peek16(Far p) const { return pc_->read16(p.linear()); }
    void releaseArguments();  // frees every allocation made since load
    void release(Far p);      // frees the allocation that holds p, if any
    bool holds(Far p) const;  // p lies in an allocation not released

    // A saved point of the whole run: the machine, the back end's record of
    // the driver and the host's own bookkeeping. rewind() returns to it
    // exactly, so that one host (and one emulator) can serve many runs.
    struct Checkpoint {
        std::unique_ptr<sim::Machine> pc;
        std::any backend;
        bool loaded = false;
        u16 loadSeg = 0, driverParas = 0;
        Far table;
        std::vector<u16> tableWords;
        u32 nextData = 0, argumentsMark = 0;
        std::vector<sim::Range> allocations;
    };
    Checkpoint checkpoint() const;
    void rewind(const Checkpoint& point);

    // Calls a slot with the argument words in push order (a far pointer as
    // its segment word, then its offset word). The driver may write only to
    // its own memory and to the cells listed in writable, and read only its
    // own memory and what the call hands it (readableRanges).
    CallResult call(unsigned slot, std::span<const u16> words, std::span<const Cell> writable = {});

    // Screen and memory.
    bool pixel(unsigned x, unsigned y) const { return pc_->adapter().pixel(x, y); }
    // The WorkBuffer's bytes, or nothing when the driver has none.
    std::optional<std::vector<u8>> workBuffer();

    // One method per entry.
    OpenResult openDisplay(u16 maxScale);
    void closeDisplay();
    OpenResult allocTables(u16 maxScale);
    void freeTables();
    Far getWorkBuffer();
    void showIdent();
    void getExtent(i16& maxX, i16& maxY);
    u8 getColor();
    void setColor(u16 colour);
    u16 getScale();
    u16 setScale(u16 scale);
    void setWindow(i16 xMin, i16 yMin, i16 xMax, i16 yMax);
    void setOrigin(i16 x, i16 y);
    void placeCursor(u16 show, i16 x, i16 y);
    void setCursorStyle(u16 style, i16 size);
    void pushState();
    void popState();
    void wideArc(i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width);
    void nullEntry(u16 a, u16 b, u16 c);
    void boldLine(i16 x1, i16 y1, i16 x2, i16 y2);
    void boldLineRel(i16 dx, i16 dy);
    void oval(i16 x, i16 y, i16 rx, i16 ry, u16 filled);
    void ovalRel(i16 dx, i16 dy, i16 rx, i16 ry, u16 filled);
    void dashLine(i16 x1, i16 y1, i16 x2, i16 y2);
    void dashLineRel(i16 dx, i16 dy);
    void grid(u16 spacing);
    void gridOffset(u16 spacing, u16 xOff, u16 yOff);
    void pointList(i16 count, Far points);
    void line(i16 x1, i16 y1, i16 x2, i16 y2);
    void lineRel(i16 dx, i16 dy);
    void moveTo(i16 x, i16 y);
    void moveRel(i16 dx, i16 dy);
    void putBitmap(Far bits, i16 rows, i16 bytesPerRow, i16 dx, i16 dy, i16 srcMaxX, i16 srcMaxY,
                   u16 orient);
    void textAtZ(u16 maxLen, Far text, i16 x, i16 y);
    void textRelZ(u16 maxLen, Far text, i16 dx, i16 dy);
    void strokeAtZ(u16 maxLen, Far text, i16 x, i16 y, i16 size);
    void strokeRelZ(u16 maxLen, Far text, i16 dx, i16 dy, i16 size);
    void textAt(Far text, i16 x, i16 y);
    void textRel(Far text, i16 dx, i16 dy);
    void strokeAt(Far text, i16 x, i16 y, i16 size);
    void strokeRel(Far text, i16 dx, i16 dy, i16 size);
    void wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u16 style);
    void wideLineRel(i16 dx, i16 dy, i16 width, u16 style);
    void clearRect(i16 x1, i16 y1, i16 x2, i16 y2);
    void fillRect(i16 x1, i16 y1, i16 x2, i16 y2);
    void invertRect(i16 x1, i16 y1, i16 x2, i16 y2);
    void xorMode();
    void orMode();
    void saveRect(i16 x1, i16 y1, i16 x2, i16 y2);
    void restoreRect();
    CaptureInfo captureRows(u16 firstRow, u16 rowCount);

    // The same entries with their flags named and their data handed over
    // directly: each text, bitmap or point list is placed in host memory for
    // the call (putText, putTextZ, putBytes, putWords do it).
    void oval(i16 x, i16 y, i16 rx, i16 ry, Fill fill) { oval(x, y, rx, ry, u16(fill)); }
    void ovalRel(i16 dx, i16 dy, i16 rx, i16 ry, Fill fill) { ovalRel(dx, dy, rx, ry, u16(fill)); }
    void wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, Band style) {
        wideLine(x1, y1, x2, y2, width, u16(style));
    }
    void wideLineRel(i16 dx, i16 dy, i16 width, Band style) { wideLineRel(dx, dy, width, u16(style)); }
    // bits: rows of bytes, top row first (srcMaxX, srcMaxY: the source's
    // size less one, for an orientation other than AsStored).
    void putBitmap(std::span<const u8> bits, i16 rows, i16 bytesPerRow, i16 dx, i16 dy, i16 srcMaxX, i16 srcMaxY,
                   Orientation orient) {
        putBitmap(putBytes(bits), rows, bytesPerRow, dx, dy, srcMaxX, srcMaxY, u16(orient));
    }
    // points: x y pairs, the base point first, then offsets from it; the
    // count is the pairs'.
    void pointList(std::span<const i16> points) {
        std::vector<u16> words(points.begin(), points.end());
        pointList(i16(points.size() / 2), putWords(words));
    }
    void textAt(std::string_view text, i16 x, i16 y) { textAt(putText(text), x, y); }
    void textRel(std::string_view text, i16 dx, i16 dy) { textRel(putText(text), dx, dy); }
    void strokeAt(std::string_view text, i16 x, i16 y, i16 size) { strokeAt(putText(text), x, y, size); }
    void strokeRel(std::string_view text, i16 dx, i16 dy, i16 size) { strokeRel(putText(text), dx, dy, size); }
    // The zero-terminated forms, maxLen the text's length.
    void textAtZ(std::string_view text, i16 x, i16 y) { textAtZ(zLength(text), putTextZ(text), x, y); }
    void textRelZ(std::string_view text, i16 dx, i16 dy) { textRelZ(zLength(text), putTextZ(text), dx, dy); }
    void strokeAtZ(std::string_view text, i16 x, i16 y, i16 size) {
        strokeAtZ(zLength(text), putTextZ(text), x, y, size);
    }
    void strokeRelZ(std::string_view text, i16 dx, i16 dy, i16 size) {
        strokeRelZ(zLength(text), putTextZ(text), dx, dy, size);
    }

private:
    // maxLen for a zero-terminated text: the driver reads maxLen + 1 bytes
    // at most, the terminator among them.
    static u16 zLength(std::string_view text) { return u16(text.size()); }
    void ensureLoaded();
    u32 freePlace(u32 bytes) const;  // where an allocation of bytes goes, 0 when nowhere
    // Calls a typed method's slot whose pointer arguments are taken: each
    // must lie in host memory not released (or outside the host's data
    // area), and each is released after the call unless arguments are kept.
    CallResult callTaking(unsigned slot, std::span<const u16> words, std::initializer_list<Far> taken);
    CallResult farCall(u16 cs, u16 ip, std::span<const u16> words, bool loadCall,
                       std::span<const Cell> writable, unsigned pops);
    void writableRanges(std::span<const Cell> cells, std::vector<sim::Range>& ranges) const;
    // What the driver may read besides its DOS blocks: its image, the
    // window, the caller's stack up to the arguments, and for each pointer
    // argument the extent its kind gives (a string to its length or
    // terminator, a point list's records, a bitmap's rows, a result cell)
    // with the whole buffer the host placed there.
    void readableRanges(const EntryInfo& e, std::span<const u16> words, std::vector<sim::Range>& ranges) const;
    void addDriverMemory(std::vector<sim::Range>& ranges) const;
    void addFar(Far p, u32 bytes, std::vector<sim::Range>& ranges) const;
    unsigned slotOf(u16 ip) const;

    std::unique_ptr<sim::Machine> pc_;
    std::unique_ptr<Backend> backend_;
    HostConfig config_;
    bool loaded_ = false;
    u16 loadSeg_ = 0;
    u16 driverParas_ = 0;
    Far table_;
    std::vector<u16> tableWords_;
    u32 nextData_ = 0;
    u32 argumentsMark_ = 0;
    std::vector<sim::Range> allocations_;  // the host's argument buffers not yet released
    std::vector<sim::Range> ranges_, readRanges_;  // reused by every call
};

}  // namespace host
