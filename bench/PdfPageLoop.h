#pragma once

class QString;
class clsPDFCreator;

// The raw writer's page loop of the benchmarks: the five fonts, two form objects and
// `pageCount` pages of 40 ruled text rows each, on a writer whose file is open.
void writeBenchDocument(clsPDFCreator &pdf, int pageCount);
// Pages per second of that loop on a document of `pageCount` pages in `folder`
// (removed afterwards); 0 when the file cannot be written.
double rawPagesPerSecond(const QString &folder, int pageCount);
