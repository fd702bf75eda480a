// The call-script line parser: every form it accepts and every error it reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/entries.h"
#include "host/script.h"

namespace {

using host::BlankLine;
using host::Directive;
using host::ScriptArg;
using host::ScriptCall;
using host::ScriptLine;
using Form = ScriptArg::Form;

// The initializers in these helpers follow ScriptArg's member order: form, integer, string, bytes,
// words. Integers are held as 16 bits without a sign, so a negative argument is expected as its
// two's complement: -1 as 0xFFFF.
ScriptArg integer(std::uint16_t v) { return {Form::Integer, v, {}, {}, {}}; }
ScriptArg text(std::string s) { return {Form::String, 0, std::move(s), {}, {}}; }
ScriptArg bytes(std::vector<std::uint8_t> b) { return {Form::Bytes, 0, {}, std::move(b), {}}; }
ScriptArg words(std::vector<std::uint16_t> w) { return {Form::Words, 0, {}, {}, std::move(w)}; }
// A result cell carries no value of its own, so the form alone is set and the rest stays empty.
ScriptArg out() { return {Form::Out, 0, {}, {}, {}}; }

// Builds the expected call by entry name. The name must be one that findEntry knows, because its
// result is dereferenced directly.
ScriptLine call(std::string_view name, std::vector<ScriptArg> args) {
    return ScriptCall{*host::findEntry(name), std::move(args)};
}
// Builds the expected call from a bare slot number, with no lookup. The twin-name cases need this:
// XorMode must give slot 46 and "Slot 48" slot 48, whatever findEntry would return.
ScriptLine slot(unsigned n, std::vector<ScriptArg> args) { return ScriptCall{n, std::move(args)}; }

struct GoodCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::string line;
    // A variant: a case fixes which kind of line comes out (blank, call or directive) as well as
    // its contents.
    ScriptLine expected;
};
// Names the case in test listings.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

