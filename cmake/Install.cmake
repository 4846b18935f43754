# Where `cmake --install` puts the program.
#
# The program opens its help file from its own folder, so the executable and Read_Me.TXT share
# a folder of their own, as they do in the build tree. The command on the PATH is a relative
# symbolic link into that folder: Qt resolves the link when it looks for the program's folder,
# and the installed tree can be moved as a whole.
include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: on Debian that is a multiarch folder for libraries, and this is a
# program's private folder, which Debian keeps in /usr/lib/<package>.
set(VELMORA_INSTALL_PROGRAMDIR "lib/velmora"
    CACHE STRING "Folder, relative to the install prefix, for the program and its help file")

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_PROGRAMDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/Read_Me.TXT DESTINATION ${VELMORA_INSTALL_PROGRAMDIR})

# The link is made now in the build tree and installed as a link, so DESTDIR, a changed prefix
# at install time and CPack's staging all work without code of our own at install time.
file(RELATIVE_PATH velmora_link_target
     /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VELMORA_INSTALL_PROGRAMDIR}/velmora)
set(velmora_link ${CMAKE_CURRENT_BINARY_DIR}/install-links/velmora)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/install-links)
file(CREATE_LINK ${velmora_link_target} ${velmora_link} SYMBOLIC)
install(FILES ${velmora_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop integration: the entry's name matches QGuiApplication::desktopFileName().
install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian's policy asks (gzip -9n: no name or time stamp inside,
# so the same page always gives the same bytes).
find_program(VELMORA_GZIP gzip REQUIRED)
set(velmora_man_page ${CMAKE_CURRENT_BINARY_DIR}/man/velmora.1)
add_custom_command(
    OUTPUT ${velmora_man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/velmora.1 ${velmora_man_page}
    COMMAND ${VELMORA_GZIP} -9nf ${velmora_man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/velmora.1
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(velmora_man_page ALL DEPENDS ${velmora_man_page}.gz)
install(FILES ${velmora_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
