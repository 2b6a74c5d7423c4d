#include "main_dlg.h"
#include "ui_main_dlg.h"

// What the layout description cannot say by itself.
void TMain_Dlg::setUpControls()
{
}
