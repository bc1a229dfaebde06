#include "platform/base/debug.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/unicode.h"

struct vq::DebugCapture::Impl {
  std::vector<std::wstring> lines;  // guarded by the sink's mutex
};

namespace {

struct Sink {
  std::mutex mutex;
  std::vector<vq::DebugCapture::Impl*> captures;
};

Sink& TheSink() {
  static Sink* sink = new Sink;  // outlives every static object that may still log
  return *sink;
}

bool ToStderr() {
  static const bool on = [] {
    const char* v = std::getenv("VQ318_DEBUG");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (auto* capture : sink.captures) capture->lines.emplace_back(text);
  if (ToStderr()) {
    // One call, one line, as a debug viewer shows it.
    std::string line = vq::WideToUtf8(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  }
}

namespace vq {

DebugCapture::DebugCapture() : impl_(std::make_shared<Impl>()) {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  sink.captures.push_back(impl_.get());
}

DebugCapture::~DebugCapture() {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  std::erase(sink.captures, impl_.get());
}

std::vector<std::wstring> DebugCapture::Lines() const {
  std::lock_guard<std::mutex> lock(TheSink().mutex);
  return impl_->lines;
}

std::wstring DebugCapture::Text() const {
  std::wstring all;
  for (const auto& line : Lines()) all += line;
  return all;
}

// A text may have been written in several calls: search the whole.
bool DebugCapture::Contains(const std::wstring& text) const { return Text().find(text) != std::wstring::npos; }

void DebugCapture::Clear() {
  std::lock_guard<std::mutex> lock(TheSink().mutex);
  impl_->lines.clear();
}

}  // namespace vq
