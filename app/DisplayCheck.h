#pragma once

// True when a graphical display can be reached, or a platform that needs
// none was asked for. Checked before QApplication exists, so that a missing
// display is a clear message rather than a platform-plugin abort.
bool hasDisplay();
