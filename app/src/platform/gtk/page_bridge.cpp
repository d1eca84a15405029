/*
 * Builds the WebKitGTK view that shows the program's bundled page and carries every exchange with
 * it. create_view sets up the web context, the storage folders, the custom scheme that serve
 * answers from the asset table, the injected shim script and the script-message handler. load_page
 * then opens the page under origin(). on_message parses each page message and passes it either to
 * shell_operation, for granted plugin: keys, or to the gate's dispatcher. It answers through a
 * shared PendingReply that may be sent later via the main thread. send_to_channel and emit push
 * script into the page the other way.
 */
#include "platform/gtk/page_bridge.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "bridge/argument_text.h"
#include "bridge/dispatcher.h"
#include "bridge/dispatcher_gate.h"
#include "bridge/wire_text.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/startup_trace.h"
#include "platform/gtk/updater_ops.h"
#include "shell/app_config.h"
#include "shell/grants.h"

namespace pendro {

extern const std::string_view kPageShimScript;

namespace gtk {
namespace {

// Must match the detail of the script-message-with-reply-received::pendro signal connected in
// create_view, or no message arrives.
constexpr const char* kHandlerName = "pendro";
// Megabytes, the unit that webkit_memory_pressure_settings_set_memory_limit takes.
constexpr guint kWebProcessMemoryLimitMb = 200;

// `json` must already be JSON text. For example, envelope(true, "42") gives {"ok":42} and
// envelope(false, "\"x\"") gives {"err":"x"}.
std::string envelope(bool ok, const std::string& json) {
  return std::string(ok ? "{\"ok\":" : "{\"err\":") + json + "}";
}

// Turns a plain message into a JSON string literal, so it can go where envelope expects JSON text.
std::string plain_text(std::string_view text) { return wire_string(text); }

// Already JSON text, so it is passed to envelope as it stands, unlike the plain refusals.
constexpr const char* kInterrupted = R"({"code":"internal","message":"Erreur interne : la tâche a été interrompue."})";

// Holds what an answer needs until it is sent, possibly from another thread via the main thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  // The reply and the JS context each get a reference of their own, released in the destructor, so
  // the answer can be sent after the signal handler has returned.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void send(const std::string& text) {
    // The string is made in the context of the message it answers.
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

// WebKit is about to launch the web process: a start-up milestone only.
void web_process_launching(WebKitWebContext*, gpointer) { startup_mark("web-process-launch"); }

// No exception crosses into WebKit: a request that fails is answered "Not found" or internal.
void serve_scheme(WebKitURISchemeRequest* request, gpointer self) {
  try {
    static_cast<PageBridge*>(self)->serve(request);
  } catch (...) {
    // serve finishes the request itself, so an error is given here only when serve throws.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "internal");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
}

gboolean message_received(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer self) {
  try {
    // TRUE tells WebKit that the message is handled and a reply will follow. on_message returns
    // true on every path, answering either at once or later through the reply it keeps.
    return static_cast<PageBridge*>(self)->on_message(value, reply);
  } catch (...) {
    const std::string text = envelope(false, kInterrupted);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), text.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
  }
}

// Only the program's own pages are shown; anything else (a link, a redirect) is refused here.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Other decisions, such as responses, go on to WebKit's default handling.
    return FALSE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request with no URI compares as empty and so is refused.
  std::string_view target = uri ? uri : "";
  // New-window requests are refused even for the program's own origin. A navigation passes only
  // when it begins with origin() followed by a slash, so a host that merely starts the same way
  // does not match.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      target.starts_with(PageBridge::origin() + "/")) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The web view's own storage (the front end's choices) lives with the program's data.
std::string data_folder(const char* kind_base) {
  return std::string(kind_base) + "/" + std::string(app_config().identifier) + "/webview";
}

}  // namespace

PageBridge::PageBridge(GtkShell& shell, DispatcherGate& gate, const AssetTable& assets)
    : shell_(shell), gate_(gate), assets_(assets) {
  std::string error;
  updater_ = std::make_unique<UpdaterOperations>(shell_.own_exe_path(error));
}

PageBridge::~PageBridge() {
  updater_.reset();  // its threads end before the view goes
  // Releases the context reference taken in create_view.
  if (context_) g_object_unref(context_);
}

// Scheme and host with no trailing slash. Callers add "/" before comparing.
std::string PageBridge::origin() {
  return std::string(app_config().scheme) + "://" + std::string(app_config().host);
}

WebKitWebView* PageBridge::create_view() {
  std::string data = data_folder(g_get_user_data_dir());
  std::string cache = data_folder(g_get_user_cache_dir());
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // One local page needs little memory: past a modest limit WebKit frees its caches early.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMb);
  context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", store,
                                             "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  g_object_unref(store);
  // The document-viewer model turns WebKit's cache off, which suits a single local document.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The signal fires when WebKit starts a web process. Only the start-up mark is taken, and no
  // extension is loaded.
  g_signal_connect(context_, "initialize-web-extensions", G_CALLBACK(web_process_launching), nullptr);

  const std::string scheme(app_config().scheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // Marked secure and CORS-enabled so that the page served under the custom scheme counts as a
  // secure origin and can fetch from itself.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // Every request for the scheme reaches serve through serve_scheme, with this as its data, so
  // this object must outlive the context.
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), serve_scheme, this, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string shim(kPageShimScript);
  // The shim runs in the top frame only, at document start, before the page's own scripts. The
  // null allow and block lists let it apply to every URI.
  WebKitUserScript* script =
      webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::pendro", G_CALLBACK(message_received),
                   this);
  // Registering with a reply lets the page await an answer to each message. The null world name
  // means the default script world.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                       "user-content-manager", content, nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // Only the presence of the variable counts: any value, even an empty one, turns on the developer
  // tools. The same holds for the console and GPU variables below.
  webkit_settings_set_enable_developer_extras(settings, std::getenv("PENDRO_DEVTOOLS") != nullptr);
  // The page's console on standard output, for the end-to-end test and for debugging.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings,
                                                              std::getenv("PENDRO_PAGE_CONSOLE") != nullptr);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // What the page never uses is not started: media, audio, WebGL, WebRTC, the page cache of a
  // history it does not have, the old database storage and site quirks.
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
  // Script cannot open windows on its own, and decide_policy refuses every new-window request
  // anyway.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // A 340-point page has no need of the GPU; software drawing saves the GL stack's memory.
  if (!std::getenv("PENDRO_GPU")) {
    // When PENDRO_GPU is set to any value, WebKit keeps its own acceleration policy.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // No data is passed, because decide_policy needs only the static origin().
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  return view_;
}

void PageBridge::load_page() {
  std::string uri = origin() + "/" + std::string(app_config().window.page);
  webkit_web_view_load_uri(view_, uri.c_str());
}

void PageBridge::serve(WebKitURISchemeRequest* request) {
  // Only the first request of the process is marked, since the flag is shared by every PageBridge.
  static bool first = true;
  if (first) startup_mark("first-file-asked");
  first = false;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ServedAsset> served;
  // A request whose URI lies outside origin()/ gets a 404 without the asset table being read. A
  // missing path is served as "/".
  if (uri && std::string_view(uri).starts_with(origin() + "/")) {
    served = serve_asset(assets_, path ? path : "/");
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Nothing is cached and the type is never sniffed, so each load asks serve again and the
  // declared type is the one used.
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  std::string body = served ? std::move(served->body) : std::string("Not found");
  if (served && !served->policy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy", served->policy.c_str());
  }
  // WebKit takes the type from the headers once headers are given, so it goes in both places.
  const std::string type = served ? std::string(served->content_type) : std::string("text/plain");
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // g_bytes_new copies the body, so the local string may go when this method returns.
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, body.size());
  // The status follows the lookup alone: 200 with the asset, or 404 with the plain-text "Not
  // found".
  webkit_uri_scheme_response_set_status(response, served ? 200 : 404, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

bool PageBridge::page_is_ours() const {
  // False before the view exists or before it has a URI, so the grants then see a page that is not
  // ours.
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri && std::string_view(uri).starts_with(origin() + "/");
}

bool PageBridge::on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  if (!first_message_seen_) startup_mark("first-page-call");
  first_message_seen_ = true;
  // Shared, because the reply may be sent from a copy of respond held by a command thread, and
  // then from a closure on the main thread, after this handler has returned.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  // Answers from command threads come back through the main thread: WebKit is not thread-safe.
  auto respond = [pending](bool ok, std::string json) {
    std::string text = envelope(ok, json);
    // On the main thread the answer goes at once, as it does for every refusal below that is made
    // during this handler.
    if (on_main_thread()) {
      pending->send(text);
    } else {
      post_main([pending, text = std::move(text)] { pending->send(text); });
    }
  };

  nlohmann::json message;
  // A message that is not a string leaves message null, which the check below refuses as
  // unreadable.
  if (jsc_value_is_string(value)) {
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), g_free);
    try {
      ArgumentText read = read_argument_text(text ? text.get() : "");
      if (!read.duplicate.empty()) {
        // A repeated member is refused. When it sits under args and cmd is a string, the refusal
        // names the command and the path inside args: a duplicate at {"args","x"} with cmd
        // "snapshot" gives duplicate_member_error("snapshot", {"x"}). Anything else gets the
        // generic unreadable message.
        const bool in_args = read.duplicate.size() >= 2 && read.duplicate.front() == "args";
        const nlohmann::json cmd = read.value.is_object() ? read.value.value("cmd", nlohmann::json()) : nullptr;
        if (in_args && cmd.is_string()) {
          throw duplicate_member_error(cmd.get<std::string>(), {read.duplicate.begin() + 1, read.duplicate.end()});
        }
        throw ArgumentError("message illisible");
      }
      message = std::move(read.value);
    } catch (const ArgumentError& e) {
      respond(false, plain_text(e.text()));
      return true;
    }
  }
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    respond(false, plain_text("message illisible"));
    return true;
  }
  const std::string cmd = message["cmd"];
  // No command name is this long; the refusal quotes only its start.
  if (cmd.size() > 200) {
    respond(false, plain_text("commande inconnue : " + quoted_excerpt(cmd)));
    return true;
  }
  nlohmann::json args = message.value("args", nlohmann::json::object());
  // A missing args and an explicit null both become an empty object. Other values that are not
  // objects are refused below, but only for dispatcher commands.
  if (args.is_null()) args = nlohmann::json::object();

  if (cmd.starts_with("plugin:")) {
    // Plugin keys are checked against the grants for the popover label, together with whether the
    // page shown is the program's own.
    if (!shell_operation_granted(kPopoverLabel, cmd, page_is_ours())) {
      respond(false, plain_text(refusal_text(cmd)));
      return true;
    }
    // A channel that is missing or not an integer becomes 0, which send_to_channel ignores.
    long channel = message.contains("channel") && message["channel"].is_number_integer() ? message["channel"].get<long>() : 0;
    shell_operation(cmd, args, channel, respond);
    return true;
  }
  if (!args.is_object()) {
    respond(false, plain_text("arguments illisibles"));
    return true;
  }
  Dispatcher* dispatcher = gate_.get();
  if (!dispatcher) {
    // The program is ending: the page gets an answer, as for a command cut short.
    respond(false, kInterrupted);
    return true;
  }
  // Only the first snapshot request is traced. This flag belongs to the object, unlike serve's
  // static one.
  const bool trace = cmd == "snapshot" && !snapshot_traced_;
  if (trace) {
    snapshot_traced_ = true;
    startup_mark("first-snapshot-asked");
  }
  // The callback may run on another thread, and respond carries the answer back through the main
  // thread. trace is copied into the callback by value.
  bool known = dispatcher->invoke(cmd, std::move(args), [respond, trace](Answer answer) {
    respond(answer.ok, answer.json);
    // For the start-up benchmark: the wall-clock moment the first snapshot answer left for the page.
    if (trace) startup_mark("first-snapshot-answered");
  });
  if (!known) respond(false, plain_text("commande inconnue : " + quoted_excerpt(cmd)));
  return true;
}

