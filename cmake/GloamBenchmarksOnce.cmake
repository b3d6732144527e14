# Runs every benchmark program once with the least measuring time, so that a benchmark a later
# change broke (an error it reports, a crash, a non-zero exit) is found: -DPROGRAMS=<paths;...>,
# optionally -DEXTRA=<switches;...> (the interleaved order, repetitions). Not a test: it judges no
# figure, only that each program runs to its end.
set(Failed "")
foreach(Program IN LISTS PROGRAMS)
  get_filename_component(Name "${Program}" NAME)
  execute_process(COMMAND "${Program}" --benchmark_min_time=0.001 ${EXTRA}
    RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
  if(NOT Result STREQUAL "0")
    list(APPEND Failed "${Name} (exit: ${Result})")
    message("${Name}: exit ${Result}\n${Errors}")
  elseif(Output MATCHES "ERROR OCCURRED" OR Errors MATCHES "ERROR OCCURRED")
    string(REGEX MATCHALL "[^\n]*ERROR OCCURRED[^\n]*" Lines "${Output}\n${Errors}")
    list(APPEND Failed "${Name} (reported an error)")
    foreach(Line IN LISTS Lines)
      message("${Name}: ${Line}")
    endforeach()
  else()
    message("${Name}: ran to its end")
  endif()
endforeach()
if(Failed)
  list(JOIN Failed ", " Text)
  message(FATAL_ERROR "Benchmarks that did not run to their end: ${Text}")
endif()
