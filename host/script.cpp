/*
 * Turns the text of a call script into checked steps. ScriptLines cuts a string or an open file
 * into lines, parseLine splits one line into tokens and matches them against the entry table or
 * the directive table, and ScriptChecker adds the rules that span several lines. The helpers throw
 * Bad with only the problem's wording; parseLine turns that into a ScriptError with file and line.
 * Lines must pass through one ScriptChecker in script order, because it remembers where the first
 * call, the load and each directive stood. A line returned by ScriptLines may lie in a buffer that
 * the following read reuses, so it is parsed before the next is fetched.
 */
#include "host/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "host/entries.h"
#include "host/files.h"
#include "host/host.h"

namespace host {

namespace {

// A problem with the line; parseLine adds the file and line number.
struct Bad {
    std::string what;
};

// One lexed item, owning its data so that it outlives the line it came from. kind tells which
// member holds the value; the others stay empty.
struct Token {
    enum class Kind : std::uint8_t { Bare, String, Bytes, Words };
    Kind kind = Kind::Bare;
    std::string text;  // Bare: as written; String: escapes resolved
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> words;
};

// Text for a message: bytes outside printable ASCII as \xHH, and cut short
// past longest bytes.
std::string escaped(std::string_view text, std::size_t longest) {
    std::string out;
    // longest counts input bytes, not output characters: 40 unprintable bytes come out as 160
    // characters before the dots. With npos as the limit nothing is ever cut.
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        // Where char is signed, a byte such as 0xE9 would be negative without this cast, and
        // kHex[c >> 4] would read before the table.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
        }
    }
    if (text.size() > longest) out += "...";
    return out;
}

// A piece of the script as a message shows it.
std::string shown(std::string_view text) { return escaped(text, 40); }

// CR counts as a space, so a script whose lines end in CR alone reads as one long run of tokens;
// breaksAtCarriageReturns recognizes that case for the messages.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Serves decimal numbers too: parseInteger refuses a digit that is not below its base.
std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
    return std::nullopt;
}

// An integer of -32768..65535, decimal or 0x hex, as the 16-bit word it stands for.
std::uint16_t parseInteger(std::string_view s) {
    // Kept before the sign and the prefix are stripped, so that messages show the number as the
    // script has it.
    const std::string written = shown(s);
    bool negative = false;
    // The sign comes before the prefix: -0x10 is accepted and becomes 0xFFF0. A leading plus is
    // refused below, as it is no digit.
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    unsigned base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Catches an empty item, a lone "-" and a bare "0x", which would otherwise pass as zero.
    if (s.empty())
        throw Bad{"malformed number '" + written + "': write decimal (-32768 to 65535) or 0x hex"};
    long value = 0;
    for (char c : s) {
        std::optional<unsigned> d = hexDigit(c);
        if (!d || *d >= base)
            throw Bad{"malformed number '" + written +
                      "': write decimal (-32768 to 65535) or 0x hex"};
        value = value * long(base) + long(*d);
        // Clamping to 65537 keeps the next product small (65537 * 16 + 15 fits a 32-bit long), so
        // no number of digits can overflow. The loop still runs on, so a bad character later in
        // the item is reported as malformed, not as out of range.
        if (value > 0x10000) value = 0x10000 + 1;  // far out of range; stop growing
    }
    if (negative) value = -value;
    if (value < -32768 || value > 65535)
        throw Bad{"number " + written + " is outside -32768 to 65535"};
    // The conversion wraps modulo 65536: -1 and 65535 both give 0xFFFF, -32768 and 0x8000 the same
    // word. Callers can no longer tell which was written.
    return std::uint16_t(value);
}

