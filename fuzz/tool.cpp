// gmfuzz: the fuzz inputs outside libFuzzer.
//   gmfuzz seeds DIR SCRIPT...   writes each call script as an input DIR/NAME
//   gmfuzz show FILE...          prints each input's program
//   gmfuzz replay [--backend native|dos|diff] FILE...
//                                runs each input as the fuzz target of that
//                                mode does (diff when not given)
//   gmfuzz profile FILE          runs an input on the DOS image and prints
//                                the instructions each step took
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/program.h"
#include "fuzz/replay.h"
#include "host/script.h"

namespace {

namespace fs = std::filesystem;

// Turns call scripts into fuzz inputs, and prints, runs or measures inputs already made. main()
// picks the command by its first argument and hands it the rest; what the command returns is the
// exit status: 0 for success, 1 when a program stopped with an error or a difference, 2 when the
// command could not do its work. Scripts are encoded to bytes on the way out, while the other
// commands read a file whole, decode it and pass the program on to be described or run.
constexpr const char* kUsage =
    "usage: gmfuzz seeds DIR SCRIPT...\n"
    "       gmfuzz show FILE...\n"
    "       gmfuzz replay [--backend native|dos|diff] FILE...\n"
    "       gmfuzz profile FILE\n";

// Replaces what bytes held; an empty file gives an empty string and true. On false the message is
// already printed, so callers just return 2.
bool slurp(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "gmfuzz: cannot read " << path << "\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// A view into s, not a copy: s must outlive the span and stay unchanged meanwhile.
std::span<const fuzz::u8> asBytes(const std::string& s) {
    return {reinterpret_cast<const fuzz::u8*>(s.data()), s.size()};
}

// Stops at the first script that cannot be read or parsed; inputs written before it stay in the
// directory.
int seeds(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    fs::create_directories(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string text;
        if (!slurp(args[i], text)) return 2;
        try {
            const std::vector<fuzz::u8> bytes = fuzz::encode(fuzz::fromScript(text, args[i]));
            // Directory and last extension are dropped: a/box.txt becomes DIR/box. Scripts
            // therefore need distinct stems, since b/box.txt would overwrite that same file.
            const fs::path out = fs::path(args[0]) / fs::path(args[i]).stem();
            std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       std::streamsize(bytes.size()));
        } catch (const host::ScriptError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

int show(const std::vector<std::string>& args) {
    for (const std::string& path : args) {
        std::string bytes;
        if (!slurp(path, bytes)) return 2;
        std::cout << "# " << path << "\n" << fuzz::describe(fuzz::decode(asBytes(bytes)));
    }
    return 0;
}

// Takes args by value because the option pair is erased, leaving only file names. The option
// counts only in first place. A finding sets status 1 and the loop goes on, but an unreadable file
// ends the run.
int replay(std::vector<std::string> args) {
    std::string mode = "diff";
    if (args.size() >= 2 && args[0] == "--backend") {
        mode = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (mode != "native" && mode != "dos" && mode != "diff") {
        std::cerr << "gmfuzz: --backend takes native, dos or diff, not " << mode << "\n";
        return 2;
    }
    try {
        std::unique_ptr<fuzz::HostPool> a, b;
        // The mode check above ensures that at least one pool exists, which the choice between *a
        // and *b below relies on. Both serve all the files, so hosts already loaded can be reused.
        if (mode != "dos") a = std::make_unique<fuzz::HostPool>("native", mode == "diff");
        if (mode != "native") b = std::make_unique<fuzz::HostPool>("dos", mode == "diff");
        int status = 0;
        for (const std::string& path : args) {
            std::string bytes;
            if (!slurp(path, bytes)) return 2;
            const fuzz::Program p = fuzz::decode(asBytes(bytes));
            const fuzz::Outcome o = a && b ? fuzz::runDiff(*a, *b, p) : fuzz::runProgram(a ? *a : *b, p);
            if (o.ok()) {
                std::cout << path << ": ok (" << p.steps.size() << " steps)\n";
            } else {
                std::cout << path << ": step " << o.step + 1 << ": " << o.error << "\n";
                status = 1;
            }
        }
        std::cout << (a ? a->calls : 0) + (b ? b->calls : 0) << " entry calls\n";
        return status;
    } catch (const std::exception& e) {
        std::cerr << "gmfuzz: " << e.what() << "\n";
        return 2;
    }
}

int profile(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    std::string bytes;
    if (!slurp(args[0], bytes)) return 2;
    try {
        fuzz::HostPool pool("dos");
        const fuzz::Program p = fuzz::decode(asBytes(bytes));
        // Lines starting with @ are dropped so that the rest can be indexed by step: from "@x",
        // "A", "B", step 0 gets A and step 1 gets B.
        const std::vector<std::string> lines = [&] {
            std::vector<std::string> v;
            std::istringstream in(fuzz::describe(p));
            for (std::string line; std::getline(in, line);)
                if (line.empty() || line[0] != '@') v.push_back(line);
            return v;
        }();
        std::uint64_t before = 0;
        const fuzz::Outcome o = fuzz::runProgram(pool, p, [&](std::size_t step, host::Host& h, bool done) {
            // The observer is where the host first comes within reach here, so counting is
            // switched on before the first reading is taken.
            h.backend().setCountingInstructions(true);
            if (!done) {
                before = h.backend().instructionsExecuted();
                return;
            }
            // The cost is the difference of two readings: 1200 before and 1530 after print as 330.
            std::printf("%10llu  %s\n", static_cast<unsigned long long>(h.backend().instructionsExecuted() - before),
                        step < lines.size() ? lines[step].c_str() : "");
        });
        if (!o.ok()) std::cout << "step " << o.step + 1 << ": " << o.error << "\n";
        return o.ok() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "gmfuzz: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    // Empty when only the command was given; each command deals with that itself.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "seeds") return seeds(args);
    if (command == "show") return show(args);
    if (command == "replay") return replay(args);
    if (command == "profile") return profile(args);
    std::cerr << "gmfuzz: no command " << command << "\n" << kUsage;
    return 2;
}
