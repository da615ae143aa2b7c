# The console host and the built module, exercised as a user runs them; SQLite to make a
# company file look as an older release left it.
set(area_link_libraries lxhost ${CMAKE_DL_LIBS})
set(area_extra_libraries SQLite::SQLite3)
set(area_include_directories ${PROJECT_SOURCE_DIR}/include)
