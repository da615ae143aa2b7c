# The whole import runs in the module (its class factory and adapters); the bare baseline
# talks to SQLite itself.
set(bench_extra_libraries SQLite::SQLite3)
set(bench_include_directories ${PROJECT_SOURCE_DIR}/host)
