# Writes OUT with the commit the program is built from (git describe of SOURCE), for the log's
# first line; the file is rewritten only when the text changes, so that nothing rebuilds for it.
# Usage: cmake -DSOURCE=DIR -DOUT=FILE -P tools/version.cmake
execute_process(COMMAND git -C "${SOURCE}" describe --always --dirty --abbrev=10
                OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR version STREQUAL "")
  set(version "unknown")
endif()
set(text "#pragma once\n// Written at each build by tools/version.cmake.\n#define HIDEHUNT_VERSION \"${version}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
