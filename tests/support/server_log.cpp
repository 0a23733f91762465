#include "support/server_log.h"

#include <cstdlib>

#include "support/temp_files.h"

std::string server_log() {
    const char* dir = std::getenv("PGHOST");
    return read_file(std::string(dir ? dir : "") + "/server.log");
}

std::vector<std::string> session_lines(const std::string& log, const std::string& pid) {
    const std::string mark = "[" + pid + "] ";
    std::vector<std::string> lines;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(at + mark.size(), end - at - mark.size()));
        at = end;
    }
    return lines;
}

bool is_statement(const std::string& line) {
    return line.rfind("LOG:  statement: ", 0) == 0 || line.rfind("LOG:  execute ", 0) == 0;
}

bool is_begin(const std::string& line) {
    return line == "LOG:  statement: BEGIN" || line == "LOG:  execute <unnamed>: BEGIN";
}

bool is_commit(const std::string& line) {
    return line == "LOG:  statement: COMMIT" || line == "LOG:  execute <unnamed>: COMMIT";
}
