# Flags of the WebAssembly build (emscripten), for every target.
if(VORDIX_SDL)
  message(FATAL_ERROR "the WebAssembly build has no SDL window: configure it with -DVORDIX_SDL=OFF")
endif()
# The game ends its run with an exception (program_end.h); emscripten's
# default would abort instead of unwinding.
add_compile_options(-fexceptions)
# Single-precision results must be those of the native build: no fused or
# reordered arithmetic (wasm has no fused multiply-add, and nothing here asks
# for fast math; the check keeps it that way).
foreach(flags CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELWITHDEBINFO)
  if(${flags} MATCHES "fast-math|-Ofast|fp-contract=(on|fast)")
    message(FATAL_ERROR "${flags} (${${flags}}) would change the game's single-precision results")
  endif()
endforeach()
# Sized for the download: the page's program is about a tenth smaller built
# with -Oz than with -O3 or -O2, and the game's passes are a small part of
# the page's work (docs/quality.md).
foreach(flags CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELWITHDEBINFO)
  string(REGEX REPLACE "(^| )-O[0-9s]( |$)" "\\1-Oz\\2" ${flags} "${${flags}}")
endforeach()
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4194304)
# The linker's JavaScript tools need Debian's node modules (acorn), which the
# installed node does not search by itself.
if(NOT DEFINED VORDIX_NODE_PATH)
  set(VORDIX_NODE_PATH /usr/share/nodejs)
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VORDIX_NODE_PATH})
