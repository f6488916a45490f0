/*
 * Keeps two stacks of changes per term, done and undone, in one hash under the term's key. push()
 * adds to the first; undo() and redo() store the top change through applyChange() and move it
 * across once that succeeds. followRun() ties both stacks to the time of a run and empties them
 * when another run's time comes in.
 */
#include "edit/edit_history.h"

namespace rostela {

EditHistory &EditHistory::instance()
{
    static EditHistory history;
    return history;
}

bool EditHistory::canUndo(const Term &term) const
{
    // value() hands back empty Steps for an unknown term, so asking adds no entry to the hash.
    return !m_steps.value(key(term)).done.isEmpty();
}

bool EditHistory::canRedo(const Term &term) const
{
    return !m_steps.value(key(term)).undone.isEmpty();
}

QString EditHistory::undoLabel(const Term &term) const
{
    const Steps steps = m_steps.value(key(term));
    return steps.done.isEmpty() ? QString() : steps.done.last().label;
}

QString EditHistory::redoLabel(const Term &term) const
{
    const Steps steps = m_steps.value(key(term));
    return steps.undone.isEmpty() ? QString() : steps.undone.last().label;
}

void EditHistory::push(const TimetableChange &change)
{
    Steps &steps = m_steps[key(change.term)];
    steps.done.append(change);
    // The undone steps were taken back from a state that this new change has altered, so they
    // can't be made again.
    steps.undone.clear();
    emit changed(change.term);
}

EditOutcome EditHistory::undo(const QSqlDatabase &db, const Term &term)
{
    Steps &steps = m_steps[key(term)];
    if (steps.done.isEmpty())
        return {};
    // The step stays on its stack until the outcome is known; a refusal other than the stale one
    // leaves it there to be tried again.
    const EditOutcome out = applyChange(db, steps.done.last(), false);
    if (out.done) {
        steps.undone.append(steps.done.takeLast());
    } else if (out.refusal == QString::fromUtf8(kMsgChangeStale)) {
        steps.done.clear();
        steps.undone.clear();
    }
    emit changed(term);
    return out;
}

EditOutcome EditHistory::redo(const QSqlDatabase &db, const Term &term)
{
    Steps &steps = m_steps[key(term)];
    if (steps.undone.isEmpty())
        return {};
    const EditOutcome out = applyChange(db, steps.undone.last(), true);
    if (out.done) {
        steps.done.append(steps.undone.takeLast());
    } else if (out.refusal == QString::fromUtf8(kMsgChangeStale)) {
        steps.done.clear();
        steps.undone.clear();
    }
    emit changed(term);
    return out;
}

void EditHistory::forget(const Term &term)
{
    // This drops ranAt too, so the next followRun() counts as a first look.
    m_steps.remove(key(term));
    emit changed(term);
}

void EditHistory::forgetAll()
{
    m_steps.clear();
}

void EditHistory::followRun(const Term &term, const QDateTime &ranAt)
{
    Steps &steps = m_steps[key(term)];
    if (!steps.ranAt.isValid()) {
        steps.ranAt = ranAt; // the first look at the term: its steps so far follow this run
        return;
    }
    if (steps.ranAt == ranAt)
        return;
    const bool had = !steps.done.isEmpty() || !steps.undone.isEmpty();
    // Both stacks go before the new time is set, and windows are told only if there were steps to
    // lose.
    steps = Steps {};
    steps.ranAt = ranAt;
    if (had)
        emit changed(term);
}

} // namespace rostela
