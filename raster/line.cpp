// The device line and the device dashed line.
#include "adapter/frame_buffer.h"
#include "raster/raster.h"

namespace gm {

namespace {

// Device coordinates travel as 16-bit words; a value past the screen's left
// or top edge arrives as a large word and is negative here.
inline i32 sx(u16 v) { return i16(v); }

inline i32 absDiff(i32 a, i32 b) { return a > b ? a - b : b - a; }

inline bool inside(i32 x, i32 y) { return x >= 0 && x <= devMaxX && y >= 0 && y <= devMaxY; }

// The two pixels on, two off of the dashed line, one byte per phase.
constexpr u8 DashPattern[4] = {0xFF, 0xFF, 0x00, 0x00};

// One pixel of a Bresenham walk with an end off the screen, addressed
// afresh; pixels off the screen are skipped.
inline void walkPixel(Driver& d, i32 x, i32 y, u8 pattern) {
    if (!inside(x, y)) return;
    u16 off = PixelAddress(d, u16(x), u16(y));
    Combine(d, off, u8(BitMask[x & 7] & pattern));
}

// A walk with an end off the screen takes the pixels k = 0 ... n along the
// major axis, the minor axis moving by s on minorSteps(k) of the first k.
// Only the run of steps that lands on the screen is walked, from the same
// position, decision value and dash phase as the whole walk would reach
// there: a line far off the screen costs nothing and a long one no more
// than the screen.
struct Walk {
    i32 n, dMajor, dMinor;

