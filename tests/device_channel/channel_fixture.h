// A simulated mouse on an in-process bus, the virtual clock, and the
// channel's globals back at their start values.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "device/hid_device.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "sim/bus.h"
#include "sim/mouse.h"

// Closes any handles the channel still holds and puts every channel global back to its start
// value, so each test begins with no device found; the fixture runs it both before and after each
// test.
inline void ResetChannel() {
  if (g_hCommandDevice != INVALID_HANDLE_VALUE) CloseHandle(g_hCommandDevice);
  // exchange takes the event handle and leaves INVALID_HANDLE_VALUE in one step, so the handle is
  // closed once.
  HANDLE event = g_hEventDevice.exchange(INVALID_HANDLE_VALUE);
  if (event != INVALID_HANDLE_VALUE) CloseHandle(event);
  g_hCommandDevice = INVALID_HANDLE_VALUE;
  g_nFeatureLength = 0;
  g_nEventInputLength = 0;
  g_bConnected = FALSE;
  g_DeviceState = {};
  if (g_ovRead.hEvent) CloseHandle(g_ovRead.hEvent);
  g_ovRead = {};
}

struct ChannelTest : testing::Test {
  vq::ScopedVirtualClock clock{5000};
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();

  void SetUp() override {
    ResetChannel();
    bus.AttachToHidLayer();
  }
  void TearDown() override { ResetChannel(); }

  std::uint64_t Now() { return vq::CurrentClock().NowMs(); }
};
