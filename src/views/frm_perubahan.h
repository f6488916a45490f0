#pragma once
// "Perubahan Jadwal": the meetings of a term changed since one of its published
// versions, grouped by lecturer, and saved as a PDF with a page per lecturer.
#include "data/term.h"
#include "edit/schedule_changes.h"
#include "edit/timetable_versions.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class Frm_Perubahan : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Perubahan(QWidget *parent = nullptr);

    // Lists the published versions, of every term, and shows the changes since the
    // term's latest (the latest of any term when it has none); false (told to the user)
    // when nothing was ever published or reading failed.
    bool showTerm(const rostela::Term &term);
    // Shows the changes since version `number` of the term shown.
    bool showSince(int number);

    enum Column { MataKuliah, Pertemuan, JadwalLama, JadwalBaru, ColumnCount };

    QLabel *lblTerm = nullptr;
    QComboBox *cboVersi = nullptr;
    QTreeWidget *lstUbah = nullptr;
    QLabel *lblJumlah = nullptr;
    QPushButton *cmd_Pdf = nullptr;
    QPushButton *cmd_Kalender = nullptr;
    QPushButton *cmd_Tutup = nullptr;

private:
    void savePdf();
    void saveCalendars();
    rostela::Term m_term;
    int m_since = 0;
    QList<rostela::TimetableVersion> m_versions; // as the chooser lists them
    QList<rostela::ScheduleChange> m_changes;
};

namespace rostela {
inline constexpr const char *kMsgNoVersion
    = "Jadwal semester ini belum pernah dikirim (belum ada versi), jadi belum ada perubahan untuk ditampilkan.";
}
