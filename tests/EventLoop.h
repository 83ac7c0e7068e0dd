#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

// In a browser page QApplication::exec() hands the page to the browser and
// never returns, and the application ends only from inside it: tests of how
// long the application lives do not run there.
#ifdef Q_OS_WASM
#define SKIP_WITHOUT_APPLICATION_EVENT_LOOP()                                                      \
    QSKIP("QApplication::exec() does not return in a browser page")
#else
#define SKIP_WITHOUT_APPLICATION_EVENT_LOOP()                                                      \
    do {                                                                                           \
    } while (false)
#endif

// Runs the application's event loop as main() does, until the application
// ends by itself or `seconds` pass; true when it ended by itself. Tests of
// how long the application lives run their steps inside it.
[[nodiscard]] inline bool runEventLoop(int seconds)
{
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(seconds * 1000);
    QApplication::exec();
    return !timedOut;
}
