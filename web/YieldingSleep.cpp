#include <ctime>

#include <emscripten.h>

// QtTest waits by handling events in rounds with a short sleep between
// them. A browser page runs on one thread: a plain sleep holds it, so while
// a test waits no timer fires and no window is drawn. This sleep, in place
// of the C library's, hands the thread back to the browser for its length
// (Asyncify turns the waiting C++ stack into a pause of the page).
extern "C" int nanosleep(const timespec *duration, timespec *remaining)
{
    const long long milliseconds
        = static_cast<long long>(duration->tv_sec) * 1000 + duration->tv_nsec / 1000000;
    emscripten_sleep(static_cast<unsigned>(milliseconds));
    if (remaining != nullptr)
        *remaining = timespec{};
    return 0;
}
