#pragma once

#include <QString>

// Resource paths of the artwork carried inside the program.
namespace pictures {
inline const QString Help = QStringLiteral(":/pictures/help.gif");     // 50 x 27 GIF
inline const QString Back = QStringLiteral(":/pictures/back.jpg");     // 50 x 26 JPEG
inline const QString Logo = QStringLiteral(":/pictures/logo.jpg");     // 75 x 76 JPEG
inline const QString Banner = QStringLiteral(":/pictures/banner.jpg"); // 440 x 75 JPEG
inline const QString Icon = QStringLiteral(":/pictures/corvane.ico");  // 32, 32 and 16 px
} // namespace pictures
