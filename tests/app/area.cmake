# The console host and the built module, exercised as a user runs them, against the test bank
# when they go online.
set(area_link_libraries lxhost lxtestbank ${CMAKE_DL_LIBS})
set(area_include_directories ${PROJECT_SOURCE_DIR}/include)
