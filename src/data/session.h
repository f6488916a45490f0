#pragma once
// What one run of the program shares between its windows. Windows read and write
// it; core functions only read it, so that the tool and the tests can call them.
#include "data/record_set.h"
#include "data/term.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace Msg {
class Service;
}

namespace rostela {

// Whom an open picker serves.
enum class BrowseMode { None, Active, TawarkanMK, Ketersediaan };

// The product's text of a mode: "Active", "Tawarkan MK", "Ketersediaan" or empty.
QString browseModeText(BrowseMode mode);
// The mode a text names; None for any other text.
BrowseMode browseModeFromText(const QString &text);

struct Session {
    BrowseMode Browse_Mode = BrowseMode::None;

    // The master forms' record sets, shared so that their pickers can position
    // them. A form's load replaces its set; the set outlives the form.
    std::unique_ptr<RecordSet> Rs_MK; // over MATA_KULIAH
    std::unique_ptr<RecordSet> Rs_DN; // over DOSEN
    std::unique_ptr<RecordSet> Rs_RG; // over RUANG

    // The term of the last successful generation run; none until the first.
    std::optional<Term> lastRun;
    QString Gen_Tahun() const { return lastRun ? lastRun->year : QString(); }
    QString Gen_Semester() const { return lastRun ? lastRun->semester : QString(); }
    // Per term (year and semester digit), the seed "Coba lagi" of the fitting method used last.
    QHash<QString, quint32> fitSeeds;

    Msg::Service *messages = nullptr; // nullptr: the real message boxes
    QString statusText;               // the status line's text, kept while no panel shows it
    QString lastSaveFolder;           // where the last document was saved; the next save proposes it
    QPointer<QObject> statusPanel;    // the main window's label that shows it
    QString programFolder;            // empty: the executable's folder
    QDate today;                      // invalid: the clock's date

    QDate currentDate() const { return today.isValid() ? today : QDate::currentDate(); }
};

Session &session();

// Back to the state of a fresh start.
void resetSession();

} // namespace rostela
