#pragma once
// What the two pickers share: a read-only grid over a query on Conn_DB.
#include "ui/form_registry.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QSqlQueryModel;
class QTableView;
class QWidget;

namespace rostela {

class RecordSet;

// The grid: every column of its source headed by the column names, rows chosen by a
// double-click, nothing edited in place.
QTableView *makePickerGrid(QWidget *parent, QSqlQueryModel *model);

// Calls `choose` on a double-click anywhere on the grid (below the last row too)
// and on Enter, for those who work from the keyboard; a click below the last row
// leaves the current row where it is.
void onPickerChoice(QTableView *grid, std::function<void()> choose);

// Runs `sql` with `values` bound and hands the rows to `model`; every row is fetched,
// so the grid and a choice see the same rows. Throws DbError (error list filled).
// Every column of the master tables in their order (a server's table has one more, its row identity).
inline const QString kDosenColumns
    = QStringLiteral("KODE_DN, NAMA_DN, ALAMAT_DN, TEL_DN, MOBILE_DN, EMAIL_DN, FOTO_DN");
inline const QString kMataKuliahColumns
    = QStringLiteral("KODE_MK, JENIS_MK, NAMA_MK, SKS_MK, SEMESTER_MK, PRASYARAT_MK1");

void runPickerQuery(QSqlQueryModel *model, const QString &sql, const QVariantList &values = {});

// The text the grid shows in `column` of its current row (the first row when none
// is current); empty when the grid has no rows.
QString currentCell(const QTableView *grid, int column);

// The "Active" choice of either picker: puts the master form's record set on the
// record whose `keyColumn` is `code` (on the first record when it is not there) and
// shows the form again; a form that already is the active child is refreshed in place.
void positionOnChoice(RecordSet *rs, const QString &keyColumn, const QString &code);
QWidget *activeChildForm();
template <class Form> void showChoiceInForm(RecordSet *rs, const QString &keyColumn, const QString &code)
{
    positionOnChoice(rs, keyColumn, code);
    QWidget *before = activeChildForm();
    Form *form = FormRegistry::open<Form>();
    if (before == form)
        form->Form_Activate();
}

// A text the engine's pattern match reads as "starts with `text`". Wildcards the
// user types keep their meaning; the text itself is bound, never spliced in.
QString prefixPattern(const QString &text);
// The pattern that finds `text` at the start of any later word (after a blank).
QString wordStartPattern(const QString &text);

} // namespace rostela
