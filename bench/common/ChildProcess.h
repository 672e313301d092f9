#pragma once
// Runs one benchmark step as a child process of its own, so that its peak
// resident size (from wait4) belongs to that step alone.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

struct ChildOutcome {
    bool started = false;
    bool succeeded = false;  // exited normally with code 0
    double seconds = 0;      // wall time from spawn to exit
    long peakKb = 0;         // ru_maxrss of the child
    std::string output;      // its standard output
};

inline ChildOutcome runChild(const std::vector<std::string>& args) {
    ChildOutcome outcome;
    int pipeFd[2];
    if (args.empty() || ::pipe(pipeFd) != 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return outcome;
    }
    outcome.started = true;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) outcome.output.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int wstatus = 0;
    struct rusage usage {};
    ::wait4(pid, &wstatus, 0, &usage);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    outcome.peakKb = usage.ru_maxrss;
    outcome.succeeded = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    return outcome;
}

// Steps of one comparison run in turns, run after run, so that each meets the
// machine in the state the others meet it in (a shared machine drifts within
// seconds). Before every run of a step its output files are removed and dirty
// pages flushed, outside the timing: no run pays for the writeback or the
// truncation of an earlier run's files.
struct TimedStep {
    std::vector<std::string> command;
    std::vector<std::string> outputs;  // removed before each run
};

struct StepRuns {
    bool ok = true;                    // every run exited with 0
    double best = -1;                  // best wall time, seconds
    long peakKb = 0;                   // largest peak resident size of the runs
    std::vector<std::string> outputs;  // standard output of each run
};

inline std::vector<StepRuns> runInTurns(const std::vector<TimedStep>& steps, int runs) {
    std::vector<StepRuns> result(steps.size());
    const auto removeOutputs = [](const TimedStep& step) {
        for (const std::string& path : step.outputs) ::unlink(path.c_str());
    };
    for (int run = 0; run < runs; ++run) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            StepRuns& r = result[s];
            if (!r.ok) continue;
            removeOutputs(steps[s]);
            ::sync();
            const ChildOutcome c = runChild(steps[s].command);
            if (!c.succeeded) {
                r.ok = false;
                r.outputs.push_back(c.output);
                continue;
            }
            if (r.best < 0 || c.seconds < r.best) r.best = c.seconds;
            if (c.peakKb > r.peakKb) r.peakKb = c.peakKb;
            r.outputs.push_back(c.output);
        }
    }
    return result;
}
