# The freedesktop thumbnailer entry: file managers show art files as
# pictures through ansiloader --thumbnail.
include(GNUInstallDirs)
install(FILES share/thumbnailers/ansiloader.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
