#pragma once
#include <QStringList>

// rostela-db check DB --year YYYY --semester GANJIL|GENAP
// `args` are the words after "check". Prints one tab-separated line per finding
// and a summary line. Returns 0 without findings, 1 with some, 2 on a usage or
// database error.
int runCheckCommand(const QStringList &args);

// One finding as the check prints it: kind, offer code, course, lecturer, date,
// sessions and text, separated by tabs.
namespace rostela {
struct Finding;
}
QString findingLine(const rostela::Finding &finding);
