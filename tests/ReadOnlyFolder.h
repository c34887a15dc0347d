#pragma once
// Runs code in a child process that sees one folder read-only. The tests run as root, whom chmod
// does not stop, so the folder gets a read-only bind mount in a private mount namespace (with a
// user namespace of its own when plain unshare is refused); a read-only mount stops root too.
// The body runs in the child: gtest assertions there are lost, so it returns what it saw as text
// and the caller checks that.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace readonlytest {

struct Run {
    bool supported = false; // false: this machine allows no such mount (skip)
    int exitCode = -1;      // the child's, 0 when the body returned
    std::string output;     // what the body returned
};

inline bool WriteText(const char* path, const std::string& text) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// In the child only: a mount namespace of its own whose changes reach no other.
inline bool PrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        if (errno != EPERM) return false;
        const auto uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + uid + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// `body` gets a call that makes the folder writable again (false if it could not).
inline Run WithReadOnlyFolder(const std::filesystem::path& folder,
                              const std::function<std::string(const std::function<bool()>& unlock)>& body) {
    constexpr int UNSUPPORTED = 77;
    Run run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run; // programs the body starts must not hold it open
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string dir = folder.string();
        if (!PrivateMounts() || ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 ||
            ::access(dir.c_str(), W_OK) == 0)
            ::_exit(UNSUPPORTED);
        std::string out;
        try {
            out = body([&] { return ::umount2(dir.c_str(), 0) == 0; });
        } catch (...) {
            ::_exit(4); // never back into the test runner's own loop in the child
        }
        for (size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) ::_exit(3);
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return run;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        run.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.supported = run.exitCode != UNSUPPORTED;
    return run;
}

} // namespace readonlytest
