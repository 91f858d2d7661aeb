# cmake -DSOURCE=file -DTARGET=file -P copy_if_absent.cmake
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
