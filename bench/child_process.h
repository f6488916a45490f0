#pragma once
// A command run as a whole process: its wall time and its peak memory.
#include <string>
#include <vector>

struct ChildRun {
    double wallMs = 0;
    double peakMb = 0; // the child's own maximum resident set
    int exitCode = -1;
    std::string output; // what it wrote on standard output
};

// Runs `argv` with `extraEnv` ("NAME=value") added to the environment; its
// standard output is kept, its error output dropped.
ChildRun runChild(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv = {});
