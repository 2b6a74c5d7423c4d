#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "normalisingedit.h"
#include "pictureabovecaption.h"
#include "pngresource.h"
#include "typinglimit.h"
#include "windowmemory.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>

namespace {
constexpr int DevicesListWidth = 130;
constexpr qsizetype IPv4TextLimit = 15;

// Tab stops only at the checked button of a radio pair. Qt by itself moves
// the stop to the button that last had the focus, which misses a check the
// program sets.
void keepTabStopOnCheck(QRadioButton *button)
{
    const auto follow = [button](bool checked) { button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); };
    follow(button->isChecked());
    QObject::connect(button, &QAbstractButton::toggled, button, follow);
}
} // namespace

// What the layout description cannot say by itself.
void TMain_Dlg::setUpControls()
{
    // Not in the description, whose loader would probe every image plug-in.
    // The program gives the application this icon before the window, and a
    // window without one of its own shows the application's: decoded once.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(applicationIcon());

    // The design's size where the screen holds it, else all the screen offers: the pages scroll.
    if (const QScreen *screen = this->screen()) {
        const QSize room = screen->availableGeometry().size();
        if (width() > room.width() || height() > room.height())
            resize(room);
    }

    // The list keeps its width when the window grows; the pages take the rest.
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({DevicesListWidth, width() - DevicesListWidth - ui->Splitter1->handleWidth()});

    // The pages show through their scroll areas, as they do on a page without one.
    for (QScrollArea *scroll : {ui->Information_Scroll, ui->IPConfig_Scroll})
        scroll->viewport()->setAutoFillBackground(false);

    // Entries are all of one size (see listReply): laying out 10,000 of them
    // takes no measuring of each.
    ui->Devices_LV->setUniformItemSizes(true);
    ui->Devices_LV->setItemDelegate(new PictureAboveCaption(ui->Devices_LV));

    for (QLineEdit *edit : {ui->IPv4Address_ED, ui->IPv4SubnetMask_ED, ui->IPv4Gateway_ED}) {
        new TypingLimit(IPv4TextLimit, edit);
        new NormalisingEdit(edit);
    }

    for (QRadioButton *button : {ui->IPv4DHCPYes_RB, ui->IPv4DHCPNo_RB})
        keepTabStopOnCheck(button);
}

bool TMain_Dlg::restorePlacement()
{
    // Before the first search, which the window's showing starts.
    chosenLink = WindowMemory::chosenLink();
    return WindowMemory::restore(*this, *ui->Splitter1);
}

void TMain_Dlg::rememberPlacement() const
{
    WindowMemory::remember(*this, *ui->Splitter1);
    WindowMemory::rememberChosenLink(chosenLink);
}
