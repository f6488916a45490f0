/*
 * Runs a command to its end and returns its standard output, wall time, exit code and peak memory.
 * Where possible the command runs under a small timing program that writes the peak to a temporary
 * file; otherwise the kernel's usage figures for the child stand in. The parent drains a pipe
 * until it closes, and only then collects the child's status.
 */
#include "child_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A child started from this process starts with this process's memory, and the
// kernel counts that into the child's peak. /usr/bin/time is small: the peak of
// the command it starts is the command's own.
const char *const kTime = "/usr/bin/time";

} // namespace

ChildRun runChild(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv)
{
    ChildRun run;
    char peakFile[] = "/tmp/rostela_bench_peak_XXXXXX";
    const int peakFd = mkstemp(peakFile);
    const bool timed = peakFd >= 0 && access(kTime, X_OK) == 0;
    if (peakFd >= 0)
        close(peakFd);

    std::vector<std::string> command;
    if (timed)
        command = {kTime, "-f", "%M", "-o", peakFile};
    // From here command must not change: args holds pointers into its strings.
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<char *> args;
    for (const std::string &a : command)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // The extra settings come first because getenv returns the first match, so they override
    // inherited ones of the same name.
    std::vector<std::string> envText(extraEnv);
    for (char **e = environ; *e; ++e)
        envText.emplace_back(*e);
    std::vector<char *> env;
    for (const std::string &e : envText)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Its notices would break up the table; a failure shows in the exit code.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Actions run in the order added, so standard output already holds the write end when both
    // originals close.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this write end open, the read loop would never see end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        unlink(peakFile);
        return run;
    }
    char buffer[4096];
    ssize_t got;
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
    // would never exit.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit status and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    double kilobytes = double(usage.ru_maxrss); // an upper bound without /usr/bin/time
    if (timed) {
        if (FILE *f = std::fopen(peakFile, "r")) {
            double measured = 0;
            // After a failing command GNU time writes a message first, so no number is read and
            // the kernel's figure stays.
            if (std::fscanf(f, "%lf", &measured) == 1)
                kilobytes = measured;
            std::fclose(f);
        }
    }
    unlink(peakFile);
    // Linux counts in kilobytes: 51200 gives 50.
    run.peakMb = kilobytes / 1024.0;
    return run;
}
