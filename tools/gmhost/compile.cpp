#include "compile.h"

#include "host/call_list.h"
#include "host/files.h"
#include "host/runner.h"
#include "host/script.h"

namespace gmhost {

namespace {

const char kUsage[] =
    "usage: gmhost compile SCRIPT OUT\n"
    "\n"
    "Writes the call list of SCRIPT to OUT, for gmrun, the DOS program that\n"
    "loads GMDRV.EXE as a drawing application does and plays the calls on a\n"
    "real DOS:  GMRUN GMDRV.EXE OUT [/V WINDOW.BIN] [/W WORKBUF.BIN]\n"
    "The script is first run on the native build; a script that fails there\n"
    "is not compiled. docs/dosbox.md tells more.\n"
    "\n"
    "Exit status: 0 written; 2 a bad script line or command line; 1 any other\n"
    "failure.\n";

}  // namespace

int compileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return host::kExitOk;
    }
    if (args.size() != 2 || args[0].starts_with("-") || args[1].starts_with("-")) {
        err << "gmhost: compile takes a SCRIPT and an OUT file\n" << kUsage;
        return host::kExitBadScript;
    }
    if (host::sameFile(host::fileKey(args[0]), host::fileKey(args[1]))) {
        err << "gmhost: compile: " << args[1] << " is the script; give the call list another name\n";
        return host::kExitBadScript;
    }
    try {
        const std::string text = host::readFile(args[0]);
        // The run checks what the parser alone does not (the directives'
        // places, the host's limits) with the messages of gmhost run.
        host::RunOptions quiet;
        quiet.quiet = true;
        host::RunResult run = host::runScriptText(text, quiet, args[0]);
        if (run.status != host::kExitOk) {
            err << run.err;
            return run.status;
        }
        host::writeFile(args[1], host::compileCallList(args[0], text));
        return host::kExitOk;
    } catch (const host::FileError& e) {
        err << "gmhost: " << e.what() << '\n';
        return host::kExitBadScript;
    } catch (const host::ScriptError& e) {
        err << e.what() << '\n';
        return host::kExitBadScript;
    }
}

}  // namespace gmhost
