# Every target links corvane_policy: one place for the language standard,
# warnings and Qt's safety switches.
option(CORVANE_WERROR "Treat warnings as errors" OFF)

set(CMAKE_CXX_EXTENSIONS OFF)

add_library(corvane_policy INTERFACE)
target_compile_features(corvane_policy INTERFACE cxx_std_20)
target_compile_options(corvane_policy INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast
    # The results must be bit-for-bit the same on every build: no fused
    # multiply-add, no reassociation.
    -ffp-contract=off
    $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
target_compile_definitions(corvane_policy INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)

# A Windows program must not need the MinGW run-time DLLs: the C and C++
# run times and the threads library are linked in.
if(MINGW)
    target_link_options(corvane_policy INTERFACE -static)
endif()

# AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer on
# every target; undefined behaviour stops the program like any other report,
# so a test that runs into it fails.
option(CORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The fuzz build: clang only, the libraries of the calculation and of
# corvane-batch with their two libFuzzer targets, and nothing else. The
# libraries are instrumented for libFuzzer's coverage feedback: the edges
# with their hit counts, the compares and the indirect calls, as
# -fsanitize=fuzzer-no-link would, but not the stack depth that it adds on
# Linux. That depth is counted in bytes, and the sanitized frames are aligned
# to 32 bytes, so it changes with where the stack starts (placed at random,
# and shifted by the size of the environment): an input counted as new in
# one run was not in the next, and the same seed ended with different
# coverage. Nothing here recurses, so the depth told the fuzzer nothing.
option(CORVANE_FUZZ "Build only the core libraries and their libFuzzer targets (clang)" OFF)

if(CORVANE_SANITIZE OR CORVANE_FUZZ)
    target_compile_options(corvane_policy INTERFACE
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer
        $<$<BOOL:${CORVANE_FUZZ}>:-fsanitize-coverage=inline-8bit-counters,pc-table,trace-cmp,indirect-calls>)
    target_link_options(corvane_policy INTERFACE -fsanitize=address,undefined)
endif()

# Qt for WebAssembly links programs without exception catching, but a
# run-time error is an exception that the event dispatcher catches: the
# program's own code is compiled with exceptions, and the link line ends
# with catching turned on (there a later setting wins over Qt's earlier one).
if(EMSCRIPTEN)
    target_compile_options(corvane_policy INTERFACE -fexceptions)
    target_link_libraries(corvane_policy INTERFACE -fexceptions "-sDISABLE_EXCEPTION_CATCHING=0")
endif()
