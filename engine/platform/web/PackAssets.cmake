# cmake -DASSETS=<native asset folder> -DOUT=<package folder> -DOPTIPNG=<optipng>
#       -DARTGEN=<huemind_artgen> -P PackAssets.cmake
# The asset folder as the page downloads it: every file but the app icons (the page's own), each
# picture recompressed losslessly (the decoded pixels stay the same, the download shrinks by
# about two fifths), and a manifest of these bytes, so the game's checks hold for them.
file(REMOVE_RECURSE ${OUT})
file(COPY ${ASSETS}/ DESTINATION ${OUT} PATTERN appicons EXCLUDE)
file(GLOB_RECURSE pictures ${OUT}/*.png)
list(JOIN pictures "\n" picture_list)
file(WRITE ${OUT}.pictures "${picture_list}\n")
execute_process(COMMAND xargs -d "\n" -P 8 -n 8 ${OPTIPNG} -quiet -o2 -strip all
                INPUT_FILE ${OUT}.pictures RESULT_VARIABLE packed)
file(REMOVE ${OUT}.pictures)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "cannot recompress the pictures in ${OUT}")
endif()
execute_process(COMMAND ${ARTGEN} --manifest ${OUT} RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "cannot write the manifest of ${OUT}")
endif()
