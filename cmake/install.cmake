# What `cmake --install` puts under the prefix: the two programs, the help file and the
# sample catalogue's sources (the first start of `revscout` builds its DATA from them),
# the manual pages, the README and docs/, and the nightly sync's systemd user units.
# Rules name targets, not source files, so that they follow the sources wherever those
# live. Included at the end of CMakeLists.txt.
include(GNUInstallDirs)

# Installing (and cpack) builds nothing: it takes the programs built, so that making the
# package from a built tree, as its test does, never starts a build in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(REVSCOUT_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/revscout)
set(REVSCOUT_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/revscout)
set(REVSCOUT_UNIT_DIR lib/systemd/user)

install(TARGETS revscout revscout-catalog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The program looks for the help file and the catalogue in ../share/revscout from its
# own directory, so the tree installed under any prefix works as it stands.
install(FILES ${CMAKE_SOURCE_DIR}/catalog/VANTO.HLP DESTINATION ${REVSCOUT_SHARE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/catalog/ DESTINATION ${REVSCOUT_SHARE_DIR}/catalog
  FILES_MATCHING PATTERN "*.csv")

# Manual pages, compressed as Debian keeps them (gzip -9n: no name, no time stamp, so
# the same page gives the same bytes).
set(REVSCOUT_MAN_PAGES revscout.1 revscout-catalog.1)
set(_man_gz)
foreach(page ${REVSCOUT_MAN_PAGES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}" VERBATIM)
  list(APPEND _man_gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_man_gz})
install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${REVSCOUT_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${REVSCOUT_DOC_DIR}/docs
  FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/sync.conf DESTINATION ${REVSCOUT_DOC_DIR}/examples)

# The sync's service names the catalogue tool by its installed path, which is known
# only when installing (cpack installs under /usr whatever the build was configured
# with): it is written then, with the prefix of that install, into a directory of that
# install's own, and installed from there with the timer.
install(CODE "
  string(MD5 _where \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_dir \"${CMAKE_BINARY_DIR}/packaging/\${_where}\")
  set(BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(DOCDIR \"\${CMAKE_INSTALL_PREFIX}/${REVSCOUT_DOC_DIR}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/revscout-sync.service.in\" \"\${_dir}/revscout-sync.service\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${REVSCOUT_UNIT_DIR}\" TYPE FILE FILES
    \"\${_dir}/revscout-sync.service\" \"${CMAKE_SOURCE_DIR}/packaging/revscout-sync.timer\")
  file(REMOVE_RECURSE \"\${_dir}\")
")

# Everything installed, built: ./scripts/package builds this target only (no tests). A
# library or module installed with the programs joins it here.
add_custom_target(installed_files)
add_dependencies(installed_files revscout revscout-catalog man_pages)
if(TARGET revscout_pdf)
  add_dependencies(installed_files revscout_pdf)
endif()
