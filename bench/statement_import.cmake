# The whole import runs in the module (its class factory and adapters), the file read by the
# engine's OFX library; the bare baseline talks to SQLite itself.
set(bench_extra_libraries lxofx SQLite::SQLite3)
