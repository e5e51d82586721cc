# cmake -DIN=<file> -DOUT=<file.gz> -P Gzip.cmake: compressed as Debian wants it (best, no name
# or time stamp in the header, so the same input gives the same bytes).
execute_process(COMMAND gzip -9nc ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${IN}")
endif()
