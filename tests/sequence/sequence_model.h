// The model of the sequence test: what a user of VQ318 expects the program
// to keep, written from the program's rules, not from its code.  A user's
// data stays with its name: every profile name loads exactly the settings
// last applied under it (a new name the factory profile's), the window
// shows the current profile as last applied or as edited since, and a
// name's files follow it through the profile list's edits.
//
// The model holds, per profile name in list order, the settings the test
// changes (X and Y sensitivity, the kind and key of assignment button 3,
// the kind of button 4 and the macro it is bound to, by name, the twelve
// captions) as last applied, and the working copy the window shows; the
// profile list while it is open (its lines, where each line's files come
// from, the selection); the files exported so far; the macro and gun-macro
// lists with their steps; and the mouse's connection.  Steps it does not allow in a state are skipped, so
// any sub-list of a sequence is a sequence (the shrinker relies on it).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq::test::sequence {

// ---- the steps ----

enum class Act {
  kSlider,          // a: 0 X, 1 Y; b: step 1..11
  kAssignKey,       // a: the key (kKeys)
  kAssignFunction,  // a: the mouse function (kFunctions)
  kApply,
  kCancel,  // and the window shown again from the tray
  kResetYes,
  kResetNo,
  kOpenList,
  kSelect,       // a: the line clicked
  kNew,          // the list's New
  kCopy,         // the list's context menu, Copy
  kDelete,       // the list's Delete
  kRename,       // a: the line; b: the name (kNames)
  kImport,       // a: 0 Esc in the file dialog, 1 a file that reads nothing, 2 + k the k-th export
  kExport,       // a: the export's number
  kApplyInList,  // Apply while the list is open
  kCloseList,
  kUnplug,
  kPlug,  // and the window shown from the tray
  kRestart,
  kKill,           // a: the action killed (kApply, kResetYes, kCloseList, kMacroDelete of the first macro or
                   // kGunDelete of the first gun macro after the presets); b: the step killed at; c: 0 a
                   // stage of the atomic writes, 1 a step of the profile list's file moves
  kDamageStrings,  // between runs: the strings file of line a made random bytes
  // The Macro Manager, opened from its header, one session per step; c: 0
  // closed with OK, 1 with Cancel.
  kMacroNew,
  kMacroDelete,  // a: the macro's position
  kMacroRename,  // a: the position; b: the name (kMacroNames)
  kMacroRecord,  // a: the position; b: the key pressed and released (kKeys, letters only)
  kAssignMacro,  // the assignment menu's Macro on button kMacroButton, the macro at position a picked
  // The Gun Manager, the same on the gun macros (its first three, the
  // presets, can be renamed only).
  kGunNew,
  kGunDelete,
  kGunRename,
  kGunRecord,
};

// The a of a kKill step.
constexpr int Killed(Act act) { return static_cast<int>(act); }

struct Step {
  Act act;
  int a = 0;
  int b = 0;
  int c = 0;
  bool operator==(const Step&) const = default;
};

// The step a kKill step runs in the child.
Step KilledStep(Act act);

const char* ActName(Act act);
// "{Act::kSlider, 0, 7, 0}" and what it means, for a printed sequence.
std::string StepText(const Step& step);

// ---- the user's inputs the steps choose from ----

inline constexpr int kButton = 3;       // the assignment button the test changes
inline constexpr int kMacroButton = 4;  // the one it binds macros to

struct Key {
  unsigned short vk;
  int usage;  // its HID keyboard usage
  const wchar_t* name;
};
inline constexpr Key kKeys[] = {{'A', 0x04, L"A"}, {'B', 0x05, L"B"}, {0x74, 0x3E, L"F5"}, {0x0D, 0x28, L"Enter"}};

struct Function {
  int menuItem;  // item of the assignment menu, from the top
  int kind;      // ButtonKind
  const wchar_t* caption;
};
inline constexpr Function kFunctions[] = {
    {3, 3, L"Forward"},    {5, 4, L"Back"},          {7, 5, L"Double-Click"},      {4, 20, L"RUN"},
    {9, 22, L"Skip Left"}, {19, 13, L"Deactivated"}, {8, 15, L"Left Tilt Scroll"},
};

inline constexpr const wchar_t* kNames[] = {L"Game", L"Work", L"Game 2", L"Profile 9", L"B"};

// "gunmacroname" names a list section: refused.
inline constexpr const wchar_t* kMacroNames[] = {L"Jump", L"Reload", L"Fire_7", L"gunmacroname"};
inline constexpr int kGunPresets = 3;
inline constexpr int kRecordKeys = 2;  // the first keys of kKeys, whose steps are named after them

inline constexpr int kKindKey = 10;
inline constexpr int kKindMacro = 11;
inline constexpr int kKindDeactivated = 13;
inline constexpr int kMaxMacros = 12;
inline constexpr int kMaxProfiles = 6;

