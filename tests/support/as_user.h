#pragma once
// Runs a piece of a test as a given user. The tests usually run as root,
// who may write what an ordinary user may not: a case that needs an
// ordinary user runs in a child process that gave up root for "nobody".

#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rebound::test {

enum class User { Root, Unprivileged };

// The user "nobody" of Debian and most systems.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

inline const char *UserName(User user)
{
    return user == User::Root ? "root" : "unprivileged";
}

// Whether `who` can be had in this test run: root only when the tests run
// as root; an unprivileged user either way (root gives up its rights).
inline bool CanRunAs(User who)
{
    return who == User::Unprivileged || ::geteuid() == 0;
}

// The user id `who` will have.
inline uid_t UserId(User who)
{
    if (who == User::Root)
        return 0;
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

// What `body` answers, run as `who`: in this process when it already runs
// as `who`, else in a child; nothing when that cannot be done.
inline std::optional<std::string> RunAs(User who, const std::function<std::string()> &body)
{
    if (!CanRunAs(who))
        return std::nullopt;
    if (::geteuid() != 0 || who == User::Root)
        return body();
    int answer[2];
    if (::pipe(answer) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(answer[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const std::string text = body();
        (void)!::write(answer[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string text;
    char buffer[512];
    for (long n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// While it lives, the process acts as the unprivileged user in what the
// system checks by the effective user (opening, writing, access): for a
// test that cannot run in a child, as one of the window. Root gets back its
// rights at the end. Where the test runs unprivileged already, nothing
// changes.
class ActingUnprivileged {
public:
    ActingUnprivileged()
    {
        if (::geteuid() == 0)
            acting_ = ::setegid(kNoGroup) == 0 && ::seteuid(kNobody) == 0;
    }
    ~ActingUnprivileged()
    {
        if (acting_)
            (void)!(::seteuid(0) == 0 && ::setegid(0) == 0);
    }
    ActingUnprivileged(const ActingUnprivileged &) = delete;
    ActingUnprivileged &operator=(const ActingUnprivileged &) = delete;

private:
    bool acting_ = false;
};

} // namespace rebound::test
