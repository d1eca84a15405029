// libcurl, loaded the first time a transfer needs it. Linking it would load it and its thirty
// libraries (TLS, Kerberos, LDAP, SSH, ...) into every process at start, the command driver
// included, for the two transfers Pendro ever makes: an issue report and an update.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace pendro {

// The functions Pendro calls, with libcurl's own signatures (the header declares them; nothing
// is linked).
struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl with its global set-up done, or nullptr when "libcurl.so.4" cannot be loaded (the
// caller then answers as it does when the network cannot be reached). Thread-safe.
const CurlLibrary* curl_library();

// One transfer's handle, cleaned up through the loaded library (which exists once a handle does).
struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_library()->easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

}  // namespace pendro
