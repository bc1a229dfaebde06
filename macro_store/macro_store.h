// The macro store record.ini: two name lists ("MacroName", "GunMacroName")
// and one section per macro with its options and its steps (MacroItem
// texts).  Nothing is kept in memory between uses: every operation reads or
// writes the file at once through the private-profile functions, each as
// one write scope of the ini layer, so an operation looks at the file once
// and rewrites it at most once.
//
// The two macro managers call the operations at the bottom of this header;
// the device link (the macro compiler) and the assignment menu call the
// reads.  No window code lives here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/ini/ini.h"

// List sections and their keys.
inline constexpr const wchar_t* kMacroListSection = L"MacroName";
inline constexpr const wchar_t* kGunMacroListSection = L"GunMacroName";
inline constexpr const wchar_t* kMacroCountKey = L"MacroCount";

// Keys of a macro section, in the order a section rewrite writes them.
inline constexpr const wchar_t* kDelayTimeSelStatusKey = L"DelayTimeSelStatus";
inline constexpr const wchar_t* kMacroLoopTimesKey = L"MacroLoopTimes";
inline constexpr const wchar_t* kItemCountKey = L"ItemCount";

// Every read uses a buffer of this many characters, so a value keeps at most
// its first 1023 characters.
inline constexpr DWORD kMacroStoreValueChars = 1024;

// Positions of a list: a binding stores a position in one byte, so a list
// never has more than this many positions, whatever "MacroCount" says.
inline constexpr int kMaxMacroListPositions = 256;

// Numbers are written as "%d" and read with _wtoi (platform/base/cstring.h):
// leading blanks, an optional sign, the leading decimal digits; no digits
// gives 0.
std::wstring MacroStoreIntToText(int value);

// ---- Reads ---------------------------------------------------------------

bool MacroStoreExists(const std::wstring& path);

// One value; a missing file, section or key reads as the empty text.
std::wstring ReadMacroStoreValue(const std::wstring& path, const std::wstring& section, const std::wstring& key);

// The same, but tells a missing key (nullopt) from an empty value.
std::optional<std::wstring> ReadMacroStoreValueIfPresent(const std::wstring& path, const std::wstring& section,
                                                         const std::wstring& key);

// The name at a position of a list section (key "%d" of the position).
std::wstring ReadMacroListName(const std::wstring& path, const std::wstring& listSection, int position);

// Reading a list: n = "MacroCount", then the names "0".."n-1"; a missing key
// gives an empty name at its position; n <= 0 gives an empty list.  The list
// is cut at kMaxMacroListPositions.  No guard: callers test that the file
// exists where they must.
std::vector<std::wstring> ReadMacroList(const std::wstring& path, const std::wstring& listSection);

// The steps of a macro as read, position by position: their texts stand one
// after another in one block, so a long macro costs a few allocations
// rather than one per step.
class MacroSteps {
 public:
  std::size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  std::wstring_view operator[](std::size_t position) const {
    const Span& span = spans_[position];
    return std::wstring_view(text_).substr(span.at, span.length);
  }
  // Every step as a string of its own.
  std::vector<std::wstring> ToVector() const;

  // Room for `steps` steps of `chars` characters in all.
  void Reserve(std::size_t steps, std::size_t chars);
  // Position `position` holds `text`; positions added before it are empty.
  void Set(std::size_t position, std::wstring_view text);
  // Keeps the first `count` positions (or adds empty ones up to it).
  void Resize(std::size_t count) { spans_.resize(count); }

 private:
  struct Span {
    std::uint32_t at = 0, length = 0;
  };
  std::wstring text_;
  std::vector<Span> spans_;
};

// A step list holds at most this many positions, whatever "ItemCount"
// says: more than any recording, insert or device block makes.
inline constexpr int kMaxMacroSteps = 65536;

