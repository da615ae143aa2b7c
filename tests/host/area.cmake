# The host layer's tests link the host layer alone (its contract, include/hostenv/ and the
# engine's OFX library), plus what a test reaches directly: libofx as the OFX reader's oracle,
# SQLite to tamper with a company file, the test bank for the engine's HTTPS requests.
pkg_check_modules(LIBOFX REQUIRED IMPORTED_TARGET libofx)
set(area_link_libraries lxhost_doors lxofx lxtestbank)
set(area_extra_libraries PkgConfig::LIBOFX SQLite::SQLite3)
set(area_include_directories ${PROJECT_SOURCE_DIR}/tests)
