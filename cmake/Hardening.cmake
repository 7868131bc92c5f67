# Debian's release flags, as dpkg-buildflags gives them to a package built with hardening=+all:
# the stack protector, _FORTIFY_SOURCE, format checks, full RELRO and immediate binding (the
# compiler makes position-independent programs by default). Only these are taken from it, so
# the optimisation and debugging flags stay the build type's. _FORTIFY_SOURCE needs the
# optimiser, and the sanitizers check the same faults their own way: the Debug and sanitizer
# builds go without.
option(ZEPU_HARDENING "Build with Debian's hardening flags" ON)

function(zepu_debian_hardening_flags kind result)
  set(flags)
  find_program(ZEPU_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ZEPU_DPKG_BUILDFLAGS)
    execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ZEPU_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE given OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(given UNIX_COMMAND "${given}")
    foreach(flag IN LISTS given)
      if(flag MATCHES "^(-fstack-protector|-fstack-clash-protection|-fcf-protection|-D_FORTIFY_SOURCE=|-Wformat|-Werror=format-security|-Wl,-z,)")
        list(APPEND flags ${flag})
      endif()
    endforeach()
  endif()
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

if(ZEPU_HARDENING AND NOT ZEPU_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  zepu_debian_hardening_flags(CPPFLAGS hardeningPreprocessor)
  zepu_debian_hardening_flags(CXXFLAGS hardeningCompile)
  zepu_debian_hardening_flags(LDFLAGS hardeningLink)
  if(NOT hardeningCompile OR NOT hardeningLink)
    # Without dpkg-buildflags: what it gives on Debian 12.
    set(hardeningPreprocessor -D_FORTIFY_SOURCE=2)
    set(hardeningCompile -fstack-protector-strong -Wformat -Werror=format-security)
    set(hardeningLink -Wl,-z,relro -Wl,-z,now)
  endif()
  message(STATUS "Hardening: ${hardeningPreprocessor} ${hardeningCompile} ${hardeningLink}")
  set(ZEPU_HARDENING_COMPILE ${hardeningPreprocessor} ${hardeningCompile})
  set(ZEPU_HARDENING_LINK ${hardeningLink})
  add_compile_options(${ZEPU_HARDENING_COMPILE})
  add_link_options(${ZEPU_HARDENING_LINK})
endif()

# The tests and benchmarks are not shipped: their folders build without the flags, so that a
# test may drop a result it does not need, as the warnings of _FORTIFY_SOURCE would not let it.
function(zepu_without_hardening)
  get_directory_property(compileOptions COMPILE_OPTIONS)
  get_directory_property(linkOptions LINK_OPTIONS)
  if(ZEPU_HARDENING_COMPILE)
    list(REMOVE_ITEM compileOptions ${ZEPU_HARDENING_COMPILE})
    list(REMOVE_ITEM linkOptions ${ZEPU_HARDENING_LINK})
  endif()
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${compileOptions}" LINK_OPTIONS "${linkOptions}")
endfunction()
