# qelt_sources(out folder [exclude-subfolder...])
# The .cpp files of a folder and its subfolders, without tests/, bench/ and
# fuzz/ folders and without the named subfolders (libraries of their own).
function(qelt_sources out folder)
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(_kept "")
  foreach(f ${_all})
    file(RELATIVE_PATH rel ${dir} ${f})
    if(rel MATCHES "(^|/)(tests|bench|fuzz)/")
      continue()
    endif()
    set(skip FALSE)
    foreach(ex ${ARGN})
      if(rel MATCHES "^${ex}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      list(APPEND _kept ${f})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# qelt_folder_files(out folder kind)
# The .cpp files of every <kind>/ folder (tests, bench or fuzz) at any depth
# under folder, except under subfolders that have targets of their own
# (QELT_OWN_TARGETS_<id>).
function(qelt_folder_files out folder kind)
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  string(REPLACE "/" "_" id ${folder})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(_kept "")
  foreach(f ${_all})
    file(RELATIVE_PATH rel ${dir} ${f})
    if(NOT rel MATCHES "(^|/)${kind}/[^/]+$")
      continue()
    endif()
    set(skip FALSE)
    foreach(ex ${QELT_OWN_TARGETS_${id}})
      if(rel MATCHES "^${ex}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      list(APPEND _kept ${f})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# qelt_test_header(target)
# The test executables parse GoogleTest, GoogleMock and the common standard
# headers once per build instead of once per file: one precompiled header,
# made by its own small target and reused by every test executable (it cuts
# a test file's compile by a quarter to a half, and one header of ~140 MB
# stands in for one per executable). Every test executable compiles with the
# same flags and defines, which reuse needs. The compiler cache takes files
# built with it when told that the header's defines and fresh timestamps are
# expected. The window's test executables compile with SDL's flags (which
# define _REENTRANT), so they keep a header of their own (pass OWN).
set(QELT_TEST_PCH_LAUNCHER "")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(QELT_TEST_PCH_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
set(QELT_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <string> <string_view> <vector>)
function(qelt_test_header target)
  if(ARGV1 STREQUAL "OWN")
    target_precompile_headers(${target} PRIVATE ${QELT_TEST_PCH_HEADERS})
  else()
    if(NOT TARGET qelt_test_pch)
      add_library(qelt_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
      target_link_libraries(qelt_test_pch PRIVATE GTest::gtest GTest::gmock)
      target_precompile_headers(qelt_test_pch PRIVATE ${QELT_TEST_PCH_HEADERS})
      if(QELT_TEST_PCH_LAUNCHER)
        set_property(TARGET qelt_test_pch PROPERTY CXX_COMPILER_LAUNCHER ${QELT_TEST_PCH_LAUNCHER})
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM qelt_test_pch)
  endif()
  if(QELT_TEST_PCH_LAUNCHER)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${QELT_TEST_PCH_LAUNCHER})
  endif()
endfunction()

# qelt_folder_targets(folder libs [label])
# One GoogleTest executable from the tests/ folders of <folder> (its
# subfolders' too) labelled with the folder's name, Google Benchmark
# executables from its bench/ folders, and libFuzzer targets from its fuzz/
# folders, each linked against libs.
function(qelt_folder_targets folder libs)
  set(label ${ARGN})
  if(NOT label)
    get_filename_component(label ${folder} NAME)
  endif()
  string(REPLACE "/" "_" id ${folder})
  set(dir ${CMAKE_SOURCE_DIR}/${folder})

  if(QELT_FUZZ)
    qelt_folder_files(fuzzers ${folder} fuzz)
    foreach(f ${fuzzers})
      get_filename_component(name ${f} NAME_WE)
      add_executable(fuzz_${id}_${name} ${f})
      target_compile_options(fuzz_${id}_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(fuzz_${id}_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_libraries(fuzz_${id}_${name} PRIVATE ${libs})
      set_property(GLOBAL APPEND PROPERTY QELT_FUZZERS fuzz_${id}_${name})
    endforeach()
    return()
  endif()

  if(QELT_TESTS)
    qelt_folder_files(tests ${folder} tests)
    if(tests)
      add_executable(${id}_tests ${tests})
      # The game's folders run under the test main that installs the session's
      # hooks (QELT_TEST_MAIN); the engine's and the crypto library's under GoogleTest's.
      set(main GTest::gtest_main)
      if(QELT_TEST_MAIN)
        set(main ${QELT_TEST_MAIN})
      endif()
      target_link_libraries(${id}_tests PRIVATE ${libs} GTest::gtest GTest::gmock ${main})
      target_include_directories(${id}_tests PRIVATE ${CMAKE_SOURCE_DIR})
      set(env "")
      if(label STREQUAL "window")
        qelt_test_header(${id}_tests OWN)
      else()
        qelt_test_header(${id}_tests)
      endif()
      if(label STREQUAL "window")
        # The leak checker's exit-time tracer can crash among the software GL
        # driver's threads after every test has passed; the address checks stay on.
        set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
      endif()
      gtest_discover_tests(${id}_tests PROPERTIES LABELS ${label} ${env} DISCOVERY_MODE PRE_TEST
                           DISCOVERY_TIMEOUT 60)
    endif()
  endif()

  if(QELT_BENCH)
    qelt_folder_files(benches ${folder} bench)
    foreach(b ${benches})
      get_filename_component(name ${b} NAME_WE)
      add_executable(bench_${id}_${name} ${b})
      target_link_libraries(bench_${id}_${name} PRIVATE ${libs} benchmark::benchmark benchmark::benchmark_main)
    endforeach()
  endif()
endfunction()
