// Whole-file reading and writing for the host's inputs and outputs.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A file that could not be read or written; what() names it and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

}  // namespace host
