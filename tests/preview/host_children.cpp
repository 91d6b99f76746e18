/*
 * Asks the X server about windows by running xwininfo through XServer::run and reading its text.
 * childrenOf parses each child line into an id, a geometry relative to the parent and an origin on
 * the root; waitForPreview polls every 50 ms until the host holds one viewable child. Nothing is
 * kept between calls.
 */
#include "host_children.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace kalvotest {

namespace {

bool isViewable(const XServer &x, quint32 window)
{
    QByteArray out;
    return x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, &out) == 0
        && out.contains("Map State: IsViewable");
}

} // namespace

bool childrenOf(const XServer &x, quint32 window, QList<Child> &children)
{
    children.clear();
    QByteArray out;
    if (x.run(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)},
              &out) != 0)
        return false;
    // Captures the hex id, width, height, offset in the parent and origin on the root; header and
    // blank lines do not match, so a window without children gives true and an empty list.
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*(0x[0-9a-fA-F]+)\s.*\s(\d+)x(\d+)([+-]\d+)([+-]\d+)\s+([+-]\d+)([+-]\d+)\s*$)"));
    for (const QString &text : QString::fromLatin1(out).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        Child child;
        child.id = m.captured(1).toUInt(nullptr, 16);
        child.geometry = QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        child.origin = QPoint(m.captured(6).toInt(), m.captured(7).toInt());
        children << child;
    }
    return true;
}

// A listing taken before the child was viewable may show it still on its way
// into place, so the children are listed once more after that.
bool waitForPreview(const XServer &x, quint32 host, Child &preview, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The body runs at least once, even with a timeout of 0; the second listing replaces the first
    // and is the one returned.
    do {
        QList<Child> children;
        if (childrenOf(x, host, children) && children.size() == 1 && isViewable(x, children[0].id)
            && childrenOf(x, host, children) && children.size() == 1) {
            preview = children[0];
            return true;
        }
        QThread::msleep(50);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

} // namespace kalvotest
