/*
 * Forks a child that ignores SIGXFSZ and caps its file size at limit, runs the work there and
 * sends the work's string back to the parent through a pipe.
 */
#include "support/FileSizeLimit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string RunWithFileSizeLimit(long limit, const std::function<std::string()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "<child failed>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        const std::string result = work();
        const bool sent =
            ::write(pipe[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string result;
    char buf[4096];
    // Reading ends at end of file, once the child exits and its write end closes; a failed fork
    // skips the loop.
    for (ssize_t n; child > 0 && (n = ::read(pipe[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    // A short write in the child exits with 1, so it too yields the failure marker rather than a
    // partial result.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return result;
}
