# Sanitizer and fuzzing builds. Both are off in the normal build, which needs no clang.
#
# OSTREL_SANITIZE=address,undefined or =thread instruments every target of the build (Qt itself
# stays uninstrumented). OSTREL_FUZZ=ON (clang only) builds the fuzz targets as libFuzzer
# executables, with the application's code instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer.
option(OSTREL_FUZZ "Build the fuzz targets as libFuzzer executables (needs clang)" OFF)
set(OSTREL_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")
set_property(CACHE OSTREL_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")

# How many times longer the tests may take: each test binary's time-out and every guard inside
# a test (which CTest hands the factor in OSTREL_TEST_TIME_FACTOR) are scaled by this one
# factor. Empty: 1 in the normal build, more in the instrumented ones, which run several times
# slower. scripts/sanitize.sh passes the one in its environment.
set(OSTREL_TEST_TIME_FACTOR "" CACHE STRING "How many times longer test guards and time-outs are")
set(default_time_factor 1)

if(OSTREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "OSTREL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    if(OSTREL_SANITIZE)
        message(FATAL_ERROR "OSTREL_FUZZ brings its own sanitizers: leave OSTREL_SANITIZE empty")
    endif()
    # Undefined behaviour must stop the run, or libFuzzer never sees it.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    set(default_time_factor 3)
elseif(OSTREL_SANITIZE)
    if(NOT OSTREL_SANITIZE MATCHES "^(address,undefined|undefined,address|address|undefined|thread)$")
        message(FATAL_ERROR "OSTREL_SANITIZE must be address,undefined, address, undefined or "
                            "thread, not '${OSTREL_SANITIZE}'")
    endif()
    add_compile_options(-fsanitize=${OSTREL_SANITIZE} -fno-omit-frame-pointer)
    if(OSTREL_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
    add_link_options(-fsanitize=${OSTREL_SANITIZE})
    if(OSTREL_SANITIZE STREQUAL "thread")
        set(default_time_factor 10)
    else()
        set(default_time_factor 5)
    endif()
endif()
if(OSTREL_TEST_TIME_FACTOR STREQUAL "")
    set(OSTREL_TEST_TIME_FACTOR ${default_time_factor})
elseif(NOT OSTREL_TEST_TIME_FACTOR MATCHES "^([1-9][0-9]?|100)$")
    message(FATAL_ERROR "OSTREL_TEST_TIME_FACTOR must be a whole number from 1 to 100, not "
                        "'${OSTREL_TEST_TIME_FACTOR}'")
endif()
# The factor in force, for the scripts to report.
set(OSTREL_TEST_TIME_FACTOR_APPLIED ${OSTREL_TEST_TIME_FACTOR} CACHE INTERNAL "")
# Qt Test's own watchdog, which ends a test function after 300 s, scaled like every other
# time-out and handed to each test by CTest.
math(EXPR OSTREL_TEST_FUNCTION_TIMEOUT "300000 * ${OSTREL_TEST_TIME_FACTOR}")

# Prefix of the build-time tools' commands. Instrumented, they would fail the build on what Qt
# leaks at exit or races on; their output is all that matters there.
set(OSTREL_RUN_TOOL "")
if(OSTREL_FUZZ OR OSTREL_SANITIZE)
    set(OSTREL_RUN_TOOL ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        TSAN_OPTIONS=report_bugs=0)
endif()
