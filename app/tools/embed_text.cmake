# Writes the text file IN as a C++ string constant `pendro::kPageShimScript` into OUT.
file(READ ${IN} text)
set(delim "PENDRO_SHIM")
file(WRITE ${OUT}.tmp "// Generated from page_shim.js. Do not edit.\n#include <string_view>\nnamespace pendro {\nextern const std::string_view kPageShimScript;\nconst std::string_view kPageShimScript = R\"${delim}(${text})${delim}\";\n}  // namespace pendro\n")
file(RENAME ${OUT}.tmp ${OUT})
