#pragma once
// Runs a program with pipes on its standard streams, for tests that drive an executable.

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Environment changes for the child: a value sets the variable, nullopt removes it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env = {});
    ~ChildProcess(); // kills a child that is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void write(const std::string& text);
    void closeInput();
    // The next line of standard output, without its newline; nothing on end or timeout.
    std::optional<std::string> readLine(int timeoutMs);
    // Closes input, collects all output and returns the exit code (128 + signal when killed).
    int wait(int timeoutMs = 120000);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool pump(int timeoutMs); // reads what is there; false on timeout with nothing read

    pid_t pid_ = -1;
    int in_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    std::size_t outRead_ = 0; // how much of out_ readLine has handed back
};

struct RunResult {
    int code;
    std::string out, err;
};

RunResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env = {});
