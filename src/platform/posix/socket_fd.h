#pragma once

#include <unistd.h>

namespace zembrock {

// A socket that closes itself.
class SocketFd {
public:
    explicit SocketFd(int fd) : m_fd(fd) {}
    ~SocketFd() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    SocketFd(const SocketFd&) = delete;
    SocketFd& operator=(const SocketFd&) = delete;
    SocketFd(SocketFd&&) = delete;
    SocketFd& operator=(SocketFd&&) = delete;

    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace zembrock
