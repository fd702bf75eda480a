// One line of a call script, parsed: a directive (@load, @dosfree, @biosmode)
// or a call of an entry with its arguments, checked against the entry table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// Where a line comes from, for messages.
struct SourcePos {
    std::string_view file;
    unsigned line = 0;
};

// A bad line: what() reads "FILE:LINE: what was wrong".
class ScriptError : public std::runtime_error {
public:
    ScriptError(SourcePos where, const std::string& what);
};

struct ScriptArg {
    enum class Form : std::uint8_t { Integer, String, Bytes, Words, Out };
    Form form = Form::Integer;
    std::uint16_t value = 0;            // Integer: the value modulo 2^16
    std::string text;                   // String, escapes resolved
    std::vector<std::uint8_t> bytes;    // Bytes
    std::vector<std::uint16_t> words;   // Words, each modulo 2^16
    bool operator==(const ScriptArg&) const = default;
};

struct Directive {
    enum class Kind : std::uint8_t { Load, DosFree, BiosMode };
    Kind kind = Kind::Load;
    std::uint16_t first = 0;   // MAGIC, PARAS or MODE
    std::uint16_t second = 0;  // PAGE
    bool operator==(const Directive&) const = default;
};

// A call of one slot; the arguments are in the entry's order and fit its kinds.
struct ScriptCall {
    unsigned slot = 0;
    std::vector<ScriptArg> args;
    bool operator==(const ScriptCall&) const = default;
};

struct BlankLine {
    bool operator==(const BlankLine&) const = default;
};

using ScriptLine = std::variant<BlankLine, Directive, ScriptCall>;

// Parses one line (without its line break; a trailing '\r' is ignored).
// Throws ScriptError naming where and what was wrong.
ScriptLine parseLine(std::string_view text, SourcePos where);

// One line of a whole script that does something, with its line number.
struct ScriptStep {
    unsigned line = 0;
    std::variant<Directive, ScriptCall> what;
};

// The longest line a script may have: far more than the largest call takes
// (its largest argument written out is some 260 KB).
inline constexpr std::size_t kLongestLine = std::size_t(1) << 20;

// The lines of a script as they come, a block at a time, from text in memory
// or from a file: what is held is one block and the line being read. A
// block with a NUL byte stops the script there (it is not text), and so does
// a line longer than kLongestLine. A UTF-8 byte-order mark at the start is
// skipped.
class ScriptLines {
public:
    ScriptLines(std::string_view text, std::string_view file);
    // Reads the file from its current place; it is not closed.
    ScriptLines(std::FILE* file, std::string_view name);
    // The next line without its line break, valid until the next call, or
    // nothing at the end. Throws ScriptError, and FileError when the file
    // cannot be read.
    std::optional<std::string_view> next();
    unsigned number() const { return number_; }  // of the line last given

private:
    bool fill();  // reads the next block; false at the end
    // A piece of the line being read, with held bytes of it before: no NUL
    // byte, and not too long.
    void check(std::string_view piece, std::size_t held) const;

    std::string_view file_;
    std::FILE* in_ = nullptr;
    std::string_view text_;     // what is left of the text in memory
    std::string block_;         // the block read last from the file
    std::string_view view_;     // the block: block_, or a part of the text
    std::size_t at_ = 0;        // where the next line starts in block_
    std::string line_;          // a line that spans blocks
    std::uint64_t offset_ = 0;  // of the block's first byte in the file
    unsigned number_ = 0;
    bool started_ = false;
};

// Checks the lines of a script one at a time, in order: each line parsed
// (see parseLine) and the places of the directives (each at most once;
// @load and @biosmode before the first call, @dosfree before the load). A
// line whose breaks are carriage returns alone is named as such.
class ScriptChecker {
public:
    explicit ScriptChecker(std::string_view file) : file_(file) {}
    // The step of line number, or nothing for a blank line. Throws
    // ScriptError.
    std::optional<ScriptStep> step(std::string_view text, unsigned number);

private:
    std::string_view file_;
    unsigned loadDirective_ = 0, dosFree_ = 0, biosMode_ = 0;
    unsigned load_ = 0, firstCall_ = 0;
};

// Parses a whole script before anything runs: every line, with the checks
// of ScriptLines and ScriptChecker. Throws ScriptError for the first bad
// line.
std::vector<ScriptStep> parseScript(std::string_view text, std::string_view file);

// The directive as a script writes it: "@load", "@dosfree", "@biosmode".
std::string_view directiveName(Directive::Kind kind);

}  // namespace host
