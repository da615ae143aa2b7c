# The OFX reader lives in the host layer; libofx runs beside it for comparison.
pkg_check_modules(LIBOFX REQUIRED IMPORTED_TARGET libofx)
set(bench_link_libraries lxhost)
set(bench_extra_libraries PkgConfig::LIBOFX)
set(bench_include_directories ${PROJECT_SOURCE_DIR}/host)
