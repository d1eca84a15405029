#include "platform/gtk/software_graphics.h"

#include <EGL/egl.h>

#include <cstdlib>

namespace pendro::gtk {

SoftwareOnlyGraphics::SoftwareOnlyGraphics() {
  // A GDK_GL the user chose is theirs to keep.
  set(gdk_gl_, "disable", true);
  set(egl_vendors_, "", false);
  // The EGL dispatcher reads its driver list on its first call and keeps it for the process.
  eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  restore(egl_vendors_);
}

// GDK reads GDK_GL when gtk_init starts and opens GL, or not, when it opens the display.
SoftwareOnlyGraphics::~SoftwareOnlyGraphics() { restore(gdk_gl_); }

void SoftwareOnlyGraphics::restore(Saved& saved) {
  if (!saved.changed) return;
  // Replacing or removing a variable moves no memory, so a thread reading the environment
  // meanwhile reads one value or the other.
  if (saved.value) {
    setenv(saved.name, saved.value->c_str(), 1);
  } else {
    unsetenv(saved.name);
  }
  saved.changed = false;
}

void SoftwareOnlyGraphics::set(Saved& saved, const char* value, bool keep_users_own) {
  if (const char* current = std::getenv(saved.name)) {
    if (keep_users_own) return;
    saved.value = current;
  }
  setenv(saved.name, value, 1);
  saved.changed = true;
}

}  // namespace pendro::gtk
