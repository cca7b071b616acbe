# A build configured for the system prefix /usr puts no run path into its
# libraries (the loader looks in the system folders anyway, and a system
# library carries none). The libraries are built with their install run path
# (CMAKE_BUILD_WITH_INSTALL_RPATH), so the files are the ones an install
# writes; only the runtime and one component are built, to keep it short.
file(REMOVE_RECURSE ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER=${CXX} ${launcher} -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON
    -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR} --target vorngym)
find_program(READELF readelf REQUIRED)
foreach(lib vornauto vorngym)
  run(${READELF} -d ${WORK_DIR}/lib/lib${lib}.so.2)
  if(NOT LAST_OUT MATCHES "SONAME")
    message(FATAL_ERROR "lib${lib}: no dynamic section read:\n${LAST_OUT}")
  endif()
  if(LAST_OUT MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "lib${lib} built for /usr carries a run path:\n${LAST_OUT}")
  endif()
endforeach()