// Splits one line into tokens. i_ is the cursor all readers share: each starts on the first
// character of its token and leaves i_ just past the last one. s_ only views the line, which must
// outlive the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view line) : s_(line) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
            // A # starts a comment only between tokens or directly after one; quoted() takes it as
            // plain text.
            if (i_ == s_.size() || s_[i_] == '#') return out;
            out.push_back(next());
            // Tokens must be separated: in Line"a" the bare word stops at the quote, and the error
            // names 'Line'. Without this test the two would silently count as separate arguments.
            if (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != '#')
                throw Bad{"missing space after " + describe(out.back())};
        }
    }

private:
    static std::string describe(const Token& t) {
        switch (t.kind) {
        case Token::Kind::String: return "a string";
        case Token::Kind::Bytes: return "[bytes]";
        case Token::Kind::Words: return "{words}";
        case Token::Kind::Bare: break;
        }
        return "'" + shown(t.text) + "'";
    }

    // Called only with i_ on a character that is neither a space nor #, so the index is in range
    // and bare() takes at least one character.
    Token next() {
        switch (s_[i_]) {
        case '"': return quoted();
        case '[': return bytes();
        case '{': return words();
        case ']':
        case '}': throw Bad{std::string("unexpected '") + s_[i_] + "' without its opening bracket"};
        default: return bare();
        }
    }

    Token bare() {
        Token t;
        std::size_t start = i_;
        while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != '#' && s_[i_] != '"' &&
               s_[i_] != '[' && s_[i_] != '{' && s_[i_] != ']' && s_[i_] != '}')
            ++i_;
        t.text = std::string(s_.substr(start, i_ - start));
        return t;
    }

    Token quoted() {
        Token t{Token::Kind::String, {}, {}, {}};
        ++i_;  // opening quote
        for (;;) {
            if (i_ == s_.size()) throw Bad{"unterminated string: add the closing \""};
            char c = s_[i_++];
            if (c == '"') return t;
            if (c != '\\') {
                t.text += c;
                continue;
            }
            t.text += escape();
        }
    }

    char escape() {
        // Reached when the line ends right after a backslash.
        if (i_ == s_.size()) throw Bad{"unterminated string: add the closing \""};
        char c = s_[i_++];
        switch (c) {
        case '\\': return '\\';
        case '"': return '"';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'x': {
            // Both digits are looked at before i_ moves, each behind its own bounds test, so a
            // line ending in \x or \x4 gives the message below. Exactly two digits are taken:
            // \x412 is the byte 0x41 followed by the character 2.
            std::optional<unsigned> hi = i_ < s_.size() ? hexDigit(s_[i_]) : std::nullopt;
            std::optional<unsigned> lo = i_ + 1 < s_.size() ? hexDigit(s_[i_ + 1]) : std::nullopt;
            if (!hi || !lo) throw Bad{"\\x in a string needs two hex digits, as in \\x41"};
            i_ += 2;
            return char(*hi * 16 + *lo);
        }
        default:
            throw Bad{"unknown escape \\" + shown(std::string_view(&c, 1)) +
                      " in string: use \\\\ \\\" \\n \\r \\t or \\xHH"};
        }
    }

    // The white-space separated items up to the closing bracket.
    std::vector<std::string_view> items(char close, const char* what) {
        // The items are views into the line and are never empty, which lets bytes() read item[0]
        // without a test. Empty brackets give an empty list. A # before the closing bracket starts
        // a comment, so the list then counts as unterminated.
        ++i_;  // opening bracket
        std::vector<std::string_view> out;
        for (;;) {
            while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
            if (i_ == s_.size() || s_[i_] == '#')
                throw Bad{std::string("unterminated ") + what + ": add the closing '" + close + "'"};
            if (s_[i_] == close) {
                ++i_;
                return out;
            }
            std::size_t start = i_;
            while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != close && s_[i_] != '#') ++i_;
            out.push_back(s_.substr(start, i_ - start));
        }
    }

    Token bytes() {
        Token t{Token::Kind::Bytes, {}, {}, {}};
        for (std::string_view item : items(']', "[bytes]")) {
            std::optional<unsigned> hi = hexDigit(item[0]);
            // For a single digit the 0 only stands in so that the test below passes; the value is
            // then the first digit alone. So F gives 0x0F and F0 gives 0xF0.
            std::optional<unsigned> lo = item.size() == 2 ? hexDigit(item[1]) : std::optional(0u);
            if (item.size() > 2 || !hi || !lo)
                throw Bad{"malformed byte '" + shown(item) +
                          "' in [bytes]: write hex 00 to FF, as in [FF 81]"};
            t.bytes.push_back(std::uint8_t(item.size() == 2 ? *hi * 16 + *lo : *hi));
        }
        return t;
    }

    Token words() {
        Token t{Token::Kind::Words, {}, {}, {}};
        // Items follow parseInteger, decimal unless prefixed, unlike the hex of [bytes]: {10 -1
        // 0x10} gives 0x000A, 0xFFFF and 0x0010.
        for (std::string_view item : items('}', "{words}")) t.words.push_back(parseInteger(item));
        return t;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Directives ------------------------------------------------------------------

struct DirectiveForm {
    std::string_view name;
    Directive::Kind kind;
    std::array<std::string_view, 2> params;
    unsigned count;
};

// Read by parseDirective, usage and directiveName. A new directive also needs the list of names in
// parseDirective's message and its own case in ScriptChecker::step, which files every kind but
// Load and DosFree under biosMode_. No directive may have more than two parameters, the size of
// params here and of values in parseDirective.
constexpr std::array<DirectiveForm, 3> kDirectives = {{
    {"@load", Directive::Kind::Load, {"MAGIC", ""}, 1},
    {"@dosfree", Directive::Kind::DosFree, {"PARAS", ""}, 1},
    {"@biosmode", Directive::Kind::BiosMode, {"MODE", "PAGE"}, 2},
}};

std::string usage(const DirectiveForm& form) {
    std::string u(form.name);
    for (unsigned i = 0; i < form.count; ++i) u += " " + std::string(form.params[i]);
    return u;
}

// Expects at least one token, the first a bare word starting with @, as parseLine makes sure;
// size() - 1 therefore cannot wrap.
Directive parseDirective(const std::vector<Token>& tokens) {
    const std::string& name = tokens[0].text;
    const DirectiveForm* form = nullptr;
    for (const DirectiveForm& f : kDirectives)
        if (f.name == name) form = &f;
    if (!form) throw Bad{"unknown directive " + shown(name) + ": known are @load, @dosfree, @biosmode"};
    if (tokens.size() - 1 != form->count)
        throw Bad{name + " takes " + std::to_string(form->count) + " argument" +
                  (form->count == 1 ? "" : "s") + " (" + usage(*form) + "), " +
                  std::to_string(tokens.size() - 1) + " given"};
    // Starts as zeros, so a directive with one parameter carries 0 as its second value.
    std::array<std::uint16_t, 2> values{};
    for (unsigned i = 0; i < form->count; ++i) {
        const Token& t = tokens[i + 1];
        const std::string param(form->params[i]);
        if (t.kind != Token::Kind::Bare) throw Bad{name + ": " + param + " must be an integer"};
        try {
            values[i] = parseInteger(t.text);
        } catch (const Bad& bad) {
            // Puts the directive and parameter in front of parseInteger's message, as in
            // "@biosmode: PAGE: malformed number ...".
            throw Bad{name + ": " + param + ": " + bad.what};
        }
        // Compares the wrapped word, so -1 arrives as 65535 and is refused as well.
        if (form->kind == Directive::Kind::BiosMode && values[i] > 255)
            throw Bad{name + ": " + param + " " + shown(t.text) + " is outside 0 to 255"};
    }
    return Directive{form->kind, values[0], values[1]};
}

// Calls -----------------------------------------------------------------------

std::string argName(unsigned index, const EntryInfo& entry, const std::string& who) {
    std::string out = "argument " + std::to_string(index + 1);
    out.append(" (").append(entry.argNames[index]).append(") of ").append(who);
    return out;
}

ScriptArg wordArg(const Token& t, const std::string& who) {
    if (t.kind != Token::Kind::Bare)
        throw Bad{who + " is a word: give an integer, not a pointer argument"};
    // Tested ahead of parseInteger, which would call the word a malformed number.
    if (t.text == "out") throw Bad{who + " is a word: give an integer, not out"};
    try {
        return ScriptArg{ScriptArg::Form::Integer, parseInteger(t.text), {}, {}, {}};
    } catch (const Bad& bad) {
        throw Bad{who + ": " + bad.what};
    }
}

ScriptArg outArg(const Token& t, const std::string& who) {
    if (t.kind != Token::Kind::Bare || t.text != "out")
        throw Bad{who + " is a result cell: write out"};
    return ScriptArg{ScriptArg::Form::Out, 0, {}, {}, {}};
}

ScriptArg pointerArg(const Token& t, Arg kind, const std::string& who) {
    switch (t.kind) {
    case Token::Kind::String:
        // The size is taken after escapes are resolved, so \x41 counts as one character. Only
        // Arg::Text has this limit; other strings are bounded by checkHostMemory.
        if (kind == Arg::Text && t.text.size() > 255)
            throw Bad{who + " is a length-prefixed string of at most 255 characters; this one has " +
                      std::to_string(t.text.size())};
        return ScriptArg{ScriptArg::Form::String, 0, t.text, {}, {}};
    case Token::Kind::Bytes: return ScriptArg{ScriptArg::Form::Bytes, 0, {}, t.bytes, {}};
    case Token::Kind::Words: return ScriptArg{ScriptArg::Form::Words, 0, {}, {}, t.words};
    case Token::Kind::Bare: break;
    }
    throw Bad{who + " is a far pointer: give \"text\", [bytes] or {words}, not '" + shown(t.text) + "'"};
}

// Words and result cells are settled in the switch. The remaining kinds fall through to
// pointerArg, which takes any of the three pointer forms and needs kind only for the length limit.
ScriptArg callArg(const Token& t, Arg kind, const std::string& who) {
    switch (kind) {
    case Arg::Word: return wordArg(t, who);
    case Arg::OutByte:
    case Arg::OutWord:
    case Arg::OutInfo: return outArg(t, who);
    case Arg::Text:
    case Arg::TextZ:
    case Arg::Data: break;
    }
    return pointerArg(t, kind, who);
}

// The host memory a pointer argument takes, as the runner places it.
std::size_t hostBytes(const ScriptArg& arg, Arg kind) {
    // A string takes one byte more than its characters. Empty [] still counts 1 byte and empty {}
    // 2, so a pointer argument never counts as nothing; {1 2 3} counts 6.
    switch (arg.form) {
    case ScriptArg::Form::String: return arg.text.size() + 1;
    case ScriptArg::Form::Bytes: return std::max<std::size_t>(1, arg.bytes.size());
    case ScriptArg::Form::Words: return std::max<std::size_t>(2, 2 * arg.words.size());
    case ScriptArg::Form::Out: return kind == Arg::OutInfo ? 6 : kind == Arg::OutWord ? 2 : 1;
    case ScriptArg::Form::Integer: break;
    }
    return 0;
}

// Each argument fits one allocation of host memory (no entry takes more
// than one argument of more than a cell, so together they fit as well).
void checkHostMemory(const ScriptCall& call, const EntryInfo& entry, const std::string& who) {
    // Pairs arguments with the entry's kinds by index, which relies on parseCall having checked
    // their number first.
    for (unsigned i = 0; i < call.args.size(); ++i) {
        const std::size_t bytes = hostBytes(call.args[i], entry.args[i]);
        if (bytes > kArgumentBytesMost)
            throw Bad{argName(i, entry, who) + " takes " + std::to_string(bytes) +
                      " bytes of host memory, and one argument holds at most " +
                      std::to_string(kArgumentBytesMost) + ": make it shorter"};
    }
}

std::string unknownEntry(const std::string& name) {
    std::string what = "unknown entry '" + shown(name) + "'";
    const std::vector<std::string_view> near = nearestEntries(name);
    if (near.empty())
        return what + ": write the name as the entry table spells it (Line, TextAtZ, ...) or Slot N;"
                      " gmhost entries lists them all";
    what += ": did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i) {
        // Dereferenced without a test: this relies on nearestEntries returning only names that
        // findEntry knows.
        const EntryInfo& e = kEntries[*findEntry(near[i])];
        // Joins two names as "A or B" and three as "A, B or C".
        if (i) what += i + 1 == near.size() ? " or " : ", ";
        what.append(e.name);
        if (e.argc) what.append(" (").append(e.argList()).append(")");
    }
    return what + "?";
}

