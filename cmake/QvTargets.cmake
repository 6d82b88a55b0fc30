# Adds a program, a shared library it links or loads, or a data target it reads at run
# time to qv_programs, the set the run command builds. Whatever is installed belongs
# there, so `cmake --install` after the run command finds everything built.
function(qv_add_program_part target)
  add_dependencies(qv_programs ${target})
endfunction()

# One library per source folder, static unless SHARED is given; sources are picked up
# from the folder so adding a class never needs an edit here. SOURCES names files
# instead, for a folder whose files are split between two libraries; CORE_ONLY marks a
# library that has Qt Core and no Qt GUI. MOC marks one whose classes declare Q_OBJECT:
# moc runs over its sources (no other target has it, since its scan and the empty file
# it compiles cost every target without such a class a compiler run). A class that gains
# the first Q_OBJECT of its library without it fails to link, its vtable undefined.
function(qv_add_library name)
  cmake_parse_arguments(ARG "SHARED;CORE_ONLY;MOC" "" "DIRS;SOURCES;DEPS;EXTRA" ${ARGN})
  set(srcs ${ARG_SOURCES})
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
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${srcs} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Its precompiled header is made once every target is known (qv_share_precompiled_headers).
  set_target_properties(${name} PROPERTIES QV_PCH_CORE_ONLY ${ARG_CORE_ONLY} AUTOMOC ${ARG_MOC})
  set_property(GLOBAL APPEND PROPERTY QV_PCH_LIBRARIES ${name})
endfunction()

# What decides whether a header precompiled for one library is taken by another: the
# library's kind and own flags, and the definitions its sources see from what it links,
# and what those link publicly in turn (Qt's modules' QT_WIDGETS_LIB, ...). A shared
# library defines a macro of its own name (<name>_EXPORTS), so shares with none.
function(qv_precompiled_header_key target out)
  set(key)
  foreach(property TYPE COMPILE_DEFINITIONS COMPILE_OPTIONS POSITION_INDEPENDENT_CODE
                   CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN QV_PCH_CORE_ONLY)
    get_target_property(value ${target} ${property})
    list(APPEND key "${property}=${value}")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    list(APPEND key ${target})
  endif()
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  set(definitions)
  while(queue)
    list(POP_FRONT queue link)
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    if(NOT TARGET ${link})
      # A generator expression may name a module: it keeps its text in the key. A
      # library linked by name or path brings no definitions.
      if(link MATCHES "\\$<")
        list(APPEND definitions "${link}")
      endif()
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    get_target_property(linked ${link} INTERFACE_COMPILE_DEFINITIONS)
    if(linked)
      list(APPEND definitions ${linked})
    endif()
    get_target_property(next ${link} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES definitions)
  list(SORT definitions)
  list(APPEND key ${definitions})
  string(SHA1 key "${key}")
  set(${out} ${key} PARENT_SCOPE)
  # Whether Qt GUI's headers are missing, so only the core ones can be precompiled
  # (<out>_CORE_ONLY).
  if("QT_GUI_LIB" IN_LIST definitions)
    set(${out}_CORE_ONLY OFF PARENT_SCOPE)
  else()
    set(${out}_CORE_ONLY ON PARENT_SCOPE)
  endif()
endfunction()

# Libraries compiled with the same flags share one precompiled header, made by the first
# of them: the header takes a compiler several seconds a library, and most libraries'
# flags are the same. Called once, after every library is added.
function(qv_share_precompiled_headers)
  if(NOT QV_PCH)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY QV_PCH_LIBRARIES)
  foreach(library IN LISTS libraries)
    qv_precompiled_header_key(${library} key)
    get_target_property(core ${library} QV_PCH_CORE_ONLY)
    qv_precompile_or_reuse(${library} ${key} "${core}")
  endforeach()
  # Programs of a source or two compiled alike (the speed checks' programs, the fuzzers)
  # share one header among themselves where two or more are alike: one alone would pay
  # for a header its one source does not win back.
  get_property(programs GLOBAL PROPERTY QV_PCH_PROGRAMS)
  set(keys)
  foreach(program IN LISTS programs)
    qv_precompiled_header_key(${program} key)
    list(APPEND keys ${key})
    set(core_${program} ${key_CORE_ONLY})
  endforeach()
  foreach(program key IN ZIP_LISTS programs keys)
    set(alike ${keys})
    list(FILTER alike INCLUDE REGEX "^${key}$")
    list(LENGTH alike count)
    if(count GREATER 1)
      qv_precompile_or_reuse(${program} ${key} ${core_${program}})
    endif()
  endforeach()
