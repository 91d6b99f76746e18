#include "platform/x11/hosted_windows.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QSet>

namespace platform::x11 {

namespace {

// Sees every event and error of the toolkit's connection before the toolkit
// handles it, in the order the server sent them: the DestroyNotify of a window
// always comes before any error caused by a request on it after its end.
class HostedWindows : public QAbstractNativeEventFilter
{
public:
    void watch(xcb_window_t window)
    {
        watched.insert(window);
        destroyed.remove(window);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // Exactly the server's own DestroyNotify: one sent by a client (top
        // bit set) proves nothing about the window.
        if (event->response_type == XCB_DESTROY_NOTIFY) {
            const auto *destroy = static_cast<const xcb_destroy_notify_event_t *>(message);
            if (watched.contains(destroy->window))
                destroyed.insert(destroy->window);
            return false;
        }
        if (event->response_type == 0) {
            const auto *error = static_cast<const xcb_generic_error_t *>(message);
            const bool aboutWindow = error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE;
            return aboutWindow && destroyed.contains(error->resource_id);
        }
        return false;
    }

private:
    QSet<xcb_window_t> watched;
    QSet<xcb_window_t> destroyed;
};

HostedWindows hostedWindows;

} // namespace

void watchHostedWindow(xcb_window_t window)
{
    hostedWindows.watch(window);
    // Installing again only moves the filter to the front of the list.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installNativeEventFilter(&hostedWindows);
}

} // namespace platform::x11
