#pragma once
// The room master form: RUANG one room at a time, with the dates it cannot be used.
#include "master/record_form.h"

class QDateEdit;
class QListWidget;
class QPushButton;

class Form_Ruang : public rostela::RecordForm {
    Q_OBJECT
public:
    explicit Form_Ruang(QWidget *parent = nullptr);
    ~Form_Ruang() override;

    void cmd_TambahOff_Click();
    void cmd_HapusOff_Click();

    QListWidget *lst_Off = nullptr; // the shown room's unavailable dates
    QDateEdit *dtp_Off = nullptr;
    QPushButton *cmd_TambahOff = nullptr;
    QPushButton *cmd_HapusOff = nullptr;

protected:
    void showExtra() override;
    void clearExtra() override;
    void modeExtra(bool editable) override;
    void afterDelete() override;
    void openPicker() override;
    QString deleteQuestion() const override;
    QString carryCode(const QString &from, const QString &to) override;
    QString deleteRefusal() const override;

private:
    QString shownCode() const;
    bool m_editing = false;
};
