/*
 * Talks to the desktop notification service over a private D-Bus connection to the session bus.
 * Connect opens and registers the connection. Notify sends one blocking
 * org.freedesktop.Notifications.Notify call and returns the id the server assigns. The destructor
 * closes the connection. Failures are reported as text through the optional error string.
 */
#include "platform/display/notifications.h"

#include <dbus/dbus.h>

#include <cstdlib>

namespace vq {

namespace {

void AppendString(DBusMessageIter* it, const std::string& s) {
  const char* p = s.c_str();
  // libdbus takes the address of a const char* for string arguments, hence the local pointer.
  dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p);
}

std::string TakeError(DBusError* err) {
  // Freeing resets the error, so the same DBusError can be passed to another call.
  std::string s = err->message ? err->message : "unknown D-Bus error";
  dbus_error_free(err);
  return s;
}

}  // namespace

std::unique_ptr<NotificationClient> NotificationClient::Connect(std::string* error) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    if (error) *error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return nullptr;
  }
  DBusError err;
  dbus_error_init(&err);
  // Opened at the address the environment names now (the library's own
  // session bus lookup keeps the first address it read for the process).
  DBusConnection* c = dbus_connection_open_private(address, &err);
  if (!c) {
    std::string why = TakeError(&err);
    if (error) *error = why;
    return nullptr;
  }
  // Registering sends the bus its Hello call; a private connection must do this before it can call
  // services.
  if (!dbus_bus_register(c, &err)) {
    std::string why = TakeError(&err);
    if (error) *error = why;
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return nullptr;
  }
  // A lost bus then only fails later calls instead of ending the process.
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  return std::unique_ptr<NotificationClient>(new NotificationClient(c));
}

NotificationClient::~NotificationClient() {
  auto* c = static_cast<DBusConnection*>(connection_);
  // A private connection must be closed before its last reference is dropped.
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

std::uint32_t NotificationClient::Notify(const Notice& n, int timeoutMs, std::string* error) {
  auto* c = static_cast<DBusConnection*>(connection_);
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                "org.freedesktop.Notifications", "Notify");
  if (!m) {
    if (error) *error = "out of memory";
    return 0;
  }
  DBusMessageIter it, sub, entry, variant;
  dbus_message_iter_init_append(m, &it);
  AppendString(&it, n.appName);
  // Arguments follow the Notify signature: app name, id to replace (0 for a new notice), icon,
  // summary, body, actions, hints, expiry.
  dbus_uint32_t replaces = n.replaces;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
  AppendString(&it, n.icon);
  AppendString(&it, n.summary);
  AppendString(&it, n.body);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &sub);  // no actions
  dbus_message_iter_close_container(&it, &sub);
  // The hints dictionary carries a single entry, urgency as a byte, where 1 means normal.
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &sub);
  dbus_message_iter_open_container(&sub, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  AppendString(&entry, "urgency");
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant);
  unsigned char normal = 1;
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &normal);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&sub, &entry);
  dbus_message_iter_close_container(&it, &sub);
  // n.timeoutMs is how long the server shows the notice; the timeoutMs argument limits how long
  // this call blocks for the reply.
  dbus_int32_t expire = n.timeoutMs;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &expire);

  DBusError err;
  dbus_error_init(&err);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, m, timeoutMs, &err);
  dbus_message_unref(m);
  if (!reply) {
    std::string why = TakeError(&err);
    if (error) *error = why;
    return 0;
  }
  dbus_uint32_t id = 0;
  // A reply whose first argument is not a uint32 also yields 0, with the error filled in.
  if (!dbus_message_get_args(reply, &err, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
    std::string why = TakeError(&err);
    if (error) *error = why;
    id = 0;
  }
  dbus_message_unref(reply);
  return id;
}

}  // namespace vq
