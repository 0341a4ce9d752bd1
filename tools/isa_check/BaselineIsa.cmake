# One tree-wide check that baseline code stays baseline x86-64.
#
# Every static library of the tree is disassembled. The files compiled with
# instruction-set flags through orvel_isa_sources() are found from their
# COMPILE_OPTIONS and left out (but must define no weak symbols, which the
# linker could hand to baseline callers); everything else must hold no
# instruction beyond baseline x86-64. Packages added later are covered without
# edits here.
function(orvel_add_baseline_isa_check)
  if(NOT ORVEL_TESTS)
    return()
  endif()
  set(_libs)
  set(_excludes)
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      get_target_property(_type ${_t} TYPE)
      if(NOT _type STREQUAL "STATIC_LIBRARY" OR _t MATCHES "^orvel_isa_probe")
        continue()
      endif()
      list(APPEND _libs $<TARGET_FILE:${_t}>)
      get_target_property(_srcs ${_t} SOURCES)
      foreach(_src ${_srcs})
        cmake_path(ABSOLUTE_PATH _src BASE_DIRECTORY ${_dir} OUTPUT_VARIABLE _abs)
        get_source_file_property(_opts ${_abs} DIRECTORY ${_dir} COMPILE_OPTIONS)
        if(_opts MATCHES "-m(sse|ssse|avx|fma|popcnt|bmi)")
          cmake_path(GET _abs FILENAME _name)
          list(APPEND _excludes --exclude ${_name}.o)
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(_check ${PROJECT_SOURCE_DIR}/tools/isa_check/check_baseline_isa.sh)
  add_test(NAME baseline_isa COMMAND bash ${_check} ${_excludes} ${_libs})

  # The check must see what it guards against: each probe is reported as soon
  # as it is no longer excluded.
  set(_probe_dir ${PROJECT_SOURCE_DIR}/tools/isa_check)
  add_library(orvel_isa_probe STATIC ${_probe_dir}/probe_avx2.cc ${_probe_dir}/probe_sse41.cc)
  orvel_isa_sources(FLAGS "-mavx2 -mfma" FILES ${_probe_dir}/probe_avx2.cc)
  orvel_isa_sources(FLAGS "-msse4.1" FILES ${_probe_dir}/probe_sse41.cc)
  add_test(NAME baseline_isa_detects_avx2
    COMMAND bash ${_check} --exclude probe_sse41.cc.o $<TARGET_FILE:orvel_isa_probe>)
  set_tests_properties(baseline_isa_detects_avx2 PROPERTIES PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_avx2")
  add_test(NAME baseline_isa_detects_sse41
    COMMAND bash ${_check} --exclude probe_avx2.cc.o $<TARGET_FILE:orvel_isa_probe>)
  set_tests_properties(baseline_isa_detects_sse41 PROPERTIES PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_sse41")
  add_test(NAME baseline_isa_excludes_flagged_files
    COMMAND bash ${_check} --exclude probe_avx2.cc.o --exclude probe_sse41.cc.o $<TARGET_FILE:orvel_isa_probe>)
endfunction()
