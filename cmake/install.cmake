# What `cmake --install BUILD --prefix PREFIX` puts where, and the Debian
# package `cpack -G DEB` makes of it. The texts under share/ are made at
# build time from the options table and the readers' formats (host/
# CMakeLists.txt: ansiloader_texts); add an installed file with one line
# here.
include(GNUInstallDirs)
# Installing and packaging take what the build made (build first, as the
# README says): cpack does not build the whole tree again, so a test can
# make the package while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS ansiloader RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ANSILOADER_TEXTS_DIR}/man/man1/ansiloader.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ANSILOADER_TEXTS_DIR}/bash-completion/completions/ansiloader
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Where Debian's zsh looks (its fpath has share/zsh/vendor-completions).
install(FILES ${ANSILOADER_TEXTS_DIR}/zsh/vendor-completions/_ansiloader
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${ANSILOADER_TEXTS_DIR}/fish/vendor_completions.d/ansiloader.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${ANSILOADER_TEXTS_DIR}/mime/packages/ansiloader.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${ANSILOADER_TEXTS_DIR}/applications/ansiloader.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# File managers show art files as pictures through ansiloader --thumbnail.
install(FILES share/thumbnailers/ansiloader.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The package: its library dependencies found by dpkg-shlibdeps from what the
# program links; ffmpeg (videos) and DOSBox (the DOS programs it writes) are
# programs it runs or makes things for, not libraries.
set(CPACK_PACKAGE_NAME ansiloader)
set(CPACK_PACKAGE_VENDOR "ansiloader")
set(CPACK_PACKAGE_CONTACT "ansiloader developers <ansiloader@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "the 1996 text-art loader show on an emulated VGA PC")
set(CPACK_PACKAGE_DESCRIPTION "Plays the show in a window or the terminal, presents text art \
of the user's in it, records it as GIF, video or PNG frames, and writes DOS programs that \
present the art.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
include(CPack)
