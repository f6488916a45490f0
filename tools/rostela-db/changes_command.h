#pragma once
#include <QStringList>

// rostela-db changes DB --since VERSION [--year YYYY --semester GANJIL|GENAP] [--format tsv|pdf] [--output FILE]
// `args` are the words after "changes". Prints (tsv) or writes (pdf) the meetings
// changed since the published version, by lecturer. Returns 0, or 2 on a usage
// or database error.
int runChangesCommand(const QStringList &args);
