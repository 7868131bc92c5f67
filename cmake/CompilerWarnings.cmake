# One place for the warnings every target of ours builds with. CI builds with ZEPU_WERROR, so a
# warning fails it.
option(ZEPU_WERROR "Treat every compiler warning as an error" OFF)

function(zepu_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
    -Wconversion -Wsign-conversion)
  if(ZEPU_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 warns of overlapping copies in "text" + std::string (its bug 105329) and of
    # a std::function copied before it is set: the warnings stay, but no longer fail a Release build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# In the program's own Qt code bytes and text never convert by accident: every conversion names
# its encoding, since file names are bytes and only their display is text.
function(zepu_strict_qt_strings target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
endfunction()