endfunction()

# The target takes the header made for its key, or makes it (only Qt Core's and the
# standard headers where `core` is true) for those that come after it.
function(qv_precompile_or_reuse target key core)
  get_property(donor GLOBAL PROPERTY QV_PCH_MADE_BY_${key})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    return()
  endif()
  if(core)
    qv_precompile_common_headers(${target} CORE_ONLY)
  else()
    qv_precompile_common_headers(${target})
  endif()
  set_property(GLOBAL PROPERTY QV_PCH_MADE_BY_${key} ${target})
endfunction()

# Qt's and the standard library's headers that nearly every source includes, compiled
# once per target: they are most of each file's compile time. With CORE_ONLY, Qt GUI's
# are left out.
function(qv_precompile_common_headers target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "" ${ARGN})
  if(QV_PCH)
    set(gui_headers <QImage> <QPainter>)
    if(ARG_CORE_ONLY)
      set(gui_headers)
    endif()
    target_precompile_headers(${target} PRIVATE
      <QString> <QByteArray> <QStringList> ${gui_headers}
      <algorithm> <cmath> <cstdint> <memory> <optional> <span> <string> <vector>)
  endif()
endfunction()

# Position-independent code and hidden visibility for a static library and the static
# libraries it links, so they can go into a thin shared library without exporting
# anything of their own.
function(qv_prepare_variant_code target)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  get_target_property(prepared ${target} QV_VARIANT_CODE)
  if(imported OR prepared OR NOT type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    QV_VARIANT_CODE ON
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        qv_prepare_variant_code(${link})
      endif()
    endforeach()
  endif()
endfunction()

# A thin shared library made of a static code base and one entry source, as each
# language variant of the two libraries is made:
#   qv_add_variant_library(<name> ENTRY <source> DEPS <static libraries> [NO_INSTALL])
# Everything is compiled with -fvisibility=hidden and -fvisibility-inlines-hidden, the
# static libraries with position-independent code, and their symbols stay local to the
# library (--exclude-libs,ALL). Only what the entry marks with QV_LIBRARY_ENTRY
# (platform/PlatformExport.h) is exported. The shared platform library is linked, not
# copied, so the library shares the program's language, resources and test seams.
# Types of the static libraries are local to each library, so no C++ exception or
# object of theirs may cross the entry; the entry takes and returns plain records.
# The static libraries keep these options wherever else they are linked.
function(qv_add_variant_library name)
  cmake_parse_arguments(ARG "NO_INSTALL" "ENTRY" "DEPS" ${ARGN})
  if(NOT ARG_ENTRY)
    message(FATAL_ERROR "qv_add_variant_library(${name}): ENTRY <source> is required")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      qv_prepare_variant_code(${dep})
    endif()
  endforeach()
  add_library(${name} SHARED ${ARG_ENTRY})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_platform)
  target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
  if(NOT ARG_NO_INSTALL)
    # The programs load it at run time: the run command builds it with them.
    install(TARGETS ${name} LIBRARY DESTINATION ${QV_PROGRAM_INSTALL_DIR})
    qv_add_program_part(${name})
  endif()
endfunction()

