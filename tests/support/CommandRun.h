// Runs one of our command-line programs in a test, with its output and
// errors together and its exit code.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tamblox {

struct CommandRun {
    int code = -1;
    std::string output;
};

// Runs one of our command-line programs with its output and errors.
inline CommandRun RunCommand(const std::string& program, const std::string& arguments)
{
    CommandRun run;
    FILE* pipe = ::popen(("'" + program + "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace tamblox
