#pragma once
// Undo and redo of the hand changes of each term, back to its last run, for as
// long as the program runs. A step is one stored change, whatever it touched.
#include "edit/timetable_edit.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

namespace rostela {

class EditHistory : public QObject {
    Q_OBJECT
public:
    // The program's one history; tests forget everything in it between cases.
    static EditHistory &instance();

    bool canUndo(const Term &term) const;
    bool canRedo(const Term &term) const;
    // What the next undo or redo would take back or make again, empty when none.
    QString undoLabel(const Term &term) const;
    QString redoLabel(const Term &term) const;

    // A change just stored; the term's redo steps go.
    void push(const TimetableChange &change);
    // Stores the last step backwards or the last undone one forwards. A step the
    // stored timetable no longer matches is refused, and the term's steps go.
    EditOutcome undo(const QSqlDatabase &db, const Term &term);
    EditOutcome redo(const QSqlDatabase &db, const Term &term);

    // Forgets a term's steps (a run replaced its timetable), or every term's.
    void forget(const Term &term);
    void forgetAll();
    // Forgets the term's steps when they were made after another run than the stored one.
    void followRun(const Term &term, const QDateTime &ranAt);

signals:
    // The term's timetable or its steps changed: windows showing it load again.
    void changed(const rostela::Term &term);

private:
    struct Steps {
        QList<TimetableChange> done;
        QList<TimetableChange> undone;
        QDateTime ranAt;
    };
    static QString key(const Term &term) { return term.year + QLatin1Char('/') + term.semester; }
    QHash<QString, Steps> m_steps;
};

} // namespace rostela
