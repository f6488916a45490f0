#pragma once
// "Periksa Jadwal": the findings of the check of one term's stored timetable,
// in a grid the user can sort by any column.
#include "generate/run_record.h"
#include "generate/timetable_check.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class Frm_Periksa : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Periksa(QWidget *parent = nullptr);

    // Shows the findings of a term; `run` is the term's stored run, if any.
    void showFindings(const QString &year, const QString &semesterDigit, const std::optional<rostela::StoredRun> &run,
        const QList<rostela::Finding> &findings);
    // Checks the term's stored timetable and shows it; false (reported) when reading fails.
    bool checkTerm(const QString &year, const QString &semesterDigit);

    // Moves the window next to `other`, on the side with room, at its top.
    void placeBeside(const QWidget *other);

    // The columns of the grid.
    enum Column { Jenis, MataKuliah, Dosen, Tanggal, Sesi, Keterangan, ColumnCount };

    // The term checked, chosen from the terms with a stored timetable.
    QLabel *lblPilih = nullptr;
    QComboBox *cboTerm = nullptr;
    QLabel *lblTerm = nullptr;
    QLabel *lblJumlah = nullptr;
    QTableView *grdTemuan = nullptr;
    QPushButton *cmd_Perbaiki = nullptr;
    QPushButton *cmd_Tutup = nullptr;

    // The finding in grid row `row` (as sorted), if any.
    std::optional<rostela::Finding> findingAt(int row) const;

signals:
    // A finding double-clicked or entered: show it in the course view of its term.
    void findingActivated(const QString &year, const QString &semesterDigit, const rostela::Finding &finding);
    // "Perbaiki Jadwal" pressed for the term shown.
    void repairRequested(const QString &year, const QString &semesterDigit);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillTerms();

    QStandardItemModel *m_model = nullptr;
    QList<rostela::Finding> m_findings;
    QString m_year;
    QString m_semester;
};

namespace rostela {
inline constexpr const char *kCheckTitle = "Periksa Jadwal";
inline constexpr const char *kMsgNothingStored = "Belum ada jadwal yang tersimpan untuk diperiksa.";
} // namespace rostela
