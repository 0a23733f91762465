#include "log/PrintLog.h"

#include <iostream>
#include <utility>

PrintLog::PrintLog(bool console, bool file, std::string file_name)
    : file_name(std::move(file_name)), print_console(console), print_file(file)
{
}

void PrintLog::print(std::string text)
{
    if (text.empty())
        return;
    if (print_console)
        write_console(text);
    if (print_file)
        append_file(text);
}

void PrintLog::print(bool console, bool file, std::string text)
{
    if (console)
        write_console(text);
    if (file && print_file)
        append_file(text);
}

void PrintLog::setPrintFile(bool file) { print_file = file; }

// Standard output is shared by the threads: one insertion per text keeps
// texts whole.
void PrintLog::write_console(const std::string& text) { std::cout << text << std::flush; }

// A file that cannot be opened loses this text only; the next write tries again.
void PrintLog::append_file(const std::string& text)
{
    stream.open(file_name, std::ios::out | std::ios::app);
    if (stream.is_open())
        stream << text;
    stream.close();
    stream.clear();
}
