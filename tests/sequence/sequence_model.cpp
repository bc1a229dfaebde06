/*
 * Tracks what the program under test should hold as a sequence of steps runs: profiles with their
 * applied settings, the settings being edited in the window, the open profile list and its lines,
 * plain and gun macros, and stored exports. Allowed decides whether a step may be taken in the
 * present state, honouring the Avoid switches. Do then applies the step's effect. A step must pass
 * Allowed before Do, because Do indexes lines, macros, kKeys and exports without checking.
 * StepText prints a step as a Step initializer with a note that says what its numbers select.
 */
#include "tests/sequence/sequence_model.h"

#include <cwchar>
#include <cwctype>
#include <sstream>

namespace vq::test::sequence {

namespace {

// Binding kinds used by FactorySettings: index 1 gets the two skip kinds, and every other index
// gets the two tilt kinds.
constexpr int kKindTiltRight = 0x10;
constexpr int kKindSkipRight = 0x17;
constexpr int kKindTiltLeft = 0x0F;
constexpr int kKindSkipLeft = 0x16;

// Compares lengths first, then each character after towlower, so "macro_1" and "Macro_1" count as
// the same name.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// One caption for each of the 12 buttons, numbered from 1: owner "A" gives "A key 1" to "A key
// 12".
Captions NamedCaptions(const std::wstring& owner) {
  Captions captions;
  for (int k = 0; k < 12; ++k) captions[static_cast<size_t>(k)] = owner + L" key " + std::to_wstring(k + 1);
  return captions;
}

// Converts each wide character to char one at a time; used only for the notes StepText appends.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// Gives the enumerator's own spelling; a value outside the listed cases gives "?".
const char* ActName(Act act) {
  switch (act) {
    case Act::kSlider: return "kSlider";
    case Act::kAssignKey: return "kAssignKey";
    case Act::kAssignFunction: return "kAssignFunction";
    case Act::kApply: return "kApply";
    case Act::kCancel: return "kCancel";
    case Act::kResetYes: return "kResetYes";
    case Act::kResetNo: return "kResetNo";
    case Act::kOpenList: return "kOpenList";
    case Act::kSelect: return "kSelect";
    case Act::kNew: return "kNew";
    case Act::kCopy: return "kCopy";
    case Act::kDelete: return "kDelete";
    case Act::kRename: return "kRename";
    case Act::kImport: return "kImport";
    case Act::kExport: return "kExport";
    case Act::kApplyInList: return "kApplyInList";
    case Act::kCloseList: return "kCloseList";
    case Act::kUnplug: return "kUnplug";
    case Act::kPlug: return "kPlug";
    case Act::kRestart: return "kRestart";
    case Act::kKill: return "kKill";
    case Act::kDamageStrings: return "kDamageStrings";
    case Act::kMacroNew: return "kMacroNew";
    case Act::kMacroDelete: return "kMacroDelete";
    case Act::kMacroRename: return "kMacroRename";
    case Act::kMacroRecord: return "kMacroRecord";
    case Act::kAssignMacro: return "kAssignMacro";
    case Act::kGunNew: return "kGunNew";
    case Act::kGunDelete: return "kGunDelete";
    case Act::kGunRename: return "kGunRename";
    case Act::kGunRecord: return "kGunRecord";
  }
  return "?";
}

// The output reads "{Act::kX, a, b, c}," followed by a note. For kKill, a is printed as
// Killed(Act::...) rather than as a number, because a holds the act that was interrupted.
std::string StepText(const Step& step) {
  std::ostringstream out;
  out << "{Act::" << ActName(step.act) << ", ";
  if (step.act == Act::kKill)
    out << "Killed(Act::" << ActName(static_cast<Act>(step.a)) << ")";
  else
    out << step.a;
  out << ", " << step.b << ", " << step.c << "},";
  switch (step.act) {
    case Act::kSlider: out << "  // " << (step.a ? "Y" : "X") << " to " << step.b; break;
    case Act::kAssignKey: out << "  // key " << Narrow(kKeys[step.a].name); break;
    case Act::kAssignFunction: out << "  // " << Narrow(kFunctions[step.a].caption); break;
    case Act::kSelect: out << "  // line " << step.a; break;
    case Act::kRename: out << "  // line " << step.a << " to \"" << Narrow(kNames[step.b]) << "\""; break;
    case Act::kImport:
      // For kImport, a = 0 is an Esc, a = 1 the broken file, and from 2 up the export exp(a -
      // 2).bin; a = 4 prints exp2.bin.
      out << "  // "
          << (step.a == 0   ? "Esc"
              : step.a == 1 ? "broken.bin"
                            : "exp" + std::to_string(step.a - 2) + ".bin");
      break;
    case Act::kExport: out << "  // exp" << step.a << ".bin"; break;
    // A non-zero c makes b a step of the list file save; a zero c makes it a write stage.
    case Act::kKill: out << "  // killed at " << (step.c ? "list file step " : "write stage ") << step.b; break;
    case Act::kDamageStrings: out << "  // strings file of line " << step.a; break;
    case Act::kGunNew:
    case Act::kMacroNew: out << "  // then " << (step.c ? "Cancel" : "OK"); break;
    case Act::kGunDelete:
    case Act::kMacroDelete: out << "  // position " << step.a << ", then " << (step.c ? "Cancel" : "OK"); break;
    case Act::kGunRename:
    case Act::kMacroRename: out << "  // position " << step.a << " to \"" << Narrow(kMacroNames[step.b]) << "\""; break;
    case Act::kGunRecord:
    case Act::kMacroRecord:
      out << "  // position " << step.a << ", key " << Narrow(kKeys[step.b].name) << ", then "
          << (step.c ? "Cancel" : "OK");
      break;
    case Act::kAssignMacro: out << "  // position " << step.a; break;
    default: break;
  }
  return out.str();
}

// Rebuilds the interrupted step for Allowed. A gun delete gets position kGunPresets, since Do
// erases only at that position or above, so a killed gun delete is allowed only once a user gun
// macro exists. Every other act gets position 0.
Step KilledStep(Act act) { return {act, act == Act::kGunDelete ? kGunPresets : 0}; }

// The factory record for position n: sensitivity 5 on both axes and key 0. Captions are "Gaming
// key k" for index 1 and "Factory key k" otherwise.
Settings FactorySettings(int n) {
  Settings s;
  s.sensX = s.sensY = 5;
  s.kind = n == 1 ? kKindSkipRight : kKindTiltRight;
  s.key = 0;
  s.macroKind = n == 1 ? kKindSkipLeft : kKindTiltLeft;
  s.captions = NamedCaptions(n == 1 ? L"Gaming" : L"Factory");
  return s;
}

// Starts with profile 0 current, its settings loaded into the window, and the backup held for it.
Model::Model() {
  // The fixture's folder: "A" and "B", each the factory record of its
  // index with sensitivity index + 1 and captions "<name> key <k>".
  for (int n = 0; n < 2; ++n) {
    Settings s = FactorySettings(n);
    s.sensX = s.sensY = n + 1;
    s.captions = NamedCaptions(n == 0 ? L"A" : L"B");
    profiles.push_back({n, n == 0 ? L"A" : L"B", s});
  }
  currentId = 0;
  working = profiles[0].applied;
  backupOwner = 0;
}

// Linear search by id that returns -1 when no profile has it. ProfileOf indexes with this result
// unchecked, so callers must pass ids that exist.
int Model::IndexOf(int id) const {
  for (size_t i = 0; i < profiles.size(); ++i)
    if (profiles[i].id == id) return static_cast<int>(i);
  return -1;
}
Profile& Model::ProfileOf(int id) { return profiles[static_cast<size_t>(IndexOf(id))]; }
const Profile& Model::ProfileOf(int id) const { return profiles[static_cast<size_t>(IndexOf(id))]; }

std::vector<std::wstring> Model::Names() const {
  std::vector<std::wstring> names;
  for (const Profile& p : profiles) names.push_back(p.name);
  return names;
}

// A name is taken when, ignoring case, it equals either reserved word, any own macro except the
// one at `except`, or any macro of the other list. Plain and gun macros therefore share one name
// space.
bool Model::MacroNameTaken(const std::wstring& name, const std::vector<Macro>& own, const std::vector<Macro>& other,
                           int except) const {
  if (SameNoCase(name, L"MacroName") || SameNoCase(name, L"GunMacroName")) return true;
  for (size_t i = 0; i < own.size(); ++i)
    if (static_cast<int>(i) != except && SameNoCase(own[i].name, name)) return true;
  for (const Macro& macro : other)
    if (SameNoCase(macro.name, name)) return true;
  return false;
}

// Starts from the count plus one. If the last own name has an underscore, it starts instead from
// the number after it plus one, then counts up past any name that is taken. For example, own names
// Macro_1 and Macro_4 give Macro_5. With no own macros and a gun macro named Macro_1, the result
// is Macro_2.
std::wstring Model::NewMacroName(const std::wstring& word, const std::vector<Macro>& own,
                                 const std::vector<Macro>& other) const {
  int number = static_cast<int>(own.size()) + 1;
  if (!own.empty()) {
    const std::wstring& last = own.back().name;
    const size_t underscore = last.find(L'_');
    if (underscore != std::wstring::npos)
      number = static_cast<int>(std::wcstol(last.c_str() + underscore + 1, nullptr, 10)) + 1;
  }
  std::wstring name;
  do name = word + L"_" + std::to_wstring(number++);
  while (MacroNameTaken(name, own, other));
  return name;
}

// Carries a macro rename or delete into every binding of `name`, both in working and in each
// profile's applied settings. An empty `to` deactivates the binding and its caption; otherwise the
// binding and its "Macro:" caption follow the new name.
void Model::FollowMacro(const std::wstring& name, const std::wstring& to) {
  auto follow = [&](Settings& s) {
    if (s.macroKind != kKindMacro || s.macro != name) return;
    if (to.empty()) {
      s.macroKind = kKindDeactivated;
      s.macro.clear();
      s.captions[kMacroButton] = L"Deactivated";
    } else {
      s.macro = to;
      s.captions[kMacroButton] = L"Macro:" + to;
    }
  };
  follow(working);
  for (Profile& p : profiles) follow(p.applied);
}

// True when a list line other than `except` has exactly this name. Case matters here, unlike for
// macro names.
bool Model::LineHolds(const std::wstring& name, int except) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (static_cast<int>(i) != except && lines[i].name == name) return true;
  return false;
}

bool Model::Allowed(const Step& step, const Avoid& avoid) const {
  // Most window acts need a connected mouse with the list closed.
  const bool windowUp = connected && !listOpen;
  const int count = static_cast<int>(lines.size());
  // The selection must be a line of an existing profile. With importIntoMovedLine set, that line
  // must also still sit at its profile's position.
  const bool ownSel = listOpen && sel >= 0 && sel < count && lines[static_cast<size_t>(sel)].source == Line::kOwn &&
                      !(avoid.importIntoMovedLine && IndexOf(lines[static_cast<size_t>(sel)].id) != sel);
  switch (step.act) {
    case Act::kSlider:
    case Act::kAssignKey:
    case Act::kAssignFunction:
    case Act::kApply:
    case Act::kResetYes:
    case Act::kResetNo:
    case Act::kOpenList:
    case Act::kUnplug: return windowUp;
    case Act::kCancel:
      if (!windowUp) return false;
      // Each Avoid switch removes a case from the sequences. Here the cases are Cancel with edited
      // captions, and Cancel after a reset of another profile while the current one owns the
      // backup.
      if (avoid.cancelKeepsCaptions && working.captions != ProfileOf(currentId).applied.captions) return false;
      if (avoid.resetKeepsStaleBackup && resetOnOther && currentId == backupOwner) return false;
      return true;
    case Act::kSelect:
      // A click on the line last clicked opens its editor: that is kRename.
      return listOpen && step.a < count && !(step.a >= 2 && step.a == lastSel);
    case Act::kNew: return listOpen && count < kMaxProfiles;
    case Act::kCopy:
    case Act::kDelete:
    case Act::kCloseList: return listOpen;
    case Act::kRename: return listOpen && step.a >= 2 && step.a < count;
    case Act::kImport:
      // An exported binding names its macro by position, which later edits
      // of the list may give to another: the test imports none.
      return ownSel && (step.a < 2 || (exports.count(step.a - 2) && exports.at(step.a - 2).macroKind != kKindMacro));
    case Act::kExport: return ownSel && !(avoid.exportAfterImport && importInto >= 0);
    case Act::kApplyInList:
      if (!listOpen || !connected) return false;
      return !(avoid.cancelledImportThenApply && importCancelled);
    case Act::kPlug: return !connected;
    case Act::kRestart: return true;
    case Act::kKill: {
      const Act killed = static_cast<Act>(step.a);
      const bool deletes = killed == Act::kMacroDelete || killed == Act::kGunDelete;
      // Only Apply, ResetYes, CloseList and the two macro deletes can be interrupted, and a
      // list-file step (c = 1) only during CloseList. The interrupted step itself must also be
      // allowed now.
      if (killed != Act::kApply && killed != Act::kResetYes && killed != Act::kCloseList && !deletes) return false;
      if (killed == Act::kCloseList && avoid.killInListSave) return false;
      if (deletes && avoid.killInMacroDelete) return false;
      if (step.c == 1 && killed != Act::kCloseList) return false;
      return Allowed(KilledStep(killed), avoid);
    }
    case Act::kDamageStrings: return !avoid.damagedFileNotReplaced && step.a < static_cast<int>(profiles.size());
    case Act::kMacroNew: return windowUp && macros.size() < kMaxMacros;
    case Act::kMacroDelete:
    case Act::kMacroRecord: return windowUp && step.a < static_cast<int>(macros.size());
    case Act::kMacroRename:
      if (avoid.renameOverDamagedStrings && damageSeen) return false;
      // With renameLeavesCaptions set, a rename is refused when working names this macro or any
      // applied profile binds it.
      if (avoid.renameLeavesCaptions && step.a < static_cast<int>(macros.size())) {
        const std::wstring& name = macros[static_cast<size_t>(step.a)].name;
        if (working.macro == name) return false;
        for (const Profile& p : profiles)
          if (p.applied.macroKind == kKindMacro && p.applied.macro == name) return false;
      }
      return windowUp && step.a < static_cast<int>(macros.size());
    case Act::kAssignMacro: return windowUp && step.a < static_cast<int>(macros.size());
    case Act::kGunNew: return windowUp && gunMacros.size() < kMaxMacros;
    case Act::kGunRename:
      if (avoid.renameOverDamagedStrings && damageSeen) return false;
      return windowUp && step.a < static_cast<int>(gunMacros.size());
    case Act::kGunDelete:
    case Act::kGunRecord: return windowUp && step.a < static_cast<int>(gunMacros.size());
  }
  return false;
}

void Model::EndList() {
  listOpen = false;
  lines.clear();
  sel = -1;
  importInto = -1;
  importCancelled = false;
  listButtonsEnabled = false;
}

// Drops any open list, reloads working from the current profile, gives the backup to that profile
// and clears resetOnOther.
void Model::Restart() {
  EndList();
  working = ProfileOf(currentId).applied;
  backupOwner = currentId;
  resetOnOther = false;
}

void Model::CloseList() {
  const size_t target = sel >= 0 ? static_cast<size_t>(sel) : 0;
  const int targetId = lines.empty() ? currentId : lines[target].id;
  std::vector<Profile> now;
  // Builds the new profile list from the lines in order. Own lines keep their applied settings and
  // copies take their source's settings; both are read from the old list, which is replaced only
  // afterwards.
  for (size_t j = 0; j < lines.size(); ++j) {
    const Line& line = lines[j];
    switch (line.source) {
      case Line::kOwn: now.push_back({line.id, line.name, ProfileOf(line.id).applied}); break;
      // A new line gets the factory record of its position, so a new line at position 1 gets the
      // "Gaming" settings.
      case Line::kFactory: now.push_back({line.id, line.name, FactorySettings(static_cast<int>(j))}); break;
      case Line::kCopy: now.push_back({line.id, line.name, ProfileOf(line.from).applied}); break;
    }
  }
  // Working is kept when the import went into the target, or when the target is the current
  // profile and nothing was imported. Otherwise working loads the target's settings from the new
  // list.
  const bool keepImport = importInto >= 0 && importInto == targetId;
  const bool onlyClose = targetId == currentId && importInto < 0;
  profiles = now;
  if (!keepImport && !onlyClose) working = ProfileOf(targetId).applied;
  currentId = targetId;
  // The backup owner is forgotten when its profile was deleted from the list.
  if (IndexOf(backupOwner) < 0) backupOwner = -1;
  EndList();
}

void Model::Do(const Step& step) {
  switch (step.act) {
    case Act::kSlider: (step.a ? working.sensY : working.sensX) = step.b; break;
    case Act::kAssignKey:
      working.kind = kKindKey;
      working.key = kKeys[step.a].usage;
      working.captions[kButton] = std::wstring(L"Assign Keyboard Key-") + kKeys[step.a].name;
      break;
    case Act::kAssignFunction:
      working.kind = kFunctions[step.a].kind;
      working.captions[kButton] = kFunctions[step.a].caption;
      break;
    case Act::kApply:
      ProfileOf(currentId).applied = working;
      backupOwner = currentId;
      resetOnOther = false;
      break;
    case Act::kCancel: working = ProfileOf(currentId).applied; break;
    case Act::kResetYes:
      // The reset takes the factory record of the current profile's position, not of its id.
      // Resetting a profile other than the backup owner sets resetOnOther, which Apply,
      // ApplyInList and Restart clear.
      working = FactorySettings(IndexOf(currentId));
      ProfileOf(currentId).applied = working;
      if (currentId != backupOwner) resetOnOther = true;
      break;
    case Act::kResetNo: break;
    case Act::kOpenList:
      listOpen = true;
      lines.clear();
      for (const Profile& p : profiles) lines.push_back({p.id, p.name, Line::kOwn});
      sel = IndexOf(currentId);
      lastSel = sel;
      listButtonsEnabled = false;
      importInto = -1;
      importCancelled = false;
      break;
    case Act::kSelect:
      sel = step.a;
      if (step.a >= 2) lastSel = step.a;
      break;
    // The number comes from the text after the first blank of the last line's name, then counts up
    // to the first free "Profile n". "Profile 3" gives "Profile 4"; "B" reads as 0 and gives
    // "Profile 1". The new line becomes the selection.
    case Act::kNew: {
      int n = 0;
      if (!lines.empty()) {
        const std::wstring& last = lines.back().name;
        const size_t blank = last.find(L' ');
        const std::wstring rest = blank == std::wstring::npos ? last : last.substr(blank + 1);
        n = static_cast<int>(std::wcstol(rest.c_str(), nullptr, 10));
      }
      std::wstring name;
      do name = L"Profile " + std::to_wstring(++n);
      while (LineHolds(name));
      lines.push_back({nextId_++, name, Line::kFactory});
      sel = static_cast<int>(lines.size()) - 1;
      break;
    }
    case Act::kCopy: {
      const int count = static_cast<int>(lines.size());
      // Does nothing with no lines, a full list or no selection. Names go "Copy X", then "Copy X
      // (2)", "Copy X (3)".
      if (count <= 0 || count >= kMaxProfiles || sel < 0) break;
      const Line& from = lines[static_cast<size_t>(sel)];
      const std::wstring base = L"Copy " + from.name;
      std::wstring name = base;
      for (int n = 2; LineHolds(name); ++n) name = base + L" (" + std::to_wstring(n) + L")";
      // A copy of a copy points at the same source, and a copy of a new line is itself a new line,
      // with the factory record of its own position.
      Line copy{nextId_++, name, Line::kCopy, from.source == Line::kCopy ? from.from : from.id};
      if (from.source == Line::kFactory) copy.source = Line::kFactory;
      lines.push_back(copy);
      break;
    }
    case Act::kDelete: {
      const int count = static_cast<int>(lines.size());
      if (count < 2 || sel < 2) break;
      lines.erase(lines.begin() + sel);
      sel = sel < count - 1 ? sel : count - 2;
      break;
    }
    case Act::kRename:
      sel = step.a;
      lastSel = step.a;
      // The line is selected even when the rename is refused because another line already has that
      // name.
      if (!LineHolds(kNames[step.b], step.a)) lines[static_cast<size_t>(step.a)].name = kNames[step.b];
      break;
    case Act::kImport:
      if (step.a < 2) {
        importCancelled = true;
        break;
      }
      // An import replaces only working. importInto records the line's profile for ApplyInList and
      // CloseList.
      working = exports.at(step.a - 2);
      importInto = lines[static_cast<size_t>(sel)].id;
      listButtonsEnabled = true;
      break;
    case Act::kExport:
      exports[step.a] = working;
      // The window reads the current profile back from its files.
      working = ProfileOf(currentId).applied;
      importInto = -1;
      listButtonsEnabled = true;
      break;
    case Act::kApplyInList: {
      if (!listButtonsEnabled) break;
      // Does nothing until an import or export has enabled the list buttons. It writes working to
      // the profile that was imported into, or else to the current one.
      const int target = importInto >= 0 ? importInto : currentId;
      ProfileOf(target).applied = working;
      backupOwner = target;
      resetOnOther = false;
      break;
    }
    case Act::kCloseList: CloseList(); break;
    case Act::kUnplug: connected = false; break;
    case Act::kPlug:
      connected = true;
      working = ProfileOf(currentId).applied;
      break;
    case Act::kRestart: Restart(); break;
    case Act::kKill: break;  // the test decides between the step done and not done
    case Act::kMacroNew:
      // The new name reaches the list with the next write of it, which Cancel skips.
      if (!step.c) macros.push_back({NewMacroName(L"Macro", macros, gunMacros), {}});
      break;
    case Act::kMacroDelete: {
      // At once, whether the manager then closes with OK or Cancel.
      const std::wstring name = macros[static_cast<size_t>(step.a)].name;
      macros.erase(macros.begin() + step.a);
      // Bindings to the deleted macro become deactivated.
      FollowMacro(name, L"");
      break;
    }
    case Act::kMacroRename: {
      Macro& macro = macros[static_cast<size_t>(step.a)];
      const std::wstring to = kMacroNames[step.b];
      // A clashing name leaves the macro and every binding unchanged.
      if (MacroNameTaken(to, macros, gunMacros, step.a)) break;
      const std::wstring from = macro.name;
      macro.name = to;
      FollowMacro(from, to);
      break;
    }
    case Act::kMacroRecord: {
      const std::wstring key = kKeys[step.b].name;
      // A recording is the key pressed, then released.
      macros[static_cast<size_t>(step.a)].steps = {key + L"   Dn", key + L"   Up"};
      break;
    }
    case Act::kGunNew:
      if (!step.c) gunMacros.push_back({NewMacroName(L"GUN", gunMacros, macros), {}});
      break;
    case Act::kGunDelete:
      // Positions below kGunPresets are the built-in gun macros: they are never deleted and,
      // below, never re-recorded.
      if (step.a >= kGunPresets) gunMacros.erase(gunMacros.begin() + step.a);
      break;
    case Act::kGunRename:
      if (!MacroNameTaken(kMacroNames[step.b], gunMacros, macros, step.a))
        gunMacros[static_cast<size_t>(step.a)].name = kMacroNames[step.b];
      break;
    case Act::kGunRecord:
      if (step.a >= kGunPresets) {
        const std::wstring key = kKeys[step.b].name;
        gunMacros[static_cast<size_t>(step.a)].steps = {key + L"   Dn", key + L"   Up"};
      }
      break;
    case Act::kAssignMacro:
      working.macroKind = kKindMacro;
      working.macro = macros[static_cast<size_t>(step.a)].name;
      working.captions[kMacroButton] = L"Macro:" + working.macro;
      break;
    case Act::kDamageStrings:
      // Restarts first, then empties the captions of that profile, and also those in working when
      // it is the current profile. damageSeen then blocks later renames under
      // renameOverDamagedStrings.
      Restart();
      profiles[static_cast<size_t>(step.a)].applied.captions = Captions{};
      if (profiles[static_cast<size_t>(step.a)].id == currentId) working.captions = Captions{};
      damageSeen = true;
      break;
  }
}

}  // namespace vq::test::sequence
