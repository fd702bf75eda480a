#include "command_line.h"

#include <array>

namespace gmhost {

namespace {

Command bad(std::string what) {
    Command c;
    c.error = std::move(what);
    return c;
}

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

struct FileOption {
    const char* flag;
    std::string host::OutputPaths::*path;
};

constexpr std::array<FileOption, 5> kFileOptions = {{
    {"--png", &host::OutputPaths::png},
    {"--pbm", &host::OutputPaths::pbm},
    {"--vram", &host::OutputPaths::vram},
    {"--workbuf", &host::OutputPaths::workbuf},
    {"--trace", &host::OutputPaths::trace},
}};

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return bad("no command given");
    if (isHelp(args[0])) return Command{Command::Kind::Help, {}, {}, {}};
    if (args[0] != "run") return bad("unknown command '" + args[0] + "'; the command is run");

    Command c{Command::Kind::Run, {}, {}, {}};
    bool backendGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (isHelp(a)) return Command{Command::Kind::RunHelp, {}, {}, {}};
        if (!a.starts_with("-")) {
            if (!c.script.empty())
                return bad("more than one script given ('" + c.script + "' and '" + a + "')");
            c.script = a;
            continue;
        }
        if (i + 1 == args.size()) return bad(a + " needs a value");
        const std::string& value = args[++i];
        if (a == "--backend") {
            if (backendGiven) return bad("--backend given twice");
            backendGiven = true;
            if (value == "native")
                c.options.backend = host::BackendChoice::Native;
            else if (value == "dos")
                c.options.backend = host::BackendChoice::Dos;
            else
                return bad("--backend is native or dos, not '" + value + "'");
            continue;
        }
        const FileOption* option = nullptr;
        for (const FileOption& o : kFileOptions)
            if (a == o.flag) option = &o;
        if (!option) return bad("unknown option '" + a + "'");
        std::string& path = c.options.outputs.*(option->path);
        if (!path.empty()) return bad(a + " given twice");
        if (value.empty()) return bad(a + " needs a file name");
        path = value;
    }
    if (c.script.empty()) return bad("run needs a SCRIPT");
    return c;
}

std::string toolUsage() {
    return "gmhost: runs call scripts against the gmdrv display driver\n"
           "\n"
           "usage:\n"
           "  gmhost run SCRIPT [options]   run a call script (see gmhost run --help)\n"
           "  gmhost --help                 show this text\n";
}

std::string runUsage() {
    return "usage: gmhost run SCRIPT [--png FILE] [--pbm FILE] [--vram FILE] [--workbuf FILE]\n"
           "                         [--trace FILE] [--backend native|dos]\n"
           "\n"
           "Loads the driver and runs SCRIPT, one call per line. Result lines go to\n"
           "standard output; text the driver prints through DOS and messages go to\n"
           "standard error. The files are written after the last call, and only when\n"
           "the whole script ran.\n"
           "\n"
           "  --png FILE       the screen (720x696, lit pixels black on white) as PNG\n"
           "  --pbm FILE       the screen as binary PBM (P4)\n"
           "  --vram FILE      all 128 KB of display memory, bank 0 then bank 1\n"
           "  --workbuf FILE   the 16384 bytes of the WorkBuffer (fails without one)\n"
           "  --trace FILE     port writes (out PPP VV) and DOS/BIOS services\n"
           "                   (int NN FF) from the load on, one per line\n"
           "  --backend B      native (the default) or dos (the DOS image)\n"
           "\n"
           "Exit status: 0 the whole script ran; 2 a bad script line or command line;\n"
           "1 any other failure.\n";
}

}  // namespace gmhost
