# What `cmake --install` puts in place: the program; the schema, the demo
# plant and the examples of the settings file, the instance environment file
# and the log rotation under share/calc-service/; the systemd template unit.
# Nothing installed holds a password.
set(CALC_SERVICE_SHARE ${CMAKE_INSTALL_DATADIR}/calc-service)

install(TARGETS calc-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/db/schema.sql ${CMAKE_SOURCE_DIR}/db/demo_plant.sql
              ${CMAKE_CURRENT_LIST_DIR}/calc-service.conf.example
              ${CMAKE_CURRENT_LIST_DIR}/systemd/calc-service.env.example
        DESTINATION ${CALC_SERVICE_SHARE})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/logrotate/calc-service DESTINATION ${CALC_SERVICE_SHARE}
        RENAME calc-service.logrotate)

# The unit names the installed program, so it is made when installing, for
# the prefix given then (`--prefix` may differ from the configured one).
set(CALC_SERVICE_UNIT ${CMAKE_CURRENT_BINARY_DIR}/packaging/calc-service@.service)
install(CODE "
    set(CALC_SERVICE_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/calc-service\")
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/systemd/calc-service@.service.in\" \"${CALC_SERVICE_UNIT}\" @ONLY)
")
install(FILES ${CALC_SERVICE_UNIT} DESTINATION lib/systemd/system)
