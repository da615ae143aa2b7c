# The store of downloaded transactions lives in the host layer; the bare baseline talks to
# SQLite itself.
set(bench_link_libraries lxhost)
set(bench_extra_libraries SQLite::SQLite3)
