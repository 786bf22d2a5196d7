// The bridge benchmark's statements run in-process through SQLite's C API: 10,000 inserts in one
// transaction, then one select of every row. Prints {"insertMs":..,"selectMs":..} for bridge.bench.mjs.
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define ROWS 10000

// Uses the monotonic clock, so a wall-clock change can't distort a span; 2 s and 500,000 ns give
// 2000.5.
static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Accepts DONE and ROW besides OK, because a successful sqlite3_step returns one of those.
static void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    exit(1);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: reference DB\n");
    return 2;
  }
  sqlite3* db;
  check(db, sqlite3_open(argv[1], &db));
  // Fails when the database already has an items table, so each run needs a fresh one.
  check(db, sqlite3_exec(db, "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, score REAL)", 0, 0, 0));

  // The insert time includes preparing the statement and the commit, but not creating the table.
  double start = now_ms();
  sqlite3_stmt* insert;
  check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", 0, 0, 0));
  check(db, sqlite3_prepare_v2(db, "INSERT INTO items (name, score) VALUES (?, ?)", -1, &insert, 0));
  char name[32];
  for (int i = 0; i < ROWS; ++i) {
    snprintf(name, sizeof name, "item %d", i);
    // SQLITE_TRANSIENT makes SQLite copy the text, since the next pass overwrites name.
    sqlite3_bind_text(insert, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, i * 0.5);
    check(db, sqlite3_step(insert));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(db, sqlite3_exec(db, "COMMIT", 0, 0, 0));
  double inserted = now_ms();

  sqlite3_stmt* select;
  check(db, sqlite3_prepare_v2(db, "SELECT id, name, score FROM items", -1, &select, 0));
  long rows = 0, checksum = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    // Reads every column of the row; the first adds 1 + 6 ("item 0") + 0 = 7.
    checksum += sqlite3_column_int64(select, 0) + sqlite3_column_bytes(select, 1) + (long)sqlite3_column_double(select, 2);
    ++rows;
  }
  sqlite3_finalize(select);
  double selected = now_ms();
  sqlite3_close(db);
  // The loop above also stops on an error, which shows here as a short count.
  if (rows != ROWS) {
    fprintf(stderr, "expected %d rows, read %ld\n", ROWS, rows);
    return 1;
  }
  printf("{\"insertMs\":%.3f,\"selectMs\":%.3f,\"checksum\":%ld}\n", inserted - start, selected - inserted, checksum);
  return 0;
}
