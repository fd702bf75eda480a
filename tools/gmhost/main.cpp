// gmhost: the command-line host that runs call scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "compile.h"
#include "gif.h"
#include "host/entries.h"
#include "host/files.h"
#include "host/runner.h"

namespace {

// A path that names the file or pipe standard output already goes to
// (/dev/stdout, /dev/fd/1, or the file it is redirected to) is treated as
// "-", so that the result lines move to standard error and do not end up
// inside the picture.
void takeStandardOutputPaths(gmhost::Command& command) {
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) != 0 || !(S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode))) return;
    host::OutputPaths& o = command.options.outputs;
    for (std::string* path : {&o.png, &o.pbm, &o.vram, &o.workbuf, &o.trace, &command.gif}) {
        struct stat file {};
        if (!path->empty() && *path != host::kStandardStream && stat(path->c_str(), &file) == 0 &&
            file.st_dev == out.st_dev && file.st_ino == out.st_ino) {
            path->clear();
            path->append(host::kStandardStream);
        }
    }
    for (auto& [option, path] : command.options.laterOutputs)
        if (option == "--gif") path = command.gif;
}

// Runs the script; with --gif, records every frame and writes the GIF after
// a run that succeeded.
int run(gmhost::Command& command) {
    gmhost::GifRecorder gif;
    if (!command.gif.empty()) command.options.onFrame = [&gif](const host::Frame& f) { gif.add(f.screen); };
    const int status = host::runScriptFile(command.script, command.options, std::cout, std::cerr);
    if (status != host::kExitOk || command.gif.empty()) return status;
    const std::string bytes = gif.finish();
    if (command.gif == host::kStandardStream)
        std::cout.write(bytes.data(), std::streamsize(bytes.size())).flush();
    else
        host::writeFile(command.gif, bytes);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc > 1 && std::string(argv[1]) == "compile")
            return gmhost::compileCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                          std::cerr);
        gmhost::Command command = gmhost::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (command.kind) {
        case gmhost::Command::Kind::Help: std::cout << gmhost::toolUsage(); return host::kExitOk;
        case gmhost::Command::Kind::RunHelp: std::cout << gmhost::runUsage(); return host::kExitOk;
        case gmhost::Command::Kind::EntriesHelp: std::cout << gmhost::entriesUsage(); return host::kExitOk;
        case gmhost::Command::Kind::Version: std::cout << gmhost::versionText(); return host::kExitOk;
        case gmhost::Command::Kind::Entries:
            std::cout << (command.markdown ? host::entryTableMarkdown() : host::entryReference(command.slots));
            return host::kExitOk;
        case gmhost::Command::Kind::Bad:
            std::cerr << "gmhost: " << command.error << "\n"
                      << "see gmhost --help for the usage\n";
            return host::kExitBadScript;
        case gmhost::Command::Kind::Run: break;
        }
        takeStandardOutputPaths(command);
        return run(command);
    } catch (const std::exception& e) {
        std::cerr << "gmhost: " << e.what() << '\n';
        return host::kExitFailed;
    } catch (...) {
        std::cerr << "gmhost: unknown failure\n";
        return host::kExitFailed;
    }
}
