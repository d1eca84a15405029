/*
 * Builds the about text: a line naming the operating system, taken from os-release and the kernel
 * release, and the notice that joins the icon credits with two licences. os_release_value extracts
 * one key from os-release text. os_version_from chooses among NAME, VERSION_ID, PRETTY_NAME and
 * the kernel release. os_version_text supplies the file's text and uname's release. notice_text
 * chooses the French or English words and places them between the unchanged licence texts.
 */
#include "services/about.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "services/small_file.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// One value of an os-release file: KEY=value, KEY="value" or KEY='value', with backslash escapes
// inside double quotes. Empty when the key is missing.
std::string os_release_value(std::string_view text, std::string_view key) {
  std::istringstream lines{std::string(text)};
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed at once by '='. So NAME matches neither
    // "PRETTY_NAME=…" nor "NAMES=…", while "NAME=" alone gives an empty value.
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') continue;
    std::string_view raw = std::string_view(line).substr(key.size() + 1);
    std::string value;
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
      char quote = raw.front();
      // Reading stops at the closing quote, and anything after it is dropped. With no closing
      // quote, the rest of the line is taken.
      for (std::size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
        // Only inside double quotes does a backslash keep the next character as it is: "a\"b"
        // gives a"b. In single quotes a backslash is kept literally.
        if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) ++i;
        value += raw[i];
      }
    } else {
      // An unquoted value is taken whole, spaces included; only the final trim removes white space
      // at its ends.
      value = std::string(raw);
    }
    found = value;  // the last assignment wins, as in a shell
  }
  return trim_white(lossy_utf8(found));
}

// Passes a limit of 64 << 10 = 65536 bytes to read_small_file. A read that gives no value becomes
// the empty string, which callers treat as a missing file.
std::string read_file(const char* path) { return read_small_file(path, 64u << 10).value_or(""); }

// Pendro's own words about the icons, in each language of the page; the licences' texts stay as
// their authors wrote them.
struct NoticeWords {
  std::string_view icons;
  std::string_view feather;
};

// French words, used for every language that is not English.
constexpr NoticeWords kNoticeFr{
    R"(Pendro utilise les icônes de Lucide, un jeu d'icônes open source : les tracés des icônes play,
square, pause, arrow-left-right, triangle-alert, info, terminal, settings, arrow-left, sliders,
plug, key, app-window, layout, file-text, external-link, send, ellipsis, power, x et chart-column
sont recopiés dans le module d'icônes de l'interface.
)",
    R"(Les icônes square, terminal et info dérivent de Feather, le projet d'icônes open source d'où vient
Lucide.
)"};

constexpr NoticeWords kNoticeEn{
    R"(Pendro uses the icons of Lucide, an open source icon set: the paths of the icons play, square,
pause, arrow-left-right, triangle-alert, info, terminal, settings, arrow-left, sliders, plug, key,
app-window, layout, file-text, external-link, send, ellipsis, power, x and chart-column are copied
into the page's icon module.
)",
    R"(The icons square, terminal and info derive from Feather, the open source icon project Lucide
comes from.
)"};

// Licence texts stay as written and are not translated. This one ends with a blank line, which
// separates it from the next paragraph.
constexpr std::string_view kIscLicence = R"licence(ISC License
Copyright (c) for portions of Lucide are held by Cole Bemis 2013-2022 as part of Feather (MIT). All
other copyright (c) for Lucide are held by Lucide Contributors 2022.
Permission to use, copy, modify, and/or distribute this software for any purpose with or without fee
is hereby granted, provided that the above copyright notice and this permission notice appear in all
copies.
THE SOFTWARE IS PROVIDED "AS IS" AND THE AUTHOR DISCLAIMS ALL WARRANTIES WITH REGARD TO THIS
SOFTWARE INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL THE
AUTHOR BE LIABLE FOR ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN AN ACTION OF CONTRACT, NEGLIGENCE
OR OTHER TORTIOUS ACTION, ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS
SOFTWARE.

)licence";

constexpr std::string_view kMitLicence = R"licence(The MIT License (MIT)
Copyright (c) 2013-2017 Cole Bemis
Permission is hereby granted, free of charge, to any person obtaining a copy of this software and
associated documentation files (the "Software"), to deal in the Software without restriction,
including without limitation the rights to use, copy, modify, merge, publish, distribute,
sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:
The above copyright notice and this permission notice shall be included in all copies or substantial
portions of the Software.
THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT
NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES
OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
)licence";

}  // namespace

// For NAME="Example OS" and VERSION_ID=12 the result is "Example OS 12". With no VERSION_ID,
// PRETTY_NAME is preferred over NAME alone. With none of these keys and a kernel release of 6.1.0,
// the result is "Linux 6.1.0".
std::string os_version_from(std::string_view os_release, std::string_view kernel_release) {
  std::string name = os_release_value(os_release, "NAME");
  std::string version = os_release_value(os_release, "VERSION_ID");
  if (!name.empty() && !version.empty()) return name + " " + version;
  if (std::string pretty = os_release_value(os_release, "PRETTY_NAME"); !pretty.empty()) return pretty;
  if (!name.empty()) return name;
  std::string kernel = trim_white(lossy_utf8(kernel_release));
  // An empty or white-space-only kernel release still gives the plain word "Linux".
  return kernel.empty() ? "Linux" : "Linux " + kernel;
}

std::string os_version_text() {
  // The file's standard place, then its fallback.
  std::string os_release = read_file("/etc/os-release");
  if (os_release.empty()) os_release = read_file("/usr/lib/os-release");
  utsname system{};
  // If uname fails, the kernel release is left empty.
  std::string kernel = ::uname(&system) == 0 ? system.release : "";
  return os_version_from(os_release, kernel);
}

std::string notice_text(NoticeLanguage language) {
  // Any language other than english gets the French words.
  const NoticeWords& words = language == NoticeLanguage::english ? kNoticeEn : kNoticeFr;
  // Order: the icon words, a blank line, ISC, the derivation words, a blank line, then MIT. The
  // words' own trailing newline plus "\n" makes each blank line.
  return std::string(words.icons) + "\n" + std::string(kIscLicence) + std::string(words.feather) + "\n" +
         std::string(kMitLicence);
}

}  // namespace pendro
