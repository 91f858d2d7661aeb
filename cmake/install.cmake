# Installing the game: the program, its files in share/vordix (copied from
# there into the player's data folder on the first run), a menu entry and an
# icon.
include(GNUInstallDirs)

set(VORDIX_INSTALL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/vordix)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/app/data_directory.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VORDIX_INSTALL_DATA_DIR="${VORDIX_INSTALL_DATA_DIR}")

install(TARGETS vordix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual page, made from the program's own --help.
if(NOT CMAKE_CROSSCOMPILING)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/vordix.6
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/man-page.sh $<TARGET_FILE:vordix> ${CMAKE_BINARY_DIR}/vordix.6
    DEPENDS vordix ${CMAKE_CURRENT_SOURCE_DIR}/scripts/man-page.sh
    COMMENT "Writing the manual page vordix.6")
  add_custom_target(vordix_man ALL DEPENDS ${CMAKE_BINARY_DIR}/vordix.6)
  install(FILES ${CMAKE_BINARY_DIR}/vordix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
# The first high-score table comes from the source tree: the build's copy may
# hold a developer's own scores.
install(FILES ${VORDIX_DATA_DIR}/vordix1.dat ${VORDIX_DATA_DIR}/vordix2.dat ${CMAKE_CURRENT_SOURCE_DIR}/data/highscor.dat
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vordix)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/vordix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres show of the game.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/net.vordix.vordix.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/vordix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/vordix-128.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME vordix.png)
