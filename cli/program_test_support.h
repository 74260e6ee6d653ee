#pragma once

// Runs the built lumicel-cli in a directory and captures what it wrote, for
// the tests that drive the whole program.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lumicel::cli::testsupport {

namespace fs = std::filesystem;

struct Outcome {
    std::string out;
    std::string err;
    int code = -1;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the program's standard output goes: a file that is read back, a
// device that is always full, or nowhere (the descriptor is closed).
enum class StandardOutput { Captured, FullDevice, Closed };

using Environment = std::vector<std::pair<std::string, std::string>>;

// fork and exec rather than a shell, so arguments reach the program unchanged.
inline Outcome runProgram(const fs::path& directory, const std::vector<std::string>& args,
                   StandardOutput standardOutput = StandardOutput::Captured, const Environment& environment = {}) {
    const fs::path outPath = directory / ".stdout";
    const fs::path errPath = directory / ".stderr";
    std::vector<char*> argv;
    std::string program = LUMICEL_CLI_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> words = args;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || chdir(directory.c_str()) != 0) _exit(127);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        dup2(err, STDERR_FILENO);
        if (standardOutput == StandardOutput::Closed) {
            close(STDOUT_FILENO);
        } else {
            const int out = standardOutput == StandardOutput::FullDevice
                                ? open("/dev/full", O_WRONLY)
                                : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) _exit(127);
            dup2(out, STDOUT_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run;
    if (standardOutput == StandardOutput::Captured) run.out = readFile(outPath);
    run.err = readFile(errPath);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace lumicel::cli::testsupport
