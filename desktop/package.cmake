# `make package`: a Debian package of what `cmake --install` puts in place,
# under /usr, named from the package information. Its Depends are computed
# by dpkg-shlibdeps from the shared libraries the program and its two modules
# really link, never listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvoranth)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Brannimore")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KV_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvoranth clones community game projects for the Quastel runtime with git, builds them with cargo, keeps them updated and starts them.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/brannimore/kelvoranth")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brannimore, Kelvoranth team")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries: the programs it runs for every project.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "git, cargo")
include(CPack)
