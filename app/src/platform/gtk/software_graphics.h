// The program's own process draws the page in software (the web view's hardware acceleration is
// off unless PENDRO_GPU is set): GDK's GL and the EGL display WebKit opens here would only load the
// GL driver, which on Mesa brings LLVM (about 20 MB of relocated pages and 0.15 s at start).
#pragma once

#include <optional>
#include <string>

namespace pendro::gtk {

// Made before gtk_init, while the process still has one thread, and ended right after it: GDK
// starts without GL, and EGL reads an empty driver list, once, for this process. The environment
// is given back as it was, so the web view's helper processes (which draw with EGL) and the
// programs started from here see it unchanged.
class SoftwareOnlyGraphics {
 public:
  SoftwareOnlyGraphics();
  ~SoftwareOnlyGraphics();
  SoftwareOnlyGraphics(const SoftwareOnlyGraphics&) = delete;
  SoftwareOnlyGraphics& operator=(const SoftwareOnlyGraphics&) = delete;

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
    bool changed = false;
  };
  void set(Saved& saved, const char* value, bool keep_users_own);
  void restore(Saved& saved);

  Saved gdk_gl_{"GDK_GL", std::nullopt};
  Saved egl_vendors_{"__EGL_VENDOR_LIBRARY_FILENAMES", std::nullopt};
};

}  // namespace pendro::gtk
