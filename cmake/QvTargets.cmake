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
  gtest_discover_tests(${tname}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
