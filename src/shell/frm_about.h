#pragma once
#include "platform/registry.h"
#include "platform/sys_info.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Where the system information tool is looked up and how it is started;
    // the machine's own unless replaced.
    void setRegistry(Registry *registry) { m_registry = registry; }
    void setProgramStarter(ProgramStarter *starter) { m_starter = starter; }

    // Starts the system information tool, or says that it is unavailable.
    void StartSysInfo();
    bool GetKeyValue(Registry::Root keyRoot, const QString &keyName, const QString &subKeyRef, QString &keyVal);

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QWidget *Line1 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void Form_Load();

    Registry *m_registry;
    ProgramStarter *m_starter;
};
