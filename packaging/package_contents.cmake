# Read by cpack for each generator: the .deb carries its documents where
# Debian puts them, the archives their README, licence and change log at the
# top.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_CONSOLE_DEB_STAGE};.")
else()
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_CONSOLE_ARCHIVE_STAGE};.")
endif()
