#pragma once
// A print server that takes every connection and never answers: a Unix socket in a folder of
// its own, whose listener accepts and holds each connection, reading nothing and writing
// nothing, until the object goes. Point CUPS_SERVER at socket() to print to it.
#include "support/TempDir.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qvoj::test {

class SilentPrintServer {
public:
    SilentPrintServer() {
        socket_ = folder_.file("silent.sock");
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (listener_ < 0 || socket_.size() >= sizeof address.sun_path)
            throw std::runtime_error("cannot make the silent print server's socket");
        socket_.copy(address.sun_path, socket_.size());
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("cannot listen on " + socket_);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0)
                    return; // shut down
                const std::lock_guard lock(mutex_);
                held_.push_back(c);
            }
        });
    }
    ~SilentPrintServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        for (const int c : held_)
            ::close(c);
    }
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    const std::string& socket() const { return socket_; }
    int connectionsTaken() {
        const std::lock_guard lock(mutex_);
        return int(held_.size());
    }

private:
    TempDir folder_;
    std::string socket_;
    int listener_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> held_;
};

} // namespace qvoj::test
