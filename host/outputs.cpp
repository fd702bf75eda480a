/*
 * Checks a run's output paths, creates the files behind them and keeps the pictures of --frames
 * apart until they can replace an earlier set. openOutputs compares paths by FileKey before it
 * creates anything. FrameFiles collects numbered files and a text index in a temporary directory;
 * commit() renames them into the target, and without a completed commit() the destructor removes
 * what still waits there. The order is construct, add() per frame, then commit() once.
 */
#include "host/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before another call, such as close() or fs::remove, can change it.
std::string reason() { return std::strerror(errno); }

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool FrameFiles::isFrameName(std::string_view name) {
    if (name == "frames.txt") return true;
    // The prefix and the suffix cannot overlap, so a name that passes both tests has at least 10
    // characters and size() - 10 cannot wrap. frame-0001.png has 14, which leaves the 4 digits
    // from position 6; frame-.png leaves nothing and allDigits refuses it.
    return name.starts_with("frame-") && name.ends_with(".png") && allDigits(name.substr(6, name.size() - 10));
}

FrameFiles::FrameFiles(std::string dir) : dir_(std::move(dir)) {
    std::error_code ec;
    if (!fs::exists(dir_, ec)) {
        // Walks up from dir_ to the first directory that exists. With only /a there, /a/b/c
        // records /a/b/c and then /a/b, the order in which they can be removed again.
        for (fs::path p = fs::absolute(dir_, ec); !p.empty() && !fs::exists(p, ec); p = p.parent_path())
            made_.push_back(p.string());
        if (!fs::create_directories(dir_, ec)) {
            made_.clear();
            fail("cannot make the directory: " + ec.message());
        }
    } else if (!fs::is_directory(dir_, ec)) {
        fail("it is not a directory");
    }
    // Inside dir_ the frames are on the target's file system, as the rename() in commit() needs.
    std::string name = dir_ + "/.frames-XXXXXX";
    if (!mkdtemp(name.data())) {
        // No destructor runs for an object whose constructor throws, so the clean-up is done here,
        // and again after a failed fopen.
        const std::string why = reason();
        for (const std::string& d : made_) fs::remove(d, ec);
        fail(why);
    }
    temp_ = name;
    index_ = std::fopen((temp_ + "/index").c_str(), "w+");
    if (!index_) {
        const std::string why = reason();
        fs::remove_all(temp_, ec);
        for (const std::string& d : made_) fs::remove(d, ec);
        fail(why);
    }
}

FrameFiles::~FrameFiles() {
    if (index_) std::fclose(index_);
    if (committed_) return;
    std::error_code ec;
    fs::remove_all(temp_, ec);
    // fs::remove refuses a directory with content, so one that has received files in the meantime
    // stays.
    for (const std::string& d : made_) fs::remove(d, ec);
}

void FrameFiles::fail(const std::string& why) const {
    throw FileError("--frames: cannot write frames into " + dir_ + ": " + why);
}

void FrameFiles::add(std::string_view png, unsigned line, std::string_view entry) {
    // Files are numbered from 1 in order of arrival; commit() relies on line n of the index
    // belonging to file n.
    const std::string path = temp_ + "/" + std::to_string(++count_);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail(reason());
    // write() may take only part of the data, so done moves on by what it took; a call interrupted
    // by a signal is repeated.
    for (std::size_t done = 0; done < png.size();) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; ENOSPC gives the message a cause.
            if (n == 0) errno = ENOSPC;
            const std::string why = reason();
            ::close(fd);
            fail(why);
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0) fail(reason());
    if (std::fprintf(index_, "%u %.*s\n", line, int(entry.size()), entry.data()) < 0) fail(reason());
}

