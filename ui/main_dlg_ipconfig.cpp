/*
 * Moves the selected device's IPv4 settings between the edits, its record and the network. Text
 * that parses goes from an edit into the record, and Save turns that record into a change, asks
 * about cut-off and twins, then journals and sends it. Undo ends in the same questions and the
 * same send, but takes its settings from the journal instead of the record. The handlers share
 * SelectedDevice, which is null once a new search has cleared the list, so those that act on a
 * device test it first.
 */
#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "applicationidentity.h"
#include "changejournal.h"
#include "devicelist.h"
#include "journaledsave.h"
#include "korveldevice.h"
#include "legiblecolours.h"
#include "normalisingedit.h"
#include "plainmessagebox.h"
#include "reachproposal.h"
#include "waitcursor.h"
#include "wording.h"

#include <QAction>
#include <QLocale>

namespace {

void showAccepted(QLineEdit *edit, bool accepted, bool isMask)
{
    if (accepted) {
        edit->setPalette(QPalette()); // back to the inherited default
        edit->setToolTip(QString());
        return;
    }
    edit->setPalette(LegibleColours::refusedEditPalette(edit->palette()));
    edit->setToolTip(isMask ? TMain_Dlg::tr("Not a valid subnet mask") : TMain_Dlg::tr("Not a valid IPv4 address"));
}

// Parses the text just as applyIPv4Edit does, so the Save button and the refused colouring cannot
// disagree.
bool holdsAcceptedText(const QLineEdit *edit, bool isMask)
{
    return Ipv4Value::typed(edit->text(), isMask).has_value();
}

// Yes sends; No, the default, and Escape send nothing.
bool sendAnyway(QWidget *parent, const QString &text, const QString &informativeText = {})
{
    PlainMessageBox question(QMessageBox::Question, ApplicationIdentity::Title, text,
                             QMessageBox::Yes | QMessageBox::No, parent);
    question.setPlainInformativeText(informativeText);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

} // namespace

// Settings that would take the device off the network go out only when the
// administrator says so; so do settings that another device with its ID would take too.
bool TMain_Dlg::confirmCutOff(const SettingsChange &change)
{
    // Without a reason the && stops before the question. A No here returns at once, so the
    // question about twins does not follow.
    if (const std::optional<AskReason> reason = reasonToAsk(change.settings);
        reason && !sendAnyway(this, Wording::askReason(*reason), tr("Send these settings anyway?")))
        return false;
    if (const std::optional<TwinsReached> twins = twinsReason(change);
        twins && !sendAnyway(this, Wording::twins(*twins) + u' ' + tr("Send them anyway?")))
        return false;
    return true;
}

void TMain_Dlg::IPv4Address_EDChange()
{
    applyIPv4Edit(ui->IPv4Address_ED, false, &TKorvelDevice::IPv4Address);
}

void TMain_Dlg::IPv4SubnetMask_EDChange()
{
    applyIPv4Edit(ui->IPv4SubnetMask_ED, true, &TKorvelDevice::IPv4SubnetMask);
}

void TMain_Dlg::IPv4Gateway_EDChange()
{
    applyIPv4Edit(ui->IPv4Gateway_ED, false, &TKorvelDevice::IPv4Gateway);
}

// The member pointer names the record field to fill, which lets the three edits share one path.
void TMain_Dlg::applyIPv4Edit(QLineEdit *edit, bool isMask, QByteArray TKorvelDevice::*field)
{
    const std::optional<Ipv4Value> typed = Ipv4Value::typed(edit->text(), isMask);
    showAccepted(edit, typed.has_value(), isMask);
    // Refused text leaves the record at its last accepted value, so record and edit differ until
    // the text parses again.
    if (typed) {
        // Raises this handler once more, nested, when the text changes.
        NormalisingEdit::of(edit)->show(QString::fromLatin1(typed->text));
        if (SelectedDevice)
            SelectedDevice->*field = typed->text;
    }
    // Needed after refused text too, since that is what must switch Save off.
    updateSaveButton();
}

// Save sends what the record holds, so with static settings it is offered
// only while every edit shows an accepted value, which the record then holds.
void TMain_Dlg::updateSaveButton()
{
    // With DHCP on, the edits do not count: a refused gateway blocks Save under DHCPNo, but not
    // under DHCPYes.
    ui->IPv4Save_BTN->setEnabled(ui->IPv4DHCPYes_RB->isChecked()
                                 || (holdsAcceptedText(ui->IPv4Address_ED, false)
                                     && holdsAcceptedText(ui->IPv4SubnetMask_ED, true)
                                     && holdsAcceptedText(ui->IPv4Gateway_ED, false)));
}

void TMain_Dlg::IPv4DHCP_RBClick()
{
    if (!SelectedDevice)
        return;
    // The address panel is open to editing only in static mode; its texts stay as they are when
    // DHCP is chosen.
    ui->IPv4Address_Panel->setEnabled(ui->IPv4DHCPNo_RB->isChecked());
    SelectedDevice->DHCP = ui->IPv4DHCPYes_RB->isChecked();
    // The mode decides whether the edits count, so the button is worked out again although no text
    // changed.
    updateSaveButton();
}

void TMain_Dlg::IPv4Save_BTNClick()
{
    if (!SelectedDevice)
        return;
    // One change object serves both the questions and the send, so the administrator agrees to
    // exactly what goes out.
    const SettingsChange change = SettingsChange::of(*SelectedDevice);
    if (!confirmCutOff(change))
        return;
    sendChange(change);
}

void TMain_Dlg::sendChange(const SettingsChange &change)
{
    // Declared outside the block so that the result outlives the wait cursor, which is gone before
    // a message box opens.
    JournaledSave save;
    {
        const WaitCursor waitCursor;
        // journal.get() is null when setUpUndo found no journal configured.
        save = saveJournaled(journal.get(), *UDPSocket, {change}, deviceTimings.save);
    }
    // Nothing went out. The failure is dereferenced unchecked, so an unsent save must carry one.
    if (!save.sent()) {
        PlainMessageBox::tell(this, QMessageBox::Critical, ApplicationIdentity::Title,
                              Wording::journalFailure(*save.failure, false));
        return;
    }
    // One change went in, so its outcome is the first in the list.
    const SaveOutcome &outcome = save.outcomes.first();
    QString message = Wording::saveOutcome(change, outcome);
    // Here the settings did go out and the journal failed all the same, so the failure is added to
    // the outcome, not shown in its place.
    if (save.failure)
        message += u'\n' + Wording::journalFailure(*save.failure, true);
    switch (outcome.result) {
    case SaveOutcome::Result::Refused:
        PlainMessageBox::tell(this, QMessageBox::Critical, ApplicationIdentity::Title, message);
        return;
    case SaveOutcome::Result::OtherSettings:
        PlainMessageBox::tell(this, QMessageBox::Warning, ApplicationIdentity::Title, message,
                              Wording::differences(change, outcome.reported));
        return;
    case SaveOutcome::Result::NoReply:
    case SaveOutcome::Result::Twins:
        PlainMessageBox::tell(this, QMessageBox::Warning, ApplicationIdentity::Title, message);
        return;
    case SaveOutcome::Result::Confirmed:
        // Only a confirmed save updates the display, and it does so before the box opens, so the
        // window behind already shows the new settings.
        showConfirmedSettings(outcome);
        PlainMessageBox::tell(this, QMessageBox::Information, ApplicationIdentity::Title, message);
        return;
    }
}

void TMain_Dlg::showReachability()
{
    // The null test comes first because isReachable takes the device by reference.
    ui->IPv4Suggest_BTN->setEnabled(SelectedDevice && !isReachable(*SelectedDevice));
    // Unlike clear(), setText() tells a screen reader that the note went.
    ui->IPv4Suggestion_ST->setText(QString());
}

// Fills the editor as the administrator would, through the controls' own handlers; nothing is sent until Save.
void TMain_Dlg::IPv4Suggest_BTNClick()
{
    if (!SelectedDevice)
        return;
    std::variant<AddressProposal, NoProposal> proposal;
    {
        const WaitCursor waitCursor;
        // Declared before the probe that is constructed from it, so it is destroyed after it. It
        // stays empty when network.neighbourProbe supplies the probe.
        std::optional<NeighbourTable> table;
        const std::unique_ptr<NeighbourProbe> probe = network.neighbourProbe
                                                          ? network.neighbourProbe()
                                                          : std::make_unique<SystemNeighbourProbe>(table.emplace());
        proposal = proposeIntoReach(*SelectedDevice, reportedAddresses(*Devices), *probe);
    }
    if (const NoProposal *reason = std::get_if<NoProposal>(&proposal)) {
        ui->IPv4Suggestion_ST->setText(Wording::noProposal(*reason));
        return;
    }
    const AddressProposal &proposed = std::get<AddressProposal>(proposal);
    const Ipv4Settings &settings = proposed.settings;
    // The proposed addresses count only in static mode, so the mode is switched along with the
    // texts.
    ui->IPv4DHCPNo_RB->setChecked(true);
    ui->IPv4Address_ED->setText(QString::fromLatin1(settings.address.text));
    ui->IPv4SubnetMask_ED->setText(QString::fromLatin1(settings.subnetMask.text));
    ui->IPv4Gateway_ED->setText(QString::fromLatin1(settings.gateway.text));
    ui->IPv4Suggestion_ST->setText(Wording::proposalNote(proposed));
}

// Undo is offered only where changes are recorded: the journal is what it reads.
void TMain_Dlg::setUpUndo()
{
    // Returning here leaves journal null, which UndoChange_ACTClick tests for.
    if (network.journal.isEmpty())
        return;
    journal = std::make_unique<ChangeJournal>(network.journal, JournalAuthor::of(ApplicationIdentity::WindowProgram));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    ui->Devices_LV->addAction(separator);
    UndoChange_ACT = new QAction(tr("Undo last change"), this);
    UndoChange_ACT->setObjectName(QStringLiteral("UndoChange_ACT"));
    UndoChange_ACT->setEnabled(false);
    ui->Devices_LV->addAction(UndoChange_ACT);
}

// Sends the settings the device reported before its last confirmed change, once the administrator says so; asked
// more pointedly when the device no longer reports what that change left.
void TMain_Dlg::UndoChange_ACTClick()
{
    if (!SelectedDevice || !journal)
        return;
    // Read from the file at each click, so the answer follows what the journal holds now.
    const std::variant<JournalRecord, JournalFailure> read = readJournal(journal->path());
    if (const JournalFailure *failure = std::get_if<JournalFailure>(&read)) {
        PlainMessageBox::tell(this, QMessageBox::Critical, ApplicationIdentity::Title,
                              tr("The journal %1 cannot be read: %2").arg(failure->path, failure->reason));
        return;
    }
    const QString id = QString::fromUtf8(SelectedDevice->ID);
    const std::optional<JournalEntry> last = lastConfirmedChange(std::get<JournalRecord>(read), SelectedDevice->ID);
    // A readable journal without a confirmed change for this device is no error, hence the milder
    // box.
    if (!last) {
        PlainMessageBox::tell(this, QMessageBox::Information, ApplicationIdentity::Title,
                              tr("No confirmed change of %1 is recorded in the journal %2.").arg(id, journal->path()));
        return;
    }
    const QString when = QLocale().toString(last->time.toLocalTime(), QLocale::ShortFormat);
    const QString before = Wording::settings(last->before);
    QString question =
        tr("Undo the change of %1 from %2 and send the settings it reported before: %3?").arg(id, when, before);
    QString detail;
    // If the last change went from A to B and the device still reports B, the plain question
    // stands. If it reports C, the question names both C and B.
    if (!stillReports(SelectedDevice->reported, last->after)) {
        // One arg() call fills the four places in a single pass, so a percent sign inside a value
        // is not taken for another place.
        question = tr("%1 reports %2 now, not the %3 its change from %4 left.")
                       .arg(id, Wording::settings(SelectedDevice->reported), Wording::settings(last->after), when);
        detail = tr("Send the settings it reported before that change anyway: %1?").arg(before);
    }
    if (!sendAnyway(this, question, detail))
        return;
    // The target is what the journal recorded before the change, not what the record holds from
    // the edits.
    const SettingsChange change = SettingsChange::of(*SelectedDevice, last->before);
    // Earlier settings may cut the device off as well, so they face the same questions as a save.
    if (!confirmCutOff(change))
        return;
    sendChange(change);
}
