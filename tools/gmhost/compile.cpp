/*
 * Compiles a call script into the call list that gmrun plays. The words are checked first, then
 * the output file is set up, the script is read whole and run once on the default back end, and
 * only a script that ran to a good status is compiled and written. Errors go to err as messages,
 * and the return value is the exit status.
 */
#include "compile.h"

#include <unistd.h>

#include <iostream>
#include <iterator>
#include <memory>

#include "host/call_list.h"
#include "host/files.h"
#include "host/runner.h"
#include "host/script.h"

namespace gmhost {

namespace {

const char kUsage[] =
    "usage: gmhost compile SCRIPT OUT\n"
    "\n"
    "Writes the call list of SCRIPT (- reads it from standard input) to OUT\n"
    "(- writes it to standard output), for gmrun, the DOS program that\n"
    "loads GMDRV.EXE as a drawing application does and plays the calls on a\n"
    "real DOS:  GMRUN GMDRV.EXE OUT [/V WINDOW.BIN] [/W WORKBUF.BIN]\n"
    "The script is first run on the native build; a script that fails there\n"
    "is not compiled. docs/dosbox.md tells more.\n"
    "\n"
    "Exit status: 0 written; 2 a bad script line or command line; 1 any other\n"
    "failure.\n";

}  // namespace

int compileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help counts only as the single word; next to another word it is refused as an option below.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return host::kExitOk;
    }
    // "-" alone stands for a standard stream, so it is not an option.
    const auto option = [](const std::string& a) { return a.starts_with("-") && a != "-"; };
    if (args.size() != 2 || option(args[0]) || option(args[1])) {
        err << "gmhost: compile takes a SCRIPT and an OUT file (- for standard input and output)\n"
            << "see gmhost compile --help for the usage\n";
        return host::kExitBadScript;
    }
    const bool fromInput = args[0] == "-", toOutput = args[1] == "-";
    if (toOutput && isatty(STDOUT_FILENO)) {
        err << "gmhost: compile: - would write the call list's bytes to the terminal: redirect standard output "
               "(gmhost compile SCRIPT - > OUT) or give a file name\n";
        return host::kExitBadScript;
    }
    // Writing the list would replace the script it was made from. The test is needed only when
    // both are named files.
    if (!fromInput && !toOutput && host::sameFile(host::fileKey(args[0]), host::fileKey(args[1]))) {
        err << "gmhost: compile: " << args[1] << " is the script; give the call list another name\n";
        return host::kExitBadScript;
    }
    try {
        // A path where no file can be made is found before the run.
        std::unique_ptr<host::OutputFile> file;
        if (!toOutput) file = std::make_unique<host::OutputFile>("", args[1]);
        const std::string name = fromInput ? "<stdin>" : args[0];
        // Read once and kept, because the text is used twice, by the run and by the compiler, and
        // standard input cannot be read again.
        const std::string text =
            fromInput ? std::string(std::istreambuf_iterator<char>(std::cin), {}) : host::readFile(args[0]);
        // The run checks what the parser alone does not (the directives'
        // places, the host's limits) with the messages of gmhost run.
        host::RunOptions quiet;
        quiet.quiet = true;
        host::RunResult run = host::runScriptText(text, quiet, name);
        // The run's own status is passed on, so a bad script line and another failure stay
        // distinct.
        if (run.status != host::kExitOk) {
            err << run.err;
            return run.status;
        }
        const std::string list = host::compileCallList(name, text);
        if (toOutput) {
            // Written by length, not as a C string, as the list is bytes and may hold zeros.
            out.write(list.data(), std::streamsize(list.size()));
            return host::kExitOk;
        }
        // A try of its own, because the same exception means something else here: the script was
        // good and the write failed, so the status is kExitFailed. In the outer handler a
        // FileError comes from a path that cannot be read or made, which counts as a bad command
        // line.
        try {
            file->write(list);
            file->commit();
        } catch (const host::FileError& e) {
            err << "gmhost: " << e.what() << '\n';
            return host::kExitFailed;
        }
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
