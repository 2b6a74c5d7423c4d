#include "programoutput.h"

#include "commandline.h"

#include <QFileDevice>

ProgramOutput::ProgramOutput(QIODevice &output, QIODevice &errors)
    : output(output)
    , errors(errors)
{
}

void ProgramOutput::print(const QByteArray &text)
{
    write(output, outputBroken, text);
}

void ProgramOutput::printError(const QByteArray &text)
{
    write(errors, errorsBroken, text);
}

void ProgramOutput::write(QIODevice &device, bool &broken, const QByteArray &text)
{
    if (broken)
        return;
    // A write the system took in part says why only when asked for the rest.
    qint64 done = 0;
    while (done < text.size()) {
        const qint64 written = device.write(text.constData() + done, text.size() - done);
        if (written <= 0)
            break;
        done += written;
    }
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (done == text.size() && (!file || file->flush()))
        return;
    broken = true;
    if (!failure)
        failure = device.errorString();
}

int ProgramOutput::finish(int status)
{
    if (!failure)
        return status;
    if (!reported) {
        reported = true;
        printError("korvelctl: the output could not be written: " + failure->toUtf8() + '\n');
    }
    return status > Interrupted ? status : WriteFailed;
}

void ProgramOutput::closeChecked(QIODevice &device, bool &broken)
{
    device.close();
    // QFileDevice::close() forgets an earlier write's error, and sets one of its own when the last of the
    // buffer, or the close itself, fails.
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (broken || !file || file->error() == QFileDevice::NoError)
        return;
    broken = true;
    if (!failure)
        failure = file->errorString();
}

int ProgramOutput::close(int status)
{
    closeChecked(output, outputBroken);
    status = finish(status);
    closeChecked(errors, errorsBroken);
    return failed() ? finish(status) : status;
}
