#pragma once

class QString;

namespace shell {

// Sets up the application object as every run of Corvane's programs has
// it: its name, the given version, the desktop entry it belongs to, and the
// style its fixed pixel layouts are drawn for. Call it once the
// QApplication exists.
void setUpApplication(const QString &version);
// The same for another of Corvane's window programs: its own name and
// desktop entry ("org.corvane.Treatment").
void setUpApplication(const QString &version, const QString &name, const QString &desktopEntry);

} // namespace shell