void PageBridge::shell_operation(const std::string& key, const nlohmann::json& args, long channel,
                                 const std::function<void(bool, std::string)>& respond) {
  const AppConfig& config = app_config();
  auto text = [](std::string_view s) { return wire_string(s); };
  // Each matched key answers once and returns. A key that matches none falls through to the
  // refusal at the end.
  if (key == "plugin:app|version") return respond(true, text(config.version));
  if (key == "plugin:app|name") return respond(true, text(config.product_name));
  if (key == "plugin:app|identifier") return respond(true, text(config.identifier));
  if (key == "plugin:event|listen") {
    if (!args.contains("event") || !args["event"].is_string()) {
      return respond(false, plain_text("nom d'événement illisible"));
    }
    // Listener numbers only count up. Nothing is registered here, and unlisten simply answers
    // null.
    return respond(true, std::to_string(next_listener_++));
  }
  if (key == "plugin:event|unlisten") return respond(true, "null");
  if (key == "plugin:window|close") {
    shell_.hide_popover();
    return respond(true, "null");
  }
  if (key == "plugin:window|start_dragging") {
    shell_.begin_window_drag();
    return respond(true, "null");
  }
  // Maximising is not offered: the call succeeds and does nothing.
  if (key == "plugin:window|internal_toggle_maximize") return respond(true, "null");
  if (key == "plugin:window|is_visible") {
    return respond(true, gtk_widget_get_visible(GTK_WIDGET(shell_.window())) ? "true" : "false");
  }
  if (key == "plugin:window|is_focused") {
    return respond(true, gtk_window_is_active(shell_.window()) ? "true" : "false");
  }
  if (key == "plugin:window|scale_factor") {
    return respond(true, std::to_string(gtk_widget_get_scale_factor(GTK_WIDGET(shell_.window()))));
  }
  if (key == "plugin:window|inner_size" || key == "plugin:window|outer_size") {
    // Sizes go out in device pixels, and inner and outer size are the same. For example, a 340 by
    // 500 window at scale 2 answers {"width":680,"height":1000}.
    int w = 0, h = 0, s = gtk_widget_get_scale_factor(GTK_WIDGET(shell_.window()));
    gtk_window_get_size(shell_.window(), &w, &h);
    return respond(true, nlohmann::ordered_json{{"width", w * s}, {"height", h * s}}.dump());
  }
  if (key == "plugin:window|title") return respond(true, text(config.window.title));
  if (key == "plugin:process|restart") {
    // The program starts again once this one has left the loop and released its name. Answered
    // at once: a reply dropped unanswered reaches the page as a failure of the restart.
    shell_.request_restart();
    return respond(true, "null");
  }
  // The updater answers through respond itself, possibly from its own threads, which respond
  // routes through the main thread.
  if (key == "plugin:updater|check") return updater_->check(respond);
  if (key == "plugin:updater|kept") return updater_->kept(respond);
  if (key == "plugin:updater|download_and_install") {
    // Progress messages go to the channel the page gave with the call.
    auto to_channel = [this, channel](const nlohmann::json& message) { send_to_channel(channel, message); };
    return updater_->download_and_install(args, to_channel, respond);
  }
  // Granted but not carried by this shell.
  respond(false, plain_text("opération indisponible : " + key));
}

void PageBridge::send_to_channel(long channel, const nlohmann::json& message) {
  // Nothing is sent before the view exists, or for channel 0, which stands for no channel given.
  if (!view_ || channel <= 0) return;
  std::string script = "window.__PENDRO_NATIVE__&&window.__PENDRO_NATIVE__.message(" + std::to_string(channel) +
                       "," + message.dump(-1, ' ', true) + ")";
  // The result is not awaited: there is no callback and no cancellable.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageBridge::emit(const std::string& name, const nlohmann::json& payload) {
  if (!view_) return;
  // Escaped to ASCII so that the literal is valid script whatever the payload holds.
  std::string script = "window.__PENDRO_NATIVE__&&window.__PENDRO_NATIVE__.emit(" +
                       wire_ascii_text(nlohmann::json(name)) + "," + wire_ascii_text(payload) + ")";
  // The script does nothing while window.__PENDRO_NATIVE__ is undefined, for example before the
  // shim has run.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace gtk
}  // namespace pendro
