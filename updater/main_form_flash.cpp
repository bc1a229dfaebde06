// Timer1: the flashing procedure, one timer event to its end.
#include "updater/main_form_flash.h"

void TMainForm::Timer1Timer(TObject*) { RunFlashProcedure(*flashWindow_); }
