/*
 * Fits the generic record form to courses by overriding its hooks for the picker, the delete
 * question and refusal, the save rules and a changed code.
 */
#pragma once
// The course master form: MATA_KULIAH one course at a time.
#include "master/record_form.h"

class Form_MT_Kuliah : public rostela::RecordForm {
    Q_OBJECT
public:
    explicit Form_MT_Kuliah(QWidget *parent = nullptr);

protected:
    void openPicker() override;
    void afterDelete() override;
    QString deleteQuestion() const override;
    std::optional<rostela::RuleRefusal> saveRefusal(const QString &storedCode) const override;
    QString carryCode(const QString &from, const QString &to) override;
    QString deleteRefusal() const override;
};
