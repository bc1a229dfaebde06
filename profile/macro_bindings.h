// The buttons' bindings to ordinary macros when a macro is deleted.  A
// bound macro slot stores the macro's position in "MacroName"; deleting a
// macro moves every later macro down one position, so the bindings must
// move with them, in the record in memory, its backup and every saved
// profile file, or a button would play the next macro.
//
// A button bound to the deleted macro loses it: it becomes Deactivated
// (KIND_DEACTIVATED, its macro slot freed, loop mode 0), and its caption
// becomes the Deactivated text of each caption language.
//
// Plain functions over records and files; UI thread (they touch the files
// of the program folder).
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "profile/profile_settings.h"

namespace vq {

// Renumbers the ordinary macro slots of `record` after the macro at
// `deletedPosition` was deleted: a slot bound to a later position takes
// the position below; a slot bound to the deleted one is freed and its
// button deactivated.  Gun slots are not touched.  Returns the buttons
// that were deactivated, in slot order.
std::vector<int> RenumberMacroBindings(ProfileSettings& record, int deletedPosition);

// The same over the saved profile files config0.bin .. config5.bin of the
// folder (ending with a separator) that have a profile file's size: each
// changed file is replaced whole (atomically), and for each deactivated
// button the caption keys of its strings file str<n>.ini are rewritten.
// Returns the profile numbers of the files that changed.
std::vector<int> RenumberMacroBindingsInProfileFiles(const CString& strFolder, int deletedPosition);

// The caption of a deactivated button in the caption section's language
// ("Setting-EN" ...); empty for another section.
CString DeactivatedCaptionOfSection(const CString& strSection);

// Writes the Deactivated caption of its language as button k's caption in
// each caption section of the strings file that holds a caption for it,
// as one rewrite of the file.
void WriteDeactivatedCaption(const CString& strFile, int k);

}  // namespace vq
