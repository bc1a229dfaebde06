/*
 * Checks that OutputDebugStringW text reaches every DebugCapture live at the time, from any
 * thread, in call order: nested captures both record it, earlier and null output is absent,
 * Contains searches across calls, and Clear empties the text.
 */
#include "platform/base/debug.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(DebugOutput, CapturedInOrderFromAllThreads) {
  OutputDebugStringW(L"before any capture");
  vq::DebugCapture outer;
  OutputDebugStringW(L"one");
  {
    vq::DebugCapture inner;
    std::thread t([] { OutputDebugStringW(L"two"); });
    t.join();
    EXPECT_EQ(inner.Lines(), std::vector<std::wstring>{L"two"});
  }
  OutputDebugStringW(nullptr);
  OutputDebugStringW(L"thr");
  OutputDebugStringW(L"ee");
  EXPECT_EQ(outer.Lines(), (std::vector<std::wstring>{L"one", L"two", L"thr", L"ee"}));
  EXPECT_TRUE(outer.Contains(L"three"));  // across calls
  EXPECT_FALSE(outer.Contains(L"before"));
  outer.Clear();
  EXPECT_EQ(outer.Text(), L"");
}

}  // namespace
