#pragma once
// The lecturer master form: DOSEN one lecturer at a time, with a photo from the
// photo folder beside the program.
#include "master/record_form.h"

class QLabel;
class QListWidget;

class Form_Dosen : public rostela::RecordForm {
    Q_OBJECT
public:
    explicit Form_Dosen(QWidget *parent = nullptr);
    ~Form_Dosen() override;

    void filPhotos_Click();

    QLabel *pic_dn = nullptr;
    QListWidget *filPhotos = nullptr;

protected:
    void loadExtra() override;
    void showExtra() override;
    void clearExtra() override;
    void saveExtra(rostela::RecordSet &rs) override;
    void modeExtra(bool editable) override;
    void openPicker() override;
    QString deleteQuestion() const override;
    std::optional<rostela::RuleRefusal> saveRefusal(const QString &storedCode) const override;
    QString carryCode(const QString &from, const QString &to) override;
    QString deleteRefusal() const override;
    void closeEvent(QCloseEvent *event) override;
    QString extraState() const override;

private:
    void showPicture(const QString &fileName);
    void selectPhotoRow(int row); // -1: none
    QString m_folder;
    bool m_selecting = false; // the selection is being set by the program, not the user
};
