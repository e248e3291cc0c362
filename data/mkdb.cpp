// Build-time tool: writes the template database from the schema and the reference rows.
//   quv_mkdb OUTPUT SCHEMA.sql [TABLE.csv ...]

#include "platform/db/TemplateBuilder.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SCHEMA.sql [TABLE.csv ...]\n", argv[0]);
        return 2;
    }
    QStringList csv;
    for (int i = 3; i < argc; ++i)
        csv << QString::fromLocal8Bit(argv[i]);
    QString error;
    if (!db::buildDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), csv, error)) {
        std::fprintf(stderr, "quv_mkdb: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
