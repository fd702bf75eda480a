// One line of a call script, parsed: a directive (@load, @dosfree, @biosmode)
// or a call of an entry with its arguments, checked against the entry table.
#pragma once

#include <cstdint>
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

// Parses a whole script before anything runs: every line, and the places of
// the directives (each at most once; @load and @biosmode before the first
// call, @dosfree before the load). A UTF-8 byte-order mark at the start is
// skipped; a NUL byte is an error (the file is not text). Throws ScriptError
// for the first bad line.
std::vector<ScriptStep> parseScript(std::string_view text, std::string_view file);

// The directive as a script writes it: "@load", "@dosfree", "@biosmode".
std::string_view directiveName(Directive::Kind kind);

}  // namespace host
