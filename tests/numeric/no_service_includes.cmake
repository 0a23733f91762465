# Fails when a file of the numeric library includes a file of the service
# tree: the numeric library is the lowest layer and must build on its own.
# Run as: cmake -DROOT=<source dir> -P no_service_includes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source directory) is not set")
endif()
file(GLOB_RECURSE files "${ROOT}/numeric/*.h" "${ROOT}/numeric/*.cpp")
set(offenders "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  get_filename_component(dir "${f}" DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" path "${line}")
    # A path is taken relative to the including file first, then to the root.
    get_filename_component(beside "${path}" ABSOLUTE BASE_DIR "${dir}")
    get_filename_component(from_root "${path}" ABSOLUTE BASE_DIR "${ROOT}")
    if(path MATCHES "^src/" OR beside MATCHES "^${ROOT}/src/" OR
       (NOT EXISTS "${beside}" AND NOT EXISTS "${from_root}" AND EXISTS "${ROOT}/src/${path}"))
      file(RELATIVE_PATH shown "${ROOT}" "${f}")
      list(APPEND offenders "${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "the numeric library includes files of the service tree:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} numeric files include nothing of the service tree")
