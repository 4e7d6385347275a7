# The fuzz tests' two steps, run with cmake -P.
#   MODE=build: configures the clang build of the tree in BINARY (once; later builds regenerate it
#     as needed) with the sanitizers on everything, and builds every fuzz target.
#     Inputs: ROOT, BINARY, CXX, CC.
#   MODE=run: runs TARGET for SECONDS on a fresh working copy of SEEDS, so that what libFuzzer adds
#     to its corpus never reaches the checked-in seeds; a crash file lands in BINARY/fuzz-<TARGET>/.
#     Inputs: BINARY, TARGET, SEEDS, SECONDS, ARGS (further libFuzzer options, a list).
if(MODE STREQUAL "build")
  set(sanitize "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined")
  if(NOT EXISTS ${BINARY}/CMakeCache.txt)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${ROOT} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
              -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC}
              "-DCMAKE_CXX_FLAGS=${sanitize}" "-DCMAKE_C_FLAGS=${sanitize}"
              -DFENDREL_FUZZ=ON -DFENDREL_HEADLESS=ON -DFENDREL_BENCH=OFF
      RESULT_VARIABLE configured)
    if(NOT configured EQUAL 0)
      file(REMOVE ${BINARY}/CMakeCache.txt)
      message(FATAL_ERROR "configuring the clang fuzz build in ${BINARY} failed")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target fuzz_targets
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets in ${BINARY} failed")
  endif()
elseif(MODE STREQUAL "run")
  set(work ${BINARY}/fuzz-${TARGET})
  file(REMOVE_RECURSE ${work}/corpus)
  file(MAKE_DIRECTORY ${work}/corpus)
  file(GLOB seeds ${SEEDS}/*)
  file(COPY ${seeds} DESTINATION ${work}/corpus)
  execute_process(
    COMMAND ${BINARY}/bin/${TARGET} ${work}/corpus -max_total_time=${SECONDS} -timeout=10
            -rss_limit_mb=2048 -artifact_prefix=${work}/ -print_final_stats=1 ${ARGS}
    WORKING_DIRECTORY ${work}
    RESULT_VARIABLE fuzzed)
  if(NOT fuzzed EQUAL 0)
    message(FATAL_ERROR "${TARGET} found a failure (status ${fuzzed}); the input is in ${work}/")
  endif()
else()
  message(FATAL_ERROR "run_fuzz.cmake: MODE must be build or run")
endif()
