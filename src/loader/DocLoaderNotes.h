#pragma once
// What a reader noted for the user during a load (TqReader::UserNotes: a
// check it could not use and why, marks it dropped and how many), told in
// the System Log after the load, each once, after the file's name:
// File "/data/x.tql": record image checks not used (section damaged); each
// image is judged by its own bytes

#include <QString>

class TqReader;

void DocLoaderReportReaderNotes(const TqReader& reader, const QString& path);
