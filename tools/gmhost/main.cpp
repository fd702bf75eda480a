// gmhost: the command-line host that runs call scripts.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "host/runner.h"

int main(int argc, char** argv) {
    try {
        const gmhost::Command command =
            gmhost::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (command.kind) {
        case gmhost::Command::Kind::Help: std::cout << gmhost::toolUsage(); return host::kExitOk;
        case gmhost::Command::Kind::RunHelp: std::cout << gmhost::runUsage(); return host::kExitOk;
        case gmhost::Command::Kind::Bad:
            std::cerr << "gmhost: " << command.error << "\n"
                      << "see gmhost run --help for the usage\n";
            return host::kExitBadScript;
        case gmhost::Command::Kind::Run: break;
        }
        return host::runScriptFile(command.script, command.options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "gmhost: " << e.what() << '\n';
        return host::kExitFailed;
    } catch (...) {
        std::cerr << "gmhost: unknown failure\n";
        return host::kExitFailed;
    }
}
