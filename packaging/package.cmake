# The Debian package, made by `cpack -G DEB` in the build directory from the
# install rules: build/calc-service_<version>-1_amd64.deb. Its Depends come
# from the libraries the program links (dpkg-shlibdeps) and adduser, which
# its postinst uses; the program is stripped; the login file and the log
# rotation are conffiles.
set(CALC_SERVICE_MAINTAINER "Calculation service developers <calc-service@example.org>"
    CACHE STRING "Maintainer of the Debian package, NAME <EMAIL>")
# The package version is the service's own.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/service/version_text.h CALC_SERVICE_VERSION_LINE REGEX "kServiceVersion = ")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" CALC_SERVICE_VERSION "${CALC_SERVICE_VERSION_LINE}")

# The changelog and the manual page in Debian's form: compressed, without a
# time stamp.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/man/calc-service.1.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/calc-service.1 @ONLY)
execute_process(COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/packaging/calc-service.1 COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calc-service)
set(CPACK_PACKAGE_VERSION ${CALC_SERVICE_VERSION})
set(CPACK_PACKAGE_CONTACT ${CALC_SERVICE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "condition-monitoring calculation service
Takes the packets of wireless vibration, electrical and scalar sensor
modules from PostgreSQL, decodes them, runs the numeric module of each
sensor type and writes results, statuses and notifications back. One
systemd unit per instance (calc-service@ID), a sandbox around it, metrics
for Prometheus and a Grafana dashboard of them.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
                                       ${CMAKE_CURRENT_LIST_DIR}/debian/prerm
                                       ${CMAKE_CURRENT_LIST_DIR}/debian/postrm
                                       ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
