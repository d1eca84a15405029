# The install tree (`cmake --install build --prefix DIR`): a relocatable folder that the updater
# replaces as a whole. DIR/bin holds the program; DIR/share the desktop entry, the icons, the
# AppStream file and the licences. Included by shell.cmake once pendro-desktop exists.
include(GNUInstallDirs)

set(PENDRO_APP_ID com.brovi.pendro)
# The date of this version's release, shown by software centres.
set(PENDRO_RELEASE_DATE 2026-12-13)

install(TARGETS pendro-desktop RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${PENDRO_APP_ID}.desktop DESTINATION share/applications)
set(PENDRO_APP_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/desktop/${PENDRO_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${PENDRO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PENDRO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(icon "32x32;32x32.png" "128x128;128x128.png" "256x256;128x128@2x.png")
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/icons/${file} DESTINATION share/icons/hicolor/${size}/apps
          RENAME ${PENDRO_APP_ID}.png)
endforeach()
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/licenses/ DESTINATION share/licenses/pendro)
# Last: the list of the files laid out above, kept in the tree. The updater replaces the folder
# as a whole only when it holds nothing else, and install.sh likewise, so that a folder shared with
# the user's or another program's files (a prefix such as ~/.local) is never deleted with it.
install(CODE [[
  set(pendro_listed "")
  set(pendro_files ${CMAKE_INSTALL_MANIFEST_FILES})
  list(SORT pendro_files)
  foreach(pendro_file IN LISTS pendro_files)
    file(RELATIVE_PATH pendro_relative "${CMAKE_INSTALL_PREFIX}" "${pendro_file}")
    string(APPEND pendro_listed "${pendro_relative}\n")
  endforeach()
  file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/pendro/installed-files" "${pendro_listed}")
]])

if(PENDRO_BUILD_TESTS)
  add_test(NAME install_tree_test COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install_tree_test.sh
                                          ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME install_guard_test COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install_guard_test.sh
                                           ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
endif()
