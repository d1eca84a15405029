/*
 * Binds system-wide shortcuts through the desktop portal over D-Bus, with one portal session per
 * accelerator. bind creates a session, asks the portal to bind one shortcut in it and records the
 * session under the accelerator in bound_; unbind removes that record and closes the session. Each
 * portal request blocks its calling thread on a private main context until the Response signal or
 * a timeout. Activated signals come through the subscription made in the constructor and are
 * mapped from session path back to shortcut identifier. bound_, handler_ and the token counter are
 * shared across threads under mutex_.
 */
#include "platform/gtk/portal_shortcuts.h"

#include <cctype>
#include <memory>
#include <optional>

namespace pendro::gtk {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// The user may be asked to accept a new shortcut: the answer can take a while.
constexpr guint kAnswerTimeoutMs = 60000;
// Bounds each plain method call; the wait for a request's Response has its own, longer limit.
constexpr int kCallTimeoutMs = 5000;

// Its first argument is the session object path, borrowed from parameters, which activated maps
// back to a shortcut identifier.
void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                  gpointer self) {
  const gchar* session = nullptr;
  g_variant_get_child(parameters, 0, "&o", &session);
  if (session) static_cast<PortalShortcuts*>(self)->activated(session);
}

// One portal request: the method call returns a request object whose Response signal carries the
// answer. The signal is listened to before the call, on a context of this thread's own, so the
// answer cannot slip by and the main loop is not needed.
struct Answer {
  bool done = false;
  bool timed_out = false;
  // Starts nonzero, so an answer that is never filled in is treated as a refusal by bind, which
  // accepts only 0.
  guint32 response = 2;
  // An owned reference taken by on_response and released by the destructor.
  GVariant* results = nullptr;  // a{sv}
  ~Answer() {
    if (results) g_variant_unref(results);
  }
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  // A second Response on the same path is ignored, so the first results are neither overwritten
  // nor leaked.
  if (answer->done) return;
  g_variant_get(parameters, "(u@a{sv})", &answer->response, &answer->results);
  answer->done = true;
}

// Only sets a flag; the waiting loop in portal_request checks it and stops.
gboolean on_timeout(gpointer data) {
  static_cast<Answer*>(data)->timed_out = true;
  return G_SOURCE_REMOVE;
}

