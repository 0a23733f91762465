# A floor of the program: one static library of the .cpp files of one
# folder. Its headers are included by the folder's own name ("storage/...")
# from an include root of its own under the build tree, which holds just
# that folder, so a library sees the headers of the floors it links and of
# no other.
function(add_floor name folder)
  set(root ${CMAKE_BINARY_DIR}/floors/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_compile_options(${name} PRIVATE ${HARDENING_COMPILE_OPTIONS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
  endif()
endfunction()
