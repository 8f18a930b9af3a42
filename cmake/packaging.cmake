# A Debian package of what cmake --install puts in place:
#   cpack --preset default     (build/default/heatcap_<version>_<arch>.deb)
#
# Its dependencies are computed by dpkg-shlibdeps (package dpkg-dev) from
# the programs' shared libraries: a static-pie program has none, the
# fallback link (-static-libstdc++) needs libc6. Without dpkg-shlibdeps
# they are stated by the same rule.

set(HEATCAP_PACKAGE_MAINTAINER "heatcap developers" CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME heatcap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Product declaration of building components from periodic heat-conduction results")
set(CPACK_PACKAGE_DESCRIPTION
  "heatcap turns the conductance matrices of a periodic two- or three-dimensional heat-conduction calculation of a building component into its thermal transmittance, equivalent conductivity, effective areal heat capacities and the equivalent homogeneous layer that is declared for the product.")
set(CPACK_PACKAGE_CONTACT ${HEATCAP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_STRIP_FILES ON)

find_program(HEATCAP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HEATCAP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT heatcap_programs_static)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()

include(CPack)
