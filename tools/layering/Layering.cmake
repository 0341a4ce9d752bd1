# The include graph between the tree's areas, checked as a test (see
# check_layering.sh for the rules). It reads the sources, so it covers every
# area whatever ORVEL_AREAS builds.
function(orvel_add_layering_check)
  if(NOT ORVEL_TESTS)
    return()
  endif()
  set(_dir ${PROJECT_SOURCE_DIR}/tools/layering)
  set(_check bash ${_dir}/check_layering.sh)
  add_test(NAME include_layering COMMAND ${_check} ${PROJECT_SOURCE_DIR})

  # The check must see what it guards against: one fixture per rule.
  add_test(NAME include_layering_detects_area COMMAND ${_check} ${_dir}/testdata/bad)
  set_tests_properties(include_layering_detects_area PROPERTIES
    PASS_REGULAR_EXPRESSION "render/draw.cc:2: includes tovrak/[^\n]*render may include only")
  add_test(NAME include_layering_detects_internal COMMAND ${_check} ${_dir}/testdata/bad)
  set_tests_properties(include_layering_detects_internal PROPERTIES
    PASS_REGULAR_EXPRESSION "dsp/filter.cc:2: includes vectormath/internal/[^\n]*belongs to vectormath")
  add_test(NAME include_layering_resolves_relative COMMAND ${_check} ${_dir}/testdata/bad)
  set_tests_properties(include_layering_resolves_relative PROPERTIES
    PASS_REGULAR_EXPRESSION "fft/internal/a/b.cc:2: includes \\.\\./\\.\\./\\.\\./tovrak/x.h: fft may include only")
  add_test(NAME include_layering_allows_own_internals_and_startup COMMAND ${_check} ${_dir}/testdata/good)
endfunction()