# One test executable per source folder, from tests/<folder>/*.cpp but the files EXCLUDE
# names. COST is the seconds a shard of it takes on a loaded two-processor run, given for
# the slowest programs: ctest starts the costliest tests first, and a fresh clone has no
# timings of its own, so a long shard started last would leave the other processors idle
# while it finishes. A program of chosen sources instead (a name, not a folder) takes them
# from SOURCES (paths under tests/) with the test main alone for its support
# (SUPPORT_SOURCES: the support files it needs besides), so it costs little to build.
# With QV_TESTS_UNOPTIMISED (the sanitizer build) a program's own sources are compiled at
# -O0: optimising the tests' inline Qt and GoogleTest code under the sanitizers is most of
# their compile time and little of their run time. OPTIMISED keeps the build's level for
# a program whose own code does heavy work (millions of needle points made or compared
# in the test, the fault walks' thousands of runs); the libraries tested keep it always.
function(qv_add_tests folder)
  cmake_parse_arguments(ARG "OPTIMISED" "COST" "DEPS;EXCLUDE;SOURCES;SUPPORT_SOURCES" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
    foreach(excluded IN LISTS ARG_EXCLUDE)
      list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/tests/${folder}/${excluded})
    endforeach()
  endif()
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "tests_${folder}")
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SUPPORT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/support/)
    add_executable(${tname} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
                   ${CMAKE_SOURCE_DIR}/tests/support/ModalWatchdog.cpp ${ARG_SUPPORT_SOURCES})
    target_link_libraries(${tname} PRIVATE ${ARG_DEPS} Qt6::Widgets GTest::gtest GTest::gmock)
  else()
    add_executable(${tname} ${srcs})
    target_link_libraries(${tname} PRIVATE ${ARG_DEPS} qv_testsupport GTest::gtest GTest::gmock)
  endif()
  # The test programs share one precompiled header: a unity build leaves too few sources
  # in each to pay for its own. It is made by qv_test_pch, an empty library compiled with
  # only what every test program has (Qt Widgets and GoogleTest), since GCC refuses a
  # header made with a macro that its user does not define.
  # A header precompiled at one optimisation level is refused at another (__OPTIMIZE__),
  # so the unoptimised programs share a second one.
  set(pch qv_test_pch)
  if(QV_TESTS_UNOPTIMISED AND NOT ARG_OPTIMISED)
    target_compile_options(${tname} PRIVATE -O0)
    set(pch qv_test_pch_unoptimised)
  endif()
  if(QV_PCH)
    if(NOT TARGET ${pch})
      set(empty ${CMAKE_BINARY_DIR}/${pch}.cpp)
      file(WRITE ${empty} "")
      add_library(${pch} STATIC ${empty})
      target_link_libraries(${pch} PRIVATE Qt6::Widgets GTest::gtest)
      set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF)
      if(pch STREQUAL "qv_test_pch_unoptimised")
        target_compile_options(${pch} PRIVATE -O0)
      endif()
      qv_precompile_common_headers(${pch})
      target_precompile_headers(${pch} PRIVATE <gtest/gtest.h>)
    endif()
    target_precompile_headers(${tname} REUSE_FROM ${pch})
  endif()
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${tname} PRIVATE
    QV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # Every test has a time limit, so a hang fails instead of stalling the run. It guards a
  # hang only: a shard takes a few minutes at most on a machine loaded with other test
  # programs and busy loops, and the limit is far above that.
  if(QV_TEST_SHARDS GREATER 0)
    # GoogleTest's own sharding: shard i runs the cases whose index is i modulo the
    # count, in their usual order, and a failing case is named in the shard's output.
    math(EXPR last "${QV_TEST_SHARDS} - 1")
    string(REPLACE "/" "." label "${folder}")
    foreach(i RANGE ${last})
      add_test(NAME ${label}.shard${i} COMMAND ${tname})
      set_tests_properties(${label}.shard${i} PROPERTIES TIMEOUT 1800
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${QV_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
      if(ARG_COST)
        set_tests_properties(${label}.shard${i} PROPERTIES COST ${ARG_COST})
      endif()
    endforeach()
  else()
    gtest_discover_tests(${tname}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800
      DISCOVERY_TIMEOUT 600)
  endif()
endfunction()

# A libFuzzer target for a reader of outside bytes: tests/fuzz/<name>.cpp defines
# LLVMFuzzerTestOneInput. Built only in the fuzz build (QV_FUZZ, clang); each one is
# run by ctest for QV_FUZZ_SECONDS from the seeds in tests/fuzz/seeds/<name>/, if any,
# its resident size held to RSS_LIMIT_MB (4096 unless given).
function(qv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "RSS_LIMIT_MB" "DEPS" ${ARGN})
  if(NOT ARG_RSS_LIMIT_MB)
    set(ARG_RSS_LIMIT_MB 4096)
  endif()
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES QV_FUZZER ON)
  set_property(GLOBAL APPEND PROPERTY QV_PCH_PROGRAMS fuzz_${name})
  add_dependencies(qv_fuzzers fuzz_${name})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seed_arg)
  if(EXISTS ${seeds})
    set(seed_arg ${seeds})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} -max_total_time=${QV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=${ARG_RSS_LIMIT_MB}
            -print_final_stats=1 ${corpus} ${seed_arg})
  set_tests_properties(fuzz.${name} PROPERTIES
    TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
