# cmake -DSITE=<site dir> -DTEMPLATE=<sw.js.in> -DFILES=<files in the site> -P ServiceWorker.cmake
# Writes SITE/sw.js: the list of files the page needs and a cache name made from their content,
# so that any change to any of them makes a new cache (and the old one is deleted).
set(digest_input "")
set(urls "    \"./\",\n")
list(SORT FILES)
foreach(file ${FILES})
    file(RELATIVE_PATH relative ${SITE} ${file})
    file(SHA256 ${file} hash)
    string(APPEND digest_input "${relative} ${hash}\n")
    string(APPEND urls "    \"./${relative}\",\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 BUILD_ID)
set(CACHE_NAME "huemind-${BUILD_ID}")
set(FILE_LIST "${urls}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
