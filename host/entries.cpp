/*
 * Describes the 52 numbered entries of a graphics driver in one table and answers questions from
 * it: which slot a name means, which names come near a mistyped one, and how the entries read as
 * plain text or as Markdown. The rows are made at compile time by entry(), which splits groups of
 * parameters into single arguments, and their byte totals are then checked against kPops. kEntries
 * is the copy that the lookups and both printers read. A slot number is the row's index, so the
 * order of the rows carries meaning. No state changes after start-up, and the functions need no
 * order of calls.
 */
#include "host/entries.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace host {

namespace {

// An argument described as u8 is given as W too, since the byte counts below take 2 bytes for
// anything that is not a pointer. The type text in a Param is printed for the reader and plays no
// part in the sum.
constexpr Arg W = Arg::Word;

// One row of the table: the arguments come as groups, split here into names.
constexpr EntryInfo entry(std::string_view name, Result result, Screen screen,
                          std::string_view summary, std::string_view resultText,
                          std::initializer_list<Param> params = {}) {
    // paramCount and argc have to start at 0 through the type's own defaults, as both serve as
    // index and counter below. Reading an unset one would stop the constant evaluation of kTable.
    EntryInfo e;
    e.name = name;
    e.result = result;
    e.screen = screen;
    e.summary = summary;
    e.resultText = resultText;
    for (const Param& p : params) {
        // Keeps the whole group for the printers, beside the single arguments split from it. As
        // kTable is evaluated by the compiler, an index past the end of params, argNames or args
        // is an error, so a row with too many groups or names does not build.
        e.params[e.paramCount++] = p;
        std::string_view rest = p.names;
        while (!rest.empty()) {
            // "x1 y1 x2 y2" has its first blank at 2, so the first round stores x1 and leaves "y1
            // x2 y2"; after four rounds this one group has added 4 to argc. The names need exactly
            // one blank between them: a second one would be stored as an empty argument and still
            // be counted.
            const std::size_t space = rest.find(' ');
            // The view points into the table's string literal, so no text is copied and it stays
            // valid for the whole run.
            e.argNames[e.argc] = rest.substr(0, space);
            e.args[e.argc] = p.kind;
            ++e.argc;
            // Without a blank, the name above took all that was left, and rest has to be emptied
            // here: npos + 1 wraps to 0, and substr(0) would give the same text again without end.
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return e;
}

// Used by slots 0 and 2, which differ in what they do to the adapter but not in their arguments: 4
// + 2 + 4 = 10 bytes. A plain array does not convert to the initializer_list that entry() takes,
// so the rows name the three elements one by one.
constexpr Param kOpenParams[] = {
    {Arg::OutWord, "bufSegOut", "out u16", "receives the WorkBuffer's segment"},
    {W, "maxScale", "u16", "the largest scale SetScale will be given; sizes the ScaleTable"},
    {Arg::OutByte, "errOut", "out u8",
     "receives the error byte: 0 success, 8 no memory for the ScaleTable, 134 (86h) a processor older than the "
     "386 (the DOS image), else the DOS error"},
};
// One group, but four arguments of 2 bytes: ClearRect, FillRect and InvertRect take nothing else
// and come to 8 bytes. Adding or dropping a name here changes all three rows, and their numbers in
// kPops have to follow.
constexpr Param kCorners = {W, "x1 y1 x2 y2", "i16",
                            "two opposite corners, x1 <= x2 and y1 <= y2 (reversed draws nothing)"};
constexpr Param kEnds = {W, "x1 y1 x2 y2", "i16", "the two ends; the current position ends at x2 y2"};
constexpr Param kRelEnd = {W, "dx dy", "i16", "the end, relative to the current position"};
constexpr Param kAt = {W, "x y", "i16", "where the text starts; the current position moves there"};
constexpr Param kRelAt = {W, "dx dy", "i16", "where the text starts, relative to the current position"};
constexpr Param kMaxLen = {W, "maxLen", "u16", "reads at most maxLen + 1 characters (255 at most)"};
constexpr Param kTextZ = {Arg::TextZ, "text", "\"string\"",
                          "zero-terminated; a character with bit 7 set gets a bar over its cell"};
// Text and TextZ are both pointers of 4 bytes, so the byte check cannot tell this from kTextZ.
// What sets TextAt (4 + 4 = 8) apart from TextAtZ (2 + 4 + 4 = 10) is the word of kMaxLen.
constexpr Param kText = {Arg::Text, "text", "\"string\"",
                         "length-prefixed, 255 characters at most; bit 7 set puts a bar over a cell"};
constexpr Param kSize = {W, "size", "i16", "the stroke font's size; size 1 at scale 1 is bitmap text"};
constexpr Param kWidth = {W, "width", "i16", "the band's width, made odd"};
constexpr Param kStyle = {W, "style", "u8",
                          "0 the outline, 2 filled with round ends (width 4 or more), else filled"};
// The centre counts once on top of both halves: radii 100 and 60 give 2 * 100 + 1 = 201 by 2 * 60
// + 1 = 121, the sizes named in the summary of slot 21.
constexpr Param kRadii = {W, "rx ry", "i16",
                          "half width and half height; unequal radii give a stadium, two half "
                          "circles of the smaller radius joined by straight sides"};
constexpr Param kFilled = {W, "filled", "u8", "0 the outline, any other value filled"};
constexpr std::string_view kNone = "none";

// clang-format off
constexpr std::array<EntryInfo, kEntryCount> kTable = {{
    /*  0 */ entry("OpenDisplay", Result::Ax, Screen::Device,
                   "takes the driver's memory (ScaleTable, WorkBuffer), switches the adapter to graphics, clears the screen; scale 1, OR mode",
                   "AX = 0; the WorkBuffer's segment and the error byte through the out cells",
                   {kOpenParams[0], kOpenParams[1], kOpenParams[2]}),
    /*  1 */ entry("CloseDisplay", Result::None, Screen::Untouched,
                   "switches the adapter back to text, restores the BIOS mode, frees the driver's memory", kNone),
    /*  2 */ entry("AllocTables", Result::Ax, Screen::Untouched,
                   "takes the driver's memory as OpenDisplay does, without touching the adapter",
                   "AX = 0; as OpenDisplay", {kOpenParams[0], kOpenParams[1], kOpenParams[2]}),
    /*  3 */ entry("FreeTables", Result::None, Screen::Untouched,
                   "frees the driver's memory without touching the adapter", kNone),
    /*  4 */ entry("GetWorkBuffer", Result::DxAx, Screen::Untouched,
                   "tells where the WorkBuffer is", "DX:AX = its far address, 0:0 when there is none"),
    /*  5 */ entry("ShowIdent", Result::None, Screen::Device,
                   "draws the identification line at a fixed device position", kNone),
    /*  6 */ entry("GetExtent", Result::None, Screen::Untouched, "tells the screen's last column and row",
                   "719 and 695 through the out cells",
                   {{Arg::OutWord, "maxXOut maxYOut", "out i16", "receive the last device column and row"}}),
    /*  7 */ entry("GetColor", Result::Al, Screen::Untouched, "tells the colour", "AL = the colour, 0 or 15"),
    /*  8 */ entry("SetColor", Result::None, Screen::Untouched, "stores the colour (drawing does not read it)", kNone,
                   {{W, "colour", "u8", "0 gives colour 0, 1 to 15 give 15, larger values are ignored"}}),
    /*  9 */ entry("GetScale", Result::Ax, Screen::Untouched, "tells the scale", "AX = the scale"),
    /* 10 */ entry("SetScale", Result::Ax, Screen::Untouched, "sets the scale: world units per device pixel",
                   "AX = the new scale",
                   {{W, "scale", "u16", "1 up to the maxScale given to OpenDisplay; 0 changes nothing"}}),
    /* 11 */ entry("SetWindow", Result::None, Screen::Untouched,
                   "sets the world window: every figure is clipped to it and placed from its minimum corner",
                   kNone,
                   {{W, "xMin yMin xMax yMax", "i16",
                     "the window, edges included; it starts as 0 0 0 0 (one pixel), so set it first"}}),
    /* 12 */ entry("SetOrigin", Result::None, Screen::Untouched,
                   "sets where the window's minimum corner lands on the screen", kNone,
                   {{W, "x y", "i16", "a device position (0 0 is the top left corner)"}}),
    /* 13 */ entry("PlaceCursor", Result::None, Screen::World,
                   "takes the cursor away if shown, and draws it at x y when show is not 0", kNone,
                   {{W, "show", "u8", "0 only removes the cursor, any other value draws it"},
                    {W, "x y", "i16", "the cursor's point"}}),
    /* 14 */ entry("SetCursorStyle", Result::None, Screen::Untouched,
                   "takes the cursor away if shown and chooses arrow or crosshair", kNone,
                   {{W, "style", "u8", "0 the arrow, any other value the crosshair"},
                    {W, "size", "i16", "the length of each crosshair arm, world units"}}),
    /* 15 */ entry("PushState", Result::None, Screen::Untouched,
                   "saves the drawing state (window, origin, scale, position, colour; one level)", kNone),
    /* 16 */ entry("PopState", Result::None, Screen::Untouched, "restores the state PushState saved", kNone),
    /* 17 */ entry("WideArc", Result::None, Screen::World,
                   "fills a piece of a ring, at most a half circle, between two rays from the centre", kNone,
                   {{W, "cx cy", "i16", "the centre"},
                    {W, "x1 y1 x2 y2", "i16", "two points that set the rays; both on one side of the centre"},
                    {W, "radius", "i16", "the inner radius"},
                    {W, "width", "i16", "the ring's thickness, made odd"}}),
    /* 18 */ entry("NullEntry", Result::None, Screen::Untouched, "does nothing", kNone,
                   {{W, "a b c", "u16", "ignored"}}),
    /* 19 */ entry("BoldLine", Result::None, Screen::World,
                   "draws a line three device pixels wide at scale 1 or 2, a plain one at coarser scales", kNone,
                   {kEnds}),
    /* 20 */ entry("BoldLineRel", Result::None, Screen::World, "BoldLine from the current position", kNone,
                   {kRelEnd}),
    /* 21 */ entry("Oval", Result::None, Screen::World,
                   "draws a circle or a stadium around x y; Oval 360 348 100 60 1 fills a stadium 201 wide and 121 high",
                   kNone, {{W, "x y", "i16", "the centre; the current position moves there"}, kRadii, kFilled}),
    /* 22 */ entry("OvalRel", Result::None, Screen::World, "Oval around a point relative to the current position",
                   kNone, {{W, "dx dy", "i16", "the centre, relative to the current position"}, kRadii, kFilled}),
    /* 23 */ entry("DashLine", Result::None, Screen::World, "draws a dashed line (two pixels on, two off)", kNone,
                   {kEnds}),
    /* 24 */ entry("DashLineRel", Result::None, Screen::World, "DashLine from the current position", kNone,
                   {kRelEnd}),
    /* 25 */ entry("Grid", Result::None, Screen::World,
                   "draws a dot grid over the window, from its minimum corner", kNone,
                   {{W, "spacing", "u16", "world units between dots, 1 or more"}}),
    /* 26 */ entry("GridOffset", Result::None, Screen::World, "Grid with its first dot moved", kNone,
                   {{W, "spacing", "u16", "world units between dots, 1 or more"},
                    {W, "xOff yOff", "u16", "the first dot's offset from the window's minimum corner"}}),
    /* 27 */ entry("PointList", Result::None, Screen::World,
                   "plots points from a list; the current position is left as it was", kNone,
                   {{W, "count", "i16", "records in the list, the base point's included; a 0 0 record ends it early"},
                    {Arg::Data, "points", "{words}",
                     "x y records: the base point, then each point as an offset from it"}}),
    /* 28 */ entry("Line", Result::None, Screen::World, "draws a line", kNone,
                   {{W, "x1 y1", "i16", "the start"}, {W, "x2 y2", "i16", "the end; the current position moves there"}}),
    /* 29 */ entry("LineRel", Result::None, Screen::World, "draws a line from the current position", kNone,
                   {kRelEnd}),
    /* 30 */ entry("MoveTo", Result::None, Screen::Untouched, "sets the current position", kNone,
                   {{W, "x y", "i16", "the new current position"}}),
    /* 31 */ entry("MoveRel", Result::None, Screen::Untouched, "moves the current position", kNone,
                   {{W, "dx dy", "i16", "added to the current position"}}),
    /* 32 */ entry("PutBitmap", Result::None, Screen::World,
                   "draws a bitmap in one of eight orientations; orientations 1 to 7 need the WorkBuffer", kNone,
                   {{Arg::Data, "bits", "[bytes]", "rows of bytes, top row first, bit 7 the leftmost pixel"},
                    {W, "rows bytesPerRow", "i16", "the bitmap as drawn (after turning)"},
                    {W, "dx dy", "i16", "its place, relative to the current position"},
                    {W, "srcMaxX srcMaxY", "i16", "the source's width and height minus one (orient 1 to 7)"},
                    {W, "orient", "u8",
                     "0 as stored, 1 a quarter turn counter-clockwise, 2 a half turn, 3 a quarter turn "
                     "clockwise, 4 mirrored left to right, 5 about the main diagonal, 6 top to bottom, "
                     "7 about the other diagonal"}}),
    /* 33 */ entry("TextAtZ", Result::None, Screen::World,
                   "writes text in the 8 x 8 bitmap font (at scale 1 only)", kNone, {kMaxLen, kTextZ, kAt}),
    /* 34 */ entry("TextRelZ", Result::None, Screen::World, "TextAtZ at a point relative to the current position",
                   kNone, {kMaxLen, kTextZ, kRelAt}),
    /* 35 */ entry("StrokeAtZ", Result::None, Screen::World, "writes text in the scalable stroke font", kNone,
                   {kMaxLen, kTextZ, kAt, kSize}),
    /* 36 */ entry("StrokeRelZ", Result::None, Screen::World,
                   "StrokeAtZ at a point relative to the current position", kNone, {kMaxLen, kTextZ, kRelAt, kSize}),
    /* 37 */ entry("TextAt", Result::None, Screen::World,
                   "writes text in the 8 x 8 bitmap font (at scale 1 only)", kNone, {kText, kAt}),
    /* 38 */ entry("TextRel", Result::None, Screen::World, "TextAt at a point relative to the current position",
                   kNone, {kText, kRelAt}),
    /* 39 */ entry("StrokeAt", Result::None, Screen::World, "writes text in the scalable stroke font", kNone,
                   {kText, kAt, kSize}),
    /* 40 */ entry("StrokeRel", Result::None, Screen::World,
                   "StrokeAt at a point relative to the current position", kNone, {kText, kRelAt, kSize}),
    /* 41 */ entry("WideLine", Result::None, Screen::World, "draws a band of a given width", kNone,
                   {kEnds, kWidth, kStyle}),
    /* 42 */ entry("WideLineRel", Result::None, Screen::World, "WideLine from the current position", kNone,
                   {kRelEnd, kWidth, kStyle}),
    /* 43 */ entry("ClearRect", Result::None, Screen::World, "clears a rectangle, whatever the write mode", kNone,
                   {kCorners}),
    /* 44 */ entry("FillRect", Result::None, Screen::World, "fills a rectangle (inverts it in XOR mode)", kNone,
                   {kCorners}),
    /* 45 */ entry("InvertRect", Result::None, Screen::World, "inverts a rectangle, whatever the write mode",
                   kNone, {kCorners}),
    /* 46 */ entry("XorMode", Result::None, Screen::Untouched, "drawing now inverts pixels", kNone),
    /* 47 */ entry("OrMode", Result::None, Screen::Untouched,
                   "drawing now sets pixels (the mode after OpenDisplay)", kNone),
    /* 48 */ entry("XorMode", Result::None, Screen::Untouched,
                   "slot 46's routine; a script reaches it as Slot 48", kNone),
    /* 49 */ entry("SaveRect", Result::None, Screen::Untouched,
                   "copies a screen rectangle into the WorkBuffer, for RestoreRect", kNone,
                   {{W, "x1 y1 x2 y2", "i16", "device corners, x1 <= x2 and y1 <= y2"}}),
    /* 50 */ entry("RestoreRect", Result::None, Screen::Device,
                   "writes the rectangle SaveRect kept back, once", kNone),
    /* 51 */ entry("CaptureRows", Result::None, Screen::Untouched,
                   "copies whole screen rows into the WorkBuffer (182 rows at most)",
                   "offset, segment and bytes per row (90) of the copy through the out cell",
                   {{W, "firstRow rowCount", "u16", "device rows; rows below the screen come out as zero bytes"},
                    {Arg::OutInfo, "out", "out CaptureInfo", "receives where the rows lie"}}),
}};
// clang-format on

// The bytes every entry removes, slot by slot, as the driver's interface
// fixes them: a typo in the table above stops the build.
constexpr std::array<unsigned, kEntryCount> kPops = {
    10, 0, 10, 0, 0, 0, 8, 0, 2, 0, 2, 8, 4, 6, 4, 0, 0, 16, 6, 8, 4, 10, 10, 8, 4, 2,
    6,  6, 8,  4, 4, 4, 18, 10, 10, 12, 12, 8, 8, 10, 10, 12, 8, 8, 8, 8, 0, 0, 0, 8, 0, 8};
// Adds up a row just as EntryInfo::pops() does. It needs its own loop because pops() is not
// constexpr and a static_assert cannot call it; the sizes 4 and 2 must stay the same in both.
// PutBitmap, for one, has a pointer and seven words: 4 + 14 = 18.
constexpr bool popsMatch() {
    for (unsigned slot = 0; slot < kEntryCount; ++slot) {
        unsigned bytes = 0;
        for (unsigned i = 0; i < kTable[slot].argc; ++i) bytes += EntryInfo::isPointer(kTable[slot].args[i]) ? 4 : 2;
        if (bytes != kPops[slot]) return false;
    }
    return true;
}
// The totals are all that is proved. Two arguments exchanged within a row, or two rows with equal
// totals exchanged, still pass, so their order has to be kept right by hand. A new entry needs its
// number at the same index in kPops, where a missing one at the end counts as 0.
static_assert(popsMatch(), "an entry's arguments do not add up to the bytes it removes");

// The cast is needed because tolower is defined for the values of unsigned char and EOF, while a
// plain char with its top bit set may be negative.
char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Edit distance in half letters: a change of case costs 1, any other edit 2.
unsigned distance(std::string_view a, std::string_view b) {
    // Two rows of the edit table are enough, since a cell depends on the row above and on its left
    // neighbour. row[j] is the cost of turning the letters of a taken so far into the first j
    // letters of b; before any letter is taken that is j insertions, 2 * j.
    std::vector<unsigned> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = unsigned(2 * j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = unsigned(2 * i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // "line" against "Line" costs 1, "Lime" against "Line" costs 2. Neighbours typed in
            // the wrong order have no price of their own: "Gird" is two full edits, 4, away from
            // "Grid".
            const unsigned change = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
            // The three ways to reach this cell: drop a letter of a, insert a letter of b, or keep
            // or change the pair.
            next[j] = std::min({row[j] + 2, next[j - 1] + 2, row[j - 1] + change});
        }
        // The finished row becomes the row above, and the old one is overwritten from index 0 in
        // the next round. That is why the result is read from row and not from next; an empty a
        // never enters the loop and gives 2 * b.size().
        std::swap(row, next);
    }
    return row[b.size()];
}

// Words a newcomer may try, and the entries that do what they mean.
struct Alias {
    // Has to be in lower case, because nearestEntries compares it with the lowered name.
    std::string_view word;
    // Has to be spelled exactly as in kTable: these names are handed out as suggestions without a
    // lookup. The one written first also ranks first.
    std::string_view entries;  // space separated
};
// A name may meet several rows. "rectangle" matches its own row and also "rect", which it
// contains; both lead to the same entries, and addOnce drops the repeats.
constexpr Alias kAliases[] = {
    {"circle", "Oval"},          {"ellipse", "Oval"},         {"disc", "Oval"},
    {"disk", "Oval"},            {"arc", "WideArc"},          {"rect", "FillRect ClearRect"},
    {"rectangle", "FillRect ClearRect"}, {"box", "FillRect ClearRect"}, {"bar", "FillRect"},
    {"clear", "ClearRect"},      {"cls", "ClearRect"},        {"erase", "ClearRect"},
    {"pixel", "PointList"},      {"point", "PointList"},      {"plot", "PointList"},
    {"dot", "PointList"},        {"polyline", "LineRel"},     {"text", "TextAt TextAtZ StrokeAt"},
    {"print", "TextAt TextAtZ"}, {"string", "TextAt TextAtZ"}, {"window", "SetWindow"},
    {"viewport", "SetWindow SetOrigin"}, {"origin", "SetOrigin"}, {"scale", "SetScale GetScale"},
    {"zoom", "SetScale"},        {"open", "OpenDisplay"},     {"init", "OpenDisplay"},
    {"close", "CloseDisplay"},   {"bitmap", "PutBitmap"},     {"blit", "PutBitmap"},
    {"image", "PutBitmap"},      {"cursor", "PlaceCursor SetCursorStyle"}, {"xor", "XorMode"},
    {"or", "OrMode"},            {"move", "MoveTo MoveRel"},  {"thick", "WideLine BoldLine"},
    {"color", "SetColor"},       {"colour", "SetColor"},      {"save", "SaveRect PushState"},
    {"restore", "RestoreRect PopState"},
};

// A name keeps the place where it first appeared, so a later stage that finds it again does not
// lower its rank. It also folds the two slots called XorMode into one suggestion.
void addOnce(std::vector<std::string_view>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The words of text in lines of at most width columns, every line after the
// first indented by indent spaces.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    // The caller has already written up to the column where the text starts, so the first line
    // gets no indent, and width is counted from that column. An indent of 42 with a width of 38
    // therefore ends at column 80.
    std::string out;
    std::size_t column = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the blank before the word: at width 76 a line of 70 still takes a word of 5
        // letters (70 + 1 + 5 = 76) but breaks before one of 6. Testing column first lets a word
        // longer than width go out whole, without an empty line ahead of it.
        if (column && column + 1 + word.size() > width) {
            out.append("\n").append(indent, ' ');
            column = 0;
        } else if (column) {
            out += ' ';
            ++column;
        }
        out.append(word);
        column += word.size();
    }
    return out;
}

// Nothing is ever cut off: a text of width characters or more comes back unchanged, with no blank
// behind it. A column therefore has to be wider than the longest text put in it.
std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// The functions below read this copy. kTable stays beside it because the static_assert needs a
// constexpr object, and const alone would not make an array of this type usable there.
const std::array<EntryInfo, kEntryCount> kEntries = kTable;

// Counts single arguments, not groups: WideLine has three groups but six words, which makes 12
// bytes. An entry without arguments gives 0.
unsigned EntryInfo::pops() const {
    unsigned bytes = 0;
    for (unsigned i = 0; i < argc; ++i) bytes += isPointer(args[i]) ? 4 : 2;
    return bytes;
}

// WideLine gives "x1 y1 x2 y2 width style". Without arguments the result is empty, which is why
// entryReference looks at argc before it adds a blank and this list.
std::string EntryInfo::argList() const {
    std::string out;
    for (unsigned i = 0; i < argc; ++i) out.append(i ? " " : "").append(argNames[i]);
    return out;
}

// Case counts, and the first match wins: XorMode stands in slots 46 and 48 and gives 46, so 48
// cannot be reached by name. An unknown or empty name gives nullopt.
std::optional<unsigned> findEntry(std::string_view name) {
    for (unsigned slot = 0; slot < kEntryCount; ++slot)
        if (kEntries[slot].name == name) return slot;
    return std::nullopt;
}

std::optional<unsigned> findEntryAnyCase(std::string_view name) {
    // The exact spelling is tried first, so it would win if two names ever differed in case alone.
    // It also spares a correctly written name the lowering of the table's names.
    if (std::optional<unsigned> slot = findEntry(name)) return slot;
    const std::string low = lowered(name);
    for (unsigned slot = 0; slot < kEntryCount; ++slot)
        if (lowered(kEntries[slot].name) == low) return slot;
    return std::nullopt;
}

// The stages run from the surest guess to the weakest, and the order of finding is the rank.
// "text" gets TextAt, TextAtZ and StrokeAt from kAliases; TextRelZ and TextRel, found next by
// their beginning, fall to the cut at the end. The views returned point into the texts of the
// tables, not into name, so they outlive the caller's string.
std::vector<std::string_view> nearestEntries(std::string_view name) {
    constexpr std::size_t kMost = 3;
    std::vector<std::string_view> out;
    if (name.empty()) return out;
    const std::string low = lowered(name);

    // Same letters in another case, then the words that name something else.
    if (std::optional<unsigned> slot = findEntryAnyCase(name)) addOnce(out, kEntries[*slot].name);
    for (const Alias& a : kAliases) {
        // A word counts when it is the whole name or lies inside a longer one: "drawcircle"
        // contains "circle" and leads to Oval. Words of fewer than four letters have to match
        // whole, or "or" would be found in "color" and put OrMode among the suggestions.
        if (low != a.word && !(a.word.size() >= 4 && low.size() > a.word.size() && low.find(a.word) != std::string::npos))
            continue;
        for (std::string_view rest = a.entries; !rest.empty();) {
            const std::size_t space = rest.find(' ');
            addOnce(out, rest.substr(0, space));
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    // Names it is a part of (SetWin), or that are a part of it (DrawLine).
    if (low.size() >= 3)
        for (const EntryInfo& e : kEntries) {
            const std::string entryLow = lowered(e.name);
            // The typed letters must be the beginning of an entry: "setwin" finds SetWindow here,
            // while "window" gets there through kAliases. In the other direction the entry may lie
            // anywhere, as "line" does in "drawline". The minimum of three letters above keeps
            // "se" from bringing in the whole run of Set entries.
            if (entryLow.starts_with(low) || (entryLow.size() >= 4 && low.find(entryLow) != std::string::npos))
                addOnce(out, e.name);
        }
    // Then the names within a third of its letters, nearest first.
    std::vector<std::pair<unsigned, std::string_view>> near;
    // Measured in the half letters of distance(): a name of 7 letters gives 7 / 3 = 2 letters, so
    // a limit of 4, which is two edits or four changes of case. The max keeps names of one or two
    // letters from a limit of 0, so one wrong letter is allowed at any length.
    const unsigned limit = 2 * unsigned(std::max<std::size_t>(1, name.size() / 3));
    for (const EntryInfo& e : kEntries) {
        // Each letter more than the entry has costs 2: a name far longer is
        // not measured at all.
        if (name.size() > e.name.size() && 2 * (name.size() - e.name.size()) > limit) continue;
        // Takes the name as typed, not low, so that among similar entries the one that also agrees
        // in case comes out nearer.
        const unsigned d = distance(name, e.name);
        if (d <= limit) near.emplace_back(d, e.name);
    }
    // Stable, so entries at the same distance stay in slot order and the same name gets the same
    // suggestions each time.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, entryName] : near) addOnce(out, entryName);
    // The test matters because resize would otherwise fill a shorter list up with empty names.
    if (out.size() > kMost) out.resize(kMost);
    return out;
}

// An empty list stands for the whole table. Otherwise the entries come out in the caller's order,
// repeats included. The numbers index kEntries directly, so the caller has to keep them below
// kEntryCount.
std::string entryReference(const std::vector<unsigned>& slots) {
    std::vector<unsigned> chosen = slots;
    if (chosen.empty())
        for (unsigned slot = 0; slot < kEntryCount; ++slot) chosen.push_back(slot);
    std::string out;
    for (unsigned slot : chosen) {
        const EntryInfo& e = kEntries[slot];
        if (!out.empty()) out += '\n';
        // Slot numbers have two digits at most, so the padding puts the name at column 4, above
        // the start of the summary.
        out.append(padded(std::to_string(slot), 4)).append(e.name);
        if (e.argc) out.append(" ").append(e.argList());
        // 80 columns: the summary and the result from column 4, the meanings from column 42.
        out.append("\n    ").append(wrapped(e.summary, 4, 76)).append("\n");
        for (unsigned p = 0; p < e.paramCount; ++p) {
            const Param& param = e.params[p];
            // 6 + 20 + 16 = 42, the indent handed to wrapped() for the meaning; a change to one of
            // these widths has to change the 42 and the 38 with it. The longest names text, "xMin
            // yMin xMax yMax", has 19 characters and leaves one blank before the type.
            out.append("      ")
                .append(padded(std::string(param.names), 20))
                .append(padded(std::string(param.type), 16))
                .append(wrapped(param.meaning, 42, 38))
                .append("\n");
        }
        // Joined into one text before wrapping, so that the byte count flows on after a long
        // result text. FillRect reads "result: none; removes 8 bytes".
        const std::string result = "result: " + std::string(e.resultText) + "; removes " +
                                   std::to_string(e.pops()) + " bytes";
        out.append("    ").append(wrapped(result, 4, 76)).append("\n");
    }
    return out;
}

// Each entry becomes one line of six cells, matching the heading. The texts go in without
// escaping, so a '|' in a name, type, meaning, summary or result text of the table would split its
// row into extra cells.
std::string entryTableMarkdown() {
    std::string out = "| slot | entry | arguments | what it does | result | pops |\n"
                      "|--:|---|---|---|---|--:|\n";
    for (unsigned slot = 0; slot < kEntryCount; ++slot) {
        const EntryInfo& e = kEntries[slot];
        out.append("| ").append(std::to_string(slot)).append(" | `").append(e.name).append("` | ");
        if (!e.paramCount) out.append("none");
        // Goes by groups, not single arguments, so "x1 y1 x2 y2" shares one pair of backticks and
        // one meaning. Groups are parted by <br> because a line break in the text would end the
        // table row.
        for (unsigned p = 0; p < e.paramCount; ++p) {
            const Param& param = e.params[p];
            out.append(p ? "<br>`" : "`").append(param.names).append("` ").append(param.type);
            out.append(": ").append(param.meaning);
        }
        out.append(" | ").append(e.summary).append(" | ").append(e.resultText).append(" | ");
        out.append(std::to_string(e.pops())).append(" |\n");
    }
    return out;
}

}  // namespace host
