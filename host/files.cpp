/*
 * Reads whole files, writes outputs by way of a temporary file, and tells whether two names mean
 * one file. The OutputFile constructor picks the route: a named file beside a regular or new
 * target, or a spool for a stream, a device or a pipe, and an empty temp_ marks the spool. write()
 * gathers bytes in buffer_ and passes them to fd_ in large pieces. commit() flushes the rest, then
 * renames the file or copies the spool, so it comes last and once. Failures of an output go
 * through fail(), which throws FileError.
 */
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace host {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// Reads errno, so call it before another failing call replaces the value.
std::string reason() { return std::strerror(errno); }

constexpr std::size_t kBufferBytes = 1 << 16;

// Writes all of the bytes; false with errno set when the file takes no more.
bool writeAll(int fd, const char* bytes, std::size_t size) {
    // write may take fewer bytes than asked: if 4096 of 65536 are taken, the pointer moves on and
    // 61440 remain for the next turn. An interrupted call took nothing and is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, and callers turn errno into their message.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

// Eight random hex digits, for names no other program has taken.
std::string randomSuffix() {
    // Seeded once per thread, so repeated calls give successive values and a retry gets a new
    // name.
    thread_local std::mt19937 generator{std::random_device{}()};
    char text[9];
    std::snprintf(text, sizeof text, "%08x", unsigned(generator()));
    return text;
}

}  // namespace

std::string readFile(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) throw FileError("cannot read " + path + ": " + reason());
    std::string data;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) data.append(chunk, n);
    // fread stops short both at the end of the file and on an error; ferror tells them apart.
    if (std::ferror(f.get())) throw FileError("cannot read " + path + ": " + reason());
    return data;
}

void writeFile(const std::string& path, std::string_view bytes) {
    // If write or commit throws, the destructor removes the temporary file and path keeps its old
    // content.
    OutputFile file("", path);
    file.write(bytes);
    file.commit();
}

OutputFile::OutputFile(std::string label, std::string path)
    : label_(std::move(label)), shown_(path), target_(std::move(path)) {
    namespace fs = std::filesystem;
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fail("it is a directory");
        // A rename needs write permission on the directory only, so without this check a read-only
        // file would be replaced.
        if (access(target_.c_str(), W_OK) != 0) fail(reason());
        // A device, a pipe, or a file named through a descriptor
        // (/dev/stderr, /proc/self/fd/3), which a rename would replace in
        // place of writing into it.
        if (!S_ISREG(st.st_mode) || target_.starts_with("/dev/") || target_.starts_with("/proc/")) {
            openSpool();
            return;
        }
        // Through a symbolic link: the file it names is replaced, the link stays.
        if (char* real = realpath(target_.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
        mode_ = st.st_mode & 07777;
        keepMode_ = true;
    }
    const fs::path p(target_);
    // A path ending in a slash, such as "out/", has no file name part.
    if (!p.has_filename()) fail("it names a directory");
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    struct stat d {};
    if (stat(dir.c_str(), &d) != 0 || !S_ISDIR(d.st_mode)) fail("no directory " + dir);
    // A hidden name beside the target, short enough for any file system.
    const std::string stem = dir + "/." + p.filename().string().substr(0, 200) + ".";
    // O_EXCL makes open fail on a name already in use, so a collision draws a new suffix. Any
    // other error, or the 101st collision, ends the loop. The target "out/a.png" gives
    // "out/.a.png." followed by eight hex digits.
    for (int attempt = 0;; ++attempt) {
        temp_ = stem + randomSuffix();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST || attempt == 100) {
            temp_.clear();
            fail("cannot create a file in " + dir + ": " + reason());
        }
    }
    // The umask cuts the mode given to open, so the old target's bits are set on the descriptor
    // afterwards.
    if (keepMode_) fchmod(fd_, mode_);
}

OutputFile::OutputFile(std::string label, std::ostream& stream) : label_(std::move(label)), stream_(&stream) {
    openSpool();
}

