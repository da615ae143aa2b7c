/* The yardstick of bench_console_start: the accounts of a company file listed by SQLite alone,
   as small a program as the listing can be. It opens the file as any reader of a WAL database
   does: a connection that may not write would leave the -wal and -shm files behind. */
#include <sqlite3.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sqlite3* db = NULL;
  sqlite3_stmt* q = NULL;
  int rc = sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db,
                            "SELECT name, type, online_enabled, online_bid FROM accounts "
                            "WHERE deleted = 0 ORDER BY name",
                            -1, &q, NULL);
  int rows = 0;
  while (rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
    printf("%-32s %4d %-3s %d\n", (const char*)sqlite3_column_text(q, 0), sqlite3_column_int(q, 1),
           sqlite3_column_int(q, 2) ? "yes" : "no", sqlite3_column_int(q, 3));
    ++rows;
  }
  printf("%d accounts.\n", rows);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return rc == SQLITE_OK ? 0 : 1;
}
