#pragma once
#include <QStringList>

// rostela-db export DB --view course|lecturer [--year YYYY --semester GANJIL|GENAP] [--format csv|xlsx|pdf] [--output
// FILE] rostela-db export DB --view teaching --format pdf|ics --output FILE|FOLDER `args` are the words after "export".
// Returns the exit status.
int runExportCommand(const QStringList &args);

// True when the export paints pages, which needs a GUI application object.
bool exportNeedsGui(const QStringList &args);
