/*
 * Finds the maker of a MAC address by looking up its leading hexadecimal digits in a table built
 * from CSV files. The first address that passes the checks in makerOf() triggers load(), which
 * fills the table; later calls only search it. Keys are upper case on both sides, so the lookup
 * can compare bytes.
 */
#include "makerregistry.h"

#include "csv.h"
#include "hardwareaddress.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <variant>

namespace {

constexpr qsizetype AddressSize = 6;
// MA-S, MA-M, MA-L: the longest block first.
constexpr std::array<qsizetype, 3> AssignmentDigits{9, 7, 6};

bool isAssignment(const QByteArray &digits)
{
    // Other lengths could never be found, as makerOf() asks only for these.
    if (std::find(AssignmentDigits.cbegin(), AssignmentDigits.cend(), digits.size()) == AssignmentDigits.cend())
        return false;
    return std::all_of(digits.cbegin(), digits.cend(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

} // namespace

MakerRegistry::MakerRegistry(QStringList files)
    : files(std::move(files))
{
}

const MakerRegistry &MakerRegistry::installed()
{
    static const MakerRegistry registry({QStringLiteral("/usr/share/ieee-data/oui.csv"),
                                         QStringLiteral("/usr/share/ieee-data/mam.csv"),
                                         QStringLiteral("/usr/share/ieee-data/oui36.csv")});
    return registry;
}

void MakerRegistry::load() const
{
    // Set before any file is opened, so that a load that finds nothing still counts as done and is
    // not repeated at each question.
    makers.emplace();
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto rows = readCsv(file.readAll());
        const auto *records = std::get_if<QList<CsvRecord>>(&rows);
        if (!records)
            continue;
        for (const CsvRecord &record : *records) {
            // Fields 1 and 2 are read below, so a shorter record is passed over.
            if (record.fields.size() < 3)
                continue;
            const QByteArray assignment = record.fields.at(1).trimmed().toUpper();
            const QString organisation = QString::fromUtf8(record.fields.at(2)).trimmed();
            // The header row's "Assignment" is no hexadecimal number.
            if (isAssignment(assignment) && !organisation.isEmpty())
                makers->insert(assignment, organisation);
        }
    }
}

QString MakerRegistry::makerOf(const QByteArray &address) const
{
    if (address.size() != AddressSize || HardwareAddress::locallyAdministered(address))
        return {};
    if (!makers)
        load();
    const QByteArray digits = address.toHex().toUpper();
    // For 00:1a:2b:3c:4d:5e this tries 001A2B3C4, then 001A2B3, then 001A2B, so a small block wins
    // over the larger one around it.
    for (const qsizetype length : AssignmentDigits) {
        if (const auto maker = makers->constFind(digits.first(length)); maker != makers->cend())
            return *maker;
    }
    return {};
}
