#include "displayrequirement.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// Qt may log from threads of its own while the application object is made.
std::mutex heldMessagesMutex;
QList<HeldMessage> heldMessages;

// Qt's own fatal message advises reinstalling, which never helps here: the
// warnings before it name the cause, the platform plugin's own first.
QString failureReason()
{
    QString pluginLoaderReason;
    for (auto message = heldMessages.crbegin(); message != heldMessages.crend(); ++message) {
        if (!message->category.startsWith("qt.qpa"))
            continue;
        if (!message->category.startsWith("qt.qpa.plugin"))
            return message->text.trimmed();
        if (pluginLoaderReason.isEmpty())
            pluginLoaderReason = message->text.trimmed();
    }
    return pluginLoaderReason.isEmpty() ? QStringLiteral("no Qt platform plugin could start") : pluginLoaderReason;
}

void holdOrExit(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldMessagesMutex);
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    QString reason = failureReason();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason += QStringLiteral(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    std::fprintf(stderr, "korvel-admin needs a graphical display: %s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing has been sent yet; what the half-made application holds is not worth a teardown.
    std::_Exit(1);
}

} // namespace

DisplayRequirement::DisplayRequirement()
{
    previousHandler = qInstallMessageHandler(holdOrExit);
}

DisplayRequirement::~DisplayRequirement()
{
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMessagesMutex);
        messages = std::exchange(heldMessages, {});
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
