// The result lines a call script prints, in the formats scripts are compared by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/result_line.h"

namespace {

using host::OutValue;

// Compares the whole text made from a call's registers and out cells, and from a load, with a
// literal. The three helpers build out cells from a size in bytes (1, 2 or 6) and up to three
// words, with unused words zero.
OutValue byteCell(host::u16 v) { return {1, {v, 0, 0}}; }
OutValue wordCell(host::u16 v) { return {2, {v, 0, 0}}; }
OutValue infoCell(host::u16 off, host::u16 seg, host::u16 rows) { return {6, {off, seg, rows}}; }

struct LineCase {
    const char* name;
    const char* entry;
    host::CallResult result;
    std::vector<OutValue> outs;
    const char* expected;
};
// Names the case in test listings.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Registers hold values even where they must not be printed, so a stray one would show. GetColor
// prints the low byte alone: 0x120F gives 15. A six-byte cell prints as three numbers joined by
// commas.
const LineCase kLines[] = {
    {"AlIsZeroExtended", "GetColor", {0x120F, 0x5555}, {}, "GetColor ax=15"},
    {"AxWhole", "GetScale", {0xFFFF, 0x1234}, {}, "GetScale ax=65535"},
    {"DxAx", "GetWorkBuffer", {0x0000, 0x4000}, {}, "GetWorkBuffer dx=16384 ax=0"},
    {"OutWordsOnly", "GetExtent", {0x1111, 0x2222}, {wordCell(719), wordCell(695)},
     "GetExtent out1=719 out2=695"},
    {"AxThenOutWordAndByte", "OpenDisplay", {0, 0}, {wordCell(0x4321), byteCell(0xFF)},
     "OpenDisplay ax=0 out1=17185 out2=255"},
    {"CaptureInfo", "CaptureRows", {7, 7}, {infoCell(0, 0x9000, 90)}, "CaptureRows out1=0,36864,90"},
    {"NothingReturned", "Line", {0x1234, 0x5678}, {}, ""},
    {"NothingFromNullEntry", "NullEntry", {1, 2}, {}, ""},
};

class ResultLines : public testing::TestWithParam<LineCase> {};

TEST_P(ResultLines, ReadAsDocumented) {
    const LineCase& c = GetParam();
    // The looked-up entry is dereferenced unchecked, so a case must name an existing one.
    EXPECT_EQ(host::resultLine(*host::findEntry(c.entry), c.result, c.outs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, ResultLines, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultLines, SlotPrintsUnderItsEntryName) {
    // Slot 7 is GetColor, and 0xAB is 171.
    EXPECT_EQ(host::resultLine(7, {0x00AB, 0}, {}), "GetColor ax=171");
}

TEST(LoadLine, AllDecimal) {
    // The table's two halves print in the order given here, 0x2F00 as 12032 first.
    host::LoadInfo info{0x0001, 0x0102, {0x2F00, 0x0010}, 0xFFFF};
    EXPECT_EQ(host::loadLine(info), "LoadEntry ax=1 interface=258 table=12032:16 device=65535");
}

}  // namespace
