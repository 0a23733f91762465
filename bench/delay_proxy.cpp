// A TCP proxy on the loopback interface that holds every chunk it reads, in
// either direction, for a fixed delay after its arrival before passing it
// on, as a link to a database on another host would; chunks in flight
// overlap. It forwards to a PostgreSQL server's Unix socket and counts the
// waits of each connection: a chunk from the server that follows a chunk
// from the client ends one round trip the client waited for, however many
// statements the client had sent.
//
//   delay_proxy PORT SOCKET DELAY_MICROSECONDS WAITS_FILE
//
// Prints "ready PORT" once it listens on 127.0.0.1:PORT (a port of the
// system's choice for PORT 0), and "connected" for each connection it
// accepts. When a connection ends
// it appends "<waits> <bytes from the client> <bytes from the server>" to
// WAITS_FILE. Ends on SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One direction of a connection.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> held;
    bool ended = false;      // `from` has closed
    bool shut_down = false;  // and everything held has reached `to`
    uint64_t bytes = 0;
};

struct Link {
    Direction up;    // client to server
    Direction down;  // server to client
    bool client_spoke_last = false;
    uint64_t waits = 0;
};

volatile std::sig_atomic_t stopping = 0;

void stop(int) { stopping = 1; }

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void write_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) return;  // the peer is gone; its own read ends the link
        sent += static_cast<std::size_t>(n);
    }
}

int connect_server(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what `d.from` has; false once it has closed.
bool take(Direction& d, Clock::duration delay) {
    char buffer[65536];
    const ssize_t n = read(d.from, buffer, sizeof(buffer));
    if (n <= 0) {
        d.ended = true;
        return false;
    }
    d.held.push_back(Chunk{Clock::now() + delay, std::string(buffer, static_cast<std::size_t>(n))});
    d.bytes += static_cast<uint64_t>(n);
    return true;
}

void deliver_due(Direction& d, Clock::time_point now) {
    while (!d.held.empty() && d.held.front().due <= now) {
        write_all(d.to, d.held.front().bytes);
        d.held.pop_front();
    }
    if (d.ended && d.held.empty() && !d.shut_down) {
        shutdown(d.to, SHUT_WR);
        d.shut_down = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: delay_proxy PORT SOCKET DELAY_MICROSECONDS WAITS_FILE\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string socket_path = argv[2];
    const Clock::duration delay = std::chrono::microseconds(std::atoll(argv[3]));
    const std::string waits_file = argv[4];
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) fail("socket");
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) fail("bind");
    if (listen(listener, 64) != 0) fail("listen");
    socklen_t length = sizeof(address);
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("getsockname");
    std::printf("ready %d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::list<Link> links;
    while (stopping == 0) {
        std::vector<pollfd> watched{{listener, POLLIN, 0}};
        std::vector<std::pair<Link*, Direction*>> owners{{nullptr, nullptr}};
        Clock::time_point next = Clock::time_point::max();
        for (Link& link : links) {
            for (Direction* d : {&link.up, &link.down}) {
                if (!d->ended) {
                    watched.push_back({d->from, POLLIN, 0});
                    owners.emplace_back(&link, d);
                }
                if (!d->held.empty()) next = std::min(next, d->held.front().due);
            }
        }
        timespec timeout{};
        const timespec* wait = nullptr;
        if (next != Clock::time_point::max()) {
            const auto left = std::max(Clock::duration::zero(), next - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            wait = &timeout;
        }
        if (ppoll(watched.data(), watched.size(), wait, nullptr) < 0 && errno != EINTR) fail("ppoll");

        for (std::size_t k = 1; k < watched.size(); ++k) {
            if ((watched[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            auto [link, d] = owners[k];
            if (!take(*d, delay)) continue;
            if (d == &link->up) {
                link->client_spoke_last = true;
            } else if (link->client_spoke_last) {
                ++link->waits;
                link->client_spoke_last = false;
            }
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                const int server = connect_server(socket_path);
                if (server < 0) {
                    close(client);
                } else {
                    std::printf("connected\n");
                    std::fflush(stdout);
                    Link& link = links.emplace_back();
                    link.up.from = link.down.to = client;
                    link.up.to = link.down.from = server;
                }
            }
        }
        const Clock::time_point now = Clock::now();
        for (auto link = links.begin(); link != links.end();) {
            deliver_due(link->up, now);
            deliver_due(link->down, now);
            if (link->up.shut_down && link->down.shut_down) {
                close(link->up.from);
                close(link->up.to);
                std::ofstream(waits_file, std::ios::app)
                    << link->waits << ' ' << link->up.bytes << ' ' << link->down.bytes << '\n';
                link = links.erase(link);
            } else {
                ++link;
            }
        }
    }
    return 0;
}
