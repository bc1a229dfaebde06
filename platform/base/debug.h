// OutputDebugStringW goes to a sink: silent by default, stderr when the
// environment holds VQ318_DEBUG=1, and captured by tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

void OutputDebugStringW(LPCWSTR text);

namespace vq {

// Collects every debug text written while it lives (all threads), in order.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;
  std::vector<std::wstring> Lines() const;  // one entry per call
  std::wstring Text() const;                // all calls concatenated
  bool Contains(const std::wstring& text) const;
  void Clear();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vq
