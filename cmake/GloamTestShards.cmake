# The test programs' tests as CTest tests: each program lists its tests when CTest starts (again
# after every build of it), and they run in shards of whole suites, about GLOAM_TEST_SHARD_SIZE
# tests each, one process per shard. A process costs its start-up (the object system, the natives)
# once for the shard instead of once per test. A shard is named after its program, its number and
# its first and last suite ("GloamGameTests.07 (CameraShakeTest..CameraStateTest)"); its output is
# the program's, so a failing test is named there (and the last "[ RUN      ]" line names one that
# ended the process). A suite much larger than a shard is split between shards by test.
#
# Configure time: gloam_test_shards(<target> [ENVIRONMENT <var=value>...]).
# Test time: the include file it writes calls _gloam_write_test_shards (this file again).

# A shard's start costs about a second; the tests that play a built-in map take seconds each, and a
# shard of forty of them would be the last to end.
set(GLOAM_TEST_SHARD_SIZE 20 CACHE STRING "Tests per process of a test program, about (whole suites)")
# The scenario tests: suites that play a whole map (the fight map, the AI map, the navigation map, the senses map,
# the built-in map) and check what it recorded against its timed scenes and its table in README.md. Each runs in a process of its own, since a map loaded earlier in the process leaves
# shared content changed and shifts their scenes, and its shard carries the label "Scenario"
# (ctest -L Scenario), so that they also run in the optimised build.
set(GLOAM_TEST_OWN_PROCESS_SUITES "FightMapTest;AIMapTest;NavMapTest;SensesMapTest;ChallengeMapTest;TestMapRunTest;MenuMapTest;DeathMapTest;TestMapJournalTest" CACHE STRING
    "Suites of a test program that run in a shard of their own (labelled Scenario)")

