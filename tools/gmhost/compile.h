// `gmhost compile SCRIPT OUT`: the call list that gmrun plays on a real DOS.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gmhost {

// args are the words after "compile". Returns the exit status.
int compileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gmhost
