// The About tab's texts: the operating system's name and version, and the credits of the icons.
#pragma once

#include <string>
#include <string_view>

namespace pendro {

// The system the program runs on, for the About tab and issue reports: "Debian GNU/Linux 12".
std::string os_version_text();
// The same from the text of os-release and the kernel's release (uname -r): NAME and VERSION_ID
// when both are there, else PRETTY_NAME, else NAME, else "Linux" and the kernel's release.
std::string os_version_from(std::string_view os_release, std::string_view kernel_release);

enum class NoticeLanguage { french, english };

// The credits and licences of the icons, in four blocks separated by blank lines, ending with a
// line break: Pendro's words in the language asked, the licences as their authors wrote them.
std::string notice_text(NoticeLanguage language = NoticeLanguage::french);

}  // namespace pendro
