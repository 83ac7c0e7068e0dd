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
