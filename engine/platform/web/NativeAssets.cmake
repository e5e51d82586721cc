# cmake -DSOURCE=<source dir> -DBUILD=<native build dir> -P NativeAssets.cmake
# Brings the native build's asset folder up to date, configuring that build first if needed.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} --preset default WORKING_DIRECTORY ${SOURCE}
                    RESULT_VARIABLE configured)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "cannot configure the native build in ${BUILD}")
    endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target huemind_assets
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "cannot build the native assets in ${BUILD}")
endif()