OutputFile::~OutputFile() {
    // commit() sets fd_ to -1 once it has closed the file, which prevents a second close here.
    // After the rename temp_ names nothing of this object, so committed_ holds back the unlink.
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

void OutputFile::openSpool() {
    const char* dir = std::getenv("TMPDIR");
    const std::string tmp = dir && *dir ? dir : "/tmp";
    // O_TMPFILE takes a directory and makes a file without a name, which vanishes when the
    // descriptor is closed. It is opened for reading too because commit() reads it back.
    fd_ = ::open(tmp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    // Without O_TMPFILE: a named file, unlinked at once.
    std::string name = tmp + "/gmhost-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail("cannot make a temporary file in " + tmp + ": " + reason());
    ::unlink(name.c_str());
}

void OutputFile::fail(const std::string& why) const {
    const std::string name = stream_ ? std::string("standard output") : shown_;
    throw FileError((label_.empty() ? "" : label_ + ": ") + "cannot write " + name + ": " + why);
}

void OutputFile::write(std::string_view bytes) {
    buffer_.append(bytes);
    // The bytes are appended before the test, so the buffer can pass kBufferBytes by the size of
    // one write.
    if (buffer_.size() >= kBufferBytes) flushBuffer();
}

void OutputFile::flushBuffer() {
    if (!writeAll(fd_, buffer_.data(), buffer_.size())) fail(reason());
    buffer_.clear();
}

void OutputFile::commit() {
    flushBuffer();
    if (!temp_.empty()) {
        // The data must be on disk before the name moves; otherwise a crash could leave the target
        // naming an incomplete file.
        if (fsync(fd_) != 0) fail(reason());
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) fail(reason());
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) fail(reason());
        committed_ = true;
        return;
    }
    // The spool, copied to the stream or the device.
    if (lseek(fd_, 0, SEEK_SET) != 0) fail("cannot read back its temporary file: " + reason());
    // Opening truncates the device or file, so it waits until the spool holds everything.
    const int to = stream_ ? -1 : ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (!stream_ && to < 0) fail(reason());
    const auto copy = [&](const char* bytes, std::size_t size) {
        // A stream need not set errno when it fails. Cleared first, a value of 0 afterwards
        // selects the general message over a stale reason.
        errno = 0;
        if (stream_) return bool(stream_->write(bytes, std::streamsize(size)));
        return writeAll(to, bytes, size);
    };
    // Closes the target by hand, since fail() throws and no destructor owns this descriptor.
    const auto stop = [&](const std::string& why) {
        if (to >= 0) ::close(to);
        fail(why);
    };
    std::string chunk(kBufferBytes, '\0');
    for (;;) {
        const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) stop("cannot read back its temporary file: " + reason());
        if (n == 0) break;
        if (!copy(chunk.data(), std::size_t(n))) stop(errno ? reason() : "the stream refused the bytes");
    }
    if (stream_) {
        errno = 0;
        // Bytes may still sit in the stream's own buffer; flushing makes a refusal show before the
        // output counts as committed.
        if (!stream_->flush()) stop(errno ? reason() : "the stream refused the bytes");
    } else if (::close(to) != 0) {
        fail(reason());
    }
    committed_ = true;
}

FileKey fileKey(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link and the file it names get the same key.
    if (stat(path.c_str(), &st) == 0) return {true, st.st_dev, st.st_ino, {}};
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return {false, 0, 0, std::filesystem::weakly_canonical(absolute, ec).lexically_normal().string()};
}

FileKey fileKey(int fd) {
    struct stat st {};
    // A pipe or terminal gets the default key, whose empty path makes sameFile() answer false even
    // against itself.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return {true, st.st_dev, st.st_ino, {}};
    return {};
}

bool sameFile(const FileKey& a, const FileKey& b) {
    if (a.exists != b.exists) return false;
    if (a.exists) return a.device == b.device && a.inode == b.inode;
    return !a.path.empty() && a.path == b.path;
}

}  // namespace host
