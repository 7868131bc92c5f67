# Manual pages are installed gzipped, as Debian's policy wants them; gzip -9n leaves out the
# name and the time, so the same page always gives the same bytes.
include(GNUInstallDirs)

function(zepu_install_manual_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  set(zipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${zipped}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_SOURCE_DIR}/${page} ${zipped}
    DEPENDS ${page} VERBATIM)
  add_custom_target(manual-page-${name} ALL DEPENDS ${zipped})
  install(FILES ${zipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
