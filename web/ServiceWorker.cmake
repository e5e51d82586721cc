# cmake -DSITE=<site dir> -DTEMPLATE=<sw.js.in> -DFILES=<files in the site> -P ServiceWorker.cmake
# Writes SITE/sw.js: the list of files the page needs, each with its size and SHA-256 (the worker
# caches only what matches them), and a cache name made from their content, so that any change
# to any of them makes a new cache (and the old one is deleted).
set(digest_input "")
set(urls "")
list(SORT FILES)
foreach(file ${FILES})
    file(RELATIVE_PATH relative ${SITE} ${file})
    file(SHA256 ${file} hash)
    file(SIZE ${file} size)
    string(APPEND digest_input "${relative} ${hash}\n")
    string(APPEND urls "  { url: './${relative}', size: ${size}, sha256: '${hash}' },\n")
    # The page's own address is its index.
    if(relative STREQUAL "index.html")
        string(APPEND urls "  { url: './', size: ${size}, sha256: '${hash}' },\n")
    endif()
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 BUILD_ID)
set(CACHE_NAME "huemind-${BUILD_ID}")
set(FILE_LIST "${urls}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
