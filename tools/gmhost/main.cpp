// gmhost: the command-line host that runs call scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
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
// inside the picture; unless it is the script, which the run then refuses
// to overwrite.
void takeStandardOutputPaths(gmhost::Command& command) {
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) != 0 || !(S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode))) return;
    const host::FileKey script =
        command.script == host::kStandardStream ? host::fileKey(STDIN_FILENO) : host::fileKey(command.script);
    host::OutputPaths& o = command.options.outputs;
    for (std::string* path : {&o.png, &o.pbm, &o.vram, &o.workbuf, &o.trace, &command.gif}) {
        struct stat file {};
        if (!path->empty() && *path != host::kStandardStream && stat(path->c_str(), &file) == 0 &&
            file.st_dev == out.st_dev && file.st_ino == out.st_ino && !host::sameFile(host::fileKey(*path), script)) {
            path->clear();
            path->append(host::kStandardStream);
        }
    }
}

// A file of bytes on standard output that is a terminal would fill it with
// noise: the option that asks for it, or "".
std::string binaryToTerminal(const gmhost::Command& command) {
    if (!isatty(STDOUT_FILENO)) return "";
    const host::OutputPaths& o = command.options.outputs;
    const std::pair<const char*, const std::string*> files[] = {
        {"--png", &o.png}, {"--pbm", &o.pbm}, {"--vram", &o.vram}, {"--workbuf", &o.workbuf}, {"--gif", &command.gif}};
    for (const auto& [flag, path] : files)
        if (*path == host::kStandardStream) return flag;
    return "";
}

// On a terminal, a long run (frames to write, or many calls) shows how far
// it is on standard error, on one line, the cursor left at its start so that
// a message overwrites it; the line is cleared at the end.
void showProgress(gmhost::Command& command) {
    if (!isatty(STDERR_FILENO)) return;
    const bool frames = !command.gif.empty() || !command.options.outputs.frames.empty();
    command.options.progress = [frames](std::size_t done, std::size_t total) {
        constexpr std::size_t kManyCalls = 2000;
        if (!frames && total < kManyCalls) return;
        const std::size_t step = total < 100 ? 1 : total / 100;
        if (done % step != 0 && done != total) return;
        std::cerr << "gmhost: " << done << " of " << total << " lines run\r" << std::flush;
        if (done == total) std::cerr << "\033[K" << std::flush;
    };
}

host::Interruption interruption;

// Ctrl-C (or a SIGTERM, SIGHUP) while a run holds its temporary files stops
// it before its next call, so that they are removed; otherwise, or a second
// time, the program ends at once.
extern "C" void onSignal(int signal) {
    if (interruption.holdingFiles && !interruption.signal) {
        interruption.signal = signal;
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Runs the script; with --gif, encodes each frame into the GIF as it comes.
int run(gmhost::Command& command) {
    command.options.interruption = &interruption;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onSignal);
    gmhost::GifWriter gif(command.gifDelay);
    if (!command.gif.empty())
        command.options.frameOutputs.push_back(
            {"--gif", command.gif, [&gif](const host::Frame& f, host::OutputFile& to) { gif.add(f.screen, to); },
             [&gif](host::OutputFile& to) { gif.finish(to); }});
    return host::runScriptFile(command.script, command.options, std::cout, std::cerr);
}

int cannotWriteStandardOutput(int error) {
    std::cerr << "gmhost: cannot write standard output" << (error ? std::string(": ") + std::strerror(error) : "")
              << '\n';
    return host::kExitFailed;
}

// Prints a text whole, or says why not (while errno still tells).
int print(const std::string& text) {
    errno = 0;
    if (std::cout << text << std::flush) return host::kExitOk;
    return cannotWriteStandardOutput(errno);
}

// A status of 0 stands only when everything reached standard output.
int checkStandardOutput(int status) {
    if (status != host::kExitOk) return status;
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return status;
    return cannotWriteStandardOutput(errno);
}

int dispatch(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "compile")
        return gmhost::compileCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                      std::cerr);
    gmhost::Command command = gmhost::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.kind) {
    case gmhost::Command::Kind::Help: return print(gmhost::toolUsage());
    case gmhost::Command::Kind::RunHelp: return print(gmhost::runUsage());
    case gmhost::Command::Kind::EntriesHelp: return print(gmhost::entriesUsage());
    case gmhost::Command::Kind::Version: return print(gmhost::versionText());
    case gmhost::Command::Kind::Entries:
        return print(command.markdown ? host::entryTableMarkdown() : host::entryReference(command.slots));
    case gmhost::Command::Kind::Bad:
        std::cerr << "gmhost: " << command.error << "\n"
                  << "see gmhost " << (command.helpFor.empty() ? "" : command.helpFor + " ") << "--help for the usage\n";
        return host::kExitBadScript;
    case gmhost::Command::Kind::Run: break;
    }
    if (const std::string flag = binaryToTerminal(command); !flag.empty()) {
        std::cerr << "gmhost: " << flag << " - would write the file's bytes to the terminal: redirect standard "
                  << "output (" << flag << " - > FILE, or | another program) or give a file name\n"
                  << "see gmhost run --help for the usage\n";
        return host::kExitBadScript;
    }
    takeStandardOutputPaths(command);
    showProgress(command);
    return run(command);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int status = checkStandardOutput(dispatch(argc, argv));
        if (const int signal = interruption.signal) {
            // Ended by it, as the shell expects.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::cerr << "gmhost: out of memory: close other programs or raise the limit on its memory (ulimit -v)\n";
        return host::kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << "gmhost: " << e.what() << '\n';
        return host::kExitFailed;
    } catch (...) {
        std::cerr << "gmhost: unknown failure\n";
        return host::kExitFailed;
    }
}
