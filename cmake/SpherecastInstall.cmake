# `cmake --install` and `cpack -G DEB`: the application in /usr/lib/spherecast (the executable with
# its movie module, its MQTT process and packed assets beside it, as it looks for them) and on the PATH through
# /usr/bin/spherecast; the server and the tools in /usr/bin; the desktop entry with the video
# types it opens, and the icons the build paints.
include(GNUInstallDirs)
set(sc_app_dir lib/spherecast)

if(TARGET spherecast)
  install(TARGETS spherecast RUNTIME DESTINATION ${sc_app_dir})
  install(TARGETS spherecast_ffmpeg LIBRARY DESTINATION ${sc_app_dir}
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The push client's MQTT process, beside the executable, where the client looks for it.
  if(TARGET spherecast-mqtt)
    install(TARGETS spherecast-mqtt RUNTIME DESTINATION ${sc_app_dir})
  endif()
  # The packed assets the build put beside the executable (the source assets and the drawn
  # tutorial clips), without the build's stamp.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/src/main/assets/ DESTINATION ${sc_app_dir}/assets
    PATTERN ".source-assets" EXCLUDE)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/spherecast\")
    file(CREATE_LINK ../${sc_app_dir}/spherecast \"\${bin}/spherecast\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/spherecast -> ../${sc_app_dir}/spherecast\")")
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/spherecast.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 48 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/spherecast.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
foreach(tool spherecast-server spherecast-demo-content spherecast-contact-sheet)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(CPACK_PACKAGE_NAME spherecast)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "spherecast")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "360-degree movies in VR, chosen by gaze, and a desktop 360 player")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "spherecast developers <spherecast@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binaries link, as Debian packages, found by dpkg-shlibdeps; the movie module's
# FFmpeg libraries come in with it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: libcurl for the catalogue's downloads, and a GL driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libegl1 | libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-droid-fallback")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_GENERATOR DEB)
include(CPack)
