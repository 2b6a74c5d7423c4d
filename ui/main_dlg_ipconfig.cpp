#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "applicationidentity.h"
#include "devicelist.h"
#include "korveldevice.h"
#include "legiblecolours.h"
#include "normalisingedit.h"
#include "plainmessagebox.h"
#include "reachproposal.h"
#include "settingssave.h"
#include "waitcursor.h"
#include "wording.h"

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

bool holdsAcceptedText(const QLineEdit *edit, bool isMask)
{
    return Ipv4Value::typed(edit->text(), isMask).has_value();
}

// Yes sends; No, the default, and Escape send nothing.
bool sendAnyway(QWidget *parent, const QString &text, const QString &informativeText = {})
{
    PlainMessageBox question(QMessageBox::Question, ApplicationIdentity::Title, text,
                             QMessageBox::Yes | QMessageBox::No, parent);
    question.setInformativeText(informativeText);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

} // namespace

// Settings that would take the device off the network go out only when the
// administrator says so; so do settings that another device with its ID would take too.
bool TMain_Dlg::confirmCutOff(const SettingsChange &change)
{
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

void TMain_Dlg::applyIPv4Edit(QLineEdit *edit, bool isMask, QByteArray TKorvelDevice::*field)
{
    const std::optional<Ipv4Value> typed = Ipv4Value::typed(edit->text(), isMask);
    showAccepted(edit, typed.has_value(), isMask);
    if (typed) {
        // Raises this handler once more, nested, when the text changes.
        NormalisingEdit::of(edit)->show(QString::fromLatin1(typed->text));
        if (SelectedDevice)
            SelectedDevice->*field = typed->text;
    }
    updateSaveButton();
}

// Save sends what the record holds, so with static settings it is offered
// only while every edit shows an accepted value, which the record then holds.
void TMain_Dlg::updateSaveButton()
{
    ui->IPv4Save_BTN->setEnabled(ui->IPv4DHCPYes_RB->isChecked()
                                 || (holdsAcceptedText(ui->IPv4Address_ED, false)
                                     && holdsAcceptedText(ui->IPv4SubnetMask_ED, true)
                                     && holdsAcceptedText(ui->IPv4Gateway_ED, false)));
}

void TMain_Dlg::IPv4DHCP_RBClick()
{
    if (!SelectedDevice)
        return;
    ui->IPv4Address_Panel->setEnabled(ui->IPv4DHCPNo_RB->isChecked());
    SelectedDevice->DHCP = ui->IPv4DHCPYes_RB->isChecked();
    updateSaveButton();
}

void TMain_Dlg::IPv4Save_BTNClick()
{
    if (!SelectedDevice)
        return;
    const SettingsChange change = SettingsChange::of(*SelectedDevice);
    if (!confirmCutOff(change))
        return;
    SaveOutcome outcome;
    {
        const WaitCursor waitCursor;
        outcome = saveSettings(*UDPSocket, change, deviceTimings.save);
    }
    const QString message = Wording::saveOutcome(change, outcome);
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
        showConfirmedSettings(outcome);
        PlainMessageBox::tell(this, QMessageBox::Information, ApplicationIdentity::Title, message);
        return;
    }
}

void TMain_Dlg::showReachability()
{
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
    ui->IPv4DHCPNo_RB->setChecked(true);
    ui->IPv4Address_ED->setText(QString::fromLatin1(settings.address.text));
    ui->IPv4SubnetMask_ED->setText(QString::fromLatin1(settings.subnetMask.text));
    ui->IPv4Gateway_ED->setText(QString::fromLatin1(settings.gateway.text));
    ui->IPv4Suggestion_ST->setText(Wording::proposalNote(proposed));
}
