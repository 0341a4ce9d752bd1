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

option(ORVEL_WERROR "Treat compiler warnings as errors (the test command's builds)" OFF)
if(ORVEL_WERROR)
  add_compile_options(-Werror)
endif()

if(ORVEL_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
if(ORVEL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Sanitizer builds exist to run the tests: -Og keeps every check and compiles
# in a fraction of -O1's time (a third for the largest FFT kernels); line
# tables are all a report needs.
if(ORVEL_SANITIZE OR ORVEL_TSAN)
  add_compile_options("$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
endif()

# Test files themselves are mostly GoogleTest macro expansions, which the
# optimiser spends most of a build on for nothing; the code they test keeps
# the build's level. ORVEL_TEST_OPTIMIZE (for example -O0) is the level of the
# test files; empty keeps the build's.
set(ORVEL_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag of the test files (empty: the build's)")

# A compiler cache outside the tree: ccache's directory under the user's cache
# directory (CCACHE_DIR, else $XDG_CACHE_HOME/ccache, else ~/.cache/ccache).
# Paths below the source tree are hashed relative to it and the working
# directory is left out, so a clone in another folder hits what a work tree
# compiled (objects then name their build folder relative in the debug info).
option(ORVEL_CCACHE "Compile through ccache when it is installed" ON)
find_program(ORVEL_CCACHE_PROGRAM ccache)
if(ORVEL_CCACHE AND ORVEL_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  if(DEFINED ENV{CCACHE_DIR})
    set(_ccache_dir $ENV{CCACHE_DIR})
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_ccache_dir $ENV{XDG_CACHE_HOME}/ccache)
  else()
    set(_ccache_dir $ENV{HOME}/.cache/ccache)
  endif()
  # The shared precompiled header is made during the build, just before its
  # users: pch_defines and time_macros let ccache cache both, the include-file
  # times let it use a header Ninja has just written.
  # Depend mode takes the include list from the compiler's own dependency
  # file (Ninja asks for one anyway) instead of running the preprocessor once
  # more on every miss.
  set(_launcher env CCACHE_DIR=${_ccache_dir} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_DEPEND=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${ORVEL_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# mold links the many test executables several times faster than ld.bfd.
option(ORVEL_MOLD "Link with mold when it is installed" ON)
find_program(ORVEL_MOLD_PROGRAM mold)
if(ORVEL_MOLD AND ORVEL_MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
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
  # A precompiled header made without these flags is unusable here.
  set_source_files_properties(${A_FILES} PROPERTIES COMPILE_OPTIONS "${_flags}" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# GoogleTest's headers cost more to compile than most test files themselves:
# every test executable reuses one precompiled copy. Its target is an
# executable so that it is compiled exactly as the tests are (-fPIE, same
# definitions); GCC rejects a precompiled header made with other flags.
function(_orvel_test_pch target)
  if(NOT TARGET orvel_test_pch)
    set(_main ${PROJECT_BINARY_DIR}/orvel_test_pch.cc)
    file(CONFIGURE OUTPUT ${_main} CONTENT "int main() { return 0; }\n")
    add_executable(orvel_test_pch ${_main})
    target_include_directories(orvel_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(orvel_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(orvel_test_pch PRIVATE <gtest/gtest.h>)
    if(ORVEL_TEST_OPTIMIZE)
      target_compile_options(orvel_test_pch PRIVATE ${ORVEL_TEST_OPTIMIZE})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM orvel_test_pch)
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
  if(ORVEL_TEST_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${ORVEL_TEST_OPTIMIZE})
  endif()
  _orvel_test_pch(${name})
  # One CTest test per executable: a process per test case costs more than
  # most test cases (sanitizer start-up, module loading, table set-up), and
  # GoogleTest names the failing case in the output anyway. A single case
  # runs with the executable's --gtest_filter.
  add_test(NAME ${name} COMMAND ${name})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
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

# orvel_add_subdirs(a b/c ...): adds the listed package folders. A listed
# folder without a CMakeLists.txt stops the configure step: a typo or a folder
# not yet written would otherwise drop a package and its tests without a word.
function(orvel_add_subdirs)
  foreach(d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} lists the package folder ${d}, which has no CMakeLists.txt")
    endif()
    add_subdirectory(${d})
  endforeach()
endfunction()

# orvel_check_all_listed(area ...): the other way round, every folder of the
# given areas that has a CMakeLists.txt must have been added by its parent's
# list, so a new package cannot be left out of the build unnoticed.
function(orvel_check_all_listed)
  set(_added)
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    list(APPEND _added ${_dir}/CMakeLists.txt)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
  endwhile()
  set(_unlisted)
  foreach(area ${ARGN})
    file(GLOB_RECURSE _files LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/${area}/CMakeLists.txt)
    foreach(_f ${_files})
      if(NOT _f IN_LIST _added)
        cmake_path(RELATIVE_PATH _f BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        list(APPEND _unlisted ${_f})
      endif()
    endforeach()
  endforeach()
  if(_unlisted)
    list(JOIN _unlisted "\n  " _text)
    message(FATAL_ERROR "package folders not listed in their parent's CMakeLists.txt (orvel_add_subdirs):\n  ${_text}")
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Vst3Module.cmake)

# orvel_embed(target FILE path FUNCTION ns::Name [SIZE bytes] [WHAT text]): links the
# file's bytes into the target's read-only data, reached through
# `std::span<const uint8_t> ns::Name()`, which the package's header declares.
# The bytes are assembled in (.incbin), so nothing reads the file at run
# time. With SIZE, configuring fails unless the file has exactly that many
# bytes; WHAT names the file in the messages. The generated source names the file's digest, so it changes, and is
# rebuilt, whenever the file does.
function(orvel_embed target)
  cmake_parse_arguments(A "" "FILE;FUNCTION;SIZE;WHAT" "" ${ARGN})
  set(_what "orvel_embed(${target})")
  if(A_WHAT)
    string(APPEND _what ": ${A_WHAT}")
  endif()
  if(NOT EXISTS ${A_FILE})
    message(FATAL_ERROR "${_what}: ${A_FILE} does not exist")
  endif()
  file(SIZE ${A_FILE} _size)
  if(DEFINED A_SIZE AND NOT _size EQUAL A_SIZE)
    message(FATAL_ERROR "${_what}: ${A_FILE} has ${_size} bytes, want ${A_SIZE}")
  endif()
  if(NOT A_FUNCTION MATCHES "^(.+)::([A-Za-z_][A-Za-z0-9_]*)$")
    message(FATAL_ERROR "orvel_embed(${target}): FUNCTION must be namespace::Name, got ${A_FUNCTION}")
  endif()
  set(_ns ${CMAKE_MATCH_1})
  set(_name ${CMAKE_MATCH_2})
  string(MAKE_C_IDENTIFIER "orvel_embed_${A_FUNCTION}" _sym)
  file(SHA256 ${A_FILE} _digest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_FILE})
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/embed/${_sym}.cc)
  file(CONFIGURE OUTPUT ${_out} @ONLY CONTENT [=[
// Generated by orvel_embed from @A_FILE@
// (@_size@ bytes, SHA-256 @_digest@).
#include <cstddef>
#include <cstdint>
#include <span>

__asm__(".section .rodata.@_sym@,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl @_sym@_begin\n"
        ".hidden @_sym@_begin\n"
        "@_sym@_begin:\n"
        ".incbin \"@A_FILE@\"\n"
        ".globl @_sym@_end\n"
        ".hidden @_sym@_end\n"
        "@_sym@_end:\n"
        ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const uint8_t @_sym@_begin[];
extern "C" __attribute__((visibility("hidden"))) const uint8_t @_sym@_end[];

namespace @_ns@ {

std::span<const uint8_t> @_name@() {
  const auto size = reinterpret_cast<uintptr_t>(@_sym@_end) - reinterpret_cast<uintptr_t>(@_sym@_begin);
  return {@_sym@_begin, static_cast<size_t>(size)};
}

}  // namespace @_ns@
]=])
  target_sources(${target} PRIVATE ${_out})
  set_source_files_properties(${_out} PROPERTIES OBJECT_DEPENDS ${A_FILE})
endfunction()
