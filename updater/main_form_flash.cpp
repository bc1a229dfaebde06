// Timer1: the flashing procedure, one timer event to its end.
#include "updater/main_form_flash.h"

#include "updater/flash_procedure.h"

void TMainForm::Timer1Timer(TObject*) { vq::RunFlashProcedure(*flashView_); }
