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
// The same for the gun macros of "GunMacroName", bound through the gun
// slots (macro slots 6..9, slot 6 + g belonging to gun g): a later position
// moves down, and a gun bound to the deleted gun macro loses it as by its
// Disable command (the gun disabled and unbound; its button Deactivated
// unless another gun still switches from it, which then names the button),
// with its slot freed and the gun-macro load recounted; the lost gun takes
// its default name again, so no later Enable shows the deleted name.
//
// A rename changes no binding (they name positions), but the captions of
// the bound buttons and the names of the bound guns follow it.
//
// A button's new caption goes into each caption section of a strings file
// that holds one for it, and always into the program's own caption section
// (g_UiTextTable's, the one the window reads): a damaged strings file (not
// text) holds none, and is then replaced by a new file of its lines that
// read as text with the caption in it, the damaged one kept aside as
// "str<n>.ini.damaged" (platform/ini/ini.h).  A gun's name and its
// button's caption change only where the file shows the old name, so a
// gun macro's rename leaves a strings file in which nothing reads as that
// name (a damaged one included) as it is.
//
// Plain functions over records and files; UI thread (they touch the files
// of the program folder).  Inside an open file set (platform/ini/file_set.h)
// their writes go into the set.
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

// A gun that lost its gun macro in a record.
struct GunMacroLoss {
  int gun;      // the gun slot, 0..3
  int button;   // the gun button it switched from whose caption changes, -1 none
  int keptGun;  // the gun still on that button, which names it; -1: the button is Deactivated
  bool operator==(const GunMacroLoss&) const = default;
};

// Renumbers the gun slots of `record` after the gun macro at
// `deletedPosition` was deleted.  `costs` is the cost of each position of
// the gun-macro list after the delete (positions past its end cost 0); when
// a slot was freed, m_byGunMacroBudget becomes the load of the gun slots
// still in use, modulo 256.  Ordinary slots are not touched.  Returns the
// guns that lost their gun macro, in slot order.
std::vector<GunMacroLoss> RenumberGunMacroBindings(ProfileSettings& record, int deletedPosition,
                                                   const std::vector<int>& costs);

// The same over the saved profile files, as RenumberMacroBindingsInProfileFiles:
// each changed file replaced whole; in its strings file each lost gun takes
// the name `defaultGunNames[gun]`, and its button's captions become the
// name of the gun that is still on it, a deactivated button's captions the
// Deactivated text of their language.  Returns the profile
// numbers of the files that changed.
std::vector<int> RenumberGunMacroBindingsInProfileFiles(const CString& strFolder, int deletedPosition,
                                                        const std::vector<int>& costs,
                                                        const CString (&defaultGunNames)[4]);

// The buttons of `record` bound to the ordinary macro at `position` of
// "MacroName" (their kind KIND_MACRO, through their own slot), in slot order.
std::vector<int> MacroButtons(const ProfileSettings& record, int position);
// The guns of `record` whose gun slot is bound to the gun macro at
// `position` of "GunMacroName".
std::vector<int> GunMacroGuns(const ProfileSettings& record, int position);

// A rename follows into the saved profiles' strings files (a binding names
// its macro by position, so the records stay as they are): in each
// str<n>.ini whose config<n>.bin binds buttons to the macro at `position`,
// those buttons' captions in every caption section that holds one, and in
// the program's own, become the Macro text of the section's language, ":"
// and the new name.
void RenameMacroInProfileFiles(const CString& strFolder, int position, const CString& strNewName);
// The same for a gun macro: each gun bound to it that still bears its old
// name takes the new one (in every "Key%d" section), and so does each
// caption of the gun's button that showed the old name.
void RenameGunMacroInProfileFiles(const CString& strFolder, int position, const CString& strOldName,
                                  const CString& strNewName);

// A macro button's caption in the caption section's language: the Macro
// text, ":" and the name; empty for another section.
CString MacroCaptionOfSection(const CString& strSection, const CString& strName);

// The caption of a deactivated button in the caption section's language
// ("Setting-EN" ...); empty for another section.
CString DeactivatedCaptionOfSection(const CString& strSection);

// Writes the Deactivated caption of its language as button k's caption in
// each caption section of the strings file that holds a caption for it and
// in the program's own, as one rewrite of the file.
void WriteDeactivatedCaption(const CString& strFile, int k);

}  // namespace vq
