#include "PrintLog.h"

#include <iostream>
#include <utility>

PrintLog::PrintLog(bool console, bool file, std::string fileName, LogKind kind)
    : file_(kind, std::move(fileName)), print_console(console), print_file(file)
{
}

void PrintLog::print(std::string text)
{
    if (text.empty())
        return;
    if (print_console)
        writeConsole(text);
    if (print_file)
        file_.append(text);
}

void PrintLog::print(bool console, bool file, std::string text)
{
    if (console)
        writeConsole(text);
    if (file && print_file)
        file_.append(text);
}

void PrintLog::setPrintFile(bool file) { print_file = file; }

// Standard output is shared by the threads: one insertion per text keeps
// texts whole.
void PrintLog::writeConsole(const std::string& text) { std::cout << text << std::flush; }
