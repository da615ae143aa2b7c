# The store of downloaded transactions lives in the host layer; the bare baseline talks to
# SQLite itself.
set(bench_link_libraries lxhost_doors)
set(bench_extra_libraries SQLite::SQLite3)
