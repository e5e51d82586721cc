# cmake -DSOURCE=<source dir> -DBUILD=<native build dir> -P NativeAssets.cmake
# Brings the native build's asset folder up to date, configuring that build first if needed
# (without the tests, whose packages the web build does not install; scripts/test.sh turns them on).
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} --preset default -DHUEMIND_TESTS=OFF
                    WORKING_DIRECTORY ${SOURCE}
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
