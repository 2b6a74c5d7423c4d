/*
 * Checks misfitReason() against the rows of MisfitSentences::addMisfits(), which pair reported
 * settings and answering links with the misfit expected, or none.
 */
#include "misfitsentences.h"
#include "networkfit.h"

#include <QTest>

class TestNetworkFit : public QObject
{
    Q_OBJECT

private slots:
    void misfitReason_data() { MisfitSentences::addMisfits(); }
    void misfitReason();
};

void TestNetworkFit::misfitReason()
{
    QFETCH(bool, dhcp);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, mask);
    QFETCH(QList<LinkInterface>, answeredOn);
    QFETCH(std::optional<Misfit::Kind>, kind);
    QFETCH(MisfitSentences::Kinds, onLinks);

    // The leading :: is needed: inside this class the plain name finds the test slot.
    const std::optional<Misfit> misfit = ::misfitReason({dhcp, address, mask, "0.0.0.0"}, answeredOn);
    QCOMPARE(misfit.has_value(), kind.has_value());
    // Past the comparison above, kind is empty here too, so nothing is left to compare.
    if (!misfit)
        return;
    QCOMPARE(misfit->kind, *kind);
    QCOMPARE(misfit->reported.address.text, address);
    MisfitSentences::Kinds linkKinds;
    for (const LinkMisfit &link : misfit->links)
        linkKinds << link.kind;
    QCOMPARE(linkKinds, onLinks);
}

QTEST_GUILESS_MAIN(TestNetworkFit)
#include "tst_networkfit.moc"
