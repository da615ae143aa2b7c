# The console host and the built module, exercised as a user runs them, against the test bank
# when they go online; the console's parts (its table of commands, its output) are linked in as
# well, SQLite to make a company file look as an older release left it, and pugixml to read the
# documents the console writes with a parser of the tests' own.
set(area_link_libraries lorvanix_objects lxhost_doors lxtestbank ${CMAKE_DL_LIBS})
set(area_extra_libraries SQLite::SQLite3 PkgConfig::PUGIXML)
set(area_include_directories ${PROJECT_SOURCE_DIR}/include)
