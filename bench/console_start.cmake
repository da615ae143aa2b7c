# The console runs as a user runs it, beside a bare C listing of the same file that links SQLite
# alone; the benchmark itself links neither the module nor the host.
set(bench_link_libraries "")
add_executable(bench_console_start_bare ${CMAKE_CURRENT_SOURCE_DIR}/console_start_bare.c)
target_link_libraries(bench_console_start_bare PRIVATE SQLite::SQLite3)
set(bench_extra_libraries SQLite::SQLite3)
