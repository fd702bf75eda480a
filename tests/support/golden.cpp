/*
 * Folds what a test draws and traces into a checksum and holds it against a number pinned in a
 * text file. A test feeds one Checksum per back end and passes the sums to expectGolden, which
 * compares them with each other first and with the stored value second. The GoldenFile there keeps
 * its lock from before the reading until expectGolden returns, so that a lookup and the store that
 * may follow are one step to other processes.
 */
#include "tests/support/golden.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

void Checksum::line(std::string_view text) {
    for (char c : text) byte(std::uint8_t(c));
    byte('\n');
}

void Checksum::trace(const sim::Trace& t) {
    // Each event adds four bytes in this order. Changing the order or the width changes the stored
    // sum of cases that trace events.
    for (const sim::TraceEvent& e : t.events()) {
        byte(e.kind);
        word(e.a);
        byte(e.b);
    }
}

void Checksum::screenAndWorkBuffer(host::Host& h) {
    bytes(h.pc().adapter().vram(), sim::Adapter::kDisplayBytes);
    if (const auto wb = h.workBuffer()) {
        byte(1);
        bytes(*wb);
    } else {
        byte(0);
    }
}

namespace {

std::string hex8(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(v));
    return buf;
}

bool renewing() {
    const char* v = std::getenv("GMDRV_RENEW_GOLDEN");
    return v && std::string(v) == "1";
}

// The stored file, locked while it is read and written: the cases run as
// separate processes side by side.
class GoldenFile {
public:
    explicit GoldenFile(const std::filesystem::path& path) : path_(path) {
        std::filesystem::create_directories(path.parent_path());
        // Opened without truncation, because the lock is not yet held and the entries already
        // there are read below.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_EX);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string name, sum;
            // A line lacking either field is skipped, and a name that occurs twice keeps its later
            // value.
            if (fields >> name >> sum) values_[name] = std::uint32_t(std::strtoul(sum.c_str(), nullptr, 16));
        }
    }
    ~GoldenFile() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    GoldenFile(const GoldenFile&) = delete;
    GoldenFile& operator=(const GoldenFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // The pointer leads into values_, so storing the same name afterwards changes the number
    // behind it.
    const std::uint32_t* find(const std::string& name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    // Rewrites the whole file from the map, sorted by name. Other comment lines in the file are
    // lost, since the constructor does not keep them.
    void store(const std::string& name, std::uint32_t value) {
        values_[name] = value;
        std::string text =
            "# Pinned checksums (tests/support/golden.h): name, then FNV-1a 32 in hex.\n"
            "# Renew on purpose only: see tests/README.md.\n";
        for (const auto& [n, v] : values_) text += n + " " + hex8(v) + "\n";
        ::ftruncate(fd_, 0);
        ::lseek(fd_, 0, SEEK_SET);
        if (::write(fd_, text.data(), text.size()) != ssize_t(text.size()))
            ADD_FAILURE() << "cannot write " << path_;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::map<std::string, std::uint32_t> values_;
};

}  // namespace

void expectGolden(const std::string& file, const std::string& name, const BackendSums& sums) {
    // sums[0] is read below, so an empty list must stop here. The assertion leaves only this
    // function, and the calling test runs on.
    ASSERT_FALSE(sums.empty());
    for (std::size_t i = 1; i < sums.size(); ++i)
        EXPECT_EQ(hex8(sums[i].second), hex8(sums[0].second))
            << name << ": " << sums[i].first << " against " << sums[0].first;
    const std::filesystem::path path = std::filesystem::path(GM_SOURCE_DIR) / "tests" / "golden" / file;
    GoldenFile stored(path);
    ASSERT_TRUE(stored.ok()) << "cannot open " << path;
    const std::uint32_t* was = stored.find(name);
    const std::uint32_t now = sums[0].second;
    if (was && *was == now) {
        for (std::size_t i = 1; i < sums.size(); ++i) EXPECT_EQ(hex8(sums[i].second), hex8(*was)) << name;
        return;
    }
    // Renewal needs agreement: if one back end gives 5 and another 6, the stored value stays and
    // the loop at the end reports the mismatches.
    const bool agree = std::all_of(sums.begin(), sums.end(), [&](const auto& s) { return s.second == now; });
    if (!was || (renewing() && agree)) {
        stored.store(name, now);
        ADD_FAILURE() << name << ": " << (was ? "renewed" : "no stored checksum: wrote") << " " << hex8(now)
                      << " in " << path << "; commit it only if the change is meant";
        return;
    }
    // A missing value has returned above, so was is not null from here on.
    for (const auto& [backend, sum] : sums)
        EXPECT_EQ(hex8(sum), hex8(*was)) << name << " on " << backend << " differs from the checksum stored in " << path
                                         << " (what the driver draws, answers or writes to ports changed; "
                                            "GMDRV_RENEW_GOLDEN=1 renews it when the change is meant)";
}

}  // namespace testing_support
