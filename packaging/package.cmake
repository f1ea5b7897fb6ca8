# Installation under the installed names, and the Debian package (make deb).
#
# build/bin keeps the programs' own names; installed, each carries the
# system's prefix, since a bare "setup" in /usr/bin would collide with other
# packages: setup -> talvenor-setup, dovrecal -> talvenor-dovrecal,
# bullmake -> talvenor-bullmake, phraser -> talvenor-phraser. Manual pages
# follow the same names. Anything else a CMakeLists installs (the starter
# package, examples) goes into the package as well.
include(GNUInstallDirs)

set(TALVENOR_PACKAGE_NAME talvenor-utilities)
set(TALVENOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${TALVENOR_PACKAGE_NAME})
set(talvenor_renamed_programs setup dovrecal bullmake phraser)
set(talvenor_installed_programs talvenor-view talvenor-areas)
# The programs of our own that are not DOS programs carry their installed
# name already; talvenor-base is one of them once its folder is built.
if(TARGET talvenor-base)
  list(APPEND talvenor_installed_programs talvenor-base)
endif()
set(talvenor_own_programs ${talvenor_installed_programs})
foreach(program IN LISTS talvenor_renamed_programs)
  list(APPEND talvenor_installed_programs talvenor-${program})
endforeach()

# Manual pages go in compressed, as Debian wants them; -n keeps the
# package reproducible.
set(talvenor_manual_pages)
foreach(installed IN LISTS talvenor_installed_programs)
  string(REGEX REPLACE "^talvenor-" "" source_name ${installed})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${source_name}.1)
  if(NOT EXISTS ${source})
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${installed}.1)
  endif()
  set(compressed ${CMAKE_BINARY_DIR}/man/${installed}.1.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND gzip -9nc ${source} > ${compressed}
                     DEPENDS ${source} VERBATIM)
  list(APPEND talvenor_manual_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${talvenor_manual_pages})

foreach(program IN LISTS talvenor_renamed_programs)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME talvenor-${program})
endforeach()
foreach(program IN LISTS talvenor_own_programs)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
# install(PROGRAMS) is not stripped by --strip or CPack; strip them here the
# same way.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${talvenor_installed_programs})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                              --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"strip failed on \${program}\")
      endif()
    endforeach()
  endif()")
install(FILES ${talvenor_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The sysop's documents; the developer's (design.md, building.md,
# BENCHMARKS.md) stay in the source tree.
set(talvenor_user_docs programs host files exit-codes decisions crashmail two-nodes)
list(TRANSFORM talvenor_user_docs PREPEND ${CMAKE_SOURCE_DIR}/docs/)
list(TRANSFORM talvenor_user_docs APPEND .md)
# In docs/ beside the README, so that its links hold.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${TALVENOR_DOC_DIR})
install(FILES ${talvenor_user_docs} DESTINATION ${TALVENOR_DOC_DIR}/docs)
set(talvenor_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${talvenor_changelog}
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${talvenor_changelog}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${talvenor_changelog})
install(FILES ${talvenor_changelog} DESTINATION ${TALVENOR_DOC_DIR})
# The night script puts the installation's bin first in PATH. Its prefix is
# known only when installing (make install PREFIX=, cmake --install
# --prefix, the package's /usr), so it is written then, into the starter
# package and beside the examples.
install(CODE "
  set(TALVENOR_NIGHT_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}:/usr/bin:/bin\")
  if(\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" MATCHES \"^/(usr/)?bin/?$\")
    set(TALVENOR_NIGHT_PATH /usr/bin:/bin)  # the package's /usr: cron's PATH holds it
  endif()
  configure_file(\"${CMAKE_SOURCE_DIR}/package/mail/night.sh.in\"
                 \"${CMAKE_BINARY_DIR}/night/night.sh\" @ONLY)
  foreach(place share/talvenor/package/mail ${TALVENOR_DOC_DIR}/examples)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${place}\" TYPE PROGRAM
         FILES \"${CMAKE_BINARY_DIR}/night/night.sh\")
  endforeach()")
install(FILES ${CMAKE_SOURCE_DIR}/examples/systemd/talvenor-night.service
              ${CMAKE_SOURCE_DIR}/examples/systemd/talvenor-night.timer
        DESTINATION ${TALVENOR_DOC_DIR}/examples/systemd)

# make uninstall: removes what the last make install (cmake --install) put
# down, as listed in install_manifest.txt.
add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_SOURCE_DIR}/packaging/uninstall.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TALVENOR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Talvenor utilities developers <talvenor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "utilities of the Talvenor BBS: installer, EchoMail, bulletins")
# CPack puts the summary first and indents each line of this itself. Every
# installed program is named (tests/deb_package_test.sh checks it).
set(talvenor_description
    "The utility set of the Talvenor bulletin-board system as native programs,
working on the very data files the DOS BBS reads, byte for byte:
talvenor-setup installs a new BBS, talvenor-dovrecal moves FidoNet EchoMail
between *.MSG files and the message bases, talvenor-bullmake writes the
statistics bulletins, talvenor-phraser compiles the string table,
talvenor-view shows the BBS's colour texts on a terminal or as HTML, and
talvenor-areas sets the node's address and the message areas.")
if(TARGET talvenor-base)
  string(APPEND talvenor_description "
talvenor-base lists, reads, checks and counts the messages of the message
bases and posts a message for sending.")
endif()
string(APPEND talvenor_description "
The starter package of a new board and the examples of a night from cron
or systemd come with it.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${talvenor_description}")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "crashmail, binkd")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(TALVENOR_TESTS)
  # It rewrites the build's install_manifest.txt for a while, as the
  # install test does.
  talvenor_shell_test(DebianPackageInstallsAnswersAndRemovesCleanly deb_package_test.sh
                      ${CMAKE_BINARY_DIR} RESOURCE_LOCK install_manifest)
  talvenor_shell_test(NightUnitsPassSystemdVerify systemd_units_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(DebianPackageInstallsAnswersAndRemovesCleanly PROPERTIES TIMEOUT 600)
endif()
