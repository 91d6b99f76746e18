#include "step_counter.h"

#include <QProcessEnvironment>

namespace kalvotest {

StepCounter::StepCounter()
{
    // Readable and writable by anyone: the program may run as another user.
    valid = file.open() && file.write(QByteArray(8, '\0')) == 8 && file.flush()
            && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

void StepCounter::attach(KalvoRun &run) const
{
    run.setEnvironment(QStringLiteral("KALVO_STEP_COUNT_FILE"), file.fileName());
    run.setEnvironment(QStringLiteral("LD_PRELOAD"), QStringLiteral(KALVO_STEP_COUNTER_LIBRARY));
    // In the sanitizer build the program wants its sanitizer runtime first in
    // the list of libraries; the counter intercepts nothing of the runtime's.
    const QString options = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ASAN_OPTIONS"));
    run.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
}

quint64 StepCounter::count() const
{
    QFile in(file.fileName());
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = in.read(8);
    if (bytes.size() != 8)
        return 0;
    quint64 value = 0;
    memcpy(&value, bytes.constData(), 8);
    return value;
}

} // namespace kalvotest
