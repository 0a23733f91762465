// Outside text shown in a log line or an error record: in single quotes,
// cut after a few dozen bytes, every byte outside printable ASCII written as
// \xNN, so that no text can break a line or a record apart.
#pragma once

#include <string>

std::string quoted_text(const std::string& text);
