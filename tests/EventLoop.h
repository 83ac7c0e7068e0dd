#pragma once

#include <QApplication>
#include <QTimer>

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
