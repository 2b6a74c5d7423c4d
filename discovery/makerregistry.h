#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Who made the device behind a MAC address: the IEEE's registries of assigned blocks (MA-L, MA-M and MA-S), in the
// CSV files Debian's ieee-data installs. The files are read at the first question, once; a missing or unreadable
// one names nobody.
class MakerRegistry
{
public:
    // Registry CSV files: Registry,Assignment,Organization Name,Organization Address, with a header row.
    explicit MakerRegistry(QStringList files);

    // The organisation the longest assigned block holding the address was given to; empty when none was, for a
    // locally administered address, and for one that is not six bytes.
    QString makerOf(const QByteArray &address) const;

    // The registries ieee-data installs.
    static const MakerRegistry &installed();

private:
    void load() const;

    QStringList files;
    // By the assignment's hexadecimal digits (6, 7 or 9 of them), in upper case.
    mutable std::optional<QHash<QByteArray, QString>> makers;
};
