# The host layer's tests link the host alone; libofx serves as the OFX reader's oracle.
pkg_check_modules(LIBOFX REQUIRED IMPORTED_TARGET libofx)
set(area_link_libraries lxhost)
set(area_extra_libraries PkgConfig::LIBOFX SQLite::SQLite3)
set(area_include_directories ${PROJECT_SOURCE_DIR}/host)