void FrameFiles::commit() {
    // Index lines may still sit in the stdio buffer; flushing shows a failed write while the old
    // frames are untouched.
    if (std::fflush(index_) != 0 || std::ferror(index_)) fail(reason());
    // Every frame on the disk before the first one replaces anything.
    const int d = ::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0 || syncfs(d) != 0) {
        const std::string why = reason();
        if (d >= 0) ::close(d);
        fail(why);
    }
    ::close(d);

    std::error_code ec;
    const std::string index = dir_ + "/frames.txt";
    // The old list goes first, so that a failure further on leaves no frames.txt naming frames
    // that are gone.
    if (fs::exists(index, ec) && !fs::remove(index, ec)) fail("cannot remove the old frames.txt: " + ec.message());
    for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec))
        if (isFrameName(e.path().filename().string())) fs::remove(e.path(), ec);

    unsigned digits = 4;
    // 9999 frames keep 4 digits, 12345 pass once and get 5, 100000 pass twice and get 6.
    for (unsigned n = count_; n >= 10000; n /= 10) ++digits;
    std::rewind(index_);
    OutputFile list("--frames", index);
    char name[40];
    for (unsigned i = 1; i <= count_; ++i) {
        std::snprintf(name, sizeof name, "frame-%0*u.png", int(digits), i);
        if (std::rename((temp_ + "/" + std::to_string(i)).c_str(), (dir_ + "/" + name).c_str()) != 0) fail(reason());
        list.write(name);
        list.write(" ");
        for (int c; (c = std::fgetc(index_)) != EOF;) {
            list.write(std::string_view(reinterpret_cast<const char*>(&c), 1));
            if (c == '\n') break;
        }
    }
    if (std::ferror(index_)) fail("cannot read back its list: " + reason());
    list.commit();
    std::fclose(index_);
    index_ = nullptr;
    committed_ = true;
    fs::remove_all(temp_, ec);
}

namespace {

struct Named {
    std::string option;
    const std::string& path;
    std::unique_ptr<OutputFile>& file;
};

[[noreturn]] void refuse(const std::string& what) { throw OutputRefused("gmhost: " + what); }

// Whether path names one of the files a --frames directory holds.
bool inFrames(const std::string& path, const FileKey& frames) {
    const fs::path p(path);
    if (!FrameFiles::isFrameName(p.filename().string())) return false;
    return sameFile(fileKey(p.has_parent_path() ? p.parent_path().string() : "."), frames);
}

}  // namespace

RunFiles openOutputs(const RunOptions& options, const FileKey& script, std::ostream& standardOutput) {
    const OutputPaths& p = options.outputs;
    RunFiles files;
    std::vector<Named> named = {{"--png", p.png, files.png},
                                {"--pbm", p.pbm, files.pbm},
                                {"--vram", p.vram, files.vram},
                                {"--workbuf", p.workbuf, files.workbuf},
                                {"--trace", p.trace, files.trace}};
    // Sized before named takes references to the elements; growing it later would leave them
    // dangling.
    files.frameOutputs.resize(options.frameOutputs.size());
    for (std::size_t i = 0; i < options.frameOutputs.size(); ++i)
        named.push_back({options.frameOutputs[i].option, options.frameOutputs[i].path, files.frameOutputs[i]});

    const FileKey frames = p.frames.empty() ? FileKey{} : fileKey(p.frames);
    const Named* toStdout = nullptr;
    std::vector<std::pair<const Named*, FileKey>> seen;
    for (const Named& n : named) {
        if (n.path.empty()) continue;
        if (n.path == kStandardStream) {
            if (toStdout)
                refuse(toStdout->option + " and " + n.option +
                       " both write to standard output (-); give one of them a file name");
            toStdout = &n;
            continue;
        }
        const FileKey key = fileKey(n.path);
        if (sameFile(key, script))
            refuse(n.option + ": " + n.path + " is the script; give the output another name; nothing was run");
        for (const auto& [other, otherKey] : seen)
            if (sameFile(key, otherKey))
                refuse(other->option + " and " + n.option + " both write " + n.path +
                       "; give each its own file; nothing was run");
        if (!p.frames.empty() && inFrames(n.path, frames))
            refuse(n.option + ": " + n.path + " is one of the files --frames writes in " + p.frames +
                   "; nothing was run");
        seen.emplace_back(&n, key);
    }
    // The script may itself lie in the frames directory under a frame name, where commit() would
    // delete it. A directory that does not exist yet needs no search.
    if (frames.exists && script.exists) {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(p.frames, ec))
            if (FrameFiles::isFrameName(e.path().filename().string()) && sameFile(fileKey(e.path().string()), script))
                refuse("--frames: the script is " + e.path().string() +
                       ", one of the files --frames replaces; nothing was run");
    }

    // Creation starts once the checks have passed. A failure part way leaves through refuse(), and
    // unwinding destroys the objects made so far.
    try {
        for (const Named& n : named) {
            if (n.path.empty()) continue;
            n.file = n.path == kStandardStream ? std::make_unique<OutputFile>(n.option, standardOutput)
                                               : std::make_unique<OutputFile>(n.option, n.path);
        }
        if (!p.frames.empty()) files.frames = std::make_unique<FrameFiles>(p.frames);
    } catch (const FileError& e) {
        refuse(std::string(e.what()) + "; nothing was run");
    }
    return files;
}

}  // namespace host