// "Line takes x1 y1 x2 y2; 3 given"
std::string wrongCount(const std::string& who, const EntryInfo& entry, std::size_t given) {
    std::string what = who + " takes ";
    what += entry.argc ? entry.argList() : std::string("no arguments");
    return what + "; " + std::to_string(given) + " given";
}

ScriptCall parseCall(const std::vector<Token>& tokens) {
    const Token& head = tokens[0];
    if (head.kind != Token::Kind::Bare)
        throw Bad{"a line starts with an entry name or a directive, not a pointer argument"};
    // Index of the first argument token: 1 after an entry name, 2 after "Slot N". Further down the
    // value 2 also marks the slot form for the messages.
    std::size_t first = 1;
    unsigned slot = 0;
    if (head.text == "Slot") {
        if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Bare)
            throw Bad{"Slot needs a slot number, 0 to " + std::to_string(kEntryCount - 1)};
        std::uint16_t n;
        try {
            n = parseInteger(tokens[1].text);
        } catch (const Bad& bad) {
            throw Bad{"Slot: " + bad.what};
        }
        if (n >= kEntryCount)
            throw Bad{"Slot " + shown(tokens[1].text) + " does not exist: slots are 0 to " +
                      std::to_string(kEntryCount - 1)};
        slot = n;
        first = 2;
    } else {
        std::optional<unsigned> found = findEntry(head.text);
        if (!found) throw Bad{unknownEntry(head.text)};
        slot = *found;
    }
    const EntryInfo& entry = kEntries[slot];
    const std::string who = first == 2 ? "Slot " + std::to_string(slot) + " (" +
                                             std::string(entry.name) + ")"
                                       : std::string(entry.name);
    const std::size_t given = tokens.size() - first;
    // Must come before the loop, which indexes tokens[first + i] up to entry.argc.
    if (given != entry.argc) throw Bad{wrongCount(who, entry, given)};
    ScriptCall call{slot, {}};
    for (unsigned i = 0; i < entry.argc; ++i)
        call.args.push_back(callArg(tokens[first + i], entry.args[i], argName(i, entry, who)));
    checkHostMemory(call, entry, who);
    return call;
}

}  // namespace