// A portal may answer "done" without binding anything: KDE's ignores the preferred trigger and
// opens its settings for the user to pick keys by hand. Only a shortcut the answer lists is bound.
bool answer_lists(GVariant* results, const std::string& name) {
  if (!results) return false;
  std::unique_ptr<GVariant, decltype(&g_variant_unref)> listed(
      g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")), g_variant_unref);
  if (!listed) return false;
  for (gsize i = 0, n = g_variant_n_children(listed.get()); i < n; ++i) {
    const gchar* id = nullptr;
    g_variant_get_child(listed.get(), i, "(&s@a{sv})", &id, nullptr);
    // A shortcut counts as bound only when an id in the answer equals the name bind sent, such as
    // "pendro-3".
    if (id && name == id) return true;
  }
  return false;
}

// Predicts the request object path the portal creates from handle_token. The caller's unique bus
// name loses its leading colon and has its dots turned into underscores, so ":1.42" with token
// "pendro7" gives "/org/freedesktop/portal/desktop/request/1_42/pendro7".
std::string request_path(GDBusConnection* bus, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Calls `method` with `parameters` (which carry `token` as their handle_token) and waits for the
// Response. Returns the failure's text, or fills `answer`.
std::optional<std::string> portal_request(GDBusConnection* bus, const char* method, GVariant* parameters,
                                          const std::string& token, Answer& answer) {
  // A fresh context pushed as this thread's default makes the subscription below deliver
  // on_response here, so iterating it needs no other loop and runs no other thread's sources.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  const std::string path = request_path(bus, token);
  // Subscribing sends the bus its match rule ahead of the call: the answer cannot come first.
  guint signal = g_dbus_connection_signal_subscribe(bus, kPortal, "org.freedesktop.portal.Request", "Response",
                                                    path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response,
                                                    &answer, nullptr);
  std::optional<std::string> failure;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kShortcutsInterface, method, parameters,
                                                G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                nullptr, &error);
  if (!reply) {
    // No request object was created, so no Response will come and there is nothing to wait for.
    failure = error ? error->message : "portail muet";
    g_clear_error(&error);
  } else {
    g_variant_unref(reply);
    GSource* timeout = g_timeout_source_new(kAnswerTimeoutMs);
    g_source_set_callback(timeout, on_timeout, &answer, nullptr);
    g_source_attach(timeout, context);
    while (!answer.done && !answer.timed_out) g_main_context_iteration(context, TRUE);
    // Destroyed here because it points at answer, which the caller may drop once this returns.
    g_source_destroy(timeout);
    g_source_unref(timeout);
    if (!answer.done) failure = "le portail n'a pas répondu";
  }
  // Unsubscribed on every path, before the context it delivers on is popped and released.
  g_dbus_connection_signal_unsubscribe(bus, signal);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return failure;
}

// Errors are ignored: this is called on unbind, on a failed bind and at destruction, and nothing
// follows from its result.
void close_session(GDBusConnection* bus, const std::string& session) {
  GVariant* reply = g_dbus_connection_call_sync(bus, kPortal, session.c_str(), "org.freedesktop.portal.Session",
                                                "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                nullptr, nullptr);
  if (reply) g_variant_unref(reply);
}

// What the portal shows the user when asking to accept the shortcut.
std::string description(const std::string& trigger) {
  // Example: "LOGO+k" becomes "Super+k", then its last character is upper-cased, giving "Pendro :
  // Super+K".
  std::string shown = trigger;
  if (shown.starts_with("LOGO+")) shown = "Super+" + shown.substr(5);
  if (!shown.empty()) shown.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(shown.back())));
  return "Pendro : " + shown;
}

}  // namespace

std::string portal_trigger(const std::string& accelerator) {
  // Both <Control> and <Primary> become CTRL+.
  static const std::pair<const char*, const char*> modifiers[] = {
      {"<Super>", "LOGO+"}, {"<Control>", "CTRL+"}, {"<Primary>", "CTRL+"}, {"<Shift>", "SHIFT+"}, {"<Alt>", "ALT+"}};
  std::string rest = accelerator, trigger;
  // Repeats while any modifier was stripped, so modifiers in any order are converted:
  // "<Shift><Super>k" gives "SHIFT+" on the first pass, "LOGO+" on the second, and "SHIFT+LOGO+k"
  // in the end.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [gtk, portal] : modifiers) {
      if (rest.starts_with(gtk)) {
        trigger += portal;
        rest.erase(0, std::string_view(gtk).size());
        found = true;
      }
    }
  }
  // What is left, the key name, is kept as written.
  return trigger + rest;
}

// Without a bus nothing is subscribed, and offered reports false.
PortalShortcuts::PortalShortcuts(GDBusConnection* bus) : bus_(bus) {
  if (!bus_) return;
  // Filters only on the portal's path and interface; activated sorts the presses by session.
  activated_signal_ = g_dbus_connection_signal_subscribe(bus_, kPortal, kShortcutsInterface, "Activated", kPortalPath,
                                                         nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_activated, this,
                                                         nullptr);
}

PortalShortcuts::~PortalShortcuts() {
  if (activated_signal_) g_dbus_connection_signal_unsubscribe(bus_, activated_signal_);
  std::lock_guard lock(mutex_);
  // Every session still recorded is closed, and these blocking calls run while the lock is held.
  for (const auto& [accelerator, bound] : bound_) close_session(bus_, bound.session);
}

bool PortalShortcuts::offered() {
  // Asked once per object; concurrent callers wait for the first answer.
  std::call_once(offered_once_, [this] {
    if (!bus_) return;
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, nullptr);
    // Any reply to reading the interface's version property means the interface is offered; errors
    // are discarded.
    offered_ = reply != nullptr;
    if (reply) g_variant_unref(reply);
  });
  return offered_;
}