// The letter 'a' needs no escape inside a quoted script string, so n characters in the line are
// also n characters in the parsed argument. The length-limit cases depend on that.
std::string ofLength(std::size_t n) { return std::string(n, 'a'); }
// Zero repeats give an empty string, which the NUL tests use for a script whose very first byte is
// the NUL.
std::string repeated(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Backslashes meant for the parser are doubled: "\\xC1" in a line is four characters, while "\xC1"
// in the expected text is one byte. The Escapes text contains a NUL, so its length, 7, is given
// explicitly. Negative numbers wrap to 16 bits: -0x10 is 0x10000 - 0x10 = 0xFFF0. The string
// limits sit on their last accepted value: 255 characters with a length prefix, and 65519 with a
// closing zero, which makes 65520 bytes. The count before a TextAtZ string need not match its
// length, as 300 beside 65519 characters shows.
const GoodCase kGood[] = {
    {"Empty", "", BlankLine{}},
    {"OnlySpaces", " \t  ", BlankLine{}},
    {"OnlyComment", "   # a comment", BlankLine{}},
    {"CarriageReturn", "CloseDisplay\r", call("CloseDisplay", {})},
    {"NoArguments", "GetColor", call("GetColor", {})},
    {"Decimal", "Line 1 22 333 4444", call("Line", {integer(1), integer(22), integer(333), integer(4444)})},
    {"Limits", "Line -32768 65535 0 -1",
     call("Line", {integer(0x8000), integer(0xFFFF), integer(0), integer(0xFFFF)})},
    {"Hex", "Line 0x0105 0XfF 0x0 -0x10", call("Line", {integer(0x105), integer(0xFF), integer(0), integer(0xFFF0)})},
    {"TabsAndComment", "SetColor\t15   # white", call("SetColor", {integer(15)})},
    {"CommentRightAfter", "SetColor 1#x", call("SetColor", {integer(1)})},
    {"LengthPrefixedString", "TextAt \"AB\\xC1\" 10 20", call("TextAt", {text("AB\xC1"), integer(10), integer(20)})},
    {"Escapes", "TextAtZ 9 \"\\\\\\\"\\n\\r\\t\\x00\\x7f\" 0 0",
     call("TextAtZ", {integer(9), text(std::string("\\\"\n\r\t\0\x7f", 7)), integer(0), integer(0)})},
    {"HashInsideString", "TextAtZ 3 \"a#b\" 0 0", call("TextAtZ", {integer(3), text("a#b"), integer(0), integer(0)})},
    {"SpacesInsideString", "TextAt \" a  b \" 0 0", call("TextAt", {text(" a  b "), integer(0), integer(0)})},
    {"EmptyString", "TextAt \"\" 0 0", call("TextAt", {text(""), integer(0), integer(0)})},
    {"LongestLengthPrefixed", "TextAt \"" + ofLength(255) + "\" 0 0",
     call("TextAt", {text(ofLength(255)), integer(0), integer(0)})},
    {"LongZeroTerminated", "TextAtZ 300 \"" + ofLength(300) + "\" 0 0",
     call("TextAtZ", {integer(300), text(ofLength(300)), integer(0), integer(0)})},
    {"LargestZeroTerminated", "TextAtZ 300 \"" + ofLength(65519) + "\" 0 0",
     call("TextAtZ", {integer(300), text(ofLength(65519)), integer(0), integer(0)})},
    {"Bytes", "PutBitmap [FF 81 0 a] 1 4 0 0 31 0 0",
     call("PutBitmap", {bytes({0xFF, 0x81, 0x00, 0x0A}), integer(1), integer(4), integer(0), integer(0),
                        integer(31), integer(0), integer(0)})},
    {"EmptyBytes", "PointList 0 []", call("PointList", {integer(0), bytes({})})},
    {"BytesForText", "TextAt [00 FF] 0 0", call("TextAt", {bytes({0x00, 0xFF}), integer(0), integer(0)})},
    {"Words", "PointList 2 { 10 -1  0x10 65535 }",
     call("PointList", {integer(2), words({10, 0xFFFF, 0x10, 0xFFFF})})},
    {"StringForData", "PointList 1 \"ab\"", call("PointList", {integer(1), text("ab")})},
    {"OutCells", "OpenDisplay out 1 out", call("OpenDisplay", {out(), integer(1), out()})},
    {"OutInfo", "CaptureRows 690 10 out", call("CaptureRows", {integer(690), integer(10), out()})},
    {"FirstOfTwinNames", "XorMode", slot(46, {})},
    {"SlotBySecondTwin", "Slot 48", slot(48, {})},
    {"SlotHexWithWords", "Slot 0x1C 1 2 3 4", slot(28, {integer(1), integer(2), integer(3), integer(4)})},
    {"SlotWithOut", "Slot 6 out out", slot(6, {out(), out()})},
    {"Load", "@load 0xA55A", Directive{Directive::Kind::Load, 0xA55A, 0}},
    {"LoadNegative", "@load -1 # all ones", Directive{Directive::Kind::Load, 0xFFFF, 0}},
    {"DosFree", "@dosfree 100", Directive{Directive::Kind::DosFree, 100, 0}},
    {"BiosMode", "@biosmode 3 1", Directive{Directive::Kind::BiosMode, 3, 1}},
};

class ParseGood : public testing::TestWithParam<GoodCase> {};

TEST_P(ParseGood, GivesTheLine) {
    const GoodCase& c = GetParam();
    // Compares the whole parsed line at once, so a wrong kind, slot, argument form or value fails
    // here. The script line is added to the message because the case name alone does not show the
    // input.
    EXPECT_EQ(host::parseLine(c.line, {"t.gm", 1}), c.expected) << c.line;
}

// The lambda replaces GoogleTest's running index with the case's name, so a test keeps its name
// when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(Forms, ParseGood, testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string line;
    std::string message;  // a part of what the error says
};
// Names the case in test listings.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Each message is a fragment, long enough to tell the error from its neighbours. Bytes that are
// not printable are expected as \x and two capital hex digits, and a long token is cut to 40
// characters and "...". The host-memory cases lie just past the limit of 65520 bytes: 65520
// characters and a closing zero make 65521, 65521 byte values make 65521, and 32761 words of two
// bytes make 65522. FarPointerCountsOnce pins that a far pointer is one argument, not a segment
// and an offset.
const BadCase kBad[] = {
    {"UnknownEntry", "Frobnicate 1", "unknown entry 'Frobnicate'"},
    {"WrongCase", "line 1 2 3 4", "did you mean Line (x1 y1 x2 y2)"},
    {"Misspelt", "Lne 1 2 3 4", "unknown entry 'Lne': did you mean Line (x1 y1 x2 y2)?"},
    {"CutShort", "SetWin 0 0 719 695", "did you mean SetWindow (xMin yMin xMax yMax)?"},
    {"OtherWord", "Circle 10 10 5", "did you mean Oval (x y rx ry filled)?"},
    {"WordInside", "DrawRectangle 0 0 9 9", "did you mean FillRect (x1 y1 x2 y2) or ClearRect (x1 y1 x2 y2)?"},
    {"NothingNear", "Frobnicate 1", "or Slot N; gmhost entries lists them all"},
    {"BinaryName", "\x89PNG\x1a 1", "unknown entry '\\x89PNG\\x1A'"},
    {"BinaryNumber", "SetColor 1\xff", "malformed number '1\\xFF'"},
    {"LongTokenCut", "SetColor " + std::string(100, '9'), "number " + std::string(40, '9') + "... is outside"},
    {"TooFewArguments", "Line 1 2 3", "Line takes x1 y1 x2 y2; 3 given"},
    {"TooManyArguments", "GetColor 1", "GetColor takes no arguments; 1 given"},
    {"FarPointerCountsOnce", "PointList 1 2 3", "PointList takes count points; 3 given"},
    {"MalformedNumber", "SetColor 12x", "malformed number '12x'"},
    {"DecimalWithHexDigit", "SetColor 1f", "malformed number '1f'"},
    {"HexWithoutDigits", "SetColor 0x", "malformed number '0x'"},
    {"LoneMinus", "SetColor -", "malformed number '-'"},
    {"PlusSign", "SetColor +1", "malformed number '+1'"},
    {"AboveRange", "SetColor 65536", "65536 is outside -32768 to 65535"},
    {"BelowRange", "SetColor -32769", "-32769 is outside -32768 to 65535"},
    {"HexAboveRange", "SetColor 0x10000", "0x10000 is outside"},
    {"HugeNumber", "SetColor 99999999999999999999999", "is outside"},
    {"NamesTheArgument", "Line 1 2 x 4", "argument 3 (x2) of Line"},
    {"UnterminatedString", "TextAt \"abc 1 2", "unterminated string"},
    {"EscapeAtEnd", "TextAt \"abc\\", "unterminated string"},
    {"UnknownEscape", "TextAt \"a\\qb\" 1 2", "unknown escape \\q"},
    {"ShortHexEscape", "TextAt \"\\x4\" 1 2", "\\x in a string needs two hex digits"},
    {"BadHexEscape", "TextAt \"\\xG1\" 1 2", "\\x in a string needs two hex digits"},
    {"TooLongForLengthPrefix", "TextAt \"" + ofLength(256) + "\" 0 0", "at most 255 characters; this one has 256"},
    {"TooLongForStrokeAt", "StrokeAt \"" + ofLength(300) + "\" 0 0 1", "at most 255"},
    {"UnterminatedBytes", "PointList 1 [FF 81", "unterminated [bytes]"},
    {"CommentInsideBytes", "PointList 1 [FF # 81]", "unterminated [bytes]"},
    {"ByteTooLong", "PointList 1 [FFF]", "malformed byte 'FFF'"},
    {"ByteNotHex", "PointList 1 [GG]", "malformed byte 'GG'"},
    {"BytePrefixed", "PointList 1 [0xFF]", "malformed byte '0xFF'"},
    {"UnterminatedWords", "PointList 1 {1 2", "unterminated {words}"},
    {"BadWord", "PointList 1 {1 x}", "malformed number 'x'"},
    {"WordOutOfRange", "PointList 1 {70000}", "70000 is outside"},
    {"StrayCloseBracket", "SetColor ]", "unexpected ']'"},
    {"StrayCloseBrace", "SetColor }", "unexpected '}'"},
    {"NoSpaceAfterString", "TextAtZ 5 \"a\"b 0 0", "missing space after a string"},
    {"NoSpaceAfterBytes", "PointList 1 [FF]x", "missing space after [bytes]"},
    {"QuoteInsideName", "SetColor 1\"x\"", "missing space after '1'"},
    {"LineStartsWithString", "\"abc\"", "starts with an entry name or a directive"},
    {"IntegerForPointer", "PointList 1 2", "argument 2 (points) of PointList is a far pointer"},
    {"OutForPointer", "PointList 1 out", "argument 2 (points) of PointList is a far pointer"},
    {"StringForWord", "SetColor \"a\"", "argument 1 (colour) of SetColor is a word"},
    {"BytesForWord", "SetColor [01]", "argument 1 (colour) of SetColor is a word"},
    {"OutForWord", "SetColor out", "argument 1 (colour) of SetColor is a word"},
    {"IntegerForOut", "GetExtent 1 out", "argument 1 (maxXOut) of GetExtent is a result cell: write out"},
    {"BytesForOut", "GetExtent out [00 00]", "argument 2 (maxYOut) of GetExtent is a result cell"},
    {"UnknownDirective", "@frob 1", "unknown directive @frob"},
    {"LoadWithoutMagic", "@load", "@load takes 1 argument (@load MAGIC), 0 given"},
    {"BiosModeOneValue", "@biosmode 7", "@biosmode takes 2 arguments (@biosmode MODE PAGE), 1 given"},
    {"DosFreeTwoValues", "@dosfree 1 2", "@dosfree takes 1 argument"},
    {"DirectiveString", "@load \"x\"", "@load: MAGIC must be an integer"},
    {"DirectiveBadNumber", "@dosfree lots", "@dosfree: PARAS: malformed number 'lots'"},
    {"BiosModeAboveByte", "@biosmode 256 0", "@biosmode: MODE 256 is outside 0 to 255"},
    {"BiosPageAboveByte", "@biosmode 7 0x100", "@biosmode: PAGE 0x100 is outside 0 to 255"},
    {"SlotWithoutNumber", "Slot", "Slot needs a slot number, 0 to 51"},
    {"SlotWithString", "Slot \"1\"", "Slot needs a slot number"},
    {"SlotBadNumber", "Slot x", "Slot: malformed number 'x'"},
    {"SlotOutOfRange", "Slot 52", "Slot 52 does not exist: slots are 0 to 51"},
    {"SlotArgumentCount", "Slot 28 1 2", "Slot 28 (Line) takes x1 y1 x2 y2; 2 given"},
    {"SlotArgumentKind", "Slot 6 1 out", "argument 1 (maxXOut) of Slot 6 (GetExtent) is a result cell"},
    {"LongMisspelling", "SetWindowXYZ 0 0 719 695", "did you mean SetWindow (xMin yMin xMax yMax)?"},
    {"StringTooLargeForHostMemory", "TextAtZ 300 \"" + ofLength(65520) + "\" 0 0",
     "argument 2 (text) of TextAtZ takes 65521 bytes of host memory, and one argument holds at most 65520"},
    {"BytesTooLargeForHostMemory", "PutBitmap [" + repeated("FF ", 65521) + "] 1 1 0 0 7 0 0",
     "argument 1 (bits) of PutBitmap takes 65521 bytes of host memory"},
    {"WordsTooLargeForHostMemory", "PointList 1 {" + repeated("1 ", 32761) + "}",
     "argument 2 (points) of PointList takes 65522 bytes of host memory"},
};

