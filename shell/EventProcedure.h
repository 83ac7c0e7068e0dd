#pragma once

#include <functional>

#include <QObject>

class QWidget;

namespace shell {

// Runs one event procedure of `window`. Event procedures trap no errors:
// this is the one place where a runtime::RunTimeError that leaves one is
// caught. It is reported over the window through the installed reporter
// (shell/ErrorReporter.h); then the application goes on with every input as
// the user left it, and the focus goes to the box whose text was refused,
// with that text selected.
void runEventProcedure(QWidget *window, const std::function<void()> &procedure);

// Binds `signal` of `control` to the event procedure `procedure` of
// `window`, so that the signal runs it through runEventProcedure.
template <typename Control, typename Signal, typename Window>
QMetaObject::Connection bindEventProcedure(Control *control, Signal signal, Window *window,
                                           void (Window::*procedure)())
{
    return QObject::connect(control, signal, window, [window, procedure] {
        runEventProcedure(window, [window, procedure] { (window->*procedure)(); });
    });
}

} // namespace shell
