#pragma once
// Why the values of a lecturer or a course would be refused, in the words the
// forms and the database use; an empty text when they would be stored.
#include <QMap>
#include <QString>

namespace rostela {

// Column name to its text (outer blanks removed; a missing column is empty).
using MasterValues = QMap<QString, QString>;

QString lecturerRefusal(const MasterValues &values);
QString courseRefusal(const MasterValues &values);
QString roomRefusal(const MasterValues &values);

} // namespace rostela
