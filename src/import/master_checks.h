#pragma once
// Why the values of a room would be refused, in the words the database uses; an
// empty text when they would be stored. Lecturers and courses follow the master
// forms' own rules.
#include <QMap>
#include <QString>

namespace rostela {

// Column name to its text (outer blanks removed; a missing column is empty).
using MasterValues = QMap<QString, QString>;

QString roomRefusal(const MasterValues &values);

} // namespace rostela
