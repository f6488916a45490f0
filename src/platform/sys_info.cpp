/*
 * Starts the system information tool from a path found in the local machine's registry, passing it
 * to the starter as a separate process.
 */
#include "platform/sys_info.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

class DetachedStarter : public ProgramStarter {
public:
    // Returns once the process is launched, without waiting for it to end.
    bool start(const QString &program) override { return QProcess::startDetached(program, QStringList()); }
};

const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kToolValue = QStringLiteral("PATH");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kLocationValue = QStringLiteral("MSINFO");

} // namespace

ProgramStarter &systemProgramStarter()
{
    static DetachedStarter starter;
    return starter;
}

bool startSystemInformation(Registry &registry, ProgramStarter &starter)
{
    QString path;
    // A successful read settles the search: if the start then fails, the shared folder is not
    // tried.
    if (GetKeyValue(registry, Registry::Root::LocalMachine, kToolKey, kToolValue, path))
        return starter.start(path);

    if (GetKeyValue(registry, Registry::Root::LocalMachine, kLocationKey, kLocationValue, path)) {
        // This value is only a folder, so the program name is appended and the file checked before
        // starting.
        const QString program = path + QDir::separator() + QStringLiteral("MSINFO32.EXE");
        if (QFileInfo::exists(program))
            return starter.start(program);
    }
    return false;
}
