// Whole-file reading, and outputs that are written whole or not at all.
#pragma once

#include <sys/types.h>

#include <ostream>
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
// Replaces path with bytes, whole (through an OutputFile).
void writeFile(const std::string& path, std::string_view bytes);

// An output written whole or not at all. The bytes go to a new temporary
// file beside the target (in its directory, so that a rename puts it in
// place); commit() renames it onto the target, which until then stays as it
// was, and a file never committed is removed. A target that a rename cannot
// or must not replace (a device, a pipe, standard output, a file named
// through /dev or /proc such as /dev/stderr) gets its bytes from an unnamed
// temporary file, copied into it by commit().
class OutputFile {
public:
    // The file at path; label starts each message about it ("--png"). Throws
    // FileError when the temporary file cannot be created.
    OutputFile(std::string label, std::string path);
    // Bytes for a stream; messages call it "standard output".
    OutputFile(std::string label, std::ostream& stream);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Both throw FileError naming the output and the reason.
    void write(std::string_view bytes);
    void commit();

private:
    [[noreturn]] void fail(const std::string& why) const;
    void flushBuffer();
    void openSpool();

    std::string label_;
    std::string shown_;   // the path as given, for messages
    std::string target_;  // the file a rename replaces, or the device written at commit
    std::string temp_;    // the temporary file beside target_; "" for an unnamed one
    std::ostream* stream_ = nullptr;
    int fd_ = -1;
    mode_t mode_ = 0;  // an existing target's permissions, kept
    bool keepMode_ = false;
    std::string buffer_;
    bool committed_ = false;
};

// What a path names, to tell two names of one file apart from two files: the
// device and inode of a file that exists, else its absolute path with every
// link in its directories resolved.
struct FileKey {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // "" for a descriptor no path names (a pipe)
};
FileKey fileKey(const std::string& path);
// The file behind a descriptor (standard input).
FileKey fileKey(int fd);
bool sameFile(const FileKey& a, const FileKey& b);

}  // namespace host
