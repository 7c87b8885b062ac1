#pragma once
// glyphsmith-cli run as a user runs it, from a shell, with what it printed kept. Only
// the command-line tests define GLYPHSMITH_CLI_PATH, the program they run.
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/test_support.h"

namespace testsupport {

// `s` quoted for the shell.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct CliResult {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out, err;
};

// glyphsmith-cli with `args`; its standard output and error go through files in
// `scratch`, or the output where `stdoutTo` says (a path such as /dev/full).
inline CliResult runCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                        const std::string& stdoutTo = {}) {
    std::string command;
#ifdef GLYPHSMITH_CLI_PATH
    command = shellQuote(GLYPHSMITH_CLI_PATH);
#endif
    for (const auto& a : args) command += " " + shellQuote(a);
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    std::filesystem::remove(out);
    command += " >" + shellQuote(stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" + shellQuote(err.string());
    const int raw = std::system(command.c_str());
    const auto text = [](const std::filesystem::path& p) {
        const auto bytes = std::filesystem::exists(p) ? readFile(p) : std::vector<uint8_t>{};
        return std::string(bytes.begin(), bytes.end());
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(out), text(err)};
}

}  // namespace testsupport
