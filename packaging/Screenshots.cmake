# cmake -DEXE=<huemind-headless> -DASSETS=<dir> -DSCRIPT=<screenshots.script> -DOUT=<dir>
#       -P Screenshots.cmake
# Plays the screenshot script headless with a store of its own; its `shot` lines write OUT/*.png.
file(MAKE_DIRECTORY ${OUT})
file(READ ${SCRIPT} script)
string(REPLACE "@SHOTS@" "${OUT}" script "${script}")
file(WRITE ${OUT}/screenshots.script "${script}")
file(REMOVE ${OUT}/store)
execute_process(COMMAND ${EXE} --size 1440x960 --assets ${ASSETS} --store ${OUT}/store
                        --script ${OUT}/screenshots.script
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
file(REMOVE ${OUT}/store ${OUT}/store.bak ${OUT}/store.lock)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the screenshot script failed (${result}):\n${errors}")
endif()
