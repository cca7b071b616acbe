# Packaging check: install, then consume the installed tree both ways: a
# CMake project with find_package(Vorn COMPONENTS ...) and a pkg-config
# build linked with --as-needed. Both open a SQLite file by plain path
# through a data control and load every library from the prefix.
file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
foreach(f include/vorn/automation/variant.h include/vorn/sub/vornsub.h include/vorn/version.h
          lib/cmake/Vorn/VornConfig.cmake lib/pkgconfig/vorn-gym.pc lib/pkgconfig/vorn-rdo.pc
          lib/libvornauto.so lib/libvorngym.so lib/libvornfunc.so lib/libvornrdo.so.2 bin/vornctl
          share/doc/vorn/LICENSE share/doc/vorn/README.md share/doc/vorn/rdo.md share/man/man1/vornctl.1)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Private headers stay out of the installed tree, and so do the old paths of
# the component headers and the validators' header (nothing of it exported).
file(GLOB_RECURSE private_headers ${PREFIX}/include/*_impl.h)
if(private_headers)
  message(FATAL_ERROR "private headers installed: ${private_headers}")
endif()
foreach(f include/vorn/component/server.h include/vorn/component/slots.h include/vorn/component/version.h
          include/vorn/export/vornauto.h include/vorn/export/vornsub.h)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(f include/vorn/frame include/vorn/registry/server.h include/vorn/validators)
  if(EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "installed, but not for users: ${f}")
  endif()
endforeach()
# Every installed header compiles with nothing but the installed tree.
file(GLOB_RECURSE installed_headers RELATIVE ${PREFIX}/include ${PREFIX}/include/*.h)
list(SORT installed_headers)
set(all_headers "")
foreach(h ${installed_headers})
  string(APPEND all_headers "#include \"${h}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/all_headers.cpp "${all_headers}")
run(${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${PREFIX}/include ${WORK_DIR}/all_headers.cpp)

# A component library exports its class and the four entry points, nothing
# of its internals (every other symbol is hidden).
find_program(NM nm REQUIRED)
foreach(lib vornsub vornweb vorngym)
  run(${NM} -D --defined-only -C ${PREFIX}/lib/lib${lib}.so.2)
  string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" code "${LAST_OUT}")
  set(entries 0)
  foreach(line ${code})
    string(REGEX REPLACE "^[0-9a-f]+ T " "" sym "${line}")
    if(sym MATCHES "^Dll(RegisterServer|UnregisterServer|GetClassObject|CanUnloadNow)$")
      math(EXPR entries "${entries} + 1")
    elseif(NOT sym MATCHES "^vorn::Vorn(Sub|Web|Gym)Cls::")
      message(FATAL_ERROR "lib${lib} exports ${sym}")
    endif()
  endforeach()
  if(NOT entries EQUAL 4)
    message(FATAL_ERROR "lib${lib} exports ${entries} of the four entry points")
  endif()
endforeach()
# pkg-config files leave the language standard and run paths to the consumer.
file(GLOB pcfiles ${PREFIX}/lib/pkgconfig/*.pc)
foreach(pc ${pcfiles})
  file(READ ${pc} text)
  if(text MATCHES "-std=|rpath")
    message(FATAL_ERROR "${pc} sets a standard or a run path")
  endif()
endforeach()
# Run paths: the executable's relative to it; the libraries' at most their own
# folder, never an absolute path (none at all under a system prefix).
find_program(READELF readelf REQUIRED)
run(${READELF} -d ${PREFIX}/bin/vornctl)
if(NOT LAST_OUT MATCHES "RUNPATH[^\n]*\\[\\$ORIGIN/\\.\\./lib\\]")
  message(FATAL_ERROR "vornctl's RUNPATH is not $ORIGIN/../lib:\n${LAST_OUT}")
endif()
file(GLOB libs ${PREFIX}/lib/libvorn*.so.2)
foreach(lib ${libs})
  run(${READELF} -d ${lib})
  string(REGEX MATCH "R(UN)?PATH[^\n]*" runpath "${LAST_OUT}")
  if(runpath AND NOT runpath MATCHES "\\[\\$ORIGIN\\]$")
    message(FATAL_ERROR "${lib}: ${runpath}")
  endif()
endforeach()

# A database of three rows, named by a plain path.
set(DB ${WORK_DIR}/shop.db)
find_program(SQLITE3 sqlite3 REQUIRED)
run(${SQLITE3} ${DB} "create table t(a integer); insert into t values (3), (1), (2);")

# find_package with COMPONENTS, and the umbrella target.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/cmake-build -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/consumer ${WORK_DIR}/cmake-registry.ini ${PREFIX}/lib ${DB})
message(STATUS "find_package consumer: ${LAST_OUT}")
run(${WORK_DIR}/cmake-build/consumer_all ${WORK_DIR}/cmake-all-registry.ini ${PREFIX}/lib ${DB})

# pkg-config, linked with --as-needed: nothing of the data-access library is
# called, so the linker drops it; the data control still finds it.
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
run(pkg-config --cflags --libs vorn-gym vorn-host vorn-rdo)
string(STRIP "${LAST_OUT}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} -std=c++20 -Wl,--as-needed ${SOURCE_DIR}/consumer/main.cpp ${flags} -Wl,-rpath,${PREFIX}/lib
    -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc ${WORK_DIR}/pc-registry.ini ${PREFIX}/lib ${DB})
message(STATUS "pkg-config consumer: ${LAST_OUT}")
