# Runs the layout-string collector on the sample sources and compares the
# catalogue it writes with the expected one.
#   cmake -D TOOL=... -D SOURCES=... -D EXPECTED=... -D OUTPUT=... -P check.cmake
file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${TOOL} ${OUTPUT} ${SOURCES} ${SOURCES}/report/record_group.cpp ${SOURCES}/report/record_group.h
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the collector failed (${status}): ${errors}")
endif()
file(READ ${OUTPUT} found)
file(READ ${EXPECTED} expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the catalogue differs from ${EXPECTED}:\n${found}")
endif()
