#pragma once
// The shared error report that every error trap runs.
#include <QString>
#include <exception>

// One box from Conn_DB's error list (empty list: an empty box).
void Show_Ado_Errors();

// A database failure shows its provider errors; any other failure shows
// "error number =<n>-><description>". The error list is made to belong to this
// failure first, so errors of an earlier failure are never shown again.
void Report_Error(const std::exception &failure);
void Report_Error(qint64 number, const QString &description);

// Runs `body` under an error trap: a failure skips the rest and is reported.
// Returns false when it failed.
template <class F> bool withErrorTrap(F &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        Report_Error(e);
        return false;
    }
}
