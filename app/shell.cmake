# The desktop program: the GTK + WebKitGTK shell around the bridge, with the front end embedded.
# Included by app/CMakeLists.txt; skipped quietly on a machine without the desktop libraries.

find_package(Python3 COMPONENTS Interpreter)
find_program(PENDRO_BROTLI brotli)
pkg_check_modules(PENDRO_BROTLIDEC IMPORTED_TARGET libbrotlidec)

# The pure shell model decompresses the embedded files.
if(TARGET pendro_shell_model AND PENDRO_BROTLIDEC_FOUND)
  target_link_libraries(pendro_shell_model PUBLIC PkgConfig::PENDRO_BROTLIDEC)
endif()

set(PENDRO_EMBED_TOOL ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_assets.py)

# pendro_asset_table(<target> <folder>): a library holding <folder> as the embedded asset table.
function(pendro_asset_table target folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${PENDRO_EMBED_TOOL} ${folder} ${out} ${PENDRO_BROTLI}
    DEPENDS ${PENDRO_EMBED_TOOL} ${files}
    COMMENT "Embedding ${folder}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC pendro_shell_model)
endfunction()

if(NOT PENDRO_BROTLI OR NOT Python3_FOUND OR NOT TARGET pendro_shell_model OR NOT PENDRO_BROTLIDEC_FOUND)
  message(STATUS "Pendro's desktop program is not built: Brotli or Python is missing")
  return()
endif()

# The front end's build output when there is one, else a small page of our own.
set(web_dist ${CMAKE_SOURCE_DIR}/web/dist/pendro/browser)
if(EXISTS ${web_dist}/index.html)
  pendro_asset_table(pendro_assets ${web_dist})
else()
  message(STATUS "web/dist/pendro/browser is missing: the program embeds the placeholder page")
  pendro_asset_table(pendro_assets ${CMAKE_CURRENT_SOURCE_DIR}/tools/placeholder)
endif()

# Tests of the asset table: a fixture compressed at test time, and the table this build embedded.
pkg_check_modules(PENDRO_BROTLIENC IMPORTED_TARGET libbrotlienc)
pkg_check_modules(PENDRO_SODIUM IMPORTED_TARGET libsodium)
if(TARGET shell_assets_test AND PENDRO_BROTLIENC_FOUND)
  target_link_libraries(shell_assets_test PRIVATE PkgConfig::PENDRO_BROTLIENC)
endif()
if(TARGET shell_embedded_assets_test AND PENDRO_SODIUM_FOUND)
  target_link_libraries(shell_embedded_assets_test PRIVATE pendro_assets PkgConfig::PENDRO_SODIUM)
endif()

pkg_check_modules(PENDRO_GTK IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 ayatana-appindicator3-0.1)
if(NOT PENDRO_GTK_FOUND)
  message(STATUS "Pendro's desktop program is not built: GTK, WebKitGTK or AppIndicator is missing")
  return()
endif()
# Notifications with buttons, the global Super+K chord, the user's idle time, and EGL (kept out of
# the program's own process, which draws in software).
pkg_check_modules(PENDRO_DESKTOP IMPORTED_TARGET libnotify keybinder-3.0 xscrnsaver x11 egl)
if(NOT PENDRO_DESKTOP_FOUND)
  message(STATUS "Pendro's desktop program is not built: libnotify, keybinder, XScreenSaver or EGL is missing")
  return()
endif()

# The GTK platform, shared by the program and the end-to-end test program.
file(GLOB gtk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/gtk/*.cpp)
file(GLOB program_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/program/*.cpp)
if(NOT gtk_sources OR NOT program_sources)
  return()
endif()
add_library(pendro_platform_gtk STATIC ${gtk_sources})
target_include_directories(pendro_platform_gtk PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(pendro_platform_gtk PUBLIC pendro_shell_model pendro_bridge PkgConfig::PENDRO_GTK)
target_link_libraries(pendro_platform_gtk PUBLIC PkgConfig::PENDRO_DESKTOP)
# The page shim is compiled in as a string.
set(shim_js ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/gtk/page_shim.js)
set(shim_cpp ${CMAKE_CURRENT_BINARY_DIR}/page_shim_js.cpp)
add_custom_command(
  OUTPUT ${shim_cpp}
  COMMAND ${CMAKE_COMMAND} -DIN=${shim_js} -DOUT=${shim_cpp} -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_text.cmake
  DEPENDS ${shim_js} ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_text.cmake
  VERBATIM)
target_sources(pendro_platform_gtk PRIVATE ${shim_cpp})
# The tray icon and the window icon, stored in the executable.
foreach(icon "kTrayIconPng;pendro-tray.png" "kWindowIconPng;32x32.png")
  list(GET icon 0 name)
  list(GET icon 1 file)
  set(icon_cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${icon_cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/icons/${file} -DOUT=${icon_cpp} -DNAME=${name}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_binary.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icons/${file} ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_binary.cmake
    VERBATIM)
  target_sources(pendro_platform_gtk PRIVATE ${icon_cpp})
endforeach()

# Tests of the GTK layer's own helpers.
if(PENDRO_BUILD_TESTS)
  pendro_add_tests(${CMAKE_CURRENT_SOURCE_DIR}/gtk_tests pendro_platform_gtk)
endif()

add_executable(pendro-desktop ${program_sources})
target_link_libraries(pendro-desktop PRIVATE pendro_platform_gtk pendro_assets)
# The companion's tests read the mark the build writes into the program (services/desktop_mark.h).
if(TARGET integrations_test)
  target_compile_definitions(integrations_test PRIVATE PENDRO_DESKTOP_PROGRAM="$<TARGET_FILE:pendro-desktop>")
  add_dependencies(integrations_test pendro-desktop)
endif()

# The same program serving the end-to-end test's own page (app/e2e/page).
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/page/index.html)
  pendro_asset_table(pendro_e2e_assets ${CMAKE_CURRENT_SOURCE_DIR}/e2e/page)
  add_executable(pendro-e2e ${program_sources})
  target_link_libraries(pendro-e2e PRIVATE pendro_platform_gtk pendro_e2e_assets)
endif()

# The same test program one patch version ahead: the bundle that the updater's end-to-end test
# installs over pendro-e2e (app/e2e/update_session.sh). Only its version file differs.
if(TARGET pendro-e2e)
  math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
  pendro_version_source(${CMAKE_CURRENT_BINARY_DIR}/app_version_next.cpp
                        "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch}")
  add_executable(pendro-e2e-next ${program_sources} ${CMAKE_CURRENT_BINARY_DIR}/app_version_next.cpp)
  target_link_libraries(pendro-e2e-next PRIVATE pendro_platform_gtk pendro_e2e_assets)
endif()

include(${CMAKE_CURRENT_SOURCE_DIR}/install.cmake)
