// The value of -pass in the process's own argument memory, which every
// local user can read (/proc/PID/cmdline, ps) for as long as the process
// runs. Once the command line has been read the value is no longer needed
// there, so it is overwritten in place.
#pragma once

// Overwrites the word after each -pass among argv[1..argc-1] with '*', as
// long as it was (the arguments keep their places, so a reader of the
// memory sees the same words with the password masked). Returns whether a
// password was found.
bool hide_password_argument(int argc, char** argv);

// The line a start with -pass prints: the password was readable until now.
extern const char* const kPasswordArgumentWarning;
