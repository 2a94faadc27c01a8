# The source of the commit the zip is built from, as the GPL asks it to be
# offered beside the binaries: `git archive` of HEAD, one folder inside.
#   cmake -DSOURCE=<work tree> -DNAME=<folder> -DOUT=<zip> -P source-archive.cmake
execute_process(COMMAND git -C "${SOURCE}" status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not a git work tree: no source archive for the zip")
endif()
if(changes)
  message(WARNING "Uncommitted changes: ${OUT} holds the last commit, not the build")
endif()
execute_process(COMMAND git -C "${SOURCE}" archive --format=zip --prefix=${NAME}/ -o "${OUT}" HEAD
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed")
endif()
