// Desktop notifications over the session bus (org.freedesktop.Notifications),
// through libdbus.  Calls block for at most `timeoutMs` waiting for the
// notification service, so callers run them off the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vq {

class NotificationClient {
 public:
  // Connects to the session bus named by DBUS_SESSION_BUS_ADDRESS; NULL when
  // it is not set or cannot be reached (*error says why).
  static std::unique_ptr<NotificationClient> Connect(std::string* error);
  ~NotificationClient();
  NotificationClient(const NotificationClient&) = delete;
  NotificationClient& operator=(const NotificationClient&) = delete;

  struct Notice {
    std::string appName;
    std::string icon;  // a freedesktop icon name or a file path; may be empty
    std::string summary;
    std::string body;
    std::int32_t timeoutMs = -1;
    std::uint32_t replaces = 0;  // the id of a notice this one replaces, 0: none
  };
  // The id the service gave the notice, 0 when no service took it.
  std::uint32_t Notify(const Notice& notice, int timeoutMs, std::string* error);

 private:
  explicit NotificationClient(void* connection) : connection_(connection) {}
  void* connection_;  // DBusConnection*
};

}  // namespace vq
