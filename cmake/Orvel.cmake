# Flags shared by every target of the tree.
#
# Results are specified bit for bit, so floating-point contraction and fast-math
# are off everywhere: GCC would otherwise fuse a*b+c into one FMA and change the
# last bit. Baseline x86-64 only; instruction-set code lives in its own files and
# gets its flags through orvel_isa_sources().
add_compile_options(
  -march=x86-64 -mtune=generic
  -ffp-contract=off -fno-fast-math -fno-finite-math-only
  -fvisibility=hidden -fvisibility-inlines-hidden
  -Wall -Wextra -Wno-unused-parameter
)

if(ORVEL_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
if(ORVEL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# orvel_library(name SOURCES ... DEPS ...): one package = one static library.
function(orvel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  if(A_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_DEPS})
  endif()
endfunction()

# orvel_isa_sources(FLAGS "-mavx2 -mfma" FILES a.cc b.cc): compile the given files
# with extra instruction-set flags. Code in them may run only after a feature check.
function(orvel_isa_sources)
  cmake_parse_arguments(A "" "FLAGS" "FILES" ${ARGN})
  separate_arguments(_flags UNIX_COMMAND "${A_FLAGS}")
  set_source_files_properties(${A_FILES} PROPERTIES COMPILE_OPTIONS "${_flags}")
endfunction()

# orvel_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest executable.
function(orvel_test name)
  if(NOT ORVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # Labels go on after discovery: through PROPERTIES a second label would
  # arrive as a property name.
  if(A_LABELS)
    set(_labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${_labels_file}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${A_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels_file})
  endif()
  if("tsan" IN_LIST A_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# orvel_benchmark(name SOURCES ... DEPS ...): one Google Benchmark executable.
function(orvel_benchmark name)
  if(NOT ORVEL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ORVEL_BENCHMARK_TARGETS ${name})
endfunction()

# orvel_add_subdirs(a b/c ...): adds each listed folder that exists, so an
# area's folders can be filled by different people without touching this list.
function(orvel_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Vst3Module.cmake)
