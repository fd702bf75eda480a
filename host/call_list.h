// Compiles a call script into the binary call list that gmrun plays on a
// real DOS (host/call_list_format.h has the layout).
#pragma once

#include <string>
#include <string_view>

namespace host {

// The call list of a script, as bytes. Throws ScriptError for a line that
// does not parse or a directive out of its place.
std::string compileCallList(std::string_view name, std::string_view text);

}  // namespace host
