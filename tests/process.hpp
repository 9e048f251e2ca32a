// A child process of the program under test, talking to it through pipes.
// Test-only helper: POSIX posix_spawn, poll, and nothing else.
#ifndef FAKTORIALIS_TESTS_PROCESS_HPP
#define FAKTORIALIS_TESTS_PROCESS_HPP

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_process {

/// Where the child's standard output goes.
enum class Output { PIPE, DEV_FULL, CLOSED };
/// Where the child's standard input comes from: a pipe, nothing (closed), a
/// directory, which opens but fails every read with EISDIR, or /dev/null open
/// for writing only, which fails every read with EBADF.
enum class Input { PIPE, CLOSED, DIRECTORY, WRITE_ONLY };
/// What the child does on a write to a pipe nobody reads: die of the signal
/// (the default), or see the write fail with EPIPE, as when a parent process
/// leaves SIGPIPE ignored.
enum class Sigpipe { DEFAULT, IGNORED };

/// What a finished child left behind.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;        // exit status, or 128 + signal number
    long peakKiB = 0;       // largest resident set, as wait4 reports it
    std::size_t taken = 0;  // bytes of input the pipe took before the child
                            // closed it or exited (read, or still in the pipe)
};

/// Produces the child's input a piece at a time: appends the next piece to
/// its argument, and appends nothing once the input is complete.
using Source = std::function<void(std::string&)>;

/// A Source of `head`, then `size` bytes of `filler` repeated (the last copy
/// cut short), then `tail`, made as it goes in pieces of 64 KiB or so: an
/// input of any length in little memory. `filler` is not empty.
inline Source madeInput(const std::string& head,
                        const std::string& filler,
                        std::size_t size,
                        const std::string& tail)
{
    std::string block;
    while (block.size() < (std::size_t{1} << 16)) {
        block += filler;
    }
    std::size_t sent = 0;
    bool headSent = false;
    bool tailSent = false;
    return [=](std::string& piece) mutable {
        if (!headSent) {
            piece += head;
            headSent = true;
        }
        if (sent < size) {
            const std::size_t n = std::min(block.size(), size - sent);
            piece.append(block, 0, n);
            sent += n;
        } else if (!tailSent) {
            piece += tail;
            tailSent = true;
        }
    };
}

/// The program under test: $FAKTORIALIS_PROGRAM if set, else `fallback`.
inline std::string programPath(const char* fallback)
{
    const char* env = std::getenv("FAKTORIALIS_PROGRAM");
    return env != nullptr && *env != '\0' ? env : fallback;
}

class Child {
public:
    /// Starts `path` with the arguments `args`.
    explicit Child(const std::string& path,
                   Output output = Output::PIPE,
                   Input input = Input::PIPE,
                   Sigpipe sigpipe = Sigpipe::DEFAULT,
                   const std::vector<std::string>& args = {})
    {
        // Writes to a child that has exited must fail with EPIPE, not kill us.
        std::signal(SIGPIPE, SIG_IGN);
        std::array<int, 2> in{}, out{}, err{};
        if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
            pipe2(err.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        // posix_spawn rather than fork: copying the page tables of a large
        // (or sanitized) test process would cost more than the child's run.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input == Input::PIPE) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        } else if (input == Input::DIRECTORY) {
            posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY, 0);
        } else if (input == Input::WRITE_ONLY) {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 0);
        }
        if (output == Output::PIPE) {
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        } else if (output == Output::DEV_FULL) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 1);
        }
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        if (sigpipe == Sigpipe::DEFAULT) {
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        }
        std::vector<std::string> words{path};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv(words.size() + 1, nullptr);
        std::transform(words.begin(), words.end(), argv.begin(), [](std::string& word) {
            return word.data();
        });
        const int failed =
            posix_spawn(&_pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            throw std::runtime_error("posix_spawn " + path + " failed");
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        _in = in[1];
        _out = out[0];
        _err = err[0];
        fcntl(_in, F_SETFL, O_NONBLOCK);
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ~Child()
    {
        closeFd(_in);
        closeFd(_out);
        closeFd(_err);
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

    /// Reads standard output until it holds `count` bytes, it ends, or
    /// `timeoutMs` pass without news; returns what was read so far.
    std::string readOutput(std::size_t count, int timeoutMs)
    {
        while (_outcome.out.size() < count && _out >= 0) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) {
                break;
            }
            drain(_out, _outcome.out);
        }
        return _outcome.out;
    }

    /// Stops reading the child's standard output, so that its next write
    /// there finds a pipe without a reader.
    void closeOutput() { closeFd(_out); }

    /// Sends `input` (as much as the child takes), closes its standard input,
    /// collects both outputs to their end and waits for the exit.
    Outcome finish(const std::string& input)
    {
        bool given = false;
        return finish([&](std::string& piece) {
            if (!given) {
                piece += input;
                given = true;
            }
        });
    }

    /// As finish(input), with the input produced piece by piece by `source`,
    /// so that a large input needn't be held in memory.
    Outcome finish(const Source& source)
    {
        std::string input;
        std::size_t sent = 0;
        while (_out >= 0 || _err >= 0) {
            if (_in >= 0 && sent == input.size()) {
                input.clear();
                sent = 0;
                source(input);
                if (input.empty()) {
                    closeFd(_in);
                }
            }
            std::array<pollfd, 3> fds{{{_in, POLLOUT, 0}, {_out, POLLIN, 0}, {_err, POLLIN, 0}}};
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                throw std::runtime_error("poll failed");
            }
            if (fds[0].revents != 0) {
                const ssize_t n = write(_in, &input[sent], input.size() - sent);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    _outcome.taken += static_cast<std::size_t>(n);
                } else if (errno != EAGAIN) {
                    closeFd(_in);  // the child stopped reading
                }
            }
            if (fds[1].revents != 0) {
                drain(_out, _outcome.out);
            }
            if (fds[2].revents != 0) {
                drain(_err, _outcome.err);
            }
        }
        closeFd(_in);
        int status = 0;
        rusage usage{};
        wait4(_pid, &status, 0, &usage);
        _pid = -1;
        _outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        _outcome.peakKiB = usage.ru_maxrss;
        return _outcome;
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

    static void drain(int& fd, std::string& into)
    {
        std::array<char, 65536> buf{};
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n > 0) {
            into.append(buf.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            closeFd(fd);
        }
    }

    pid_t _pid = -1;
    int _in = -1, _out = -1, _err = -1;
    Outcome _outcome;
};

/// Runs the program once on `input`, with the arguments `args`, and returns
/// what it left behind.
inline Outcome run(const std::string& path,
                   const std::string& input,
                   Output output = Output::PIPE,
                   Input in = Input::PIPE,
                   const std::vector<std::string>& args = {})
{
    return Child(path, output, in, Sigpipe::DEFAULT, args).finish(input);
}

}  // namespace testing_process

#endif
