// The web view's side of the page: the embedded files served from the program's own scheme with
// their security policy, the injected page script, the page's calls (commands and granted shell
// operations) answered through a script-message handler with reply, and events pushed back.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/assets.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace pendro {

class DispatcherGate;

namespace gtk {

class GtkShell;
class UpdaterOperations;

class PageBridge {
 public:
  PageBridge(GtkShell& shell, DispatcherGate& gate, const AssetTable& assets);
  ~PageBridge();

  // Main thread: the web view, ready to load the page.
  WebKitWebView* create_view();
  void load_page();

  // Main thread: runs every listener of `name` in the page.
  void emit(const std::string& name, const nlohmann::json& payload);
  // Main thread: one message on a long operation's channel.
  void send_to_channel(long channel, const nlohmann::json& message);

  // The page's own origin, "pendro://localhost".
  static std::string origin();

  // Libraries' callbacks.
  void serve(WebKitURISchemeRequest* request);
  bool on_message(JSCValue* value, WebKitScriptMessageReply* reply);

 private:
  // Answers one shell operation; `respond(ok, json)`.
  void shell_operation(const std::string& key, const nlohmann::json& args, long channel,
                       const std::function<void(bool, std::string)>& respond);
  bool page_is_ours() const;

  GtkShell& shell_;
  // Closed once the program's end has begun: a command asked for then is not run.
  DispatcherGate& gate_;
  std::unique_ptr<UpdaterOperations> updater_;
  const AssetTable& assets_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  long next_listener_ = 1;
  bool snapshot_traced_ = false;
  bool first_message_seen_ = false;
};

}  // namespace gtk
}  // namespace pendro
