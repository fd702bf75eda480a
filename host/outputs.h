// The output files of one run: checked and created before the first call,
// written as the run goes, put in place after a run that succeeded and
// removed after one that did not.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/runner.h"

namespace host {

// An output refused before the first call (exit status 2); what() is the
// whole message.
class OutputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frames of --frames: written as they come into a temporary directory
// inside the target one; commit() removes the frames of an earlier run and
// puts the new ones in place, named with as many digits as the last number
// needs (four at least), frames.txt last.
class FrameFiles {
public:
    // Makes dir when it is missing; throws FileError.
    explicit FrameFiles(std::string dir);
    ~FrameFiles();
    FrameFiles(const FrameFiles&) = delete;
    FrameFiles& operator=(const FrameFiles&) = delete;

    void add(std::string_view png, unsigned line, std::string_view entry);
    void commit();

    // frame-0001.png, frame-12345.png; frames.txt.
    static bool isFrameName(std::string_view name);

private:
    [[noreturn]] void fail(const std::string& why) const;

    std::string dir_;
    std::string temp_;                // the directory the frames wait in
    std::vector<std::string> made_;   // the directories this made, innermost first
    std::FILE* index_ = nullptr;      // "LINE ENTRY" per frame
    unsigned count_ = 0;
    bool committed_ = false;
};

struct RunFiles {
    std::unique_ptr<OutputFile> png, pbm, vram, workbuf, trace;
    std::vector<std::unique_ptr<OutputFile>> frameOutputs;  // one per RunOptions::frameOutputs
    std::unique_ptr<FrameFiles> frames;
};

// Checks the outputs against the script, each other and the frames' files,
// then creates them ("-" going to standardOutput); throws OutputRefused.
RunFiles openOutputs(const RunOptions& options, const FileKey& script, std::ostream& standardOutput);

}  // namespace host
