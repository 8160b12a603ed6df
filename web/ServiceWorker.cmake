# Writes SITE/sw.js from TEMPLATE: every file of the site but the worker itself, to be kept for
# playing offline, under a cache name made from the files' names and contents (a new build, a new
# name). cmake -DSITE=folder -DTEMPLATE=sw.js.in -P ServiceWorker.cmake
if(NOT IS_DIRECTORY "${SITE}" OR NOT EXISTS "${TEMPLATE}")
  message(FATAL_ERROR "ServiceWorker.cmake: SITE (${SITE}) must be the site folder and TEMPLATE (${TEMPLATE}) the worker's template")
endif()
# The page's loading bar needs the game's size when a server sends it compressed.
file(SIZE "${SITE}/vorrel.wasm" wasm_bytes)
file(READ "${SITE}/index.html" page)
string(REGEX REPLACE "var wasmBytes = [0-9]+;" "var wasmBytes = ${wasm_bytes};" page "${page}")
file(WRITE "${SITE}/index.html" "${page}")
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
# Not precached: the gzip and brotli copies (a server sends them in place of their files).
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(SORT files)
set(digest "")
set(SITE_FILES "")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" sum)
  string(APPEND digest "${name} ${sum}\n")
  string(APPEND SITE_FILES "  './${name}',\n")
endforeach()
string(SHA256 sum "${digest}")
string(SUBSTRING "${sum}" 0 16 SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
