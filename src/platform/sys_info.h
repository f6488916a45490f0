#pragma once
// Finding and starting the operating system's system information tool.
#include "platform/registry.h"

#include <QString>

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts `program` in a window of its own; false when it could not be started.
    virtual bool start(const QString &program) = 0;
};

// Starts programs as separate processes, without a shell in between.
ProgramStarter &systemProgramStarter();

// Looks the tool up (its own key first, then the shared tools folder) and starts
// it. False when it is not there or would not start.
bool startSystemInformation(Registry &registry, ProgramStarter &starter);
