# Checks the CTest wiring of the test programs (GloamTestShards.cmake) on a small program of its
# own: the shards CTest lists, the ones it runs, and the names a failing shard's output gives.
#   cmake -DPROGRAM=<GloamShardCheck> -DCTEST=<ctest> -DWORK=<folder> -P GloamTestShardsCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/GloamTestShards.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
_gloam_write_test_shards(PROGRAM "${PROGRAM}" NAME ShardCheck OUTPUT "${WORK}/CTestTestfile.cmake"
  SHARD_SIZE 2 WORKING_DIRECTORY "${WORK}" ENVIRONMENT GLOAM_SHARD_CHECK_FAIL=1 GLOAM_SHARD_CHECK_CRASH=1)

set(failures)
function(expect_text text pattern what)
  string(FIND "${text}" "${pattern}" at)
  if(at EQUAL -1)
    set(failures ${failures} "${what}: no \"${pattern}\"" PARENT_SCOPE)
  endif()
endfunction()

execute_process(COMMAND "${CTEST}" --test-dir "${WORK}" -N OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(APPEND failures "ctest -N failed")
endif()
# Whole suites two by two; the parametrised suite of five is cut; the disabled one is left out.
foreach(shard "ShardCheck.01 (ShardCheckPassing)" "ShardCheck.02 (ShardCheckFailing)"
              "ShardCheck.03 (ShardCheckCrashing)" "ShardCheck.04 (Five/ShardCheckLarge)"
              "ShardCheck.05 (Five/ShardCheckLarge)" "ShardCheck.06 (Five/ShardCheckLarge)" "Total Tests: 6")
  expect_text("${listed}" "${shard}" "ctest -N")
endforeach()

execute_process(COMMAND "${CTEST}" --test-dir "${WORK}" --output-on-failure OUTPUT_VARIABLE run ERROR_VARIABLE run_errors
  RESULT_VARIABLE result)
if(result EQUAL 0)
  list(APPEND failures "ctest passed with a failing test")
endif()
expect_text("${run}" "[  FAILED  ] ShardCheckFailing.FailsWhenAsked" "the failing shard's output")
expect_text("${run}" "failing on purpose" "the failing shard's output")
# The test that ended its process is the shard's last one started.
expect_text("${run}" "[ RUN      ] ShardCheckCrashing.AbortsWhenAsked" "the crashed shard's output")
expect_text("${run}" "2 tests failed out of 6" "the summary")
foreach(shard "ShardCheck.02 (ShardCheckFailing)" "ShardCheck.03 (ShardCheckCrashing)")
  expect_text("${run}" "- ${shard} (" "the list of failed shards")
endforeach()

# A suite named to run in a process of its own is a shard by itself, whatever the shard size.
file(MAKE_DIRECTORY "${WORK}/Own")
_gloam_write_test_shards(PROGRAM "${PROGRAM}" NAME ShardCheck OUTPUT "${WORK}/Own/CTestTestfile.cmake"
  SHARD_SIZE 10 OWN_PROCESS ShardCheckFailing WORKING_DIRECTORY "${WORK}")
execute_process(COMMAND "${CTEST}" --test-dir "${WORK}/Own" -N OUTPUT_VARIABLE listed_own RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(APPEND failures "ctest -N failed (own process)")
endif()
foreach(shard "ShardCheck.01 (ShardCheckPassing)" "ShardCheck.02 (ShardCheckFailing)"
              "ShardCheck.03 (ShardCheckCrashing..Five/ShardCheckLarge)" "Total Tests: 3")
  expect_text("${listed_own}" "${shard}" "ctest -N (own process)")
endforeach()
# Its shard, and it alone, is a scenario's.
execute_process(COMMAND "${CTEST}" --test-dir "${WORK}/Own" -N -L Scenario OUTPUT_VARIABLE listed_scenario
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(APPEND failures "ctest -N -L Scenario failed")
endif()
foreach(shard "ShardCheck.02 (ShardCheckFailing)" "Total Tests: 1")
  expect_text("${listed_scenario}" "${shard}" "ctest -N -L Scenario")
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "The CTest wiring of the test programs:\n  ${failures}\n--- ctest -N:\n${listed}\n--- ctest:\n${run}${run_errors}")
endif()
