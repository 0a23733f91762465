#include "log/PrintLog.h"

#include <iostream>
#include <utility>

PrintLog::PrintLog(bool console, bool file, std::string fileName)
    : file_name(std::move(fileName)), print_console(console), print_file(file)
{
}

void PrintLog::print(std::string text)
{
    if (text.empty())
        return;
    if (print_console)
        writeConsole(text);
    if (print_file)
        appendFile(text);
}

void PrintLog::print(bool console, bool file, std::string text)
{
    if (console)
        writeConsole(text);
    if (file && print_file)
        appendFile(text);
}

void PrintLog::setPrintFile(bool file) { print_file = file; }

// Standard output is shared by the threads: one insertion per text keeps
// texts whole.
void PrintLog::writeConsole(const std::string& text) { std::cout << text << std::flush; }

// A file that cannot be opened loses this text only; the next write tries again.
void PrintLog::appendFile(const std::string& text)
{
    stream.open(file_name, std::ios::out | std::ios::app);
    if (stream.is_open())
        stream << text;
    stream.close();
    stream.clear();
}
