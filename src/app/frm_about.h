/*
 * Declares a dialog that adds a constructor but no fields to QDialog.
 */
#pragma once
#include <QDialog>

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};
