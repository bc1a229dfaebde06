/*
 * Builds Windows-style HID interface paths from vendor, product, interface and collection numbers.
 * It also recases a path's device part in one of three spellings, leaving the instance and the
 * trailing braced suffix unchanged.
 */
#include <cwchar>
#include <cwctype>

#include "platform/hid/backend.h"

namespace vq::hid {

std::wstring MakeInterfacePath(USHORT vendorId, USHORT productId, int interfaceNumber, int collection,
                               const std::wstring& instance) {
  wchar_t buf[96];
  // Vendor and product are written as four lowercase hex digits. For example, 0x04D9 and 0xA165
  // with interface 0 and collection 2 give hid#vid_04d9&pid_a165&mi_00&col02#, followed by the
  // instance.
  std::swprintf(buf, 96, L"\\\\?\\hid#vid_%04x&pid_%04x", vendorId, productId);
  std::wstring path = buf;
  if (interfaceNumber >= 0) {
    std::swprintf(buf, 96, L"&mi_%02x", interfaceNumber);
    path += buf;
  }
  if (collection > 0) {
    std::swprintf(buf, 96, L"&col%02d", collection);
    path += buf;
  }
  path += L"#" + instance + L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  return path;
}

std::wstring NotificationName(const std::wstring& path, NameSpelling spelling) {
  std::wstring name = path;
  // The leading parts are "\\?\" "hid" "#" "vid_xxxx&pid_xxxx&mi_xx&colxx".
  const std::size_t start = name.rfind(L"\\", 4) == 3 ? 4 : 0;
  // Only the text before the second '#' is recased. When the path has fewer than two '#',
  // everything from start to the end is recased.
  std::size_t first = name.find(L'#', start);
  std::size_t second = first == std::wstring::npos ? std::wstring::npos : name.find(L'#', first + 1);
  if (second == std::wstring::npos) second = name.size();
  for (std::size_t i = start; i < second; ++i) {
    wchar_t c = name[i];
    name[i] = spelling == NameSpelling::Lower ? static_cast<wchar_t>(std::towlower(c))
                                              : static_cast<wchar_t>(std::towupper(c));
  }
  // Mixed has already uppercased everything above, so "hid" stays "HID". Only the fields after the
  // first '#' are then recased field by field.
  if (spelling == NameSpelling::Mixed) {
    // "HID#Vid_04d9&Pid_a165&Mi_00": first letter of each field upper, the rest lower.
    bool fieldStart = true;
    for (std::size_t i = first + 1; first != std::wstring::npos && i < second; ++i) {
      wchar_t c = name[i];
      if (c == L'&') {
        fieldStart = true;
        continue;
      }
      name[i] = fieldStart ? static_cast<wchar_t>(std::towupper(c)) : static_cast<wchar_t>(std::towlower(c));
      fieldStart = false;
    }
  }
  return name;
}

}  // namespace vq::hid
