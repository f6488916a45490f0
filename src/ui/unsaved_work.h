#pragma once
// A window that can hold typed changes not yet stored. Before the program ends,
// each such window is asked to settle them with the user.
class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    // Asks about changes not yet stored and saves or drops them as answered. False
    // when the user chose to go on working, or the save was refused.
    virtual bool settleUnsaved() = 0;
};
