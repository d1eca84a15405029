/*
 * Loads libcurl at run time, fills a `CurlLibrary` with its functions through dlsym, and runs its
 * global set-up. `curl_library` keeps the result in a function-local static, so `load` runs once
 * per process, and a failed load stays nullptr from then on.
 */
#include "services/curl_library.h"

#include <dlfcn.h>

#include <memory>

namespace pendro {
namespace {

template <class F>
bool resolve(void* handle, const char* name, F& slot) {
  // dlsym gives a void pointer; it is cast to the slot's own function-pointer type, and null means
  // the name is missing.
  slot = reinterpret_cast<F>(::dlsym(handle, name));
  return slot != nullptr;
}

std::unique_ptr<const CurlLibrary> load() {
  // Kept loaded for the life of the process: libcurl's global state must not be unloaded.
  void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto library = std::make_unique<CurlLibrary>();
  // Needed only for the set-up call below, so it is not stored in the struct.
  decltype(&::curl_global_init) global_init = nullptr;
  bool complete = resolve(handle, "curl_global_init", global_init) &&
                  resolve(handle, "curl_easy_init", library->easy_init) &&
                  resolve(handle, "curl_easy_setopt", library->easy_setopt) &&
                  resolve(handle, "curl_easy_perform", library->easy_perform) &&
                  resolve(handle, "curl_easy_getinfo", library->easy_getinfo) &&
                  resolve(handle, "curl_easy_cleanup", library->easy_cleanup) &&
                  resolve(handle, "curl_easy_strerror", library->easy_strerror) &&
                  resolve(handle, "curl_slist_append", library->slist_append) &&
                  resolve(handle, "curl_slist_free_all", library->slist_free_all);
  if (!complete || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return library;
}

}  // namespace

const CurlLibrary* curl_library() {
  // C++ initialises a function-local static once, even when threads call this at the same time.
  static const std::unique_ptr<const CurlLibrary> library = load();
  return library.get();
}

}  // namespace pendro
