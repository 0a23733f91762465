// TCP ports for the tests of the metrics endpoint: a free port, a port held
// taken, and the ports a process listens on.
#pragma once

#include <sys/types.h>

#include <vector>

// A port of 127.0.0.1 that was free a moment ago: bound with port 0 and
// closed again, for a process that is to take it.
int free_tcp_port();

// A socket listening on 127.0.0.1, on a port of the system's choice, for as
// long as the object lives.
class HeldPort {
public:
    HeldPort();
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The TCP ports (IPv4 and IPv6) on which process `pid` holds a listening
// socket, read from /proc.
std::vector<int> listening_tcp_ports(pid_t pid);
