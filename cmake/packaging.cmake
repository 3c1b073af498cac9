# The Debian package: `cpack` in a release build directory writes
# temperix_<version>-1_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME temperix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven personality-type questionnaire for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "Temperix is a full-screen questionnaire of 70 two-choice questions that gives\n"
  "a four-letter type and a temperament, shows and prints type profiles, and keeps\n"
  "up to 250 results in a record file. It needs a terminal of at least 80 x 24.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Temperix developers <temperix@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The package's version is the changelog's newest entry, which must be of
# this version of the program.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian temperix_changelog_top LIMIT_COUNT 1)
if(NOT temperix_changelog_top MATCHES "^temperix \\(${PROJECT_VERSION}-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian does not begin with an entry for ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_1})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared-library needs are read from the binary where dpkg-shlibdeps is at
# hand; elsewhere they are named here for Debian 12.
find_program(TEMPERIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TEMPERIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded with dlopen on first use, so not in the binary's own needs.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2 (>= 1.0.16), libcups2 (>= 1.7.0), libhpdf-2.3.0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2 (>= 1.0.16), libc6 (>= 2.34), libcups2 (>= 1.7.0), libgcc-s1 (>= 3.0), libhpdf-2.3.0, libstdc++6 (>= 5)")
endif()

include(CPack)
