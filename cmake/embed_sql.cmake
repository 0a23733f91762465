# Writes the schema (db/schema.sql) and its upgrade steps (db/upgrades/
# NNNN_what.sql) into a source of the storage floor as raw strings, so that
# the program carries the statements of its own version wherever it lies
# (storage/schema_sql.h). Run as
#   cmake -DSCHEMA=<schema.sql> -DUPGRADES=<folder> -DOUTPUT=<file.cpp> -P embed_sql.cmake
# It fails on a file that holds the raw strings' closing delimiter, or on
# steps that are not numbered 1, 2, ... each once.
set(delimiter "calc_sql")
set(closing ")${delimiter}\"")

function(raw_string file out)
  file(READ ${file} text)
  string(FIND "${text}" "${closing}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds ${closing}, the end of the raw string it is compiled into")
  endif()
  set(${out} "R\"${delimiter}(${text})${delimiter}\"" PARENT_SCOPE)
endfunction()

get_filename_component(UPGRADES ${UPGRADES} ABSOLUTE)
raw_string(${SCHEMA} schema)

file(GLOB step_files RELATIVE ${UPGRADES} ${UPGRADES}/*.sql)
list(SORT step_files)
set(steps "")
set(expected 1)
foreach(name IN LISTS step_files)
  if(NOT name MATCHES "^([0-9]+)_[^/]+\\.sql$")
    message(FATAL_ERROR "${UPGRADES}/${name} is not named NNNN_what.sql")
  endif()
  math(EXPR number "${CMAKE_MATCH_1}")
  if(NOT number EQUAL expected)
    message(FATAL_ERROR "${UPGRADES}/${name}: step ${expected} expected (steps are 1, 2, ... each once)")
  endif()
  raw_string(${UPGRADES}/${name} text)
  string(APPEND steps "    {${number}, \"${name}\", ${text}},\n")
  math(EXPR expected "${expected} + 1")
endforeach()

file(WRITE ${OUTPUT} "// Made by cmake/embed_sql.cmake from db/schema.sql and db/upgrades/: edit those.
#include <iterator>

#include \"storage/schema_sql.h\"
#include \"storage/schema_version.h\"

namespace storage {

namespace {

const UpgradeStep kSteps[] = {
${steps}};

}  // namespace

static_assert(std::size(kSteps) == kSchemaVersion, \"the upgrade steps of db/upgrades/ are not 1 to kSchemaVersion\");

const char* schema_sql() {
    return ${schema};
}

std::span<const UpgradeStep> upgrade_steps() { return kSteps; }

}  // namespace storage
")