PlatformError PortalShortcuts::bind(std::uint32_t shortcut_id, const std::string& accelerator) {
  if (!offered()) return std::string("le portail n'offre pas de raccourcis globaux");
  std::string token, session_token;
  {
    std::lock_guard lock(mutex_);
    // One session per accelerator: a second bind of the same accelerator is refused while the
    // first is recorded.
    if (bound_.count(accelerator)) return "raccourci déjà enregistré : " + accelerator;
    // Tokens come from one counter under the lock, so concurrent binds never predict the same
    // request path.
    token = "pendro" + std::to_string(++next_token_);
    session_token = "pendro" + std::to_string(++next_token_);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
  Answer created;
  // CreateSession's Response carries the new session's object path under session_handle.
  if (auto failure = portal_request(bus_, "CreateSession", g_variant_new("(a{sv})", &options), token, created)) {
    return "session de raccourcis impossible : " + *failure;
  }
  const gchar* handle = nullptr;
  // A refusal, empty results or a missing handle all fail here, with no session to close yet.
  if (created.response != 0 || !created.results ||
      !g_variant_lookup(created.results, "session_handle", "&s", &handle) || !handle) {
    return std::string("session de raccourcis refusée");
  }
  const std::string session = handle;

  const std::string trigger = portal_trigger(accelerator);
  // The shortcut's id within the portal, later checked against the answer by answer_lists.
  const std::string name = "pendro-" + std::to_string(shortcut_id);
  GVariantBuilder info;
  g_variant_builder_init(&info, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&info, "{sv}", "description", g_variant_new_string(description(trigger).c_str()));
  g_variant_builder_add(&info, "{sv}", "preferred_trigger", g_variant_new_string(trigger.c_str()));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&shortcuts, "(sa{sv})", name.c_str(), &info);
  {
    std::lock_guard lock(mutex_);
    // A new token for the second request, because each request path names a single request.
    token = "pendro" + std::to_string(++next_token_);
  }
  GVariantBuilder bind_options;
  g_variant_builder_init(&bind_options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&bind_options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  Answer bound;
  auto failure = portal_request(
      bus_, "BindShortcuts",
      g_variant_new("(oa(sa{sv})sa{sv})", session.c_str(), &shortcuts, "", &bind_options), token, bound);
  // Only response 0 is accepted, and even then the shortcut must be listed in the results.
  if (!failure && bound.response != 0) failure = "refusé";
  if (!failure && !answer_lists(bound.results, name)) failure = "aucune touche liée";
  if (failure) {
    // On any failure the new session is closed, so no half-bound session remains.
    close_session(bus_, session);
    return "raccourci refusé par le portail : " + accelerator + " (" + *failure + ")";
  }
  std::lock_guard lock(mutex_);
  // Recorded only once the portal has confirmed the binding, so activated can find the identifier
  // by session.
  bound_[accelerator] = Bound{session, shortcut_id};
  return std::nullopt;
}

// The identifier is unused; the accelerator alone finds the session.
PlatformError PortalShortcuts::unbind(std::uint32_t, const std::string& accelerator) {
  std::string session;
  {
    std::lock_guard lock(mutex_);
    auto it = bound_.find(accelerator);
    if (it == bound_.end()) return "raccourci non enregistré : " + accelerator;
    session = it->second.session;
    bound_.erase(it);
  }
  // Close blocks, so it runs after the lock is released and the record is already gone.
  close_session(bus_, session);
  return std::nullopt;
}

void PortalShortcuts::set_handler(ShortcutHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void PortalShortcuts::activated(const std::string& session) {
  ShortcutHandler handler;
  std::optional<std::uint32_t> id;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [accelerator, bound] : bound_) {
      if (bound.session == session) id = bound.shortcut_id;
    }
    handler = handler_;
  }
  // The handler is copied and run with the lock released; presses are only ever reported as true.
  if (id && handler) handler(*id, true);
}

}  // namespace pendro::gtk
