/*
 * Maps control names to fixed rectangles, so that a control's actual geometry can be compared with
 * its intended one. Both pages share one flat table, and an entry does not say which page it
 * belongs to: Label7 and Label13 both start at 10,16 without clashing. The table is built on the
 * first call and only read afterwards.
 */
#pragma once

#include <QHash>
#include <QRect>
#include <QString>

// Where the window's design puts each control of the two pages, within its page, at the design's font.
namespace DesignPlaces {

// Looking up a name that has no entry with value() gives a null QRect rather than an error, so
// check contains() first where a missing name matters.
inline const QHash<QString, QRect> &onPages()
{
    // Each rectangle is x, y, width, height, not two corners. Names must be unique across both
    // pages, since a repeated key would keep only one rectangle. Controls inside IPv4Address_Panel
    // are held in page coordinates: Label9 at 14,144 lies at 4,8 within the panel placed at
    // 10,136, so a position relative to the panel must be mapped to the page before comparing.
    static const QHash<QString, QRect> places{
        {QStringLiteral("Label7"), {10, 16, 93, 16}},
        {QStringLiteral("Label10"), {134, 16, 85, 16}},
        {QStringLiteral("Name_ST"), {138, 40, 58, 16}},
        {QStringLiteral("Serial_ST"), {12, 43, 56, 16}},
        {QStringLiteral("Label11"), {10, 80, 197, 16}},
        {QStringLiteral("Label1"), {12, 112, 29, 16}},
        {QStringLiteral("Label2"), {358, 112, 29, 16}},
        {QStringLiteral("Label12"), {12, 144, 89, 16}},
        {QStringLiteral("IPv4DHCP_ST"), {118, 144, 83, 16}},
        {QStringLiteral("Label6"), {358, 144, 65, 16}},
        {QStringLiteral("IPv6Address1_ST"), {430, 144, 107, 16}},
        {QStringLiteral("Label3"), {12, 168, 51, 16}},
        {QStringLiteral("IPv4Address_ST"), {118, 168, 99, 16}},
        {QStringLiteral("IPv6Address2_ST"), {430, 168, 107, 16}},
        {QStringLiteral("Label4"), {12, 192, 81, 16}},
        {QStringLiteral("IPv4SubnetMask_ST"), {118, 192, 124, 16}},
        {QStringLiteral("Label5"), {12, 216, 101, 16}},
        {QStringLiteral("IPv4Gateway_ST"), {118, 216, 100, 16}},
        {QStringLiteral("Label21"), {10, 248, 139, 16}},
        {QStringLiteral("Label17"), {14, 280, 43, 16}},
        {QStringLiteral("IPv4Status_ST"), {62, 280, 93, 16}},
        {QStringLiteral("Label18"), {360, 280, 43, 16}},
        {QStringLiteral("IPv6Status_ST"), {406, 280, 93, 16}},
        {QStringLiteral("IPv4WebLink_ST"), {14, 304, 101, 16}},
        {QStringLiteral("IPv6WebLink_ST"), {360, 304, 101, 16}},
        {QStringLiteral("Label13"), {10, 16, 173, 13}},
        {QStringLiteral("Label8"), {12, 48, 26, 13}},
        {QStringLiteral("Label19"), {246, 48, 26, 13}},
        {QStringLiteral("Label14"), {14, 80, 68, 13}},
        {QStringLiteral("Label20"), {246, 80, 490, 78}},
        {QStringLiteral("IPv4DHCPYes_RB"), {14, 104, 38, 17}},
        {QStringLiteral("IPv4DHCPNo_RB"), {78, 104, 35, 17}},
        {QStringLiteral("IPv4Address_Panel"), {10, 136, 191, 186}},
        // The panel's controls, moved by the panel's place.
        {QStringLiteral("Label9"), {14, 144, 39, 13}},
        {QStringLiteral("IPv4Address_ED"), {22, 168, 150, 21}},
        {QStringLiteral("Label15"), {14, 200, 61, 13}},
        {QStringLiteral("IPv4SubnetMask_ED"), {22, 226, 150, 21}},
        {QStringLiteral("Label16"), {14, 264, 80, 13}},
        {QStringLiteral("IPv4Gateway_ED"), {22, 284, 150, 21}},
        {QStringLiteral("IPv4Save_BTN"), {12, 328, 75, 25}},
        {QStringLiteral("IPv4Suggest_BTN"), {95, 328, 75, 25}},
    };
    // The reference stays valid after the call because the table is static.
    return places;
}

} // namespace DesignPlaces
