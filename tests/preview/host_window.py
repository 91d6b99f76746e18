# Plays the screensaver host for the preview tests: owns host windows on the
# X server in DISPLAY and does to them, or to the preview inside, what a host
# or a window manager would. One command per line on stdin, one answer line
# on stdout:
#   create X Y W H      -> the new mapped window's id
#   create-input-only X Y W H
#                       -> the same for a window that takes input and shows
#                          nothing
#   create-on-screen N X Y W H
#                       -> the same on the root window of screen N
#   destroy ID          -> "ok" once the server has destroyed it
#   protocol ID NAME    -> "ok": a WM_PROTOCOLS client message carrying the
#                          atom NAME (WM_DELETE_WINDOW, WM_TAKE_FOCUS...) sent
#                          to window ID, as a window manager sends it
#   watch               -> "ok": from now on, count the windows other clients
#                          map on the root window
#   maps                -> how many were mapped since "watch"
# Needs Debian's python3-xlib: run it with /usr/bin/python3.
import sys

from Xlib import X, display
from Xlib.protocol import event

d = display.Display()
screen = d.screen()
root = screen.root
own = set()
watching = False
mapped = 0


def drain():
    global mapped
    d.sync()
    while d.pending_events():
        e = d.next_event()
        if watching and e.type == X.MapNotify and e.window.id not in own:
            mapped += 1


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    command = words[0]
    if command in ('create', 'create-on-screen'):
        on = screen
        if command == 'create-on-screen':
            on = d.screen(int(words[1]))
            words = words[1:]
        x, y, w, h = (int(v) for v in words[1:5])
        window = on.root.create_window(x, y, w, h, 0, on.root_depth, X.InputOutput, X.CopyFromParent,
                                       background_pixel=on.white_pixel, override_redirect=True)
        own.add(window.id)
        window.map()
        d.sync()
        answer = str(window.id)
    elif command == 'create-input-only':
        x, y, w, h = (int(v) for v in words[1:5])
        window = root.create_window(x, y, w, h, 0, 0, X.InputOnly, X.CopyFromParent, override_redirect=True)
        own.add(window.id)
        window.map()
        d.sync()
        answer = str(window.id)
    elif command == 'destroy':
        d.create_resource_object('window', int(words[1])).destroy()
        d.sync()
        answer = 'ok'
    elif command == 'protocol':
        target = d.create_resource_object('window', int(words[1]))
        message = event.ClientMessage(window=target, client_type=d.intern_atom('WM_PROTOCOLS'),
                                      data=(32, [d.intern_atom(words[2]), X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=0)
        d.sync()
        answer = 'ok'
    elif command == 'watch':
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        drain()
        watching = True
        mapped = 0
        answer = 'ok'
    elif command == 'maps':
        drain()
        answer = str(mapped)
    else:
        answer = 'unknown command: ' + command
    print(answer, flush=True)
    drain()
