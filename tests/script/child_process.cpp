/*
 * Starts a program with fork and execve and gathers its output and errors in two strings.
 * readLine() and wait() both go through pump(), which polls the two pipes together so that neither
 * fills up unread while the other is awaited. wait() comes last: it closes the input, reaps the
 * child and gives up its process id, after which the gathered text can still be read.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Removes the old entry before adding the new one, so a name never appears twice. The "=" in the
// comparison keeps a change to PATH from removing PATH_EXTRA.
std::vector<std::string> childEnvironment(const EnvChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& [name, value] : changes) {
        std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(name + "="); });
        if (value)
            env.push_back(name + "=" + *value);
    }
    return env;
}

// Builds the null-terminated array execve expects. It points into the strings, which must stay
// alive and unchanged while it is used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Setting -1 prevents a second close from hitting a reused number, and poll skips negative
// descriptors.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    // Built before fork: the child only calls async-signal-safe functions.
    std::vector<std::string> args = argv, envStrings = childEnvironment(env);
    std::vector<char*> argp = pointers(args), envp = pointers(envStrings);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    // dup2 clears the close-on-exec flag on the copies, so only descriptors 0, 1 and 2 of these
    // pipes pass to the program. If execve fails, the caller sees exit code 127.
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends had to be closed here first: while the parent held a writing end, reading
    // would never reach the end of the output.
    in_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    // A child that stops reading must fail the write, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeFd(in_);
    closeFd(outFd_);
    closeFd(errFd_);
}

void ChildProcess::write(const std::string& text) {
    std::size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Gives up quietly, for instance when the child has closed its input. The caller finds out
        // from readLine() or wait().
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void ChildProcess::closeInput() {
    closeFd(in_);
}

bool ChildProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready <= 0)
        return false;
    int* fdOf[2] = {&outFd_, &errFd_};
    std::string* sink[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        // A closed pipe may report only a hang-up, so that must lead to a read as well, whose 0
        // then closes the descriptor.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[4096];
        ssize_t n = ::read(*fdOf[i], buffer, sizeof buffer);
        if (n > 0)
            sink[i]->append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            closeFd(*fdOf[i]);
    }
    return true;
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Stored text is searched before the pipe is looked at, so lines received before the child
        // ended are still handed out. A last line without a newline stays in out() only.
        auto newline = out_.find('\n', outRead_);
        if (newline != std::string::npos) {
            std::string line = out_.substr(outRead_, newline - outRead_);
            outRead_ = newline + 1;
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (outFd_ < 0 || left <= 0 || !pump(static_cast<int>(left)))
            return std::nullopt;
    }
}

int ChildProcess::wait(int timeoutMs) {
    closeInput();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Output is drained before waitpid, because a child blocked on a full pipe would never exit.
    while (outFd_ >= 0 || errFd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || !pump(static_cast<int>(left))) {
            ::kill(pid_, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a process id that may since belong to another process.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env) {
    ChildProcess child(argv, env);
    int code = child.wait();
    return {code, child.out(), child.err()};
}
