#pragma once

namespace shell {

// Sets up the application object as every run of Corvane has it: name and
// version, the desktop entry it belongs to, and the style its fixed pixel
// layouts are drawn for. Call it once the QApplication exists.
void setUpApplication();

} // namespace shell