// Escaping what, uncut, keeps control bytes from the script out of the message: a line feed shows
// as \x0A. The file name goes in as given.
ScriptError::ScriptError(SourcePos where, const std::string& what)
    : std::runtime_error(std::string(where.file) + ":" + std::to_string(where.line) + ": " +
                         escaped(what, std::string::npos)) {}

ScriptLine parseLine(std::string_view text, SourcePos where) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    try {
        std::vector<Token> tokens = Lexer(text).tokens();
        // Empty lines and lines with only a comment end up here.
        if (tokens.empty()) return BlankLine{};
        if (tokens[0].kind == Token::Kind::Bare && tokens[0].text.starts_with('@'))
            return parseDirective(tokens);
        return parseCall(tokens);
    } catch (const Bad& bad) {
        throw ScriptError(where, bad.what);
    }
}

namespace {

// Text held in memory is handed out in blocks of this size too, so both sources run through the
// same code in next().
constexpr std::size_t kBlockBytes = 64 * 1024;

std::string lineRef(unsigned line) { return "line " + std::to_string(line); }

// A line that holds carriage returns with more text after them: the file's
// lines end in CR alone, and they all read as this one.
bool breaksAtCarriageReturns(std::string_view text) {
    // The search starts at the first CR itself and skips spaces, so the CR of a CR LF ending does
    // not count: "Line\r" gives false, "A\rB" true.
    const std::size_t cr = text.find('\r');
    return cr != std::string_view::npos && text.find_first_not_of(" \t\r\f\v", cr) != std::string_view::npos;
}

std::string carriageReturnLines(std::string_view text) {
    const auto count = std::count(text.begin(), text.end(), '\r');
    return "this line holds " + std::to_string(count) +
           " carriage returns (CR) with text after them: the script's lines end in CR alone, and a call"
           " script's lines end in LF or CR LF; convert it first, as with tr '\\r' '\\n' < FILE > NEW";
}

}  // namespace

