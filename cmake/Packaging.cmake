# Installing gearmesh (cmake --install) and its Debian package (cpack -G DEB).
include(GNUInstallDirs)

# Where the program lives on the web; the metainfo names them. Replace the
# placeholders once the project has a public home (and GEARMESH_APP_ID, cmake/Version.cmake).
set(GEARMESH_HOMEPAGE "https://example.org/gearmesh" CACHE STRING "The project's home page")
set(GEARMESH_SCREENSHOT_URL "${GEARMESH_HOMEPAGE}/screenshot.png" CACHE STRING "Where docs/screenshot.png is published")
set(GEARMESH_MAINTAINER "gearmesh maintainers <maintainers@example.org>" CACHE STRING "The Debian package's maintainer")
# The date of the release named by project()'s version.
set(GEARMESH_RELEASE_DATE "2026-12-22")
# The size of docs/screenshot.png (scripts/screenshot.sh makes it), from its PNG header:
# the width and the height are the big-endian 32-bit numbers at bytes 16 and 20.
file(READ ${PROJECT_SOURCE_DIR}/docs/screenshot.png GEARMESH_SCREENSHOT_IHDR OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${GEARMESH_SCREENSHOT_IHDR}" 0 8 GEARMESH_SCREENSHOT_WIDTH)
string(SUBSTRING "${GEARMESH_SCREENSHOT_IHDR}" 8 8 GEARMESH_SCREENSHOT_HEIGHT)
math(EXPR GEARMESH_SCREENSHOT_WIDTH "0x${GEARMESH_SCREENSHOT_WIDTH}")
math(EXPR GEARMESH_SCREENSHOT_HEIGHT "0x${GEARMESH_SCREENSHOT_HEIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshot.png)

set(GEARMESH_DATA ${PROJECT_SOURCE_DIR}/data)
set(GEARMESH_DATA_OUT ${PROJECT_BINARY_DIR}/data)

install(TARGETS gearmesh gearmesh-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry and the AppStream metainfo, both named by the AppStream id.
install(FILES ${GEARMESH_DATA}/gearmesh.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${GEARMESH_APP_ID}.desktop)
configure_file(${GEARMESH_DATA}/gearmesh.metainfo.xml.in ${GEARMESH_DATA_OUT}/${GEARMESH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${GEARMESH_DATA_OUT}/${GEARMESH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG and the PNGs that data/icons/render.sh made from it.
install(FILES ${GEARMESH_DATA}/icons/gearmesh.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
    install(FILES ${GEARMESH_DATA}/icons/gearmesh-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME gearmesh.png)
endforeach()

# The manual pages, with the version and date filled in, compressed as Debian wants them;
# gearmesh-report's synopsis and options come from its option table.
configure_file(${GEARMESH_DATA}/man/gearmesh.1.in ${GEARMESH_DATA_OUT}/gearmesh.1 @ONLY)
configure_file(${GEARMESH_DATA}/man/gearmesh-report.1.in ${GEARMESH_DATA_OUT}/gearmesh-report.1.in @ONLY)
add_custom_command(OUTPUT ${GEARMESH_DATA_OUT}/gearmesh-report.1
    COMMAND gearmesh-report-man ${GEARMESH_DATA_OUT}/gearmesh-report.1.in
        ${GEARMESH_DATA}/man/gearmesh-report.options ${GEARMESH_DATA_OUT}/gearmesh-report.1
    DEPENDS gearmesh-report-man ${GEARMESH_DATA_OUT}/gearmesh-report.1.in ${GEARMESH_DATA}/man/gearmesh-report.options
    COMMENT "Writing the manual page gearmesh-report.1 from the option table")
foreach(page gearmesh gearmesh-report)
    add_custom_command(OUTPUT ${GEARMESH_DATA_OUT}/${page}.1.gz
        COMMAND gzip -9 -n -c ${GEARMESH_DATA_OUT}/${page}.1 > ${GEARMESH_DATA_OUT}/${page}.1.gz
        DEPENDS ${GEARMESH_DATA_OUT}/${page}.1
        COMMENT "Compressing the manual page ${page}.1")
    list(APPEND GEARMESH_MAN_PAGES ${GEARMESH_DATA_OUT}/${page}.1.gz)
endforeach()
add_custom_target(gearmesh_man_pages ALL DEPENDS ${GEARMESH_MAN_PAGES})
install(FILES ${GEARMESH_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${GEARMESH_DATA}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_PACKAGE_NAME gearmesh)
set(CPACK_PACKAGE_VENDOR "the gearmesh developers")
set(CPACK_PACKAGE_CONTACT "${GEARMESH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for an external spur gear pair")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GEARMESH_HOMEPAGE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY gearmesh)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GEARMESH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from the programs' own links; the platform plugins
# that open the window are loaded at run time and so are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# shlibdeps cannot see a plugin, nor libcups, which the window loads when it first prints.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcups2")
# Qt's dialogs read Russian with it, English without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The long text of the Description field; CPack puts the summary line before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A calculator for the designer of an external spur gear pair with involute
teeth and the standard 20 degree profile angle. From the centre distance, the
gear ratio and the module it chooses the tooth numbers, the working pressure
angle and the profile shifts, and computes the pitch, base, working pitch,
root and tip circles of both gears, the tooth thicknesses on them and the
transverse contact ratio.
.
The tooth numbers can be stepped and the shift retyped and recalculated, the
dimensions scaled for a drawing, and the Russian report saved as a
Windows-1251 text file or printed.
.
The design checks judge each pair (undercut, tip thickness, contact ratio,
interference, tip clearance, backlash, span measurement), and the meshing
pair is drawn exactly with its construction on an A4 to A1 sheet, exported
as SVG, PDF or DXF (a 1:1 model for CAD) or printed.
.
The command gearmesh-report writes the same report, the checks, JSON and the
drawings without the window, for scripts, and runs batch studies of a CSV
file of cases on several threads.")
include(CPack)
