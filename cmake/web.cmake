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
  # The C library's and C++ library's text, number, stream, locale and file
  # code and the game's parsers, formatters and file codecs never wait, nor
  # call back into anything that does: they are left out of the code that
  # can pause (a third of the download). A function on the way to a wait
  # must never be listed here. ('.' stands for a space: templates are named
  # after their return type.) Sized for the download rather than speed: the
  # game's passes are a small part of the page's work.
  set(never_waits '__*' 'dl*' '*printf*' '*scanf*' 'fmt_*'
    'std::__2::money_*' 'std::__2::num_*' 'std::__2::time_*' 'std::__2::locale*' 'std::__2::basic_*stream*'
    'std::__2::__num_*' 'std::__2::ctype*' 'std::__2::codecvt*' 'std::__2::moneypunct*' 'std::__2::numpunct*'
    'std::__2::__fs::*' 'std::__2::basic_string*' '*.std::__2::money_*' '*.std::__2::num_*' '*.std::__2::time_*'
    'std::__2::__money_*' 'std::__2::__time_*' 'std::__2::__codecvt*'
    'vordix::picture::*' 'vordix::Parse*' 'vordix::Format*' 'vordix::*Png*' 'vordix::StateDump*'
    'vordix::FindOption*')
  list(JOIN never_waits "," never_waits)
  target_link_options(vordix-web PRIVATE -Oz -sASYNCIFY -sASYNCIFY_IMPORTS=vordix_web_lock_file,vordix_web_sleep
    "-sASYNCIFY_REMOVE=[${never_waits}]" -sENVIRONMENT=web
    "SHELL:--js-library ${web_library}" "SHELL:--js-library ${web_store}"
    -sEXPORTED_FUNCTIONS=_main,_vordix_recording,_vordix_web_code_of,_vordix_table_fault,_vordix_largest_table,_vordix_largest_key_script,_vordix_world_finished,_vordix_world_name,_vordix_world_points,_vordix_world_recording,_vordix_world_words,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,addRunDependency,removeRunDependency)
  set_target_properties(vordix-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORDIX_SITE_DIR} LINK_DEPENDS "${web_library};${web_store}")
endif()

# The page's own files (src/platform/web/site/) and the game's files.
file(GLOB VORDIX_SITE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/site/*)
set(VORDIX_SITE_COPIES)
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