    // How many of the first k steps move the minor axis: the count that
    // keeps the decision value 2 * dMinor - dMajor + 2 * k * dMinor -
    // 2 * dMajor * count in (2 * dMinor - 2 * dMajor, 2 * dMinor].
    u32 minorSteps(u32 k) const {
        const u32 p = k * u32(dMinor);
        return p / u32(dMajor) + (2 * (p % u32(dMajor)) > u32(dMajor) ? 1 : 0);
    }
    // The decision value after k steps.
    i32 decision(u32 k) const {
        const u32 p = k * u32(dMinor);
        const i32 r = i32(p % u32(dMajor));
        return 2 * dMinor - dMajor + 2 * (r - (2 * r > dMajor ? dMajor : 0));
    }
    // The first k in [lo, n + 1) whose minorSteps(k) reaches count (n + 1 if none).
    i32 firstReaching(u32 count, i32 lo) const {
        i32 hi = n + 1;
        while (lo < hi) {
            const i32 mid = lo + (hi - lo) / 2;
            if (minorSteps(u32(mid)) >= count) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }
    // The steps [first, last] with the major coordinate a + k in [0, majorMax]
    // and the minor one b + s * minorSteps(k) in [0, minorMax]; false if none.
    bool visible(i32 a, i32 majorMax, i32 b, i32 minorMax, i32 s, i32& first, i32& last) const {
        first = a < 0 ? -a : 0;
        last = majorMax - a < n ? majorMax - a : n;
        // The minor axis is on the screen while minorSteps(k) lies in [lo, hi].
        const i32 lo = s > 0 ? -b : b - minorMax, hi = s > 0 ? minorMax - b : b;
        if (hi < 0 || first > last) return false;
        if (lo > 0) first = firstReaching(u32(lo), first);
        const i32 beyond = firstReaching(u32(hi) + 1, first);
        if (beyond - 1 < last) last = beyond - 1;
        return first <= last;
    }
};

// The walk along the major axis from major to majorEnd, the minor axis
// moving by s when the decision value is positive: one pixel per column
// (Columns, mostly horizontal) or per row.
template <bool Dashed, bool Columns>
void walk(Driver& d, i32 major, i32 minor, i32 majorEnd, i32 dMajor, i32 dMinor, i32 s) {
    const Walk w{majorEnd - major, dMajor, dMinor};
    i32 first, last;
    if (!w.visible(major, Columns ? devMaxX : devMaxY, minor, Columns ? devMaxY : devMaxX, s, first, last)) return;
    i32 e = w.decision(u32(first));
    minor += s * i32(w.minorSteps(u32(first)));
    major += first;
    majorEnd = major + (last - first);
    const i32 straight = 2 * dMinor, diagonal = 2 * dMinor - 2 * dMajor;
    unsigned phase = unsigned(first) & 3;
    for (;;) {
        walkPixel(d, Columns ? major : minor, Columns ? minor : major, Dashed ? DashPattern[phase] : 0xFF);
        if (Dashed) phase = (phase + 1) & 3;
        if (major == majorEnd) return;
        ++major;
        if (e > 0) {
            minor += s;
            e += diagonal;
        } else {
            e += straight;
        }
    }
}

// The walks with both ends on the screen, the common case: the same pixels,
// phases and bank-register write per pixel as walk, with
// the row's address and the bit carried from pixel to pixel.
template <bool Dashed>
void screenColumns(Driver& d, i32 x, i32 y, i32 xEnd, i32 dx, i32 dy, i32 s) {
    const WriteMode mode = d.mode;
    unsigned phase = 0;
    i32 e = 2 * dy - dx;
    const i32 straight = 2 * dy, diagonal = 2 * dy - 2 * dx;
    u16 row = RowTable.row[y];
    u8 bank = rowBank(u16(y));
    u16 col = u16(x >> 3);
    u8 bit = BitMask[x & 7];
    for (;;) {
        d.io.portOut(kPortBank, u8(bank | kBankBits));
        Combine(d, u16(row + col), Dashed ? u8(bit & DashPattern[phase]) : bit, mode);
        if (Dashed) phase = (phase + 1) & 3;
        if (x == xEnd) break;
        ++x;
        bit = u8(bit >> 1);
        if (bit == 0) {
            bit = 0x80;
            ++col;
        }
        if (e > 0) {
            y += s;
            row = RowTable.row[y];
            bank = rowBank(u16(y));
            e += diagonal;
        } else {
            e += straight;
        }
    }
    d.bankShadow = bank;
}

template <bool Dashed>
void screenRows(Driver& d, i32 x, i32 y, i32 yEnd, i32 dx, i32 dy, i32 s) {
    const WriteMode mode = d.mode;
    unsigned phase = 0;
    i32 e = 2 * dx - dy;
    const i32 straight = 2 * dx, diagonal = 2 * dx - 2 * dy;
    u16 col = u16(x >> 3);
    u8 bit = BitMask[x & 7];
    for (;;) {
        const u8 bank = rowBank(u16(y));
        d.io.portOut(kPortBank, u8(bank | kBankBits));
        Combine(d, u16(RowTable.row[y] + col), Dashed ? u8(bit & DashPattern[phase]) : bit, mode);
        if (Dashed) phase = (phase + 1) & 3;
        if (y == yEnd) {
            d.bankShadow = bank;
            return;
        }
        ++y;
        if (e > 0) {
            if (s > 0) {
                bit = u8(bit >> 1);
                if (bit == 0) {
                    bit = 0x80;
                    ++col;
                }
            } else {
                bit = u8(bit << 1);
                if (bit == 0) {
                    bit = 0x01;
                    --col;
                }
            }
            e += diagonal;
        } else {
            e += straight;
        }
    }
}

// Exchanges the two ends of a line.
void swapEnds(i32& x1, i32& y1, i32& x2, i32& y2) {
    const i32 x = x1, y = y1;
    x1 = x2;
    y1 = y2;
    x2 = x;
    y2 = y;
}

// Runs a Bresenham walk from the left end (dx >= dy) or the upper end,
// checking each pixel only when an end lies off the screen.
template <bool Dashed>
void bresenham(Driver& d, i32 x1, i32 y1, i32 x2, i32 y2) {
    i32 dx = absDiff(x1, x2), dy = absDiff(y1, y2);
    bool checked = !inside(x1, y1) || !inside(x2, y2);
    if (dx >= dy && (Dashed || dx > dy)) {
        if (x1 > x2) swapEnds(x1, y1, x2, y2);
        i32 s = y1 > y2 ? -1 : 1;
        if (checked) walk<Dashed, true>(d, x1, y1, x2, dx, dy, s);
        else screenColumns<Dashed>(d, x1, y1, x2, dx, dy, s);
    } else {
        if (y1 > y2) swapEnds(x1, y1, x2, y2);
        i32 s = x1 > x2 ? -1 : 1;
        if (checked) walk<Dashed, false>(d, y1, x1, y2, dy, dx, s);
        else screenRows<Dashed>(d, x1, y1, y2, dx, dy, s);
    }
}

// The pixels x1 ... x2 of row y, whole bytes between the masked ends.
void span(Driver& d, i32 x1, i32 x2, i32 y) {
    if (y < 0 || y > devMaxY) return;
    if (x1 < 0) x1 = 0;
    if (x2 > devMaxX) x2 = devMaxX;
    if (x1 > x2) return;
    u16 off = PixelAddress(d, u16(x1), u16(y));
    u16 last = u16(RowTable.row[y] + (x2 >> 3));
    if (off == last) {
        Combine(d, off, u8(LeftMask[x1 & 7] & RightMask[x2 & 7]));
        return;
    }
    // An end byte that its mask covers whole joins the run. The other ends
    // go first: a read right after a block store that might alias it would
    // wait for the store.
    u16 end = last;
    if ((x2 & 7) == 7) ++end;
    else Combine(d, last, RightMask[x2 & 7]);
    if (x1 & 7) Combine(d, off++, LeftMask[x1 & 7]);
    if (end != off) CombineRun(d, off, u16(end - off), d.mode);
}

// The pixels (x, y1) ... (x, y2), from the top down.
void column(Driver& d, i32 x, i32 y1, i32 y2) {
    if (x < 0 || x > devMaxX) return;
    if (y1 < 0) y1 = 0;
    if (y2 > devMaxY) y2 = devMaxY;
    if (y1 > y2) return;
    FrameCursor c{PixelAddress(d, u16(x), u16(y1)), d.bankShadow};
    const u8 bit = BitMask[x & 7];
    for (i32 y = y1;; ++y) {
        Combine(d, c.offset, bit);
        if (y == y2) return;
        RowDown(d, c);
    }
}

// One pixel per row from (x1, y1) down to row y2, x moving by s each row.
// Only the part on the screen is walked.
void diagonal(Driver& d, i32 x1, i32 y1, i32 y2, i32 s) {
    i32 first = 0, last = y2 - y1;
    if (-y1 > first) first = -y1;
    if (devMaxY - y1 < last) last = devMaxY - y1;
    i32 xFirst = s > 0 ? -x1 : x1 - devMaxX;  // steps before x enters the screen
    i32 xLast = s > 0 ? devMaxX - x1 : x1;    // steps until it leaves
    if (xFirst > first) first = xFirst;
    if (xLast < last) last = xLast;
    if (first > last) return;
    i32 x = x1 + s * first;
    FrameCursor c{PixelAddress(d, u16(x), u16(y1 + first)), d.bankShadow};
    u8 bit = BitMask[x & 7];
    for (i32 k = first;; ++k) {
        Combine(d, c.offset, bit);
        if (k == last) return;
        RowDown(d, c);
        if (s > 0) {
            bit = u8(bit >> 1);
            if (bit == 0) {
                bit = 0x80;
                ++c.offset;
            }
        } else {
            bit = u8(bit << 1);
            if (bit == 0) {
                bit = 0x01;
                --c.offset;
            }
        }
    }
}

}  // namespace

void DeviceLine(Driver& d, u16 ux1, u16 uy1, u16 ux2, u16 uy2) {
    i32 x1 = sx(ux1), y1 = sx(uy1), x2 = sx(ux2), y2 = sx(uy2);
    if (y1 == y2) {
        if (x1 > x2) span(d, x2, x1, y1);
        else span(d, x1, x2, y1);
        return;
    }
    if (x1 == x2) {
        if (y1 > y2) column(d, x1, y2, y1);
        else column(d, x1, y1, y2);
        return;
    }
    if (absDiff(x1, x2) == absDiff(y1, y2)) {
        if (y2 < y1) swapEnds(x1, y1, x2, y2);
        diagonal(d, x1, y1, y2, x2 > x1 ? 1 : -1);
        return;
    }
    bresenham<false>(d, x1, y1, x2, y2);
}

void DeviceSpan(Driver& d, u16 x1, u16 x2, u16 y) { span(d, sx(x1), sx(x2), sx(y)); }

void DeviceDashLine(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    bresenham<true>(d, sx(x1), sx(y1), sx(x2), sx(y2));
}

}  // namespace gm
