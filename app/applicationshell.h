#pragma once

#include "main_dlg.h"

// Shows the main window, centred, and runs the event loop until the program
// ends. Returns the exit status.
int runMainWindow(DeviceNetwork network);
