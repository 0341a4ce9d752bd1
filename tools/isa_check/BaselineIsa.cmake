# One tree-wide check that every object stays within its instruction set.
#
# Every static library of the tree is disassembled. The files compiled with
# instruction-set flags through orvel_isa_sources() are found from their
# COMPILE_OPTIONS and may use what those flags enable and nothing more (VEX
# code in an SSE file or EVEX code in an AVX2 file fails); they must also
# define no weak symbols, which the linker could hand to baseline callers.
# Everything else must hold no instruction beyond baseline x86-64. Packages
# and files added later are covered without edits here.
set(_isa_flag_regex "^-m(sse|ssse|avx|fma|popcnt|bmi)")

function(orvel_add_baseline_isa_check)
  if(NOT ORVEL_TESTS)
    return()
  endif()
  set(_libs)
  set(_allows)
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
        if(NOT _opts)
          continue()
        endif()
        list(FILTER _opts INCLUDE REGEX "${_isa_flag_regex}")
        if(_opts)
          cmake_path(GET _abs FILENAME _name)
          list(JOIN _opts "," _flags)
          list(APPEND _allows --allow "${_name}.o=${_flags}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(_check ${PROJECT_SOURCE_DIR}/tools/isa_check/check_baseline_isa.sh)
  add_test(NAME baseline_isa COMMAND bash ${_check} ${_allows} ${_libs})
  # It disassembles every library, one at a time: started first, it runs
  # beside the test programs instead of after them.
  set_tests_properties(baseline_isa PROPERTIES COST 1000)

  # The check must see what it guards against: each probe is reported as soon
  # as its own flags no longer allow its instructions.
  set(_probe_dir ${PROJECT_SOURCE_DIR}/tools/isa_check)
  add_library(orvel_isa_probe STATIC
    ${_probe_dir}/probe_avx2.cc ${_probe_dir}/probe_sse41.cc ${_probe_dir}/probe_avx512.cc)
  orvel_isa_sources(FLAGS "-mavx2 -mfma" FILES ${_probe_dir}/probe_avx2.cc)
  orvel_isa_sources(FLAGS "-msse4.1" FILES ${_probe_dir}/probe_sse41.cc)
  orvel_isa_sources(FLAGS "-mavx512f" FILES ${_probe_dir}/probe_avx512.cc)
  set(_avx2 "probe_avx2.cc.o=-mavx2,-mfma")
  set(_sse41 "probe_sse41.cc.o=-msse4.1")
  set(_avx512 "probe_avx512.cc.o=-mavx512f")
  set(_probes $<TARGET_FILE:orvel_isa_probe>)
  add_test(NAME baseline_isa_detects_avx2
    COMMAND bash ${_check} --allow ${_sse41} --allow ${_avx512} ${_probes})
  set_tests_properties(baseline_isa_detects_avx2 PROPERTIES PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_avx2")
  add_test(NAME baseline_isa_detects_sse41
    COMMAND bash ${_check} --allow ${_avx2} --allow ${_avx512} ${_probes})
  set_tests_properties(baseline_isa_detects_sse41 PROPERTIES PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_sse41")
  add_test(NAME isa_check_detects_vex_in_sse_files
    COMMAND bash ${_check} --allow probe_avx2.cc.o=-msse3 --allow ${_sse41} --allow ${_avx512} ${_probes})
  set_tests_properties(isa_check_detects_vex_in_sse_files PROPERTIES
    PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_avx2[^\n]*\\[AVX/AVX2\\]")
  add_test(NAME isa_check_detects_evex_in_avx2_files
    COMMAND bash ${_check} --allow ${_avx2} --allow ${_sse41} --allow probe_avx512.cc.o=-mavx2,-mfma ${_probes})
  set_tests_properties(isa_check_detects_evex_in_avx2_files PROPERTIES
    PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_avx512[^\n]*\\[AVX-512\\]")
  add_test(NAME isa_check_detects_fma_without_its_flag
    COMMAND bash ${_check} --allow probe_avx2.cc.o=-mavx2 --allow ${_sse41} --allow ${_avx512} ${_probes})
  set_tests_properties(isa_check_detects_fma_without_its_flag PROPERTIES
    PASS_REGULAR_EXPRESSION "violation: [^\n]*probe_avx2[^\n]*\\[FMA\\]")
  add_test(NAME baseline_isa_allows_flagged_files
    COMMAND bash ${_check} --allow ${_avx2} --allow ${_sse41} --allow ${_avx512} ${_probes})
endfunction()
