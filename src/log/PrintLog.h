// Progress and error texts to standard output, to a log file, or to both.
// The file is opened and closed around every write, so it may be moved or
// deleted while the service runs: the next write creates it again. A write
// that fails is reported as LogFile says and the service runs on.
#pragma once

#include <string>

#include "log/log_file.h"

class PrintLog {
public:
    // `kind` names the log in the reports of failed writes.
    PrintLog(bool console, bool file, std::string file_name, LogKind kind = LogKind::main);
    PrintLog(const PrintLog&) = delete;
    PrintLog& operator=(const PrintLog&) = delete;

    // The ordinary log call: an empty text is dropped; otherwise the text
    // follows the console and file flags. Texts carry their own line ends.
    void print(std::string text);
    // Writes to standard output when `console` is true whatever the console
    // flag says, and to the file when both `file` and the file flag are set.
    void print(bool console, bool file, std::string text);
    void setPrintFile(bool file);
    // Where failed writes of the file are counted.
    void set_metrics(const ServiceMetrics& metrics) { file_.set_metrics(metrics); }

private:
    void write_console(const std::string& text);

    LogFile file_;
    bool print_console = true;
    bool print_file = false;
};
