# Configures and builds the fuzz target with clang in its own folder, then runs it for a bounded
# time on a working copy of the checked-in seeds (libFuzzer adds what it finds to the first
# corpus folder, so the seeds stay untouched). Inputs: SOURCE, BINARY, SEEDS, SECONDS.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
          -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed")
endif()
file(MAKE_DIRECTORY ${BINARY}/corpus)
execute_process(
  COMMAND ${BINARY}/message_fuzz ${BINARY}/corpus ${SEEDS} -max_total_time=${SECONDS}
          -max_len=8192 -timeout=10 -artifact_prefix=${BINARY}/ -rss_limit_mb=2048 -print_final_stats=1
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzz target found a failure (status ${fuzzed}); see the crash file")
endif()
