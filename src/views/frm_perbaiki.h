#pragma once
// "Perbaiki Jadwal": the repair of a term's stored timetable shown before it is
// stored, the meetings that would move grouped by lecturer, with Simpan and Batal.
#include "edit/timetable_repair.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class Frm_Perbaiki : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Perbaiki(QWidget *parent = nullptr);

    // Plans the repair of the term and shows it; false (told to the user) when
    // none exists, nothing needs repair, or reading failed.
    bool planTerm(const rostela::Term &term);
    const rostela::RepairPlan &plan() const { return m_plan; }

    enum Column { MataKuliah, Pertemuan, JadwalLama, JadwalBaru, Ruang, Alasan, ColumnCount };

    QLabel *lblTerm = nullptr;
    QLabel *lblJumlah = nullptr;
    QTreeWidget *lstPindah = nullptr;
    QPushButton *cmd_Simpan = nullptr;
    QPushButton *cmd_Batal = nullptr;

signals:
    // The repair was stored: windows showing the term load again.
    void repaired(const rostela::Term &term);

private:
    void store();
    rostela::RepairPlan m_plan;
};