// The steps of a macro section, position by position, as the readers take
// them: the text of "Item%d".  A key missing in the middle of the list
// reads as the empty text and reading goes on; past the last item key of
// the section (where every position would read as empty) and from
// kMaxMacroSteps on the list ends (nullopt), so an absurd "ItemCount" ends
// there.
class MacroStepReader {
 public:
  // Reads the item keys of the section, all in one pass; `expected` (the
  // section's "ItemCount") only sizes the room for them.
  MacroStepReader(const std::wstring& path, const std::wstring& name, int expected = 0);
  std::optional<std::wstring> operator()(int index) const;
  // Positions 0..count-1, as far as the list goes; the reader is empty
  // afterwards.
  MacroSteps TakeSteps(int count);

 private:
  MacroSteps items_;         // by position, up to the last item key; a missing one is empty
  std::vector<char> found_;  // which positions had a key (the first key wins)
};

// "ItemCount" of a macro section as a number (missing gives 0).
int ReadMacroItemCount(const std::wstring& path, const std::wstring& name);

// A macro as the editors load it.
struct MacroRecord {
  std::wstring loopText;            // "MacroLoopTimes" as read
  int itemCount = 0;                // "ItemCount" as a number
  MacroSteps items;                 // the steps as read
  std::wstring delayTimeSelStatus;  // "DelayTimeSelStatus" as read
};

// Reading a macro as the managers load it: the loop text, "ItemCount", and
// every step the section holds, "Item0" up to its last item key, as
// MacroStepReader gives them: a count that is missing, not a number or too
// small hides no step (a rewrite would drop it), one that is too big adds
// none.
MacroRecord ReadMacro(const std::wstring& path, const std::wstring& name);

// ---- Writes --------------------------------------------------------------

// List rewrite: delete the list section, then write "MacroCount" and the
// names "0".."n-1" in position order; an empty list is stored as
// "MacroCount" = "0" and key "0" with the empty text.
void RewriteMacroList(const std::wstring& path, const std::wstring& listSection,
                      const std::vector<std::wstring>& names);

// One macro section's content for a section rewrite.
struct MacroSectionImage {
  std::wstring name;                // the section name
  int delayTick = 0;                // written as "%d"
  std::wstring loopText;            // written as it is
  std::vector<std::wstring> items;  // "ItemCount" and "Item%d"
};

// Section rewrite: delete the section, then write "DelayTimeSelStatus",
// "MacroLoopTimes", "ItemCount" and "Item0".. in step order.
void RewriteMacroSection(const std::wstring& path, const MacroSectionImage& macro);

void DeleteMacroSection(const std::wstring& path, const std::wstring& name);

// "MacroLoopTimes" of one macro of the list `listSection`; the file is not
// tested (the write creates it).  Nothing for a name without a section of
// its own (MacroHasOwnSection).
void WriteMacroLoopTimes(const std::wstring& path, const std::wstring& listSection, const std::wstring& name,
                         const std::wstring& loopText);

// ---- The managers' operations --------------------------------------------
// Each returns whether it wrote anything.  They write and delete only the
// sections of names that have one of their own (MacroHasOwnSection, under
// Names): a name of a damaged file that would share its section with a
// list or with a name of the other list stays in its list, but its section
// is neither rewritten nor deleted, so it never reaches that data.

// Several operations as one: while it lives, the store's reads and writes
// on this thread see one look at the file and its own changes, and the
// file is rewritten once, when it ends.  A manager action that runs more
// than one operation holds one, so a crash leaves the file as it was
// before the action or as it is after it.  What else writes the store on
// this thread meanwhile (from the loop of a message box) joins it.
using MacroStoreOperation = vq::IniWriteScope;

// Full write from the two lists: only when the file exists and the name
// list is not empty.  List rewrite; then, when a macro is selected: a
// section rewrite when it has steps, only the deletion of its section when
// its step list is empty.
bool MacroStoreFullWrite(const std::wstring& path, const std::wstring& listSection,
                         const std::vector<std::wstring>& names, const MacroSectionImage* selected);

// After an in-place edit: only when the file exists and the name list is
// not empty.  List rewrite, then the section rewrite of the current macro
// ("ItemCount" "0" when it has no steps).
bool MacroStoreEditedWrite(const std::wstring& path, const std::wstring& listSection,
                           const std::vector<std::wstring>& names, const MacroSectionImage& current);

