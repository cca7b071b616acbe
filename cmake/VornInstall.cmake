# Installation: headers, libraries, vornctl, a CMake package config
# (find_package(Vorn) gives Vorn::vornauto, Vorn::vornsub, ...) and
# pkg-config files (vorn, vorn-sub, vorn-web, vorn-gym, vorn-func, vorn-host,
# vorn-text, vorn-rdo, vorn-fso, vorn-inet, vorn-mail, vorn-dialog), the
# license and docs in share/doc/vorn and the vornctl(1) man page.
include(CMakePackageConfigHelpers)

get_property(_vorn_targets GLOBAL PROPERTY VORN_INSTALL_TARGETS)
# Vorn::Vorn: every library at once.
add_library(vorn_all INTERFACE)
target_link_libraries(vorn_all INTERFACE ${_vorn_targets})
set_target_properties(vorn_all PROPERTIES EXPORT_NAME Vorn)
# The include folder comes from each target's INSTALL_INTERFACE, once.
install(TARGETS ${_vorn_targets} vorn_all EXPORT VornTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vornctl)
  install(TARGETS vornctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vornctl.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Client headers, and in vorn/component/ the headers for writing a component
# (server entry points, version list, per-thread slots; the class headers of
# the three components include them). Not installed: the old paths of the
# component headers (forwarders for the source tree) and the validators'
# header, whose functions each component library keeps hidden.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vorn DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "frame" EXCLUDE PATTERN "validators" EXCLUDE
  REGEX "/registry/server\\.h$" EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/include/vorn/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn)
install(DIRECTORY ${PROJECT_BINARY_DIR}/include/vorn/export DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")

set(VORN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vorn)
install(EXPORT VornTargets NAMESPACE Vorn:: DESTINATION ${VORN_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VornConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VornConfig.cmake INSTALL_DESTINATION ${VORN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VornConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VornConfig.cmake ${PROJECT_BINARY_DIR}/VornConfigVersion.cmake
  DESTINATION ${VORN_CMAKE_DIR})

# pkg-config: vorn.pc is the automation runtime; one file per component.
# The files find the prefix relative to their own folder.
file(RELATIVE_PATH VORN_PC_UP ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VORN_PC_UP "${VORN_PC_UP}")
function(vorn_pkgconfig pcname lib requires description)
  set(VORN_PC_NAME ${pcname})
  set(VORN_PC_LIB ${lib})
  set(VORN_PC_REQUIRES ${requires})
  set(VORN_PC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vorn.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pcname}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pcname}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
vorn_pkgconfig(vorn vornauto "" "Vorn automation runtime: variants, late binding, class registry")
vorn_pkgconfig(vorn-sub vornsub "vorn" "VornSubCls: entry and query form machinery")
vorn_pkgconfig(vorn-web vornweb "vorn" "VornWebCls: web page machinery")
vorn_pkgconfig(vorn-gym vorngym "vorn" "VornGymCls: business vocabulary")
vorn_pkgconfig(vorn-func vornfunc "vorn" "VornFuncCls: common functions")
vorn_pkgconfig(vorn-host vornhost "vorn" "In-memory host form model and headless runtime")
vorn_pkgconfig(vorn-text vorntext "vorn" "System code page, text files, DOS-style paths, value formatting")
vorn_pkgconfig(vorn-rdo vornrdo "vorn-host" "Data-access objects over native SQLite and ODBC")
vorn_pkgconfig(vorn-fso vornfso "vorn" "The scripting file-system object web pages hand to the components")
vorn_pkgconfig(vorn-inet vorninet "vorn-host" "Internet transfer control (URL fetches, FTP) over libcurl")
vorn_pkgconfig(vorn-mail vornmail "vorn-host" "Mail-session and mail-message controls (SMTP)")
vorn_pkgconfig(vorn-dialog vorndialog "vorn-host" "Common-dialog control (file open and save)")
