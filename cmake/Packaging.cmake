# A Debian package made by `cpack` from the install rules in Install.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client-side HTML image map editor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora makes the HTML code of an image map: open a picture, mark
rectangular regions with two mouse clicks each, give each region a link and
a target frame, and get the MAP, AREA and IMG elements to paste into a page.")
# dpkg-shlibdeps finds the libraries the program links; libqt6gui6 among them brings the X11
# platform plugin and the PNG, JPEG and GIF readers. Plugins that Qt loads at run time are no
# link dependency, so they are named here: the other platform plugins, which Debian's Qt GUI
# only recommends, and the readers for WebP, TIFF and the other formats Read_Me.TXT promises.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
# Help opens its file through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
