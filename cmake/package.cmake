# The Debian binary package, `cpack -G DEB` in the build tree (./scripts/package makes
# it): revscout_VERSION_ARCH.deb, installing what cmake/install.cmake installs under
# /usr. Its Depends come from dpkg-shlibdeps over every ELF file it ships (the programs
# and any library or module installed with them). Nothing is run at install or removal:
# the package has no maintainer scripts and no configuration files of its own.
set(REVSCOUT_PACKAGE_MAINTAINER "Halvern Lobeshop <revscout@lobeshop.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME revscout)
set(CPACK_PACKAGE_VENDOR "Halvern Lobeshop")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${REVSCOUT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic camshaft catalogue for a parts counter")
# The long description, its lines short enough for a terminal (dpkg indents them).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "RevScout is the electronic catalogue of Halvern Lobeshop, camshaft
maker. At a parts counter a clerk or a customer describes a vehicle and
its engine on a full-screen worksheet in an 80 x 25 terminal, and
RevScout chooses a cam from its catalogue (or offers a custom grind) and
shows or prints the recommendation. It also browses technical notes and
offers calculators for engine builders.

The package holds the program (revscout), the catalogue tool (revscout-
catalog: build and check a catalogue, list the selection history and the
mailing list, sync a counter to the chain's PostgreSQL database), the
sample catalogue, from which the first start builds the counter's DATA,
and systemd user units for a nightly sync.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed with DESTDIR under the prefix /usr, so that what is written at install time
# (the sync service's ExecStart) names /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# Control files with the modes dpkg expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
