// vq318-simbus: serves a simulated bus with the VQ318 mouse on a Unix
// socket, and sends control commands to a running one.
//
//   vq318-simbus serve SOCKET [--command-first] [--unplugged]
//   vq318-simbus ctl SOCKET COMMAND [ARGS...]      (see sim/control.h)
//
// Programs reach the bus through their HID layer when VQ318_SIMBUS=SOCKET.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/socket_backend.h"
#include "sim/bus.h"
#include "sim/bus_server.h"
#include "sim/control.h"
#include "sim/mcu.h"
#include "sim/mouse.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vq318-simbus serve SOCKET [--command-first] [--unplugged]\n"
               "       vq318-simbus ctl SOCKET COMMAND [ARGS...]\n");
  return 2;
}

int Serve(const std::string& socket, const std::vector<std::string>& options) {
  vq::sim::MouseOptions mouseOptions;
  bool plugged = true;
  for (const auto& o : options) {
    if (o == "--command-first")
      mouseOptions.eventCollectionFirst = false;
    else if (o == "--unplugged")
      plugged = false;
    else
      return Usage();
  }
  // Block the ending signals before any thread starts, then wait for one.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  vq::sim::Bus bus;
  auto mouse = std::make_shared<vq::sim::Mouse>(mouseOptions);
  if (plugged) bus.Plug(mouse);
  vq::sim::SimControl control(bus, mouse);
  // The mouse's microcontroller: Update's commands, the boot loader, the flash.
  vq::sim::Microcontroller mcu(bus, mouse);
  mcu.RegisterControl(control);
  vq::sim::BusServer server(bus.MakeBackend(), [&control](const std::vector<std::string>& args, std::string* reply) {
    return control.Run(args, reply);
  });
  std::string error;
  if (!server.Listen(socket, &error)) {
    std::fprintf(stderr, "vq318-simbus: cannot serve on %s: %s\n", socket.c_str(), error.c_str());
    return 1;
  }
  int signal = 0;
  sigwait(&ending, &signal);
  // A request held at the boot loader's gate would keep its connection open.
  mcu.bootLoader()->SetGateClosed(false);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  const std::string socket = argv[2];
  std::vector<std::string> rest(argv + 3, argv + argc);
  if (mode == "serve") return Serve(socket, rest);
  if (mode == "ctl") {
    if (rest.empty()) return Usage();
    std::string reply;
    const bool ok = vq::hid::RunBusControl(socket, rest, &reply);
    if (!reply.empty()) std::fputs((reply + (reply.back() == '\n' ? "" : "\n")).c_str(), ok ? stdout : stderr);
    return ok ? 0 : 1;
  }
  return Usage();
}