// A recording ended by a change of selection: only when the file exists and
// the recorded array holds at least the name.  The array is [0] the name,
// [1] "%d" of the record-delay tick, [2] the loop text, [3..] the steps, as
// at the start of the recording.  List rewrite, then the section rewrite.
bool MacroStoreRecordedWrite(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names, const std::vector<std::wstring>& recordedArray);

// Delete of a macro: list rewrite from the list without it (the empty form
// when it was the last), then the deletion of its section unless a name
// left in the list shares it; the file is not tested.
void MacroStoreDeleteMacro(const std::wstring& path, const std::wstring& listSection,
                           const std::vector<std::wstring>& remainingNames, const std::wstring& deletedName);

// The deletion of the section of `name`, a name no longer in `names` (the
// list section `listSection` as it is now): only when it has a section of
// its own that no name of `names` shares.  Whether it deleted.
bool MacroStoreDeleteSection(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names, const std::wstring& name);

// ---- Names ---------------------------------------------------------------
// Every name is a section name of the one file: the ini layer compares
// section names trimmed and without case, and a section header ends at the
// first "]".  So two macros (of either list) whose names compare equal that
// way, or a macro named like a list section, would share one section.

// The two names are one section of the file.
bool SameMacroSection(std::wstring_view a, std::wstring_view b);

// Whether the macro `name` of the list section `listSection` has a section
// of its own, one that the operations above may write and delete: a name
// that a section header holds (not empty once trimmed, no "]" or line
// break), not a list section's name, and not the section of a name of the
// other list as the file holds it now.  Names of one list that share a
// section share it as one macro.
bool MacroHasOwnSection(const std::wstring& path, const std::wstring& listSection, std::wstring_view name);

// Whether `name` may stand at position `position` of `ownList` (the other
// positions hold the list's other names) beside the names of `otherList`:
// not empty once trimmed, no "[", "]" or line break, no longer than a read
// gives back whole, not a list section's name, not the section of another
// name of either list.
bool MacroNameFits(std::wstring_view name, const std::vector<std::wstring>& ownList, int position,
                   const std::vector<std::wstring>& otherList);

// `word` followed by "_%d" of the first number from `number` on whose name
// fits as a new name at the end of `ownList`.
std::wstring FreeMacroName(const std::wstring& word, int number, const std::vector<std::wstring>& ownList,
                           const std::vector<std::wstring>& otherList);

// The end of a rename, as one operation: only when the file exists and the
// name list is not empty.  List rewrite, the section rewrite of the macro
// under its current name, then the deletion of the section of `oldName`
// as MacroStoreDeleteSection deletes it (not when a name of the list, the
// current one included, still has it).
bool MacroStoreRenamedWrite(const std::wstring& path, const std::wstring& listSection,
                            const std::vector<std::wstring>& names, const MacroSectionImage& current,
                            const std::wstring& oldName);

// "MacroCount" of a list section as a number, not cut (the list may hold
// more names than a reader of positions shows).
int ReadMacroListCount(const std::wstring& path, const std::wstring& listSection);

// A list section as a manager edits it: every position that "MacroCount"
// counts or that a key holds a name for (so a count that is missing, not a
// number or too small hides no name, and positions stay where the keys put
// them; missing keys in between give empty names).  The first
// kMaxMacroListPositions positions are the list shown; the names at later
// keys follow in key order, kept for the list's rewrites.  Each name is
// the whole value of its key up to a NUL, not cut as a read cuts it, so a
// name longer than a read's buffer keeps its own section and stays whole
// in the list's rewrites.
struct MacroListForEditing {
  std::vector<std::wstring> shown;
  std::vector<std::wstring> past;
};
MacroListForEditing ReadMacroListForEditing(const std::wstring& path, const std::wstring& listSection);

// Every name of a list section as a manager edits it: the shown ones, then
// those past them.
std::vector<std::wstring> ReadAllMacroListNames(const std::wstring& path, const std::wstring& listSection);
