# Warning flags of the project's own code; generated code does not link this.
add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2 -Werror>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Werror>)
# In a unity build a source file is included into a generated one, so GCC
# takes its test fixtures and helper classes of the anonymous namespace for
# ones of a header, and warns about every class derived from them.
target_compile_options(vantrel_warnings INTERFACE
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)

# vantrel_library(NAME DIR...): one library from every source file of the given
# folders (relative to the calling CMakeLists). The folders are its public
# include directories.
function(vantrel_library name)
  set(sources)
  set(dirs)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dirs})
  target_link_libraries(${name} PRIVATE vantrel_warnings)
endfunction()

# vantrel_test(NAME LIBS... [TZS zone...] [ONE_ZONE pattern...] [SOURCES file...]):
# one gtest executable from every .cpp of the calling folder (or the SOURCES
# named, relative to it), with the shared main
# (tests/common/test_main.cpp), run headless (see tests/common/test_env.h);
# with TZS, once per zone, but the tests the ONE_ZONE patterns (gtest filter
# patterns) name only in the first: long sweeps that show no time of day,
# run twice for nothing. Every source gets the printers of
# tests/common/QtPrinters.h first.
function(vantrel_test name)
  cmake_parse_arguments(T "" "" "LIBS;TZS;ONE_ZONE;SOURCES" ${ARGN})
  if(T_SOURCES)
    set(sources ${T_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vantrel_test_main vantrel_test_env GTest::gtest vantrel_warnings)
  target_compile_options(${name} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/tests/common/QtPrinters.h>")
  target_compile_definitions(${name} PRIVATE VANTREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(NOT T_TZS)
    set(T_TZS UTC)
  endif()
  set(filter "")
  foreach(zone IN LISTS T_TZS)
    string(REPLACE "/" "_" tag ${zone})
    # The names are the program's own (every parameterised test has a name
    # generator): CMake would append the printed parameter, bytes and
    # addresses of its fields included, and so change them from run to run.
    gtest_discover_tests(${name}
      TEST_PREFIX "${tag}."
      NO_PRETTY_VALUES
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      EXTRA_ARGS "--tz=${zone}"
      ${filter})
    if(T_ONE_ZONE)
      list(JOIN T_ONE_ZONE ":" patterns)
      set(filter TEST_FILTER "-${patterns}")
    endif()
  endforeach()
endfunction()

# vantrel_bench(NAME SOURCE LIBS...): one Google Benchmark program.
function(vantrel_bench name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark vantrel_warnings)
  # The header-only doubles the tests share (a bare dock host) serve here too.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endfunction()
