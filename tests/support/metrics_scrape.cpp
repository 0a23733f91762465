#include "support/metrics_scrape.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <stdexcept>

std::string scrape_metrics(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no connection to 127.0.0.1:" + std::to_string(port));
    }
    const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string response;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            response.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    const auto body = response.find("\r\n\r\n");
    if (response.rfind("HTTP/1.", 0) != 0 || response.compare(8, 5, " 200 ") != 0 || body == std::string::npos)
        throw std::runtime_error("no metrics from 127.0.0.1:" + std::to_string(port) + ": " + response.substr(0, 80));
    return response.substr(body + 4);
}

std::string scrape_metrics(const ServiceMetrics& metrics) {
    const std::string address = metrics.listening();
    return scrape_metrics(std::stoi(address.substr(address.rfind(':') + 1)));
}

double sample(const std::string& scrape, const std::string& series) {
    const std::string line_start = series + " ";
    for (size_t at = 0; at < scrape.size();) {
        const size_t end = std::min(scrape.find('\n', at), scrape.size());
        if (scrape.compare(at, line_start.size(), line_start) == 0)
            return std::stod(scrape.substr(at + line_start.size(), end - at - line_start.size()));
        at = end + 1;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double growth(const std::string& before, const std::string& after, const std::string& series) {
    const double earlier = sample(before, series);
    return sample(after, series) - (std::isnan(earlier) ? 0 : earlier);
}

std::string packets_series(const std::string& module_type, const std::string& outcome, const std::string& thread,
                           const std::string& module_name) {
    return "calc_service_packets_total{module_name=\"" + module_name + "\",module_type=\"" + module_type +
           "\",outcome=\"" + outcome + "\",thread=\"" + thread + "\"}";
}

std::string duration_count_series(const std::string& module_type, const std::string& thread,
                                  const std::string& module_name) {
    return "calc_service_packet_duration_seconds_count{module_name=\"" + module_name + "\",module_type=\"" +
           module_type + "\",thread=\"" + thread + "\"}";
}

std::string log_failures_series(const std::string& log) {
    return "calc_service_log_write_failures_total{log=\"" + log + "\"}";
}
