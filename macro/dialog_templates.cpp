#include "macro/dialog_templates.h"

// No window of this folder has a template yet.
void vq::RegisterMacroTemplates() {}
