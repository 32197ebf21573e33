# Installation and the Debian package (cpack -G DEB from a Release build configured with
# -DCMAKE_INSTALL_PREFIX=/usr): the player where Debian keeps games, the content tool, the show's
# datafile, manual pages, a desktop entry with its icon, and the documents Debian asks for.
include(GNUInstallDirs)

# Relative to the prefix, as Debian lays out games and their data.
set(OSTREL_INSTALL_GAMESDIR games)
set(OSTREL_INSTALL_SHOWDIR ${CMAKE_INSTALL_DATADIR}/games/ostrel)
set(OSTREL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/ostrel)
set(OSTREL_PACKAGE_CONTACT "The Ostrel developers <ostrel@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The player looks for the installed show after the working directory and its own folder; the path
# is the one the install rules below use, so the two cannot drift apart.
set_property(SOURCE player/entry.cpp TARGET_DIRECTORY ostrel_player APPEND PROPERTY
    COMPILE_DEFINITIONS
    "OSTREL_INSTALLED_SHOW_DIR=\"${CMAKE_INSTALL_PREFIX}/${OSTREL_INSTALL_SHOWDIR}\"")

# Manual pages and the changelog go in compressed the way Debian wants them: gzip -9, no name or
# time stamp inside, so the same sources always give the same bytes.
find_program(OSTREL_GZIP gzip REQUIRED)
set(OSTREL_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(OSTREL_COMPRESSED_DOCS)
foreach(source man/ostrel.6 man/ostrel-tool.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${OSTREL_PACKAGING_OUT}/${name}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${OSTREL_PACKAGING_OUT}/${name}
        COMMAND ${OSTREL_GZIP} -9nf ${OSTREL_PACKAGING_OUT}/${name}
        DEPENDS ${CMAKE_SOURCE_DIR}/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    list(APPEND OSTREL_COMPRESSED_DOCS ${output})
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${OSTREL_COMPRESSED_DOCS})

set(OSTREL_GAMES_FULLDIR ${CMAKE_INSTALL_PREFIX}/${OSTREL_INSTALL_GAMESDIR})
configure_file(packaging/ostrel.desktop.in ${OSTREL_PACKAGING_OUT}/ostrel.desktop @ONLY)

install(TARGETS ostrel RUNTIME DESTINATION ${OSTREL_INSTALL_GAMESDIR})
install(TARGETS ostrel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/ZUVEDER.DAT DESTINATION ${OSTREL_INSTALL_SHOWDIR})
install(FILES ${OSTREL_PACKAGING_OUT}/ostrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${OSTREL_PACKAGING_OUT}/ostrel-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${OSTREL_PACKAGING_OUT}/ostrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/ostrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md packaging/copyright ${OSTREL_PACKAGING_OUT}/changelog.gz
        DESTINATION ${OSTREL_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VENDOR "The Ostrel developers")
set(CPACK_PACKAGE_CONTACT ${OSTREL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D demo with tracker music")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ostrel plays one fixed show from start to end: animated 3D scenes drawn with\n"
    "OpenGL in sync with tracker music, with fades, camera switches,\n"
    "picture-in-picture, sprite animations and particle swarms. The package holds\n"
    "the player and the show's datafile, and ostrel-tool, which packs, inspects,\n"
    "renders and captures datafiles for people who make demos.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ostrel-tool capture writes MP4 through ffmpeg when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
