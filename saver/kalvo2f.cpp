#include "saver/kalvo2f.h"

#include "platform/platform.h"

Kalvo2F::Kalvo2F(int *handle, QWidget *parent)
    : QtLumo(parent)
{
    const platform::WindowHandle host = platform::windowHandleFromInt(*handle);
    // winId() creates the native window, which must exist to change parent.
    platform::setParentWindow(static_cast<platform::WindowHandle>(winId()), host);
    platform::ClientRect client;
    platform::hostClientRect(host, client);
    move(QPoint(client.left, client.top));
    resize(QSize(client.right - client.left, client.bottom - client.top));
}

Kalvo2F::~Kalvo2F() = default;

bool Kalvo2F::nativeEvent(const QByteArray &, void *message, long *)
{
    if (!message)
        return false;
    switch (platform::classifyNativeMessage(message)) {
    case platform::NativeMessage::Destroy:
    case platform::NativeMessage::SystemCommand:
        // Consumed: whatever the command was, it is not carried out; the
        // preview closes instead, and with the last window the program ends.
        close();
        return true;
    case platform::NativeMessage::Other:
        break;
    }
    return false;
}
