# The console host and the built module, exercised as a user runs them; the console's parts
# (its table of commands, its output) are linked in as well.
set(area_link_libraries lorvanix_objects lxhost ${CMAKE_DL_LIBS})
set(area_include_directories ${PROJECT_SOURCE_DIR}/include)
