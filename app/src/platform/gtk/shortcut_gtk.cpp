/*
 * Binds system-wide shortcuts through keybinder's X11 key grabs and keeps each accelerator's
 * identifier in bound_. bind hands keybinder a heap-allocated Binding that names this object and
 * the identifier, and keybinder frees it through free_binding. Each grabbed press reaches pressed,
 * which passes the identifier on to the handler.
 */
#include "platform/gtk/shortcut_gtk.h"

#include <gdk/gdk.h>
#include <keybinder.h>

#include "platform/gtk/desktop_session.h"

namespace pendro::gtk {
namespace {

// The owner pointer stays valid because the destructor unbinds every accelerator in bound_.
struct Binding {
  const GlobalShortcuts* owner;
  std::uint32_t shortcut_id;
};

void on_key(const char*, void* data) {
  const auto* binding = static_cast<const Binding*>(data);
  try {
    binding->owner->pressed(binding->shortcut_id);
  } catch (...) {
    // No exception crosses into keybinder: the key press is lost.
  }
}

void free_binding(gpointer data) { delete static_cast<Binding*>(data); }

}  // namespace

// keybinder grabs keys on the X server: only an X11 display can give them.
bool x11_key_grabs_possible() {
#ifdef GDK_WINDOWING_X11
  if (wayland_session() || !x11_display()) return false;
  // keybinder_init runs only on the first call that gets past the display checks.
  static const bool ready = [] {
    keybinder_init();
    return true;
  }();
  return ready && keybinder_supported();
#else
  return false;
#endif
}

GlobalShortcuts::~GlobalShortcuts() {
  for (const auto& [accelerator, id] : bound_) keybinder_unbind_all(accelerator.c_str());
}

PlatformError GlobalShortcuts::bind(std::uint32_t shortcut_id, const std::string& accelerator) {
  if (!x11_key_grabs_possible()) return std::string("raccourcis globaux possibles seulement sous X11");
  // A second bind of an accelerator that is already bound is refused before any grab is tried.
  if (bound_.count(accelerator)) return "raccourci déjà enregistré : " + accelerator;
  auto* binding = new Binding{this, shortcut_id};
  if (!keybinder_bind_full(accelerator.c_str(), on_key, binding, free_binding)) {
    // keybinder_bind_full frees nothing when it refuses.
    delete binding;
    return "raccourci refusé par le serveur X : " + accelerator;
  }
  bound_[accelerator] = shortcut_id;
  return std::nullopt;
}

PlatformError GlobalShortcuts::unbind(std::uint32_t, const std::string& accelerator) {
  auto it = bound_.find(accelerator);
  if (it == bound_.end()) return "raccourci non enregistré : " + accelerator;
  // Removes every callback keybinder holds for this accelerator, which frees their Binding
  // records.
  keybinder_unbind_all(accelerator.c_str());
  bound_.erase(it);
  return std::nullopt;
}

void GlobalShortcuts::pressed(std::uint32_t shortcut_id) const {
  if (handler_) handler_(shortcut_id, true);
}

}  // namespace pendro::gtk
