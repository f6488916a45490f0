#pragma once
// The few registry calls the About box needs, behind an interface so that the
// look-ups can be exercised without Windows. Statuses are Win32 error codes.
#include <QString>
#include <QtGlobal>

class Registry {
public:
    using Key = quintptr;
    enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

    static constexpr long Success = 0;
    static constexpr long FileNotFound = 2;
    static constexpr long AccessDenied = 5;
    static constexpr long MoreData = 234;

    // Value types as the registry reports them.
    static constexpr quint32 TypeText = 1;   // REG_SZ
    static constexpr quint32 TypeNumber = 4; // REG_DWORD

    // Access masks for open().
    static constexpr quint32 ReadAccess = 0x20019; // KEY_READ
    static constexpr quint32 WriteBits = 0x00026;  // set value, create subkey, create link

    virtual ~Registry() = default;

    // Opens `subKey` under `root`; on success `key` is the open key.
    virtual long open(Root root, const QString &subKey, quint32 access, Key &key) = 0;
    // Reads `valueName` into `buffer`. On entry `length` is the room in bytes; on
    // success it is the number of bytes written and `type` the value's type.
    virtual long query(Key key, const QString &valueName, quint32 &type, char *buffer, quint32 &length) = 0;
    virtual long close(Key key) = 0;
};

// The registry of this machine; on systems without one it has no keys at all.
Registry &systemRegistry();

// Turns the first `length` bytes of a value buffer into the text GetKeyValue
// hands out. Returns false for a type it does not turn into text, leaving `out`.
bool decodeKeyValue(const char *buffer, quint32 bufferSize, quint32 length, quint32 type, QString &out);

// Reads one value; `keyVal` is the empty text when the key or value cannot be
// read, and is left as it was for a value of another type than text or number.
bool GetKeyValue(
    Registry &registry, Registry::Root keyRoot, const QString &keyName, const QString &subKeyRef, QString &keyVal);
