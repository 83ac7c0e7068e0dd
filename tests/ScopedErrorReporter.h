#pragma once

#include <utility>

#include "shell/ErrorReporter.h"

// Installs an error reporter for as long as it lives and puts back the one it
// replaced when it goes, so that a test that stops half-way leaves no
// reporter of its own to the tests after it.
class ScopedErrorReporter
{
public:
    explicit ScopedErrorReporter(shell::ErrorReporter reporter)
        : m_previous(shell::setErrorReporter(std::move(reporter)))
    {
    }
    ~ScopedErrorReporter() { shell::setErrorReporter(std::move(m_previous)); }

    ScopedErrorReporter(const ScopedErrorReporter &) = delete;
    ScopedErrorReporter &operator=(const ScopedErrorReporter &) = delete;

private:
    shell::ErrorReporter m_previous;
};
