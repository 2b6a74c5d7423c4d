#include "wording.h"

#include "csv.h"
#include "deviceinspection.h"
#include "listed.h"
#include "settingsfile.h"

#include <QStringList>

namespace CtlWording {

// Search and inspection

QByteArray webVerdict(const WebVerdict &verdict)
{
    const QByteArray family = verdict.family == WebVerdict::Family::IPv4 ? "IPv4" : "IPv6";
    switch (verdict.outcome) {
    case WebVerdict::Outcome::Possible:
        return "Web access via " + family + " possible";
    case WebVerdict::Outcome::Unavailable:
        return family + " unavailable or invalid configuration";
    case WebVerdict::Outcome::UntestedLocally:
        return "Web access via " + family + " could not be tested: " + verdict.localReason();
    }
    Q_UNREACHABLE();
    return {};
}

QByteArray addressCoverage(const AddressCoverage &coverage)
{
    return QByteArray::number(coverage.tried) + " of " + QByteArray::number(coverage.listed)
           + (coverage.listed == 1 ? " address tried" : " addresses tried");
}

// set --from: the settings file and its CSV

QByteArray csvRefusal(const CsvRefusal &refusal)
{
    const QByteArray line = "line " + QByteArray::number(refusal.line) + ": ";
    switch (refusal.fault) {
    case CsvRefusal::Fault::QuoteInsideUnquotedField:
        return line + "a double quote inside a field that does not start with one";
    case CsvRefusal::Fault::TextAfterClosingQuote:
        return line + "text after the closing double quote of a field";
    case CsvRefusal::Fault::QuoteNeverClosed:
        return line + "a double quote that is never closed";
    }
    Q_UNREACHABLE();
    return {};
}

QByteArray settingsFileRefusal(const SettingsFileRefusal &refusal)
{
    using Kind = SettingsFileRefusal::Kind;
    const QByteArray line = "line " + QByteArray::number(refusal.line) + ": ";
    switch (refusal.kind) {
    case Kind::Csv:
        return csvRefusal({refusal.csv, refusal.line});
    case Kind::ColumnNamedTwice:
        return line + "the header row names the " + refusal.columns.value(0) + " column twice";
    case Kind::ColumnsMissing: {
        QStringList names;
        for (const QByteArray &column : refusal.columns)
            names.append(QString::fromLatin1(column));
        return line + "the header row has no " + listed(names).toUtf8() + (names.size() == 1 ? " column" : " columns")
               + "; it needs ID, DHCP, address, mask and gateway, in any order";
    }
    case Kind::ColumnCount:
        if (refusal.headerColumns)
            return line + QByteArray::number(refusal.count) + " columns instead of "
                   + QByteArray::number(*refusal.headerColumns) + ", as in the header row";
        return line + QByteArray::number(refusal.count) + " columns instead of 5 (ID, DHCP, address, mask, gateway)";
    case Kind::DhcpNeither:
        return line + "the DHCP column holds neither 1 nor 0";
    case Kind::ValueRefused:
        return line + refusal.reason.toUtf8();
    case Kind::IdTwice:
        return line + "the ID " + refusal.id + " comes twice in the file (first on line "
               + QByteArray::number(refusal.firstLine) + ')';
    case Kind::NoDevice:
        return "the file holds no device";
    case Kind::Unreadable:
        return "cannot be read: " + refusal.reason.toUtf8();
    case Kind::TooLarge:
        return "is larger than " + QByteArray::number(MaxSettingsFileBytes) + " bytes";
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace CtlWording
