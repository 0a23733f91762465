#include "log/PrintLog.h"

#include <iostream>
#include <utility>

PrintLog::PrintLog(bool console, bool file, std::string file_name, LogKind kind)
    : file_(kind, std::move(file_name)), print_console(console), print_file(file) {}

void PrintLog::print(std::string text) {
    if (text.empty()) return;
    if (print_console) write_console(text);
    if (print_file) file_.append(text);
}

void PrintLog::print(bool console, bool file, std::string text) {
    if (console) write_console(text);
    if (file && print_file) file_.append(text);
}

void PrintLog::setPrintFile(bool file) { print_file = file; }

// Standard output is shared by the threads: one insertion per text keeps
// texts whole.
void PrintLog::write_console(const std::string& text) { std::cout << text << std::flush; }
