/*
 * Defines the one global table of interface texts that readers index.
 */
#include "app/texts/ui_text_table.h"

UiTextTable g_UiTextTable;
