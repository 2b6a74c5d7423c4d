#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// A command line from a fuzzer's bytes: the arguments separated by zero bytes, as in argv, each read as UTF-8.
inline QStringList argumentsOf(const QByteArray &bytes)
{
    QStringList arguments;
    if (bytes.isEmpty())
        return arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    return arguments;
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
