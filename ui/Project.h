#pragma once

#include "app/InstanceSlot.h"

class Form1;
class Form2;

// The project: its two windows and how it starts. The two slots
// are its only global state.
namespace project {

// The single Form1 instance: the main window.
inline shell::InstanceSlot<Form1> MainWindow;
// The single Form2 instance: the help window, first referred to by
// Form1::Picture3_Click. Its close box unloads it, and the next Help builds
// it afresh.
inline shell::InstanceSlot<Form2> HelpWindow;

// Start-up: creates the Form1 instance and shows it, with the focus in
// Text11. Closing it ends the application unless another window is visible.
void start();

// Empties both slots. Runs before the application object goes.
void unload();

// The whole run, once the application object exists: sets it up, starts,
// runs the event loop and unloads the windows. Returns the exit code.
int run();

} // namespace project
