// The typed host API: one method per entry, each a call through the table.
#include "host/host.h"

namespace host {

namespace {

// Keeps the bit pattern of a signed argument: -1 goes to the driver as FFFFh and -32768 as 8000h.
u16 w(i16 v) { return u16(v); }

// A typed method's own out cells, released when it returns (they are read
// before that).
class OwnCells {
public:
    // Allocates nothing: the cells must already come from alloc(), and the list is copied because
    // the initializer list ends with the declaration.
    OwnCells(Host& host, std::initializer_list<Far> cells) : host_(host), cells_(cells) {}
    // Runs on the way out by return or by exception, so a call that stops with a HostError doesn't
    // leave its cells allocated.
    ~OwnCells() {
        for (Far c : cells_) host_.release(c);
    }
    // A copy would release the same cells a second time.
    OwnCells(const OwnCells&) = delete;
    OwnCells& operator=(const OwnCells&) = delete;

private:
    Host& host_;
    std::vector<Far> cells_;
};

}  // namespace

// Loading comes before the two allocations, so the cells belong to the arguments made since the
// load rather than to the load itself.
OpenResult Host::openDisplay(u16 maxScale) {
    ensureLoaded();
    Far seg = alloc(2), err = alloc(1);
    const OwnCells own(*this, {seg, err});
    // Push order, each pointer as segment then offset, with maxScale between the two pointers:
    // five words, 10 bytes on the stack.
    const u16 words[] = {seg.seg, seg.off, maxScale, err.seg, err.off};
    // These sizes are all the driver may write here: one word for the segment, a single byte for
    // the error.
    const Cell cells[] = {{seg, 2}, {err, 1}};
    CallResult r = call(0, words, cells);
    // Both cells are read while the result is being built, before own is destroyed and releases
    // them.
    return {r.ax, peek16(seg), peek8(err)};
}

// Passes the same five words and two cells as openDisplay, but through slot 2.
OpenResult Host::allocTables(u16 maxScale) {
    ensureLoaded();
    Far seg = alloc(2), err = alloc(1);
    const OwnCells own(*this, {seg, err});
    const u16 words[] = {seg.seg, seg.off, maxScale, err.seg, err.off};
    const Cell cells[] = {{seg, 2}, {err, 1}};
    CallResult r = call(2, words, cells);
    return {r.ax, peek16(seg), peek8(err)};
}

void Host::closeDisplay() { call(1, {}); }
void Host::freeTables() { call(3, {}); }

// The far pointer comes back with its segment in DX and its offset in AX: DX = 3000h and AX =
// 0010h give 3000:0010, linear 30010h.
Far Host::getWorkBuffer() {
    CallResult r = call(4, {});
    return {r.dx, r.ax};
}

void Host::showIdent() { call(5, {}); }

// maxX and maxY are assigned only after the call has returned, so they keep their old values if it
// throws.
void Host::getExtent(i16& maxX, i16& maxY) {
    ensureLoaded();
    Far x = alloc(2), y = alloc(2);
    const OwnCells own(*this, {x, y});
    const u16 words[] = {x.seg, x.off, y.seg, y.off};
    const Cell cells[] = {{x, 2}, {y, 2}};
    call(6, words, cells);
    maxX = i16(peek16(x));
    maxY = i16(peek16(y));
}

// Only the low byte of AX counts: 1207h would give 07h.
u8 Host::getColor() { return u8(call(7, {}).ax); }

void Host::setColor(u16 colour) {
    const u16 words[] = {colour};
    call(8, words);
}

u16 Host::getScale() { return call(9, {}).ax; }

// Returns AX as the driver leaves it, without comparing it with the scale asked for.
u16 Host::setScale(u16 scale) {
    const u16 words[] = {scale};
    return call(10, words).ax;
}

void Host::setWindow(i16 xMin, i16 yMin, i16 xMax, i16 yMax) {
    const u16 words[] = {w(xMin), w(yMin), w(xMax), w(yMax)};
    call(11, words);
}

void Host::setOrigin(i16 x, i16 y) {
    const u16 words[] = {w(x), w(y)};
    call(12, words);
}

void Host::placeCursor(u16 show, i16 x, i16 y) {
    const u16 words[] = {show, w(x), w(y)};
    call(13, words);
}

void Host::setCursorStyle(u16 style, i16 size) {
    const u16 words[] = {style, w(size)};
    call(14, words);
}

void Host::pushState() { call(15, {}); }
void Host::popState() { call(16, {}); }

void Host::wideArc(i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
    // The driver's return removes the arguments, so the number of words must match what the slot
    // pops: eight words, 16 bytes.
    const u16 words[] = {w(cx), w(cy), w(x1), w(y1), w(x2), w(y2), w(radius), w(width)};
    call(17, words);
}

void Host::nullEntry(u16 a, u16 b, u16 c) {
    const u16 words[] = {a, b, c};
    call(18, words);
}

void Host::boldLine(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(19, words);
}

void Host::boldLineRel(i16 dx, i16 dy) {
    const u16 words[] = {w(dx), w(dy)};
    call(20, words);
}

void Host::oval(i16 x, i16 y, i16 rx, i16 ry, u16 filled) {
    const u16 words[] = {w(x), w(y), w(rx), w(ry), filled};
    call(21, words);
}

void Host::ovalRel(i16 dx, i16 dy, i16 rx, i16 ry, u16 filled) {
    const u16 words[] = {w(dx), w(dy), w(rx), w(ry), filled};
    call(22, words);
}

void Host::dashLine(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(23, words);
}

void Host::dashLineRel(i16 dx, i16 dy) {
    const u16 words[] = {w(dx), w(dy)};
    call(24, words);
}

void Host::grid(u16 spacing) {
    const u16 words[] = {spacing};
    call(25, words);
}

void Host::gridOffset(u16 spacing, u16 xOff, u16 yOff) {
    const u16 words[] = {spacing, xOff, yOff};
    call(26, words);
}

// The pointer goes in twice: as two words for the driver, and in the taken list, by which
// callTaking checks and releases its buffer. The count is of x y pairs, so six values make a count
// of 3.
void Host::pointList(i16 count, Far points) {
    const u16 words[] = {w(count), points.seg, points.off};
    callTaking(27, words, {points});
}

void Host::line(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(28, words);
}

void Host::lineRel(i16 dx, i16 dy) {
    const u16 words[] = {w(dx), w(dy)};
    call(29, words);
}

void Host::moveTo(i16 x, i16 y) {
    const u16 words[] = {w(x), w(y)};
    call(30, words);
}

void Host::moveRel(i16 dx, i16 dy) {
    const u16 words[] = {w(dx), w(dy)};
    call(31, words);
}

void Host::putBitmap(Far bits, i16 rows, i16 bytesPerRow, i16 dx, i16 dy, i16 srcMaxX, i16 srcMaxY,
                     u16 orient) {
    const u16 words[] = {bits.seg, bits.off, w(rows), w(bytesPerRow), w(dx), w(dy), w(srcMaxX), w(srcMaxY), orient};
    callTaking(32, words, {bits});
}

// maxLen excludes the terminator: "ABC" goes with 3, and the driver reads at most 4 bytes.
void Host::textAtZ(u16 maxLen, Far text, i16 x, i16 y) {
    const u16 words[] = {maxLen, text.seg, text.off, w(x), w(y)};
    callTaking(33, words, {text});
}

void Host::textRelZ(u16 maxLen, Far text, i16 dx, i16 dy) {
    const u16 words[] = {maxLen, text.seg, text.off, w(dx), w(dy)};
    callTaking(34, words, {text});
}

void Host::strokeAtZ(u16 maxLen, Far text, i16 x, i16 y, i16 size) {
    const u16 words[] = {maxLen, text.seg, text.off, w(x), w(y), w(size)};
    callTaking(35, words, {text});
}

void Host::strokeRelZ(u16 maxLen, Far text, i16 dx, i16 dy, i16 size) {
    const u16 words[] = {maxLen, text.seg, text.off, w(dx), w(dy), w(size)};
    callTaking(36, words, {text});
}

// No length word is passed, because the text's first byte holds it. A zero-terminated buffer would
// have its first character taken as the length.
void Host::textAt(Far text, i16 x, i16 y) {
    const u16 words[] = {text.seg, text.off, w(x), w(y)};
    callTaking(37, words, {text});
}

void Host::textRel(Far text, i16 dx, i16 dy) {
    const u16 words[] = {text.seg, text.off, w(dx), w(dy)};
    callTaking(38, words, {text});
}

void Host::strokeAt(Far text, i16 x, i16 y, i16 size) {
    const u16 words[] = {text.seg, text.off, w(x), w(y), w(size)};
    callTaking(39, words, {text});
}

void Host::strokeRel(Far text, i16 dx, i16 dy, i16 size) {
    const u16 words[] = {text.seg, text.off, w(dx), w(dy), w(size)};
    callTaking(40, words, {text});
}

void Host::wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u16 style) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2), w(width), style};
    call(41, words);
}

