# Writes the build number (the commit count of the source tree, 0 without git) to OUT,
# touching the file only when the number changes so the content step reruns only then.
# Run at build time: cmake -DSOURCE_DIR=... -DOUT=... -P BuildNumber.cmake
set(number 0)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE counted RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND counted MATCHES "^[0-9]+$")
    set(number ${counted})
  endif()
endif()
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  string(STRIP "${old}" old)
endif()
if(NOT old STREQUAL number)
  file(WRITE ${OUT} "${number}\n")
endif()
