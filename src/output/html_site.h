#pragma once
// A term's timetable as a small static web site, for the faculty's pages and a
// phone: an index, a page per curriculum semester and per lecturer (his teaching
// list and his calendar file), and the course timetable. Plain HTML and CSS, no
// script; every text from the database escaped.
#include "data/term.h"
#include "output/output_file.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace rostela {

// Text safe inside an HTML element or a quoted attribute.
QString htmlEscaped(const QString &text);

// The site's files, each a name for saveFileSet() with what writes it. Throws DbError.
// `stamp` is the calendar files' DTSTAMP; `made` the day the pages say they were made.
QVector<NamedDocument> htmlSiteFiles(const QSqlDatabase &db, const Term &term, const QDateTime &stamp, const QDate &made);

} // namespace rostela
