#include "service/password_argument.h"

#include <cstring>
#include <vector>

const char* const kPasswordArgumentWarning =
    "-pass: the password was readable by other users of this host (ps, /proc) until the program hid it; "
    "the login file or ~/.pgpass keep it out of sight\n";

bool hide_password_argument(int argc, char** argv) {
    // Every word that follows a -pass is a password, even one that reads
    // "-pass" itself: find them all before the first is overwritten.
    std::vector<char*> values;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-pass") == 0) values.push_back(argv[i + 1]);
    }
    for (char* value : values) std::memset(value, '*', std::strlen(value));
    return !values.empty();
}
