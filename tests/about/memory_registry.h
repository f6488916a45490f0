/*
 * Lets registry readers be tested against keys held in maps. A test fills in values, the code
 * under test opens a key, queries it by handle and closes it, and openKeys() then shows whether a
 * handle was left open. Key and value names are put in lower case both when stored and when looked
 * up, so case does not matter.
 */
#pragma once
// An in-memory registry: keys with their values, plus a record of what was opened.
#include "platform/registry.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>

#include <cstring>

class MemoryRegistry : public Registry {
public:
    struct Value {
        quint32 type = TypeText;
        QByteArray bytes;
    };

    void setValue(Root root, const QString &key, const QString &name, quint32 type, const QByteArray &bytes)
    {
        // Storing a value is also what creates its key; there is no other way to add one.
        m_keys[{root, key.toLower()}][name.toLower()] = Value {type, bytes};
    }
    void setText(Root root, const QString &key, const QString &name, const QString &text)
    {
        // The closing NUL is part of the stored bytes and counts in the length that query()
        // reports.
        setValue(root, key, name, TypeText, text.toLocal8Bit() + '\0');
    }

    long open(Root root, const QString &subKey, quint32 access, Key &key) override
    {
        const auto it = m_keys.constFind({root, subKey.toLower()});
        if (it == m_keys.constEnd())
            return FileNotFound;
        // As for a standard user: the machine-wide keys are read-only.
        if (root == Root::LocalMachine && (access & WriteBits))
            return AccessDenied;
        // Handles count up from 101 and are not reused, so a closed one stays invalid.
        key = ++m_lastHandle;
        m_open.insert(key, it.key());
        return Success;
    }

    long query(Key key, const QString &valueName, quint32 &type, char *buffer, quint32 &length) override
    {
        const auto k = m_open.constFind(key);
        if (k == m_open.constEnd())
            return 6; // invalid handle
        const auto &values = m_keys[k.value()];
        const auto v = values.constFind(valueName.toLower());
        if (v == values.constEnd())
            return FileNotFound;
        const quint32 size = quint32(v->bytes.size());
        // A value too big for the buffer copies nothing and reports the size needed: 1025 bytes
        // against a length of 1024 give MoreData and a length of 1025.
        if (size > length) {
            length = size;
            return MoreData;
        }
        std::memcpy(buffer, v->bytes.constData(), size);
        type = v->type;
        length = size;
        return Success;
    }

    long close(Key key) override { return m_open.remove(key) ? Success : 6; }

    int openKeys() const { return m_open.size(); }

private:
    using KeyId = QPair<Root, QString>;
    QMap<KeyId, QMap<QString, Value>> m_keys;
    QMap<Key, KeyId> m_open;
    Key m_lastHandle = 100;
};
