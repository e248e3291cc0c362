// The least a reader of an SQLite file can do: the statements read from standard
// input (as the sqlite3 shell reads them) prepared one after the other, every row
// stepped and each value fetched by its type, nothing printed. The file is opened and
// its schema read first; then the statements are timed from the first prepare to the
// last finalize, and their time is printed in nanoseconds by the clock, then by the
// process's CPU time (user and system).
//   bench_plain_reader FILE < STATEMENTS
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE < STATEMENTS\n", argv[0]);
        return 2;
    }
    const std::string sql{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }

    timespec cpuStart{}, cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    const auto start = std::chrono::steady_clock::now();
    const char *next = sql.c_str();
    while (*next) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &st, &next) != SQLITE_OK) {
            std::fprintf(stderr, "cannot prepare: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        if (!st) // white space or a comment after the last statement
            continue;
        const int columns = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                    sqlite3_column_text(st, i);
                    break;
                case SQLITE_BLOB:
                    sqlite3_column_blob(st, i);
                    sqlite3_column_bytes(st, i);
                    break;
                default:
                    break;
                }
            }
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "cannot step: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        sqlite3_finalize(st);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    sqlite3_close(db);
    const long long cpu = (cpuEnd.tv_sec - cpuStart.tv_sec) * 1000000000LL + (cpuEnd.tv_nsec - cpuStart.tv_nsec);
    std::printf("%lld %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()),
                cpu);
    return 0;
}