class ParseBad : public testing::TestWithParam<BadCase> {};

TEST_P(ParseBad, NamesFileLineAndProblem) {
    const BadCase& c = GetParam();
    try {
        // The path and the number 17 are arbitrary. The parser sees a single line and cannot work
        // them out, so finding them in the error proves that the given position is passed through.
        host::parseLine(c.line, {"dir/t.gm", 17});
        // Reached when the parser accepts the bad line. Without it such a case would pass, since
        // the checks below run in the handler.
        ADD_FAILURE() << "no error for: " << c.line;
    } catch (const host::ScriptError& e) {
        const std::string what = e.what();
        // The position is checked at the very start of the text, the problem anywhere in it, so
        // wording around the fragment may change without touching the table.
        EXPECT_TRUE(what.starts_with("dir/t.gm:17: ")) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, ParseBad, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a minimal valid line for each slot from the entry table itself, so an entry added to the
// table is covered without a new case here.
TEST(ParseEntries, EveryEntryNameParsesToItsFirstSlot) {
    for (unsigned s = 0; s < host::kEntryCount; ++s) {
        const host::EntryInfo& e = host::kEntries[s];
        std::string line(e.name);
        for (unsigned i = 0; i < e.argc; ++i) {
            // One argument of the plainest form that each kind accepts: an integer for a word,
            // "out" for the three result cells. The remaining kinds are taken to be far pointers
            // and get a one-character string, so a new kind that refuses strings needs its own
            // case.
            switch (e.args[i]) {
            case host::Arg::Word: line += " 1"; break;
            case host::Arg::OutByte:
            case host::Arg::OutWord:
            case host::Arg::OutInfo: line += " out"; break;
            default: line += " \"x\""; break;
            }
        }
        const ScriptLine parsed = host::parseLine(line, {"t.gm", 1});
        const auto* c = std::get_if<ScriptCall>(&parsed);
        // Stops the test before the null pointer is used below, should the line come back as blank
        // or as a directive.
        ASSERT_NE(c, nullptr) << line;
        // Compared with findEntry and not with s: where two slots share a name, the name always
        // leads to the first, so the second slot's own number would not match.
        EXPECT_EQ(c->slot, *host::findEntry(e.name)) << line;
        EXPECT_EQ(c->args.size(), e.argc) << line;
    }
}

// The names include the @ sign, the same spelling that scripts use and that the directive errors
// print.
TEST(DirectiveNames, AreAsWritten) {
    EXPECT_EQ(host::directiveName(Directive::Kind::Load), "@load");
    EXPECT_EQ(host::directiveName(Directive::Kind::DosFree), "@dosfree");
    EXPECT_EQ(host::directiveName(Directive::Kind::BiosMode), "@biosmode");
}

}  // namespace

// Whole scripts ----------------------------------------------------------------

struct WholeBad {
    const char* name;
    // A std::string and not a plain literal, because some scripts contain a NUL, at which a C
    // string would end.
    std::string script;
    // Matched from the first character, so the reported file and line number are part of what is
    // tested.
    const char* message;  // the start of what the error says
};
// Outside the unnamed namespace, like WholeBad itself: GoogleTest finds a printer by looking in
// the namespace of the type. Without it, failures would show the raw parameter and not its name.
void PrintTo(const WholeBad& c, std::ostream* os) { *os << c.name; }

// Scripts with a NUL state their length, which must be recounted when the text changes. In
// NulNamesItsByte, 9 + 9 + 10 bytes precede the NUL, so it is byte 28, counted from 0; the length
// 30 keeps the NUL and one space after it. LineTooLong exceeds the limit by one byte.
// LongLineOfCarriageReturns repeats 9 bytes 1048576 / 9 + 1 = 116509 times, which is 1048581 bytes
// without a single LF, so the length limit is met first and the error must still name the cause.
const WholeBad kWholeBad[] = {
    {"LastLineBad", "OpenDisplay out 1 out\nGetColor\nLine 1 2 3\n", "t.gm:3: Line takes x1 y1 x2 y2; 3 given"},
    {"DirectiveAfterCall", "GetColor\n@biosmode 7 0\n", "t.gm:2: @biosmode must come before the first call (line 1)"},
    {"DirectiveTwice", "@dosfree 100\n\n@dosfree 200\n", "t.gm:3: @dosfree given twice (first on line 1)"},
    {"NulByte", std::string("GetColor\nGetScale\0\n", 19), "t.gm:2: a NUL byte: this is not a text file"},
    {"MarkNotAtStart", "GetColor\n\xEF\xBB\xBFGetColor\n", "t.gm:2: unknown entry '\\xEF\\xBB\\xBFGetColor'"},
    {"NulNamesItsByte", std::string("GetColor\nGetScale\nSetColor 1\0 rest\n", 30),
     "t.gm:3: a NUL byte: this is not a text file; a call script is text, one call a line (the first NUL is byte "
     "28 of the file)"},
    {"NulBeforeABadLineStopsThere", std::string("GetColor\n\0\nLine 1 2 3\n", 22), "t.gm:2: a NUL byte"},
    {"CarriageReturnsAlone", "OpenDisplay out 1 out\rSetWindow 0 0 719 695\rGetColor\r",
     "t.gm:1: this line holds 3 carriage returns (CR) with text after them: the script's lines end in CR alone, "
     "and a call script's lines end in LF or CR LF; convert it first, as with tr '\\r' '\\n' < FILE > NEW"},
    {"LineTooLong", "GetColor\n" + std::string(host::kLongestLine + 1, ' ') + "\nGetColor\n",
     "t.gm:2: a line of more than 1 MiB (1048576 bytes): a call script holds one call a line"},
    {"LongLineOfCarriageReturns", repeated("GetColor\r", host::kLongestLine / 9 + 1),
     "t.gm:1: a line of more than 1 MiB, whose lines end in carriage returns (CR) alone"},
};

class ParseWholeBad : public testing::TestWithParam<WholeBad> {};

TEST_P(ParseWholeBad, StopsAtTheFirstBadLine) {
    const WholeBad& c = GetParam();
    try {
        host::parseScript(c.script, "t.gm");
        ADD_FAILURE() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ParseWholeBad, testing::ValuesIn(kWholeBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseWhole, SkipsTheByteOrderMarkAndBlankLinesKeepingLineNumbers) {
    const std::vector<host::ScriptStep> steps =
        host::parseScript("\xEF\xBB\xBF@biosmode 3 0\r\n\n# a comment\nOpenDisplay out 1 out\nGetColor", "t.gm");
    // An assertion and not an expectation, because the lines below index the steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].line, 1u);
    EXPECT_EQ(std::get<host::Directive>(steps[0].what).kind, host::Directive::Kind::BiosMode);
    EXPECT_EQ(steps[1].line, 4u);
    EXPECT_EQ(std::get<ScriptCall>(steps[1].what).slot, *host::findEntry("OpenDisplay"));
    // The last line has no line break and must still become a step.
    EXPECT_EQ(steps[2].line, 5u);
}

TEST(ParseWhole, CarriageReturnBeforeACommentIsWhiteSpace) {
    const std::vector<host::ScriptStep> steps = host::parseScript("GetColor \r # a note\r\nGetScale\n", "t.gm");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].line, 2u);
}

// The lines of a script read from a file a block at a time: the same lines
// as from memory, line breaks and NUL bytes found across the blocks' edges,
// and the lines held in one block's room, however many there are.
class FileLines : public testing::Test {
protected:
    // Puts the text in a temporary file and returns it positioned at the start. tmpfile opens in
    // binary mode, so CR, LF and NUL bytes are stored unchanged. The fixture keeps ownership: the
    // caller must not close the file, and readers must be done with it when the test ends.
    std::FILE* file(const std::string& text) {
        std::FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
        // C requires a reposition between writing and reading the same stream; this also takes the
        // reader back to byte 0.
        std::rewind(f);
        files_.emplace_back(f, &std::fclose);
        return f;
    }
    // Runs a reader to its end. Each line is copied before the next is asked for, because the
    // views of a file reader point into room that later blocks reuse.
    static std::vector<std::string> all(host::ScriptLines lines) {
        std::vector<std::string> out;
        while (const std::optional<std::string_view> line = lines.next()) out.emplace_back(*line);
        return out;
    }

private:
    // Closes the files when the fixture is destroyed, which GoogleTest does after each test.
    std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> files_;
};

TEST_F(FileLines, SameLinesAsFromMemoryAcrossBlocks) {
    // Lines of every length from 0 to 300 bytes, so that the 64 KB blocks
    // end at every place of a line, its break included; a mark at the start,
    // CR LF breaks and a last line without its break.
    std::string text = "\xEF\xBB\xBF";
    for (unsigned i = 0; text.size() < 3 * 65536; ++i)
        text += std::string(i % 301, char('a' + i % 26)) + (i % 7 ? "\n" : "\r\n");
    text += "last";
    // The reader over memory has no block edges, so its lines serve as the reference.
    const std::vector<std::string> fromMemory = all(host::ScriptLines(text, "t.gm"));
    EXPECT_EQ(all(host::ScriptLines(file(text), "t.gm")), fromMemory);
    // Guards against both readers agreeing on too little. 301 lines take about 45 KB, so three
    // blocks hold some 1300.
    ASSERT_GT(fromMemory.size(), 1000u);
    EXPECT_EQ(fromMemory.front(), "\r");
    EXPECT_EQ(fromMemory.back(), "last");
}

// The cases aim at block edges. 7281 lines of 9 bytes and 7 more are 65536, so the NUL is the
// first byte of the second block; 14563 lines and 5 more are 131072, the first byte of the third.
// The others put it at the start of the text, two bytes past an edge, and inside a block.
TEST_F(FileLines, NulByteFoundWhereItIs) {
    struct Case {
        std::size_t lines;  // of "GetColor\n" before the NUL
        std::size_t before; // bytes of the NUL's line before it
    } cases[] = {{0, 0}, {7281, 7}, {7282, 0}, {14563, 5}, {20000, 8}};
    for (const Case& c : cases) {
        std::string text = repeated("GetColor\n", c.lines) + std::string(c.before, 'x');
        // The size before the NUL is added equals its offset counted from 0, which is how the
        // message numbers it.
        const std::size_t at = text.size();
        text += std::string(1, '\0') + repeated("GetColor\n", 10);
        const std::string want = "t.gm:" + std::to_string(c.lines + 1) + ": a NUL byte: this is not a text file; a call "
                                 "script is text, one call a line (the first NUL is byte " + std::to_string(at) +
                                 " of the file)";
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (fromFile ? " from a file" : " from memory"));
            host::ScriptLines lines = fromFile ? host::ScriptLines(file(text), "t.gm") : host::ScriptLines(text, "t.gm");
            // Declared outside the try block so that the count survives the exception.
            std::size_t read = 0;
            try {
                while (lines.next()) ++read;
                ADD_FAILURE() << "no error";
            } catch (const host::ScriptError& e) {
                EXPECT_EQ(e.what(), want);
            }
            // The lines before the NUL must all have been handed out before the error, and neither
            // the start of the NUL's own line nor the ten lines after it.
            EXPECT_EQ(read, c.lines);
        }
    }
}

TEST_F(FileLines, HeldInOneBlockHoweverManyLines) {
    const std::string text = repeated("Line 1 2 3 4\n", 100000);
    // A named reader, not a call to all(), because the addresses of the views matter here and
    // number() is asked after the end.
    host::ScriptLines lines(file(text), "t.gm");
    // 1.3 MB of lines: held whole they would span some twenty 64 KB regions.
    std::set<std::uintptr_t> regions;
    unsigned count = 0;
    while (const std::optional<std::string_view> line = lines.next()) {
        ASSERT_EQ(*line, "Line 1 2 3 4");
        // Dropping the low 16 bits of the address gives the number of the 64 KB region in which
        // the line starts.
        regions.insert(reinterpret_cast<std::uintptr_t>(line->data()) >> 16);
        ++count;
    }
    EXPECT_EQ(count, 100000u);
    // The last line break starts no further line, so the count stays at 100000 after the end is
    // reached.
    EXPECT_EQ(lines.number(), 100000u);
    // A 64 KB buffer touches at most two such regions wherever it lies. The limit of 4 leaves some
    // slack, yet stays far below the twenty or so that holding the whole file would need.
    EXPECT_LE(regions.size(), 4u) << "the lines are not read into one block's room";
}