// ---- the state ----

using Captions = std::array<std::optional<std::wstring>, 12>;  // nullopt: unknown (its file was damaged)

struct Settings {
  int sensX = 5;
  int sensY = 5;
  int kind = 0;        // of button kButton
  int key = 0;         // its key code (kept when another kind is chosen)
  int macroKind = 0;   // of button kMacroButton
  std::wstring macro;  // the macro it is bound to, by name, when its kind is kKindMacro
  Captions captions;
  bool operator==(const Settings&) const = default;
};

// The factory profile of list index n, with the test's folder's factory strings.
Settings FactorySettings(int n);

struct Profile {
  int id;  // stays with the name through renames and moves
  std::wstring name;
  Settings applied;
};

// A line of the open profile list.
struct Line {
  int id;  // the profile's own id, or the id its new profile will get
  std::wstring name;
  enum Source { kOwn, kFactory, kCopy } source;
  int from = -1;  // kCopy: the id whose files are copied
};

// Switches that keep the generator off a combination whose fault is known
// and not yet mended (or, for killBetweenApplyFiles, let a kill leave that
// mix); each names the fault.  Set: the fault is still open (try a branch
// that mends it with VQ_SEQUENCE_ALLOW); clear: its mend is in, and the
// regression rows marked with it run.
struct Avoid {
  bool cancelledImportThenApply = false;  // a cancelled or failed import enables Apply in the list
  bool resetKeepsStaleBackup = false;     // Reset on another profile than the backup's, then Cancel
  bool cancelKeepsCaptions = false;       // Cancel does not restore the captions with the record
  bool killInListSave = false;            // a kill in the list's file moves leaves a mix
  bool damagedFileNotReplaced = false;    // a damaged strings file is never rewritten, nor kept aside
  bool killBetweenApplyFiles = false;     // a kill between Apply's record and strings files leaves a mix
  bool renameLeavesCaptions = false;      // a renamed macro's captions keep its old name
  bool killInMacroDelete = false;         // a kill in a macro's or gun macro's delete leaves a mix
  bool importIntoMovedLine = false;       // Apply after an import into a line a delete moved writes another file
  bool renameOverDamagedStrings = false;  // a rename's caption save leaves a damaged strings file as it was
  bool exportAfterImport = true;          // the model: an export after an import reads the imported-into profile back
};

class Model {
 public:
  Model();

  bool Allowed(const Step& step, const Avoid& avoid) const;
  // The model after the step (which must be allowed).
  void Do(const Step& step);
  // The model as the program starts again from its files.
  void Restart();

  // ---- what the checks read ----
  std::vector<Profile> profiles;
  int currentId = 0;
  Settings working;  // what the window shows and g_Profile holds
  bool connected = true;
  bool listOpen = false;
  std::vector<Line> lines;
  int sel = -1;
  int lastSel = 0;                  // the line a second click edits
  bool listButtonsEnabled = false;  // Apply, Reset and Cancel while the list is open
  int importInto = -1;              // the line id an import read a profile into
  bool importCancelled = false;     // a cancelled or failed import since the list opened
  std::map<int, Settings> exports;  // export number: what the file holds
  struct Macro {
    std::wstring name;
    std::vector<std::wstring> steps;
  };
  std::vector<Macro> macros;  // the Macro Manager's list, in order
  std::vector<Macro> gunMacros{{L"Snipe", {}}, {L"AKM", {}}, {L"Standard Gun", {}}};  // the Gun Manager's
  // The profile whose record Cancel goes back to, and whether a Reset
  // since ran on another one (the known fault's state).
  int backupOwner = 0;
  bool resetOnOther = false;
  bool damageSeen = false;  // a strings file was damaged in this sequence

  int IndexOf(int id) const;
  Profile& ProfileOf(int id);
  const Profile& ProfileOf(int id) const;
  std::vector<std::wstring> Names() const;

 private:
  int nextId_ = 2;
  void CloseList();
  // Every binding of the macro `name` in the working copy and the saved
  // profiles: renamed to `to`, or lost (the button deactivated) when empty.
  void FollowMacro(const std::wstring& name, const std::wstring& to);
  // A name another macro of `own` (but the one at `except`) or of the other
  // list has, or a list section's, whatever the case.
  bool MacroNameTaken(const std::wstring& name, const std::vector<Macro>& own, const std::vector<Macro>& other,
                      int except = -1) const;
  // New's name in a manager: the word, "_" and the number after the last
  // name's "_" plus one (the count plus one when it has none), past the
  // names taken.
  std::wstring NewMacroName(const std::wstring& word, const std::vector<Macro>& own,
                            const std::vector<Macro>& other) const;
  void EndList();  // the list's state gone
  bool LineHolds(const std::wstring& name, int except = -1) const;
};

}  // namespace vq::test::sequence
