# The C libraries of the web build, made by scripts/web-deps.sh, as the same targets the desktop build finds
# on the system, so the engine links them the same way.
set(BOP42_WEB_DEPS "$ENV{HOME}/.cache/bop42-web/prefix" CACHE PATH "The prefix scripts/web-deps.sh prints")
foreach(_lib z sqlite3 mbedcrypto tinyxml2 stb)
  if(NOT EXISTS ${BOP42_WEB_DEPS}/lib/lib${_lib}.a)
    message(FATAL_ERROR "${BOP42_WEB_DEPS}/lib/lib${_lib}.a is missing: run scripts/web-deps.sh first")
  endif()
endforeach()

function(bop42_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${BOP42_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${BOP42_WEB_DEPS}/include)
endfunction()
bop42_web_library(SQLite::SQLite3 libsqlite3.a)
bop42_web_library(ZLIB::ZLIB libz.a)
bop42_web_library(MbedTLS::Crypto libmbedcrypto.a)
bop42_web_library(PkgConfig::TINYXML2 libtinyxml2.a)
set(STB_LIBRARY ${BOP42_WEB_DEPS}/lib/libstb.a)
set(STB_INCLUDE_DIR ${BOP42_WEB_DEPS}/include)
