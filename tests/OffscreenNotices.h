#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

// The offscreen platform cannot stack windows or hand size hints on to a
// window system, and warns each time a test makes it try: at every raise()
// of a window brought to the front and at every error box that comes up.
// The warnings tell nothing about Corvane and would bury a test's own
// messages.
namespace offscreenNotices {

inline QtMessageHandler previous = nullptr;

inline void drop(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message == QLatin1StringView("This plugin does not support raise()")
            || message == QLatin1StringView("This plugin does not support propagateSizeHints()")))
        return;
    previous(type, context, message);
}

// Drops those warnings and hands every other message on, until restore().
inline void quiet()
{
    previous = qInstallMessageHandler(drop);
}

inline void restore()
{
    qInstallMessageHandler(previous);
}

} // namespace offscreenNotices
