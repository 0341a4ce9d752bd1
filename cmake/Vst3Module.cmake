# VST3 module bundles.
#
# vst3_module(<target> BUNDLE <Name> SOURCES ... DEPS ... [OUTPUT_DIRECTORY dir])
#   Builds <dir>/<Name>.vst3/Contents/x86_64-linux/<Name>.so (dir defaults to
#   the build tree's root) from a module's entry package: its sources, which
#   define tovrak::cbridge::ModuleInitFunctions(), and its libraries. The
#   module
#   - exports only GetPluginFactory, ModuleEntry and ModuleExit;
#   - is marked NODELETE, so its code stays mapped while instances or its
#     start-up thread live, whatever the host's dlclose;
#   - carries its own libstdc++ and libgcc, so it does not depend on the host's
#     C++ runtime version, and needs nothing at run time beyond the C library,
#     libxcb, FreeType and libpng.
#   With tests on, it also gets the CTest test <target>_exports, which checks
#   those three properties on the built library.
#
# Run as a script (cmake -DVST3_CHECK_MODULE=<path.so> [-DVST3_SANITIZED=ON]
# -P Vst3Module.cmake) it performs that check; a sanitizer build may also
# need the sanitizer's run-time library.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VST3_CHECK_MODULE)
  execute_process(COMMAND nm -D --defined-only ${VST3_CHECK_MODULE}
                  OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${VST3_CHECK_MODULE}")
  endif()
  string(REGEX MATCHALL "[^\n]+" _lines "${_nm}")
  set(_symbols "")
  foreach(_l ${_lines})
    string(REGEX REPLACE "^.* " "" _s "${_l}")
    list(APPEND _symbols ${_s})
  endforeach()
  list(SORT _symbols)
  if(NOT _symbols STREQUAL "GetPluginFactory;ModuleEntry;ModuleExit")
    message(FATAL_ERROR "exported symbols are [${_symbols}], want GetPluginFactory;ModuleEntry;ModuleExit")
  endif()
  execute_process(COMMAND readelf -d ${VST3_CHECK_MODULE} OUTPUT_VARIABLE _dyn RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${VST3_CHECK_MODULE}")
  endif()
  if(NOT _dyn MATCHES "FLAGS_1[^\n]*NODELETE")
    message(FATAL_ERROR "the module is not marked NODELETE:\n${_dyn}")
  endif()
  # Run-time libraries every desktop Linux has: the C library and, for the
  # editor, libxcb, FreeType and libpng. Anything else (the C++ runtime, a
  # crypto library) could be missing from a host's system or clash with the
  # host's own copy.
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" _needed_lines "${_dyn}")
  set(_needed "")
  foreach(_l ${_needed_lines})
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" _lib "${_l}")
    list(APPEND _needed ${_lib})
    if(VST3_SANITIZED AND _lib MATCHES "^lib(a|ub|t)san\\.so\\.[0-9]+$")
      continue()
    endif()
    if(NOT _lib MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux-x86-64\\.so\\.2|libxcb\\.so\\.1|libfreetype\\.so\\.6|libpng16\\.so\\.16)$")
      message(FATAL_ERROR "the module needs ${_lib} at run time:\n${_dyn}")
    endif()
  endforeach()
  message(STATUS "exports: ${_symbols}; NODELETE; needs only ${_needed}")
  return()
endif()

set(VST3_MODULE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vst3_module target)
  cmake_parse_arguments(A "" "BUNDLE;OUTPUT_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  if(NOT A_BUNDLE)
    message(FATAL_ERROR "vst3_module(${target}): BUNDLE <Name> is required")
  endif()
  if(NOT A_OUTPUT_DIRECTORY)
    set(A_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  set(_dir ${A_OUTPUT_DIRECTORY}/${A_BUNDLE}.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux)

  add_library(${target} MODULE ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_DEPS} tovrak_plugin_cbridge)
  set(_map ${PROJECT_SOURCE_DIR}/tovrak/pkg/plugin/cbridge/exports.map)
  target_link_options(${target} PRIVATE
    -static-libstdc++ -static-libgcc
    -Wl,-z,nodelete -Wl,-z,defs
    # libpng brings zlib as its own dependency; the module itself calls none.
    -Wl,--as-needed
    -Wl,--version-script=${_map}
    # The exports live in a static library: pull them in.
    -Wl,--undefined=GetPluginFactory -Wl,--undefined=ModuleEntry -Wl,--undefined=ModuleExit)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${A_BUNDLE}
    LIBRARY_OUTPUT_DIRECTORY ${_dir}
    LINK_DEPENDS ${_map})
  set_property(TARGET ${target} PROPERTY VST3_MODULE_FILE ${_dir}/${A_BUNDLE}.so)

  if(ORVEL_TESTS)
    set(_sanitized OFF)
    if(ORVEL_SANITIZE OR ORVEL_TSAN)
      set(_sanitized ON)
    endif()
    add_test(NAME ${target}_exports
             COMMAND ${CMAKE_COMMAND} -DVST3_CHECK_MODULE=$<TARGET_FILE:${target}> -DVST3_SANITIZED=${_sanitized}
                     -P ${VST3_MODULE_SCRIPT})
  endif()
endfunction()
