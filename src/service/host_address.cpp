#include "service/host_address.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

std::string host_ipv4_address() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return std::string();
    std::vector<ifreq> entries(4000 / sizeof(ifreq));
    ifconf list{};
    list.ifc_len = static_cast<int>(entries.size() * sizeof(ifreq));
    list.ifc_req = entries.data();
    const bool listed = ioctl(sock, SIOCGIFCONF, &list) == 0;
    close(sock);
    if (!listed) return std::string();

    std::string address;
    const size_t count = static_cast<size_t>(list.ifc_len) / sizeof(ifreq);
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        const ifreq& entry = entries[i];
        if (std::strncmp(entry.ifr_name, "lo", IFNAMSIZ) == 0 || entry.ifr_addr.sa_family != AF_INET) continue;
        sockaddr_in in{};
        std::memcpy(&in, &entry.ifr_addr, sizeof(in));
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in.sin_addr, text, sizeof(text)) != nullptr) address = text;
    }
    return address;
}
