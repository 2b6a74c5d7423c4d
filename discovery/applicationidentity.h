#pragma once

#include <QString>

// Who the programs say they are, in one place for both. The version comes from the project's, through
// the korvel_version target, which every target that includes this links.
namespace ApplicationIdentity {

inline const QString Version = QStringLiteral(KORVEL_VERSION);
// The caption of every box the window shows.
inline const QString Title = QStringLiteral("Korvel admin");
inline const QString WindowTitle = QStringLiteral("Korvel Administrator - v1.0");
inline const QString WindowProgram = QStringLiteral("korvel-admin");
// With WindowProgram, where the window keeps its size and place: ~/.config/Korvel/korvel-admin.conf.
inline const QString Organisation = QStringLiteral("Korvel");
// Wayland desktops find the window's desktop entry, and so its icon and name, by this ID; the
// resources install their files under it.
inline const QString ApplicationId = QStringLiteral("com.korvel.administrator");

} // namespace ApplicationIdentity
