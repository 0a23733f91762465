#include "storage/statement_runner.h"

#include "storage/client_library.h"
#include "storage/stored_values.h"

namespace storage {

int read_int(StatementRunner& statements, const Statement& statement, const Parameters& parameters) {
    return last_int(statements.read(statement, parameters));
}

}  // namespace storage
