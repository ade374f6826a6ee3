// The program as the user starts it. A start without arguments while a copy already runs is
// the common case (a menu entry or a launcher clicked again): it only has to ask the running
// copy to show its panel. Done here, with nothing but the C library, that costs a millisecond
// or two instead of loading Qt and every library of the program. Everything else (no running
// copy, arguments, anything unusual about the runtime folder) starts the program proper,
// "tavelin-app" beside this file, which makes every decision again on its own: this is only
// a fast path, never the only one.

#include "HandOverWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using tavelin::handover::acknowledgement;
// How long to wait for that answer, as the program itself does.
constexpr int handOverTimeoutMs = 5000;

enum class HandOver { done, refused, notReached };

/// The running copy's socket in the user's private runtime folder, or nothing when that folder
/// is not plainly usable (the program then decides, as it knows how to fall back).
std::string socketPath() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] != '/') {
        return {};
    }
    struct stat info {};
    if (::stat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        return {};
    }
    std::string path(folder);
    if (path.back() != '/') {
        path += '/';
    }
    path += tavelin::handover::socketName;
    return path;
}

long millisecondsSince(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // No SIGPIPE when the running copy has gone in the meantime: the send fails instead.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

/// Reads until a line has arrived (or more than the answer's length), for at most the hand-over
/// time-out in all.
std::string readAnswer(int fd) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    std::string answer;
    while (answer.find('\n') == std::string::npos && answer.size() < sizeof acknowledgement) {
        const long left = handOverTimeoutMs - millisecondsSince(start);
        if (left <= 0) {
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
}

HandOver handOverShow() {
    const std::string path = socketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return HandOver::notReached;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return HandOver::notReached;
    }
    // Nobody listening, a socket left by a copy that crashed, a copy still starting: the
    // program sorts each of these out itself.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return HandOver::notReached;
    }
    // What the running copy takes as "show the panel".
    const std::string message =
        std::string(tavelin::handover::showLine) + '\n' + tavelin::handover::endLine + '\n';
    const bool sent = sendAll(fd, message.data(), message.size());
    const std::string answer = sent ? readAnswer(fd) : std::string();
    ::close(fd);
    return answer == acknowledgement ? HandOver::done : HandOver::refused;
}

/// "tavelin-app" in this program's own folder.
std::string programBeside() {
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0) {
        return {};
    }
    std::string path(self, static_cast<std::size_t>(size));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    path.resize(slash + 1);
    path += "tavelin-app";
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc <= 1) {
        switch (handOverShow()) {
        case HandOver::done:
            return 0;
        case HandOver::refused:
            // The program's own words for it, in its log category's form.
            std::fputs("tavelin.shell: the running copy did not take the hand-over\n", stderr);
            return 1;
        case HandOver::notReached:
            break;
        }
    }
    const std::string program = programBeside();
    if (!program.empty()) {
        // The same arguments, the same process: the program sees the start as it was made.
        ::execv(program.c_str(), argv);
    }
    std::fprintf(stderr, "tavelin: cannot start %s: %s\n",
                 program.empty() ? "the program" : program.c_str(), std::strerror(errno));
    return 127;
}
