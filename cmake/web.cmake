# The WebAssembly build (emscripten): the game and the picture tool as node
# programs, and the page's program vordix-web with its site in site/.
#
#   NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DVORDIX_SDL=OFF \
#     -DVORDIX_TESTS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
#
# (`make web` does this.)

# Programs run under node see the real files of the machine (NODERAWFS), start
# at once (synchronous compilation) and hand their exit status to node.
set(VORDIX_NODE_LINK_OPTIONS -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
target_link_options(vordix PRIVATE ${VORDIX_NODE_LINK_OPTIONS})
target_link_options(vordix-picture PRIVATE ${VORDIX_NODE_LINK_OPTIONS})
# The decimal text of singles, printed for the native build's to compare
# (tests/web/same_decimals.sh).
add_executable(decimal_sweep ${PROJECT_SOURCE_DIR}/tests/web/decimal_sweep.cpp)
target_link_libraries(decimal_sweep PRIVATE vordix_game)
target_link_options(decimal_sweep PRIVATE ${VORDIX_NODE_LINK_OPTIONS})
set_target_properties(decimal_sweep PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# The site: the page's program, its page files and the game's files.
set(VORDIX_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(GLOB VORDIX_WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)
if(VORDIX_WEB_SOURCES)
  add_library(vordix_web STATIC ${VORDIX_WEB_SOURCES})
  target_link_libraries(vordix_web PUBLIC vordix_platform)
  add_executable(vordix-web ${PROJECT_SOURCE_DIR}/src/app/web_main.cpp)
  target_link_libraries(vordix-web PRIVATE vordix_app vordix_web)
  # Every wait of the game yields to the browser (emscripten_sleep); the
  # page's side of the backend is a JavaScript library.
  # The high-score table's lock waits for the browser's storage.
  set(web_library ${PROJECT_SOURCE_DIR}/src/platform/web/web_page.js)
  set(web_store ${PROJECT_SOURCE_DIR}/src/platform/web/web_store.js)
  # The C library's number text, the C++ library's strings and file
  # operations and the game's parsers, formatters and picture decoder never
  # wait, nor call back into anything that does: they are left out of the
  # code that can pause. A function on the way to a wait must never be
  # listed here. The page's program links no C++ streams or locales (its
  # messages are strings, app/game_run.h) nor the command line's settings,
  # folders and outputs (app/run.h). Sized for the download rather than
  # speed (-Oz, the small allocator): the game's passes are a small part of
  # the page's work.
  set(never_waits '__*' '*printf*' 'fmt_*' 'std::__2::__fs::*' 'std::__2::basic_string*'
    'vordix::picture::*' 'vordix::Parse*' 'vordix::Format*' 'vordix::FindOption*')
  list(JOIN never_waits "," never_waits)
  target_link_options(vordix-web PRIVATE -Oz -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_IMPORTS=vordix_web_lock_file,vordix_web_sleep
    "-sASYNCIFY_REMOVE=[${never_waits}]" -sENVIRONMENT=web
    "SHELL:--js-library ${web_library}" "SHELL:--js-library ${web_store}"
    -sEXPORTED_FUNCTIONS=_main,_vordix_recording,_vordix_web_code_of,_vordix_table_fault,_vordix_largest_table,_vordix_largest_key_script,_vordix_world_finished,_vordix_world_name,_vordix_world_points,_vordix_world_recording,_vordix_world_words,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,addRunDependency,removeRunDependency
    --emit-symbol-map)
  set_target_properties(vordix-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORDIX_SITE_DIR} LINK_DEPENDS "${web_library};${web_store}")
  # Once more through binaryen's size optimizer, now that the linker has
  # dropped what the script does not use and asyncify has done its work: 2 %
  # off the download. The features are those of the build (no later wasm).
  # The link's map of the functions' names (--emit-symbol-map) goes beside
  # the site, not in it: a test reads it (web_links_no_streams).
  find_program(VORDIX_WASM_OPT wasm-opt REQUIRED)
  add_custom_command(TARGET vordix-web POST_BUILD
    COMMAND ${VORDIX_WASM_OPT} -Oz --mvp-features --enable-mutable-globals -o ${VORDIX_SITE_DIR}/vordix-web.opt.wasm
      ${VORDIX_SITE_DIR}/vordix-web.wasm
    COMMAND ${CMAKE_COMMAND} -E rename ${VORDIX_SITE_DIR}/vordix-web.opt.wasm ${VORDIX_SITE_DIR}/vordix-web.wasm
    COMMAND ${CMAKE_COMMAND} -E rename ${VORDIX_SITE_DIR}/vordix-web.js.symbols ${CMAKE_BINARY_DIR}/vordix-web.symbols
    VERBATIM)
endif()

# The page's own files (src/platform/web/site/) and the game's files. The
# page's scripts go out as one file, page.js, in the order the page runs them
# (each is strict and whole in itself), and its style sheets as one,
# vordix.css: the fewer files, the sooner the browser has them all. Both, and
# the program's script, are minified (terser, esbuild: Debian's packages);
# -DVORDIX_WEB_MINIFY=OFF leaves them as written, to read in the browser's
# debugger.
set(web_site ${PROJECT_SOURCE_DIR}/src/platform/web/site)
set(page_scripts index.js name_field.js away.js controls_card.js world.js)
set(page_styles vordix.css world.css)
list(TRANSFORM page_scripts PREPEND ${web_site}/ OUTPUT_VARIABLE page_script_files)
list(TRANSFORM page_styles PREPEND ${web_site}/ OUTPUT_VARIABLE page_style_files)
file(GLOB VORDIX_SITE_FILES CONFIGURE_DEPENDS ${web_site}/*)
foreach(file ${VORDIX_SITE_FILES})
  if(file MATCHES "\\.(js|css)$" AND NOT file IN_LIST page_script_files AND NOT file IN_LIST page_style_files)
    message(FATAL_ERROR "${file}: list it in page_scripts or page_styles (cmake/web.cmake)")
  endif()
endforeach()
list(REMOVE_ITEM VORDIX_SITE_FILES ${page_script_files} ${page_style_files})
option(VORDIX_WEB_MINIFY "Minify the site's JavaScript and CSS" ON)
if(VORDIX_WEB_MINIFY)
  find_program(VORDIX_TERSER terser)
  find_program(VORDIX_ESBUILD esbuild)
  if(NOT VORDIX_TERSER OR NOT VORDIX_ESBUILD)
    message(FATAL_ERROR "the site is minified with terser and esbuild (bash scripts/install-deps.sh), "
                        "or configure with -DVORDIX_WEB_MINIFY=OFF")
  endif()
  set(terser ${CMAKE_COMMAND} -E env NODE_PATH=${VORDIX_NODE_PATH} ${VORDIX_TERSER} --compress)
  set(make_page_js ${terser} --mangle -o ${VORDIX_SITE_DIR}/page.js ${page_script_files})
  set(make_page_css ${CMAKE_COMMAND} -E cat ${page_style_files} |
    ${VORDIX_ESBUILD} --loader=css --minify --log-level=warning > ${VORDIX_SITE_DIR}/vordix.css)
  if(TARGET vordix-web)
    # The program's own script, its top-level names left as they are (they
    # are globals of the page; with them renamed the page's test failed). Written
    # beside, then moved, so that a failed run leaves no half-written file.
    add_custom_command(TARGET vordix-web POST_BUILD
      COMMAND ${terser} --mangle -o ${VORDIX_SITE_DIR}/vordix-web.min.js
        ${VORDIX_SITE_DIR}/vordix-web.js
      COMMAND ${CMAKE_COMMAND} -E rename ${VORDIX_SITE_DIR}/vordix-web.min.js ${VORDIX_SITE_DIR}/vordix-web.js
      VERBATIM)
  endif()
else()
  set(make_page_js ${CMAKE_COMMAND} -E cat ${page_script_files} > ${VORDIX_SITE_DIR}/page.js)
  set(make_page_css ${CMAKE_COMMAND} -E cat ${page_style_files} > ${VORDIX_SITE_DIR}/vordix.css)
endif()
# (The page's scripts were once separate files: a site built before keeps no
# copies of them.)
list(TRANSFORM page_scripts PREPEND ${VORDIX_SITE_DIR}/ OUTPUT_VARIABLE old_page_scripts)
add_custom_command(OUTPUT ${VORDIX_SITE_DIR}/page.js
  COMMAND ${CMAKE_COMMAND} -E rm -f ${old_page_scripts} ${VORDIX_SITE_DIR}/world.css
  COMMAND ${make_page_js}
  DEPENDS ${page_script_files})
add_custom_command(OUTPUT ${VORDIX_SITE_DIR}/vordix.css
  COMMAND ${make_page_css}
  DEPENDS ${page_style_files})
set(VORDIX_SITE_COPIES ${VORDIX_SITE_DIR}/page.js ${VORDIX_SITE_DIR}/vordix.css)
foreach(file ${VORDIX_SITE_FILES} ${VORDIX_DATA_DIR}/vordix1.dat ${VORDIX_DATA_DIR}/vordix2.dat
        ${PROJECT_SOURCE_DIR}/data/highscor.dat)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${VORDIX_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${VORDIX_SITE_DIR}/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND VORDIX_SITE_COPIES ${VORDIX_SITE_DIR}/${name})
endforeach()
add_custom_target(vordix_site ALL DEPENDS ${VORDIX_SITE_COPIES})
add_dependencies(vordix_site vordix_pictures)

# The real-time core's tests (the pass clock, the time of day, held keys and
# the pad and touch mapping) built by emscripten and run under node, so that
# the page's build of that code is tested as the native ones are
# (tests/web/real_time.sh). They use Debian's GoogleTest sources.
set(VORDIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the tests of the web build")
if(EXISTS ${VORDIX_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VORDIX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(real_time_tests ${PROJECT_SOURCE_DIR}/tests/platform_pass_clock_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform_real_time_test.cpp ${PROJECT_SOURCE_DIR}/tests/platform_controls_test.cpp)
  target_link_libraries(real_time_tests PRIVATE vordix_platform gtest_main)
  target_link_options(real_time_tests PRIVATE ${VORDIX_NODE_LINK_OPTIONS})
  set_target_properties(real_time_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
