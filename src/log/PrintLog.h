// Progress and error texts to standard output, to a log file, or to both.
// The file is opened and closed around every write, so it may be moved or
// deleted while the service runs: the next write creates it again.
#pragma once

#include <fstream>
#include <string>

class PrintLog {
public:
    PrintLog(bool console, bool file, std::string file_name);
    PrintLog(const PrintLog&) = delete;
    PrintLog& operator=(const PrintLog&) = delete;

    // The ordinary log call: an empty text is dropped; otherwise the text
    // follows the console and file flags. Texts carry their own line ends.
    void print(std::string text);
    // Writes to standard output when `console` is true whatever the console
    // flag says, and to the file when both `file` and the file flag are set.
    void print(bool console, bool file, std::string text);
    void setPrintFile(bool file);

private:
    void write_console(const std::string& text);
    void append_file(const std::string& text);

    std::string file_name;
    bool print_console = true;
    bool print_file = false;
    std::ofstream stream;
};
