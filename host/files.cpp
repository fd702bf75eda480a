/*
 * Reads and writes whole files in binary mode and turns each failure into a FileError with the
 * path and the errno text.
 */
#include "host/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

std::string reason() { return std::strerror(errno); }

}  // namespace

std::string readFile(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) throw FileError("cannot read " + path + ": " + reason());
    std::string data;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) data.append(chunk, n);
    // fread gives 0 both at the end and on a failure; only ferror tells them apart.
    if (std::ferror(f.get())) throw FileError("cannot read " + path + ": " + reason());
    return data;
}

void writeFile(const std::string& path, std::string_view bytes) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) throw FileError("cannot write " + path + ": " + reason());
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw FileError("cannot write " + path + ": " + reason());
    // Released first, so that Closer cannot close it again; closing flushes, so a write error may
    // show only here.
    if (std::fclose(f.release()) != 0) throw FileError("cannot write " + path + ": " + reason());
}

}  // namespace host