void Host::wideLineRel(i16 dx, i16 dy, i16 width, u16 style) {
    const u16 words[] = {w(dx), w(dy), w(width), style};
    call(42, words);
}

void Host::clearRect(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(43, words);
}

void Host::fillRect(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(44, words);
}

void Host::invertRect(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(45, words);
}

void Host::xorMode() { call(46, {}); }
void Host::orMode() { call(47, {}); }

// Uses slot 49, directly after orMode's 47: no typed method calls slot 48.
void Host::saveRect(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u16 words[] = {w(x1), w(y1), w(x2), w(y2)};
    call(49, words);
}

void Host::restoreRect() { call(50, {}); }

// One 6-byte cell takes all three results, and they read as 0 where the driver writes nothing,
// since alloc() zeroes it.
CaptureInfo Host::captureRows(u16 firstRow, u16 rowCount) {
    ensureLoaded();
    Far out = alloc(6);
    const OwnCells own(*this, {out});
    const u16 words[] = {firstRow, rowCount, out.seg, out.off};
    const Cell cells[] = {{out, 6}};
    call(51, words, cells);
    // The offset word comes first, then the segment, unlike pointer arguments. With out at
    // 1100:0010 the words lie at 0010h, 0012h and 0014h; the casts to u16 keep the sums within the
    // segment.
    return {peek16(out), peek16({out.seg, u16(out.off + 2)}), peek16({out.seg, u16(out.off + 4)})};
}

}  // namespace host
