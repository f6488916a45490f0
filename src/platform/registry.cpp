#include "platform/registry.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

#ifdef _WIN32

HKEY rootHandle(Registry::Root root)
{
    switch (root) {
    case Registry::Root::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case Registry::Root::CurrentUser:
        return HKEY_CURRENT_USER;
    case Registry::Root::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case Registry::Root::Users:
        return HKEY_USERS;
    }
    // Reached only by a value outside the enumerators.
    return HKEY_LOCAL_MACHINE;
}

class WindowsRegistry : public Registry {
public:
    long open(Root root, const QString &subKey, quint32 access, Key &key) override
    {
        HKEY handle = nullptr;
        // The "A" functions take 8-bit text in the local code page, hence the conversion.
        const QByteArray name = subKey.toLocal8Bit();
        const LONG rc = RegOpenKeyExA(rootHandle(root), name.constData(), 0, static_cast<REGSAM>(access), &handle);
        if (rc == ERROR_SUCCESS)
            key = reinterpret_cast<Key>(handle);
        return rc;
    }
    long query(Key key, const QString &valueName, quint32 &type, char *buffer, quint32 &length) override
    {
        const QByteArray name = valueName.toLocal8Bit();
        DWORD t = 0;
        DWORD size = length;
        const LONG rc = RegQueryValueExA(
            reinterpret_cast<HKEY>(key), name.constData(), nullptr, &t, reinterpret_cast<LPBYTE>(buffer), &size);
        // On failure the caller's type and length stay untouched.
        if (rc == ERROR_SUCCESS) {
            type = t;
            length = size;
        }
        return rc;
    }
    long close(Key key) override { return RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

#else

class NoRegistry : public Registry {
public:
    long open(Root, const QString &, quint32, Key &) override { return FileNotFound; }
    long query(Key, const QString &, quint32 &, char *, quint32 &) override { return FileNotFound; }
    long close(Key) override { return Success; }
};

#endif

} // namespace

Registry &systemRegistry()
{
#ifdef _WIN32
    static WindowsRegistry registry;
#else
    static NoRegistry registry;
#endif
    return registry;
}

bool decodeKeyValue(const char *buffer, quint32 bufferSize, quint32 length, quint32 type, QString &out)
{
    // Never trust a reported length beyond the buffer.
    int kept = static_cast<int>(length < bufferSize ? length : bufferSize);
    // A stored terminator must not become part of the text: "AB" held in three bytes keeps 2. The
    // test for kept > 0 stops an empty value from reading before the buffer.
    if (kept > 0 && buffer[kept - 1] == '\0')
        --kept;
    if (type == Registry::TypeText) {
        out = QString::fromLocal8Bit(buffer, kept);
        return true;
    }
    if (type == Registry::TypeNumber) {
        QString text = QStringLiteral("&h");
        // The number is stored lowest byte first, so walking backwards puts the highest first:
        // bytes 78 56 34 12 give "&h12345678".
        for (int i = kept - 1; i >= 0; --i)
            text += QString::number(static_cast<unsigned char>(buffer[i]), 16).toUpper();
        out = text;
        return true;
    }
    return false;
}

bool GetKeyValue(
    Registry &registry, Registry::Root keyRoot, const QString &keyName, const QString &subKeyRef, QString &keyVal)
{
    Registry::Key key = 0;
    if (registry.open(keyRoot, keyName, Registry::ReadAccess, key) != Registry::Success) {
        keyVal.clear();
        return false;
    }
    char buffer[1024] = {};
    quint32 type = 0;
    // Goes in as the room, 1024 bytes, and comes back as the size read. A longer value makes the
    // query fail and so ends in empty text.
    quint32 length = sizeof buffer;
    if (registry.query(key, subKeyRef, type, buffer, length) != Registry::Success) {
        keyVal.clear();
        // The key is open from here on, so both ways out must close it.
        registry.close(key);
        return false;
    }
    decodeKeyValue(buffer, sizeof buffer, length, type, keyVal);
    registry.close(key);
    return true;
}
