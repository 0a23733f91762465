# Run by `cmake --install` (after install.cmake has set CALC_SERVICE_PACKAGING,
# CALC_SERVICE_BINDIR and CALC_SERVICE_UNITS): the systemd unit, which names
# the installed program, and the configuration files, by the prefix given
# when installing. With the prefix /usr the unit goes to /lib/systemd/system
# and the configuration to /etc; with any other, to PREFIX/lib/systemd/system
# and PREFIX/etc. A configuration file already in place is kept.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(unit_dir /lib/systemd/system)
    set(etc_dir /etc)
else()
    set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
    set(etc_dir "${CMAKE_INSTALL_PREFIX}/etc")
endif()

# Made apart for each prefix: installs for two prefixes may run at once
# (cpack beside `cmake --install`).
set(CALC_SERVICE_BINARY "${CMAKE_INSTALL_PREFIX}/${CALC_SERVICE_BINDIR}/calc-service")
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(unit "${CALC_SERVICE_UNITS}/${prefix_key}/calc-service@.service")
configure_file("${CALC_SERVICE_PACKAGING}/systemd/calc-service@.service.in" "${unit}" @ONLY)
file(INSTALL "${unit}" DESTINATION "${unit_dir}")

# `file` into `dir` of the configuration directory, with the permissions
# that follow, unless a file of its name is there already.
function(install_configuration file dir)
    get_filename_component(name "${file}" NAME)
    if(EXISTS "$ENV{DESTDIR}${etc_dir}/${dir}/${name}")
        message(STATUS "Kept: $ENV{DESTDIR}${etc_dir}/${dir}/${name}")
    else()
        file(INSTALL "${file}" DESTINATION "${etc_dir}/${dir}" PERMISSIONS ${ARGN})
    endif()
endfunction()

# The login file may come to hold a password: not for every user.
install_configuration("${CALC_SERVICE_PACKAGING}/calc-service.conf" calc-service OWNER_READ OWNER_WRITE GROUP_READ)
install_configuration("${CALC_SERVICE_PACKAGING}/logrotate/calc-service" logrotate.d
                      OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
