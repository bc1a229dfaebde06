// A simulated mouse on an in-process bus, the virtual clock, and the device
// link's globals back at their start values before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "device/hid_device.h"
#include "platform/base/clock.h"
#include "sim/bus.h"
#include "sim/mouse.h"

struct ChannelTest : testing::Test {
  vq::ScopedVirtualClock clock{5000};
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();

  void SetUp() override {
    vq::ResetDeviceLinkForTesting();
    bus.AttachToHidLayer();
  }
  void TearDown() override { vq::ResetDeviceLinkForTesting(); }

  std::uint64_t Now() { return vq::CurrentClock().NowMs(); }
};