// The text is only viewed, not copied, and must outlive this object.
ScriptLines::ScriptLines(std::string_view text, std::string_view file) : file_(file), text_(text) {}

ScriptLines::ScriptLines(std::FILE* file, std::string_view name) : file_(name), in_(file) {}

// Moves view_ to the next block and returns false when nothing is left. A read from a file
// overwrites block_, so whatever is still needed of the old block must be in line_ by then.
bool ScriptLines::fill() {
    // Done before view_ changes, so that offset_ is the position in the file where view_ starts;
    // check() needs it to place a NUL.
    offset_ += view_.size();
    if (in_) {
        block_.resize(kBlockBytes);
        const std::size_t n = std::fread(block_.data(), 1, block_.size(), in_);
        // Bytes that arrive before an error are still used; the error is reported by a read that
        // yields nothing.
        if (n == 0 && std::ferror(in_))
            throw FileError("cannot read " + std::string(file_) + ": " + std::strerror(errno));
        block_.resize(n);
        view_ = block_;
    } else {
        view_ = text_.substr(0, kBlockBytes);
        text_.remove_prefix(view_.size());
    }
    at_ = 0;
    // A byte order mark counts only at the very start. It is skipped through at_ and stays in
    // view_, so file offsets remain right; input holding nothing else yields no lines.
    if (!started_) {
        started_ = true;
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (view_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    }
    return at_ < view_.size();
}

void ScriptLines::check(std::string_view piece, std::size_t held) const {
    // number_ counts finished lines, and piece belongs to the one after them.
    const SourcePos where{file_, number_ + 1};
    // piece must lie inside view_, as the offset comes from the distance between their pointers. A
    // NUL at index 5 of the second full block is reported as byte 65536 + 5 = 65541, counted from
    // 0.
    if (const std::size_t nul = piece.find('\0'); nul != std::string_view::npos)
        throw ScriptError(where, "a NUL byte: this is not a text file; a call script is text, one call a line"
                                 " (the first NUL is byte " +
                                     std::to_string(offset_ + std::uint64_t(piece.data() - view_.data()) + nul) +
                                     " of the file)");
    // held is what line_ already has of this line. Testing before the append keeps line_ within
    // kLongestLine; otherwise input without any LF would be gathered in memory whole.
    if (held + piece.size() > kLongestLine) {
        if (breaksAtCarriageReturns(line_) || breaksAtCarriageReturns(piece))
            throw ScriptError(where, "a line of more than 1 MiB, whose lines end in carriage returns (CR) alone;"
                                     " a call script's lines end in LF or CR LF: convert it first, as with"
                                     " tr '\\r' '\\n' < FILE > NEW");
        throw ScriptError(where, "a line of more than 1 MiB (" + std::to_string(kLongestLine) +
                                     " bytes): a call script holds one call a line, and no call needs this much");
    }
}

// Gives the next line without its LF, or nullopt at the end. The view points into the current
// block, the caller's text or line_, and is good only until the next call. An empty line comes
// back as an empty view, not as nullopt, so that numbering stays in step.
std::optional<std::string_view> ScriptLines::next() {
    line_.clear();
    bool partial = false;
    for (;;) {
        if (at_ == view_.size() && !fill()) {
            // Text ending in LF leaves no partial line, so no extra empty line follows it.
            if (!partial) return std::nullopt;
            ++number_;
            return std::string_view(line_);  // the last line, without a line break
        }
        const std::string_view rest = view_.substr(at_);
        const std::size_t end = rest.find('\n');
        const std::string_view piece = rest.substr(0, end);
        check(piece, line_.size());
        if (end == std::string_view::npos) {
            // The line runs on into the next block, so this part is copied before fill() replaces
            // the block.
            line_.append(piece);
            at_ = view_.size();
            partial = true;
            continue;
        }
        at_ += end + 1;
        ++number_;
        // The usual case: the line lies whole in one block and needs no copy.
        if (!partial) return piece;
        line_.append(piece);
        return std::string_view(line_);
    }
}

// Parses one line and checks it against the lines before it; blank lines give nullopt. The line
// numbers kept in the members use 0 for "not seen", which works because lines count from 1.
std::optional<ScriptStep> ScriptChecker::step(std::string_view text, unsigned number) {
    const SourcePos where{file_, number};
    ScriptLine parsed;
    try {
        parsed = parseLine(text, where);
    } catch (const ScriptError&) {
        // For a script with CR line ends the parser's complaint would mislead, so this message
        // replaces it. It is tried only after a line has failed to parse.
        if (breaksAtCarriageReturns(text)) throw ScriptError(where, carriageReturnLines(text));
        throw;
    }
    if (auto* c = std::get_if<ScriptCall>(&parsed)) {
        if (!firstCall_) firstCall_ = number;
        // Without an earlier @load the first call is what loads the driver, so load_ holds the
        // line of whichever comes first.
        if (!load_) load_ = number;
        return ScriptStep{number, std::move(*c)};
    }
    const auto* d = std::get_if<Directive>(&parsed);
    if (!d) return std::nullopt;
    const std::string name(directiveName(d->kind));
    // A reference to the member for this kind, so that one test and one assignment catch repeats
    // of all three directives.
    unsigned& seen = d->kind == Directive::Kind::Load ? loadDirective_
                     : d->kind == Directive::Kind::DosFree ? dosFree_
                                                            : biosMode_;
    if (seen) throw ScriptError(where, name + " given twice (first on " + lineRef(seen) + ")");
    seen = number;
    switch (d->kind) {
    case Directive::Kind::Load:
        if (firstCall_)
            throw ScriptError(where, "@load must come before the first call (" + lineRef(firstCall_) + ")");
        load_ = number;
        break;
    case Directive::Kind::DosFree:
        if (load_)
            throw ScriptError(where, "@dosfree must come before the load (" + lineRef(load_) + " loads the driver)");
        break;
    case Directive::Kind::BiosMode:
        if (firstCall_)
            throw ScriptError(where, "@biosmode must come before the first call (" + lineRef(firstCall_) + ")");
        break;
    }
    return ScriptStep{number, *d};
}

// The first bad line throws, so the caller gets either all the steps or none. Steps own their
// arguments and stay valid once the lines are gone.
std::vector<ScriptStep> parseScript(std::string_view text, std::string_view file) {
    std::vector<ScriptStep> steps;
    ScriptLines lines(text, file);
    ScriptChecker checker(file);
    while (const std::optional<std::string_view> line = lines.next())
        if (std::optional<ScriptStep> step = checker.step(*line, lines.number())) steps.push_back(std::move(*step));
    return steps;
}

std::string_view directiveName(Directive::Kind kind) {
    for (const DirectiveForm& f : kDirectives)
        if (f.kind == kind) return f.name;
    // Only for a kind that kDirectives lacks. Either way the view refers to static storage and
    // stays valid.
    return "@?";
}

}  // namespace host
