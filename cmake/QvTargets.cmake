# One static library per source folder; sources are picked up from the folder so
# adding a class never needs an edit here.
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXTRA" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A folder whose first class is not written yet still gives a linkable target.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    list(APPEND srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test executable per source folder, from tests/<folder>/*.cpp.
function(qv_add_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "tests_${folder}")
  add_executable(${tname} ${srcs})
  target_link_libraries(${tname} PRIVATE ${ARG_DEPS} qv_testsupport GTest::gtest GTest::gmock)
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${tname} PRIVATE
    QV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # Every test has a time limit, so a hang fails instead of stalling the run.
  gtest_discover_tests(${tname}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()

# A libFuzzer target for a reader of outside bytes: tests/fuzz/<name>.cpp defines
# LLVMFuzzerTestOneInput. Built only in the fuzz build (QV_FUZZ, clang); each one is
# run by ctest for QV_FUZZ_SECONDS from the seeds in tests/fuzz/seeds/<name>/, if any.
function(qv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(qv_fuzzers fuzz_${name})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seed_arg)
  if(EXISTS ${seeds})
    set(seed_arg ${seeds})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} -max_total_time=${QV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096
            -print_final_stats=1 ${corpus} ${seed_arg})
  set_tests_properties(fuzz.${name} PROPERTIES
    TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
