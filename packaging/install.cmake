# What `cmake --install` puts in place: the program; the schema and its
# upgrade steps, the service's role and its grants, the demo plant, the example of an instance's environment file and the Grafana
# dashboard under share/calc-service/; the copyright and changelog under
# share/doc/calc-service/; the systemd template unit; the login file and the
# log rotation. Nothing installed holds a password.
#
# The system files follow the prefix given when installing (which may differ
# from the configured one), as GNU install directories do: with the prefix
# /usr (the Debian package) the unit goes to /lib/systemd/system and the
# configuration to /etc; with any other prefix to PREFIX/lib/systemd/system
# and PREFIX/etc. A login file or log rotation already there is kept: they
# are an administrator's to edit.
set(CALC_SERVICE_SHARE ${CMAKE_INSTALL_DATADIR}/calc-service)
set(CALC_SERVICE_DOC ${CMAKE_INSTALL_DATADIR}/doc/calc-service)

install(TARGETS calc-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/db/schema.sql ${CMAKE_SOURCE_DIR}/db/roles.sql ${CMAKE_SOURCE_DIR}/db/demo_plant.sql
              ${CMAKE_CURRENT_LIST_DIR}/systemd/calc-service.env.example
              ${CMAKE_CURRENT_LIST_DIR}/grafana/calc-service.json
        DESTINATION ${CALC_SERVICE_SHARE})
# The upgrade steps of the schema, to be read: `calc-service
# -upgrade-database` carries its own copy of them and of the schema.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/db/upgrades DESTINATION ${CALC_SERVICE_SHARE} FILES_MATCHING PATTERN "*.sql")

# The changelog and the manual page in Debian's form, made by package.cmake.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CALC_SERVICE_DOC})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/calc-service.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What lintian is to accept of the package, with the reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME calc-service)

# The unit and the configuration, placed by the prefix given when installing.
install(CODE "
    set(CALC_SERVICE_PACKAGING \"${CMAKE_CURRENT_LIST_DIR}\")
    set(CALC_SERVICE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(CALC_SERVICE_UNITS \"${CMAKE_CURRENT_BINARY_DIR}/packaging/units\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_system_files.cmake)
