# The OFX reader lives in the host layer (the engine's OFX library); libofx runs beside it for
# comparison.
pkg_check_modules(LIBOFX REQUIRED IMPORTED_TARGET libofx)
set(bench_link_libraries lxofx)
set(bench_extra_libraries PkgConfig::LIBOFX)
