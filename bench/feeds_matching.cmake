# The bare baseline scans the company file with SQLite itself.
set(bench_extra_libraries SQLite::SQLite3)