function(gloam_test_shards target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(include_file ${base}_shards_include.cmake)
  set(shards_file ${base}_shards.cmake)
  # Bracket arguments: paths and values are taken as they are.
  file(GENERATE OUTPUT ${include_file} CONTENT "include([==[${CMAKE_SOURCE_DIR}/cmake/GloamTestShards.cmake]==])
set(_program [==[$<TARGET_FILE:${target}>]==])
set(_shards [==[${shards_file}]==])
if(NOT EXISTS \"\${_shards}\" OR NOT \"\${_shards}\" IS_NEWER_THAN \"\${_program}\"
   OR NOT \"\${_shards}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"
   OR NOT \"\${_shards}\" IS_NEWER_THAN [==[${CMAKE_SOURCE_DIR}/cmake/GloamTestShards.cmake]==])
  _gloam_write_test_shards(PROGRAM \"\${_program}\" NAME [==[${target}]==] OUTPUT \"\${_shards}\"
    SHARD_SIZE [==[${GLOAM_TEST_SHARD_SIZE}]==] OWN_PROCESS [==[${GLOAM_TEST_OWN_PROCESS_SUITES}]==] WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
    ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
endif()
include(\"\${_shards}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# A CTest argument, quoted so that CTest reads it back as it is.
function(_gloam_ctest_quote out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

# Writes OUTPUT: the shards of PROGRAM, as add_test and set_tests_properties commands.
function(_gloam_write_test_shards)
  cmake_parse_arguments(ARG "" "PROGRAM;NAME;OUTPUT;SHARD_SIZE;WORKING_DIRECTORY" "ENVIRONMENT;OWN_PROCESS" ${ARGN})
  _gloam_ctest_quote(program "${ARG_PROGRAM}")
  _gloam_ctest_quote(directory "${ARG_WORKING_DIRECTORY}")
  _gloam_ctest_quote(environment "${ARG_ENVIRONMENT}")
  if(NOT EXISTS "${ARG_PROGRAM}")
    # Not built: one test that fails saying so.
    file(WRITE "${ARG_OUTPUT}" "add_test([==[${ARG_NAME}.NOT_BUILT]==] ${program})\n")
    return()
  endif()
  execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}" TIMEOUT 120
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    # The listing failed: one test that runs it again, so its output shows why.
    file(WRITE "${ARG_OUTPUT}" "add_test([==[${ARG_NAME}.LIST_TESTS]==] ${program} --gtest_list_tests)
set_tests_properties([==[${ARG_NAME}.LIST_TESTS]==] PROPERTIES WORKING_DIRECTORY ${directory})\n")
    return()
  endif()

  # The suites in the program's order, each with its tests ("Suite." lines, then "  Test" lines;
  # the start-up may print other lines first). Disabled tests do not run, so they do not count.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+#.*$" "" line "${line}")
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^(.*/)?DISABLED_")
        list(APPEND suites "${suite}")
        set(tests_${suite})
      endif()
    elseif(suite AND line MATCHES "^  ([A-Za-z_0-9/]+)$")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        list(APPEND tests_${suite} "${test}")
      endif()
    endif()
  endforeach()

  # Shards: whole suites in order until one holds SHARD_SIZE tests; a suite of more than twice
  # that is cut into shards of its own, and an OWN_PROCESS suite is a shard by itself.
  set(script)
  set(shard 0)
  set(filter)
  set(count 0)
  set(first)
  set(last)
  set(labels)
  # The order CTest starts shards in when it has no times of its own yet (a fresh build): those that
  # play a map or run the engine loop first (suites named TestMap..., ...MapTest, EngineLoop...,
  # StartupMap...), since a long shard started last is what the whole step waits for.
  set(weight 0)
  macro(_gloam_weigh suite size)
    if("${suite}" MATCHES "^TestMap|MapTest$|^EngineLoop|^StartupMap")
      math(EXPR weight "${weight} + 10 * ${size}")
    else()
      math(EXPR weight "${weight} + ${size}")
    endif()
  endmacro()
  macro(_gloam_close_shard)
    if(count GREATER 0)
      math(EXPR shard "${shard} + 1")
      if(shard LESS 10)
        set(number "0${shard}")
      else()
        set(number "${shard}")
      endif()
      if(first STREQUAL last)
        set(test_name "${ARG_NAME}.${number} (${first})")
      else()
        set(test_name "${ARG_NAME}.${number} (${first}..${last})")
      endif()
      string(JOIN ":" joined ${filter})
      _gloam_ctest_quote(quoted_name "${test_name}")
      _gloam_ctest_quote(quoted_filter "--gtest_filter=${joined}")
      string(APPEND script "add_test(${quoted_name} ${program} ${quoted_filter})
set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory} ENVIRONMENT ${environment} COST ${weight})
")
      if(labels)
        string(APPEND script "set_tests_properties(${quoted_name} PROPERTIES LABELS ${labels})\n")
      endif()
      set(filter)
      set(count 0)
      set(weight 0)
      set(first)
      set(labels)
    endif()
  endmacro()
  math(EXPR split_above "${ARG_SHARD_SIZE} * 2")
  foreach(suite IN LISTS suites)
    list(LENGTH tests_${suite} size)
    if(size EQUAL 0)
      continue()
    endif()
    # (list(FIND): CTest reads this file without the policies of the project.)
    list(FIND ARG_OWN_PROCESS "${suite}" own_process)
    if(NOT own_process EQUAL -1)
      _gloam_close_shard()
      set(first "${suite}")
      set(last "${suite}")
      list(APPEND filter "${suite}.*")
      set(count ${size})
      _gloam_weigh("${suite}" ${size})
      set(labels Scenario)
      _gloam_close_shard()
      continue()
    endif()
    if(size GREATER split_above)
      _gloam_close_shard()
      set(first "${suite}")
      set(last "${suite}")
      foreach(test IN LISTS tests_${suite})
        list(APPEND filter "${suite}.${test}")
        math(EXPR count "${count} + 1")
        _gloam_weigh("${suite}" 1)
        if(count GREATER_EQUAL ARG_SHARD_SIZE)
          _gloam_close_shard()
          set(first "${suite}")
        endif()
      endforeach()
      _gloam_close_shard()
      continue()
    endif()
    if(NOT first)
      set(first "${suite}")
    endif()
    set(last "${suite}")
    list(APPEND filter "${suite}.*")
    math(EXPR count "${count} + ${size}")
    _gloam_weigh("${suite}" ${size})
    if(count GREATER_EQUAL ARG_SHARD_SIZE)
      _gloam_close_shard()
    endif()
  endforeach()
  _gloam_close_shard()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
