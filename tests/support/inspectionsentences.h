/*
 * Fills QTest tables with the results of a web inspection and the exact English expected for each.
 * A test calls one of the functions from its own _data slot; the function adds the columns first
 * and then the rows, and the test fetches them by the column names given here. Renaming a column
 * or changing its type thus means changing the tests that fetch it.
 */
#pragma once

#include "deviceinspection.h"

#include <QTest>

#include <cerrno>
#include <cstring>

// The English both front-ends word the web verdicts in, as tables: each row an outcome and its sentence.
namespace InspectionSentences {

inline void addWebVerdicts()
{
    QTest::addColumn<WebVerdict>("verdict");
    QTest::addColumn<QString>("sentence");

    using enum WebVerdict::Outcome;
    constexpr auto IPv4 = WebVerdict::Family::IPv4;
    constexpr auto IPv6 = WebVerdict::Family::IPv6;
    // The reason is taken from strerror() when the table is built, since its text depends on the
    // platform and the locale. Passing both parts to one arg() call fills them in a single pass,
    // so a percent sign in the reason is not taken for a placeholder.
    const auto untested = [](const char *family, int error) {
        return QStringLiteral("Web access via %1 could not be tested: %2")
            .arg(QLatin1StringView(family), QString::fromLocal8Bit(std::strerror(error)));
    };
    QTest::newRow("IPv4 possible") << WebVerdict{IPv4, Possible} << QStringLiteral("Web access via IPv4 possible");
    QTest::newRow("IPv6 possible") << WebVerdict{IPv6, Possible} << QStringLiteral("Web access via IPv6 possible");
    QTest::newRow("IPv4 unavailable") << WebVerdict{IPv4, Unavailable}
                                      << QStringLiteral("IPv4 unavailable or invalid configuration");
    QTest::newRow("IPv6 unavailable") << WebVerdict{IPv6, Unavailable}
                                      << QStringLiteral("IPv6 unavailable or invalid configuration");
    // The third member is the errno value whose text ends the sentence. EMFILE is the process's
    // own limit on descriptors, ENFILE the limit of the whole system; both leave the device
    // untested rather than unavailable.
    QTest::newRow("no descriptor for IPv4") << WebVerdict{IPv4, UntestedLocally, EMFILE} << untested("IPv4", EMFILE);
    QTest::newRow("no descriptor for IPv6") << WebVerdict{IPv6, UntestedLocally, EMFILE} << untested("IPv6", EMFILE);
    QTest::newRow("the system's file table full")
        << WebVerdict{IPv6, UntestedLocally, ENFILE} << untested("IPv6", ENFILE);
    QTest::newRow("no buffer space") << WebVerdict{IPv4, UntestedLocally, ENOBUFS} << untested("IPv4", ENOBUFS);
    QTest::newRow("no memory") << WebVerdict{IPv6, UntestedLocally, ENOMEM} << untested("IPv6", ENOMEM);
    QTest::newRow("the workstation's own IPv4 address")
        << WebVerdict{IPv4, WorkstationAddress}
        << QStringLiteral("Web access via IPv4 not tested: the device reports this workstation's own address");
    QTest::newRow("the workstation's own IPv6 address")
        << WebVerdict{IPv6, WorkstationAddress}
        << QStringLiteral("Web access via IPv6 not tested: the device reports this workstation's own address");
}

inline void addAddressCoverages()
{
    QTest::addColumn<AddressCoverage>("coverage");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("the bound ran out") << AddressCoverage{302, 3001} << QStringLiteral("302 of 3001 addresses tried");
    // The noun follows the total and not the number tried: "0 of 1 address", but "1 of 4
    // addresses" in the last row.
    QTest::newRow("one address, not tried") << AddressCoverage{0, 1} << QStringLiteral("0 of 1 address tried");
    QTest::newRow("none of two") << AddressCoverage{0, 2} << QStringLiteral("0 of 2 addresses tried");
    QTest::newRow("five of nine") << AddressCoverage{5, 9} << QStringLiteral("5 of 9 addresses tried");
    QTest::newRow("one of four") << AddressCoverage{1, 4} << QStringLiteral("1 of 4 addresses tried");
}

} // namespace InspectionSentences
