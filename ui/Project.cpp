#include "ui/Project.h"

#include "ui/Form1.h"

namespace project {

void start()
{
    MainWindow.instance().show();
}

void unload()
{
    HelpWindow.clear();
    MainWindow.clear();
}

} // namespace project
