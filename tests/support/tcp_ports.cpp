#include "support/tcp_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kListenState = "0A";

// A TCP socket bound to 127.0.0.1:`port`, and the port it got.
std::pair<int, int> bound_socket(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot bind a port of 127.0.0.1");
    }
    return {fd, ntohs(address.sin_port)};
}

// Inodes of the sockets among the open files of `pid`.
std::set<std::string> socket_inodes(pid_t pid) {
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

}  // namespace

int free_tcp_port() {
    const auto [fd, port] = bound_socket(0);
    close(fd);
    return port;
}

HeldPort::HeldPort() {
    std::tie(fd_, port_) = bound_socket(0);
    if (listen(fd_, 1) != 0) {
        close(fd_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port_));
    }
}

HeldPort::~HeldPort() { close(fd_); }

std::vector<int> listening_tcp_ports(pid_t pid) {
    const std::set<std::string> inodes = socket_inodes(pid);
    std::vector<int> ports;
    for (const char* table : {"tcp", "tcp6"}) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (state == kListenState && inodes.count(inode) != 0)
                ports.push_back(std::stoi(local.substr(local.find(':') + 1), nullptr, 16));
        }
    }
    return ports;
}
